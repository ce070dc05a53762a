#include <ansi-c/c_sizeof.h>

#include <ansi-c/c_typecast.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>

namespace
{
// The bytes that `width` bits take, rounded up: a bit-field takes whole
// bytes of its own, as the rest of the system lays it out, so a struct of
// bit-fields never measures 0.
mp_integer bytes_of_width(const mp_integer &width)
{
  mp_integer bytes = width;
  bytes += 7;
  bytes /= 8;
  return bytes;
}
}

exprt c_sizeoft::size_constant(const mp_integer &value)
{
  // A size that uint_type() cannot hold would wrap to a wrong number.
  const mp_integer limit = power(2, config.ansi_c.int_width);
  if(value.compare(0LL) < 0 || value.compare(limit) >= 0)
    return static_cast<const exprt &>(get_nil_irep());
  return from_integer(value, uint_type());
}

exprt c_sizeoft::sizeof_rec(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "signedbv" || id == "unsignedbv" || id == "floatbv" || id == "fixedbv")
    return size_constant(bytes_of_width(string2integer(type.get("width").as_string())));

  if(id == "c_enum" || id == "incomplete_c_enum")
    return size_constant(bytes_of_width(config.ansi_c.int_width));

  if(id == "pointer")
  {
    // A reference has the size of what it refers to.
    if(type.get_bool("#reference"))
      return sizeof_rec(type.subtype());

    if(config.ansi_c.pointer_width % 8 != 0)
      return static_cast<const exprt &>(get_nil_irep());
    return size_constant(config.ansi_c.pointer_width / 8);
  }

  if(id == "bool")
    return size_constant(1);

  if(id == "array")
    return sizeof_array(type);

  if(id == "struct")
    return sizeof_members(type, false);

  if(id == "union")
    return sizeof_members(type, true);

  if(id == "symbol")
    return sizeof_rec(ns.follow(type));

  return static_cast<const exprt &>(get_nil_irep());
}

exprt c_sizeoft::sizeof_array(const typet &type)
{
  exprt element_size = sizeof_rec(type.subtype());
  if(element_size.is_nil())
    return element_size;

  const exprt &size = static_cast<const exprt &>(type.find("size"));

  mp_integer e, s;
  if(!to_integer(element_size, e) && !to_integer(size, s))
  {
    e *= s;
    return size_constant(e);
  }

  exprt product("*", uint_type());
  product.copy_to_operands(size, element_size);
  // An operand that cannot be converted stays as it is.
  for(exprt &op : product.operands())
    c_implicit_typecast(op, uint_type(), ns);
  return product;
}

exprt c_sizeoft::sizeof_members(const typet &type, bool is_union)
{
  mp_integer result = 0;

  for(const irept &component : type.find("components").get_sub())
  {
    const typet &member_type = static_cast<const typet &>(component.find("type"));
    if(member_type.id() == "code")
      continue;

    const exprt member_size = sizeof_rec(member_type);
    mp_integer value;
    if(member_size.is_nil() || to_integer(member_size, value))
      return static_cast<const exprt &>(get_nil_irep());

    if(!is_union)
      result += value;
    else if(value.compare(result) > 0)
      result = value;
  }

  return size_constant(result);
}
