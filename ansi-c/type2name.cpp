/*
 * Turns a type into a text by walking it recursively. id_part gives the code of the type's own id,
 * and type2name then appends the subtype and the list of subtypes. For code, struct and union
 * types id_part calls back into type2name through entry_names, so parameter and component types
 * are spelled out in full.
 */
#include <ansi-c/type2name.h>

#include <util/expr.h>

namespace
{
// The names of the entries, separated by "|".
template <class Range, class Name>
std::string joined(const Range &entries, Name name)
{
  std::string result;
  // The separator goes before each entry but the first, so an empty list gives an empty text and a
  // struct without components becomes ST[].
  bool first = true;
  for(const auto &entry : entries)
  {
    result += (first ? "" : "|") + name(entry);
    first = false;
  }
  return result;
}

// "name'label'" per entry of a parameter or component list.
std::string entry_names(const irept &list, const char *label)
{
  // Two signedbv components of width 32 named a and b give S32'a'|S32'b'.
  return joined(list.get_sub(), [label](const irept &entry) {
    return type2name(static_cast<const typet &>(entry.find("type"))) + "'" +
           entry.get(label).as_string() + "'";
  });
}

// The part of the name given by the type's own id.
std::string id_part(const typet &type)
{
  const irep_idt &id = type.id();
  const auto width = [&type] { return type.get("width").as_string(); };

  if(id.empty())
    throw "Empty type encountered.";
  if(id == "empty")
    return "V";
  if(id == "signedbv")
    return "S" + width();
  if(id == "unsignedbv")
    return "U" + width();
  if(id == "bool")
    return "B";
  if(id == "integer")
    return "I";
  if(id == "real")
    return "R";
  if(id == "complex")
    return "C";
  if(id == "float")
    return "F";
  if(id == "floatbv")
    return "F" + width();
  if(id == "fixed")
    return "X";
  if(id == "fixedbv")
    return "X" + width();
  if(id == "natural")
    return "N";
  if(id == "pointer")
    return "*";
  if(id == "reference")
    return "&";
  if(id == "code")
    return "P(" + entry_names(type.find("arguments"), "#identifier") + ")";
  // The element type is not named here; it follows as the {...} part that type2name adds.
  if(id == "array")
    return "ARR" + type.find("size").get("value").as_string();
  if(id == "incomplete_array")
    return "ARR?";
  if(id == "symbol")
    return "SYM#" + type.get("identifier").as_string() + "#";
  if(id == "struct" || id == "union")
    return (id == "struct" ? "ST[" : "UN[") + entry_names(type.find("components"), "name") + "]";
  if(id == "incomplete_struct")
    return "ST?";
  if(id == "incomplete_union")
    return "UN?";
  if(id == "c_enum")
    return "EN" + width();
  if(id == "incomplete_c_enum")
    return "EN?";
  if(id == "c_bitfield")
    return "BF" + type.find("size").id_string();
  throw std::string("Unknown type '") + id.as_string() + "' encountered.";
}
}

std::string type2name(const typet &type)
{
  std::string result = id_part(type);

  // A pointer to a 32-bit signedbv becomes *{S32}.
  if(type.has_subtype())
    result += "{" + type2name(type.subtype()) + "}";

  if(type.has_subtypes())
    result += "$" + joined(type.subtypes(), [](const typet &t) { return type2name(t); }) + "$";

  return result;
}
