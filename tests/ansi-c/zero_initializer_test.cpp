/*
 * Checks the zero value that zero_initializer builds for each kind of type by comparing whole
 * expression trees. The fixture's helpers build the aggregate types and the expected trees, and
 * turn a refusal into the nil tree, so that most tests compare a single result. Scalars come
 * first, then arrays, aggregates, named types, and finally the types that leave the value alone or
 * have no zero.
 */
#include <ansi-c/zero_initializer.h>

#include "c_conversion_test_util.h"

#include <util/std_expr.h>

namespace
{
class zero_initializer_testt : public c_conversion_testt
{
protected:
  // A struct or union with members named "f", "g", ... of the given types.
  static typet aggregate(const char *id, const std::vector<typet> &members)
  {
    typet t(id);
    irept &list = t.add("components");
    std::string name = "f";
    for(const typet &member : members)
    {
      irept component("component");
      component.set("name", name);
      static_cast<typet &>(component.add("type")) = member;
      list.get_sub().push_back(component);
      // Steps the one-letter name from f to g to h, so the first member is "f", the name the union
      // test relies on.
      name[0]++;
    }
    return t;
  }

  static exprt with_operands(const char *id, const typet &type, const std::vector<exprt> &ops)
  {
    exprt e(id, type);
    for(const exprt &op : ops)
      e.copy_to_operands(op);
    return e;
  }

  // The zero of `type`, or the nil tree when there is none.
  exprt zero_of(const typet &type)
  {
    exprt value;
    // zero_initializer returns true when it fails; whatever it left in value is then dropped in
    // favour of nil.
    return zero_initializer(value, type, ns) ? static_cast<const exprt &>(get_nil_irep())
                                             : value;
  }
};

TEST_F(zero_initializer_testt, scalars_are_their_constant_zero)
{
  const typet byte = bv_type("signedbv", 8);
  EXPECT_EQ(zero_of(typet("bool")), false_exprt());
  EXPECT_EQ(zero_of(byte), from_integer(0, byte));
  typet pointer("pointer");
  pointer.subtype() = byte;
  pointer.set("width", 32);
  const exprt null = zero_of(pointer);
  EXPECT_EQ(null.id(), "constant");
  EXPECT_EQ(null.get("value"), "NULL");
  EXPECT_EQ(null.type(), pointer);

  typet enumeration("c_enum");
  enumeration.set("width", 32);
  const exprt zero = zero_of(enumeration);
  EXPECT_EQ(zero.id(), "constant");
  // The enumeration zero holds the plain text "0", so its parts are checked one by one, as with
  // the NULL pointer above.
  EXPECT_EQ(zero.get("value"), "0");
  EXPECT_EQ(zero.type(), enumeration);
}

TEST_F(zero_initializer_testt, arrays_are_one_array_of_the_element_zero)
{
  const typet byte = bv_type("signedbv", 8);

  typet unbounded("array");
  unbounded.subtype() = byte;
  unbounded.add("size") = irept("infinity");
  // The element zero is stored once, as the single operand of array_of, whatever the length; that
  // is how an array without bound can have a value at all.
  EXPECT_EQ(zero_of(unbounded), with_operands("array_of", unbounded, {from_integer(0, byte)}));

  const typet sized = array_of(byte, 3);
  EXPECT_EQ(zero_of(sized), with_operands("array_of", sized, {from_integer(0, byte)}));

  // A zero-length array (a GNU extension) still has its zero value.
  const typet empty = array_of(byte, 0);
  EXPECT_EQ(zero_of(empty), with_operands("array_of", empty, {from_integer(0, byte)}));

  // Three refusals: a negative size, a size that is no constant, and an element type that has no
  // zero of its own.
  EXPECT_TRUE(zero_of(array_of(byte, -1)).is_nil());
  EXPECT_TRUE(zero_of(array_of(byte, symbol_exprt("c::n", int_type()))).is_nil());
  EXPECT_TRUE(zero_of(array_of(typet("rational"), 2)).is_nil());
}

TEST_F(zero_initializer_testt, aggregates_are_zero_member_by_member)
{
  const typet byte = bv_type("signedbv", 8);
  const typet structure = aggregate("struct", {typet("bool"), byte});
  EXPECT_EQ(zero_of(structure),
            with_operands("struct", structure, {false_exprt(), from_integer(0, byte)}));

  // A union is zero through its first member.
  const typet union_type = aggregate("union", {typet("bool"), byte});
  // Equality covers the component name as well, so the expected tree must name the member that
  // holds the zero.
  exprt expected = with_operands("union", union_type, {false_exprt()});
  expected.set("component_name", "f");
  EXPECT_EQ(zero_of(union_type), expected);

  // Without members there is no first one to take the zero from. In the struct below, the second
  // member alone is enough to refuse the whole, although the first has a zero.
  EXPECT_TRUE(zero_of(typet("union")).is_nil());
  EXPECT_TRUE(zero_of(aggregate("struct", {byte, typet("rational")})).is_nil());
}

TEST_F(zero_initializer_testt, symbol_types_are_followed)
{
  const typet byte = bv_type("signedbv", 8);
  const typet structure = aggregate("struct", {byte});
  const typet named = type_symbol("c::tag-s", structure);
  // The result carries the struct type itself, not the symbol that led to it.
  EXPECT_EQ(zero_of(named), with_operands("struct", structure, {from_integer(0, byte)}));
}

TEST_F(zero_initializer_testt, functions_keep_the_value_and_unknown_types_have_none)
{
  // Starts at 7, so a zero written over it would be noticed; success is reported although nothing
  // is stored.
  exprt value = from_integer(7, int_type());
  const exprt untouched = value;
  EXPECT_FALSE(zero_initializer(value, typet("code"), ns));
  EXPECT_EQ(value, untouched);

  EXPECT_TRUE(zero_of(typet("rational")).is_nil());
  EXPECT_TRUE(zero_of(typet("empty")).is_nil());
}
}
