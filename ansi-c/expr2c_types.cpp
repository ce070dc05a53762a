// Types as C: integer and floating names from the configured data model,
// qualifiers, pointers and function pointers, arrays and tags.
#include <ansi-c/expr2c_class.h>

#include <util/config.h>
#include <util/std_types.h>

#include <algorithm>

// Dispatches on the id of the type and puts the qualifiers in front. Their text is joined directly
// to the type name, so it has to bring its own trailing blank. An id that no case handles ends in
// convert_norep.
std::string expr2ct::convert_rec(const typet &src, const c_qualifierst &qualifiers)
{
  // Qualifiers handed in by the caller are combined with those on this node, in a copy, so the
  // caller's set stays as it was.
  c_qualifierst new_qualifiers = qualifiers;
  new_qualifiers.read(src);
  const std::string q = new_qualifiers.as_string();
  const irep_idt &id = src.id();

  if(id == "bool")
    return q + "_Bool";
  if(id == "natural" || id == "integer" || id == "rational")
    return q + id.as_string();
  if(id == "empty")
    return q + "void";
  if(id == "signedbv" || id == "unsignedbv")
    return convert_integer_type(src, q);
  if(id == "floatbv" || id == "fixedbv")
    return convert_floating_type(src, q);
  if(id == "struct" || id == "incomplete_struct" || id == "c_enum" ||
     id == "incomplete_c_enum")
  {
    const bool is_struct = id == "struct" || id == "incomplete_struct";
    const irep_idt &tag = src.get(QUORVEL_ID("tag"));
    return q + (is_struct ? "struct" : "enum") + (tag.empty() ? "" : " " + tag.as_string());
  }
  if(id == "union")
    return q + "union ";
  if(id == "pointer")
  {
    const typet &subtype = src.subtype();
    // A pointer to a function needs the star inside the brackets, as in "int (*)(float)"; the
    // general form below would put it after the argument list.
    if(subtype.id() == "code")
      return q + convert(static_cast<const typet &>(subtype.find(QUORVEL_ID("return_type")))) +
             " (*)(" + convert_argument_types(subtype) + ")";
    const std::string s = convert(subtype);
    // The qualifiers belong to the pointer and not to its target. The brackets keep them apart:
    // "const (int *)" is a constant pointer, while "const int *" would be a pointer to a constant.
    return q.empty() ? s + " *" : q + " (" + s + " *)";
  }
  if(id == "array")
    return convert(src.subtype()) + " [" +
           convert(static_cast<const exprt &>(src.find(QUORVEL_ID("size")))) + "]";
  if(id == "incomplete_array")
    return convert(src.subtype()) + " []";
  // Passes on the combined qualifiers, so those written on the named type also appear on the type
  // it resolves to.
  if(id == "symbol")
    return convert_symbol_type(src, new_qualifiers);
  if(id == "code")
    return convert(static_cast<const typet &>(src.find(QUORVEL_ID("return_type")))) + " (" +
           convert_argument_types(src) + ")";

  return convert_norep(src);
}

// Resolves a chain of named types. If a link names something that is not a type, the argument
// itself comes back and not the link reached, so the result may still be a "symbol". The result is
// a reference that can be the argument, which must therefore outlive it.
const typet &expr2ct::follow(const typet &type) const
{
  std::vector<irep_idt> seen;
  for(const typet *current = &type; current->id() == "symbol";)
  {
    const irep_idt &identifier = current->get(QUORVEL_ID("identifier"));
    const symbolt *symbol;
    // The symbol pointer is read only after lookup has returned false. The list of seen
    // identifiers stops this loop when a name comes round again.
    if(ns.lookup(identifier, symbol) ||
       std::find(seen.begin(), seen.end(), identifier) != seen.end())
      break;
    if(!symbol->is_type)
      return type;
    seen.push_back(identifier);
    current = &symbol->type;
  }
  return ns.follow(type);
}

std::string expr2ct::convert_symbol_type(const typet &src, const c_qualifierst &qualifiers)
{
  const irep_idt &identifier = src.get(QUORVEL_ID("identifier"));
  // The member following holds the names now being expanded. A type that reaches its own name
  // again, say through a pointer, is printed by convert_norep there instead of recursing without
  // end.
  if(std::find(following.begin(), following.end(), identifier) != following.end())
    return convert_norep(src);

  following.push_back(identifier);
  const std::string text = convert_rec(follow(src), qualifiers);
  // Removed again so that the same name can be expanded in a sibling position, such as two
  // arguments of one type.
  following.pop_back();
  return text;
}

// Lists the argument types without their names; the caller adds the brackets, so no arguments give
// "()".
std::string expr2ct::convert_argument_types(const typet &code)
{
  std::string text;
  bool first = true;
  for(const irept &argument : code.find(QUORVEL_ID("arguments")).get_sub())
  {
    if(!first)
      text += ", ";
    first = false;
    text += convert(static_cast<const typet &>(argument.find(QUORVEL_ID("type"))));
  }
  return text;
}

std::string expr2ct::convert_integer_type(const typet &src, const std::string &q)
{
  const bool is_signed = src.id() == "signedbv";
  const long width = src.get_int(QUORVEL_ID("width"));
  const configt::ansi_ct &c = config.ansi_c;

  auto is = [width](unsigned configured) { return width == static_cast<long>(configured); };
  const std::string sign = is_signed ? "" : "unsigned ";
  // The order decides when two configured widths are equal: if int and long are both 32 bits, a
  // width of 32 prints as "int". A width that matches none goes to convert_norep.
  if(is(c.int_width))
    return q + sign + "int";
  if(is(c.long_int_width))
    return q + sign + "long int";
  // Char spells out "signed" because in C plain char is a type of its own whose sign depends on
  // the platform.
  if(is(c.char_width))
    return q + (is_signed ? "signed " : "unsigned ") + "char";
  if(is(c.short_int_width))
    return q + sign + "short int";
  if(is(c.long_long_int_width))
    return q + sign + "long long int";
  return convert_norep(src);
}

// Handles floatbv and fixedbv alike, by width alone. If both configured widths were equal, "float"
// would win.
std::string expr2ct::convert_floating_type(const typet &src, const std::string &q)
{
  const long width = src.get_int(QUORVEL_ID("width"));
  if(width == static_cast<long>(config.ansi_c.single_width))
    return q + "float";
  if(width == static_cast<long>(config.ansi_c.double_width))
    return q + "double";
  return convert_norep(src);
}
