/*
 * Answers questions about type trees by reading their named children. Member lookups share
 * component_position and differ when the name is missing: get_component returns the nil tree, the
 * other two stop at an assertion. Numeric attributes are stored as decimal text and converted on
 * each call.
 */
#include <util/std_types.h>

#include <cstdlib>

#include <util/component_index.h>

bool is_reference(const typet &type)
{
  return type.id() == "pointer" && type.get_bool(QUORVEL_ID("#reference"));
}

const irept &struct_union_typet::get_component(const irep_idt &name) const
{
  const auto position = component_position(find(QUORVEL_ID("components")), name);
  if(!position)
    return get_nil_irep();
  return components()[*position];
}

unsigned struct_union_typet::component_number(const irep_idt &name) const
{
  const auto position = component_position(find(QUORVEL_ID("components")), name);
  QUORVEL_ASSERT_MSG(position.has_value(), "false");
  return static_cast<unsigned>(*position);
}

typet struct_union_typet::component_type(const irep_idt &name) const
{
  const exprt &c = static_cast<const exprt &>(get_component(name));
  // A missing name arrives here as the nil tree, which has no type to return.
  QUORVEL_ASSERT_MSG(c.is_not_nil(), "c.is_not_nil()");
  return c.type();
}

// Equal member lists count as a prefix, and a struct without members is a prefix of every struct.
bool struct_typet::is_prefix_of(const struct_typet &other) const
{
  const componentst &ot = other.components();
  const componentst &tt = components();

  // Must come before the loop, which indexes ot up to tt.size() - 1.
  if(ot.size() < tt.size())
    return false;

  for(std::size_t i = 0; i < tt.size(); i++)
  {
    if(ot[i].type() != tt[i].type())
      return false;
    if(ot[i].get_name() != tt[i].get_name())
      return false;
  }

  return true;
}

unsigned floatbv_typet::get_f() const
{
  const irep_idt &f = get(QUORVEL_ID("f"));
  // Empty text would become 0 in strtol, so it is stopped here first.
  QUORVEL_ASSERT_MSG(!f.empty(), "f!=\"\"");
  return static_cast<unsigned>(std::strtol(f.c_str(), nullptr, 10));
}

unsigned fixedbv_typet::get_integer_bits() const
{
  const irep_idt &integer_bits = get(QUORVEL_ID("integer_bits"));
  QUORVEL_ASSERT_MSG(!integer_bits.empty(), "integer_bits!=\"\"");
  return static_cast<unsigned>(std::strtol(integer_bits.c_str(), nullptr, 10));
}

mp_integer range_typet::get_from() const
{
  return string2integer(get(QUORVEL_ID("from")).as_string(), 10);
}

mp_integer range_typet::get_to() const
{
  return string2integer(get(QUORVEL_ID("to")).as_string(), 10);
}

void range_typet::set_from(const mp_integer &from)
{
  set(QUORVEL_ID("from"), integer2string(from, 10));
}

void range_typet::set_to(const mp_integer &to)
{
  set(QUORVEL_ID("to"), integer2string(to, 10));
}
