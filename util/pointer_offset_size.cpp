/*
 * Computes byte sizes by recursion over types, and byte offsets by recursion over expressions. An
 * offset is gathered from the selected part inwards to the symbol or string constant that is the
 * whole object, and each step adds the sizes of what lies before the part. Type names are resolved
 * through the namespace where they are met. Sums and products are kept in mp_integer, so large
 * arrays do not overflow.
 */
#include <util/pointer_offset_size.h>

#include <iostream>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/invariant.h>

namespace
{
const irept::subt &components_of(const typet &type)
{
  return type.find(QUORVEL_ID("components")).get_sub();
}

const typet &type_of(const irept &component)
{
  return static_cast<const typet &>(component.find(QUORVEL_ID("type")));
}

// Rounds up to whole bytes: 8 bits give 1 and 12 bits give 2. A width of zero or less gives 0.
mp_integer bytes_of_bits(long bits)
{
  return bits <= 0 ? mp_integer(0) : mp_integer((bits + 7) / 8);
}
} // namespace

mp_integer pointer_offset_size(const namespacet &ns, const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "array")
  {
    const array_typet &array_type = to_array_type(type);
    // Nested arrays multiply from the inside out: 3 arrays of 4 elements of 32 bits give 4, then
    // 16, then 48.
    mp_integer element_size = pointer_offset_size(ns, array_type.subtype());

    mp_integer size;
    const exprt &size_expr = static_cast<const exprt &>(array_type.find(QUORVEL_ID("size")));
    if(to_integer(size_expr, size))
      return element_size; // not a constant, or infinite: one element
    return element_size * size;
  }

  if(id == "struct")
  {
    const struct_typet &struct_type = to_struct_type(type);
    mp_integer result = 0;
    // Members of 8 and 32 bits add up to 5 bytes, as no padding is counted.
    for(const irept &component : components_of(struct_type))
      result += pointer_offset_size(ns, type_of(component));
    return result;
  }

  if(id == "union")
  {
    const union_typet &union_type = to_union_type(type);
    mp_integer result = 0;
    for(const irept &component : components_of(union_type))
    {
      mp_integer size = pointer_offset_size(ns, type_of(component));
      if(size > result)
        result = size;
    }
    return result;
  }

  if(id == "signedbv" || id == "unsignedbv" || id == "fixedbv" || id == "floatbv" || id == "bv")
    return bytes_of_bits(bv_width(type));

  // A truth value takes a whole byte.
  if(id == "bool")
    return 1;

  // The width comes from the global configuration, which must be set before sizes are asked for.
  // The type pointed to is not visited, so a structure holding a pointer to itself does not
  // recurse without end.
  if(id == "pointer")
    return bytes_of_bits(config.ansi_c.pointer_width);

  if(id == "symbol")
    return pointer_offset_size(ns, ns.follow(type));

  return 0;
}

mp_integer member_offset(const namespacet &ns, const struct_typet &type, const irep_idt &member)
{
  mp_integer result = 0;

  for(const irept &component : components_of(type))
  {
    // With members of 8, 32 and 16 bits, the third is found after 1 + 4 bytes, at offset 5.
    if(component.get(QUORVEL_ID("name")) == member)
      break;
    result += pointer_offset_size(ns, type_of(component));
  }

  return result;
}

mp_integer compute_pointer_offset(const namespacet &ns, const exprt &expr)
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "string-constant")
    return 0;

  if(id == "member")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() == 1, "expr.operands().size()==1");
    // The operand's type may be just a name, so it is followed before its kind is tested.
    const typet &type = ns.follow(expr.op0().type());
    QUORVEL_ASSERT_MSG(type.id() == "struct" || type.id() == "union",
                       "type.id()==\"struct\" || type.id()==\"union\"");

    mp_integer offset = compute_pointer_offset(ns, expr.op0());
    // Members of a union all start where the union does, so only a structure adds to the offset.
    if(type.id() == "struct")
      offset += member_offset(ns, to_struct_type(type), expr.get(QUORVEL_ID("component_name")));
    return offset;
  }

  if(id == "index")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() == 2, "expr.operands().size()==2");
    const typet &array_type = ns.follow(expr.op0().type());
    QUORVEL_ASSERT_MSG(array_type.id() == "array", "array_type.id()==\"array\"");

    mp_integer index;
    // to_integer returns true when it fails, that is, when the index is not a constant.
    if(to_integer(expr.op1(), index))
      return 0;

    // like a member: the offset of the array within its object, plus the
    // elements before the one selected
    mp_integer element_size = pointer_offset_size(ns, array_type.subtype());
    // Element 2 of an array of 4-byte elements that starts at offset 4 lies at 4 + 2 * 4 = 12.
    return compute_pointer_offset(ns, expr.op0()) + index * element_size;
  }

  // Printed before the assertion fails, so that the output shows which expression was not
  // supported.
  std::cout << expr.pretty() << '\n';
  QUORVEL_ASSERT_MSG(false, "false");
}
