// The data of value sets: the object numbering, inserting objects, the
// join, entries, conversion of objects to query answers and the text form.

#include <pointer-analysis/value_set.h>

#include <ostream>

#include <language/language_util.h>
#include <util/arith_tools.h>
#include <util/c_types.h>

value_sett::object_numberingt value_sett::object_numbering;
const value_sett::object_map_dt value_sett::object_map_dt::empty;

namespace
{
bool is_dynamic_object_identifier(const irep_idt &identifier)
{
  static const std::string prefix = "value_set::dynamic_object";
  return identifier.as_string().compare(0, prefix.size(), prefix) == 0;
}
} // namespace

bool value_sett::insert(object_mapt &dest, unsigned n, const objectt &object) const
{
  // Looked up before the map is made private, so that an insert that
  // changes nothing never copies a shared map.
  const object_map_dt &map = dest.read();
  object_map_dt::const_iterator it = map.find(n);

  if(it == map.end())
  {
    dest.write().insert(std::make_pair(n, object));
    return true;
  }

  // an unknown offset absorbs everything
  if(!it->second.offset_known)
    return false;

  if(object.offset_known && it->second.offset == object.offset)
    return false;

  dest.write()[n].offset_known = false;
  return true;
}

bool value_sett::insert(object_mapt &dest, const exprt &src) const
{
  return insert(dest, object_numbering.number(src), objectt());
}

bool value_sett::insert(object_mapt &dest, const exprt &src, const mp_integer &offset) const
{
  return insert(dest, object_numbering.number(src), objectt(offset));
}

bool value_sett::make_union(object_mapt &dest, const object_mapt &src) const
{
  // a map joined with itself does not change
  if(dest.same_node(src))
    return false;

  // into an empty map: share the source's node instead of copying it
  if(dest.read().size() == 0)
  {
    if(src.read().size() == 0)
      return false;
    dest.copy_from(src);
    return true;
  }

  bool result = false;

  for(const auto &object : src.read())
    if(insert(dest, object.first, object.second))
      result = true;

  return result;
}

bool value_sett::make_union(const entry_mapt &new_entries)
{
  bool result = false;

  // Both maps are ordered by the same keys: one walk over both.
  entry_mapt::iterator it = entry_map.begin();

  for(const auto &new_entry : new_entries)
  {
    while(it != entry_map.end() && it->first < new_entry.first)
      ++it;

    if(it == entry_map.end() || new_entry.first < it->first)
    {
      // Only entries that come into being on the way (allocations, the
      // return value) are carried over; other missing ones are not tracked
      // here.
      const irep_idt &identifier = new_entry.second.identifier;
      if(is_dynamic_object_identifier(identifier) || identifier == "value_set::return_value")
      {
        it = entry_map.insert(it, new_entry);
        ++it;
        result = true;
      }
      continue;
    }

    if(make_union(it->second.object_map, new_entry.second.object_map))
      result = true;
  }

  return result;
}

value_sett::entryt &value_sett::get_entry(const irep_idt &identifier, const std::string &suffix)
{
  irep_idt key = suffix.empty() ? identifier : irep_idt(identifier.as_string() + suffix);
  return entry_map.try_emplace(key, identifier, suffix).first->second;
}

void value_sett::add_vars(const std::list<entryt> &vars)
{
  for(const entryt &var : vars)
    get_entry(var.identifier, var.suffix);
}

exprt value_sett::to_expr(object_map_dt::const_iterator it) const
{
  const exprt &object = object_numbering[it->first];

  if(object.id() == "invalid" || object.id() == "unknown")
    return object;

  exprt offset;
  if(it->second.offset_known)
    offset = from_integer(it->second.offset, index_type());
  else
    offset = exprt(QUORVEL_ID("unknown"));

  exprt od(QUORVEL_ID("object_descriptor"), object.type());
  od.copy_to_operands(object, offset);
  return od;
}

void value_sett::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &e : entry_map)
  {
    const entryt &entry = e.second;

    std::string display_name;
    irep_idt identifier;

    if(is_dynamic_object_identifier(entry.identifier))
      display_name = entry.identifier.as_string() + entry.suffix;
    else if(entry.identifier == "value_set::return_value")
      display_name = "RETURN_VALUE" + entry.suffix;
    else
    {
      display_name = entry.identifier.as_string() + entry.suffix;
      identifier = entry.identifier;
    }

    out << display_name << " = { ";

    const object_map_dt &object_map = entry.object_map.read();
    int width = 0;

    for(object_map_dt::const_iterator o_it = object_map.begin(); o_it != object_map.end();)
    {
      const exprt &o = object_numbering[o_it->first];

      std::string result;

      if(o.id() == "invalid" || o.id() == "unknown")
        result = from_expr(ns, identifier, o);
      else
      {
        const std::string object_text = from_expr(ns, identifier, o);
        const std::string offset_text =
          o_it->second.offset_known ? integer2string(o_it->second.offset, 10) : std::string(1, '*');
        const std::string type_text = from_type(ns, identifier, o.type());

        result.push_back('<');
        result.append(object_text).append(", ").append(offset_text).append(", ");
        result.append(type_text).push_back('>');
      }

      out << result;
      width += static_cast<int>(result.size());

      ++o_it;

      if(o_it != object_map.end())
      {
        out << ", ";
        if(width > 39)
          out << "\n      ";
      }
    }

    out << " } " << std::endl;
  }
}
