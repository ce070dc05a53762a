/*
 * Checks the size in bytes computed for each kind of type, as an expression that is a constant, a
 * product or nil when there is no size. One helper turns that expression into text so that tables
 * of types can be compared with plain strings. The tests go on from simple sizes to the pointer
 * width, arrays of variable length, sizes too large for unsigned int and unknown names. The last
 * one overrides the measuring method to show that nested types are measured through it as well.
 * The widths come from the shared configuration, so a test that changes them does so before it
 * measures.
 */
#include <ansi-c/c_sizeof.h>

#include "c_conversion_test_util.h"

#include <string>

namespace
{
// A struct or union of unnamed members of the given types.
typet aggregate(const char *id, const std::vector<typet> &members)
{
  typet t(id);
  irept &list = t.add("components");
  for(const typet &member : members)
  {
    irept component("component");
    // add hands back a reference to the new entry, and the member type is assigned through it into
    // the component.
    static_cast<typet &>(component.add("type")) = member;
    list.get_sub().push_back(component);
  }
  return t;
}

class c_sizeof_testt : public c_conversion_testt
{
protected:
  // "nil", the decimal value of a constant of uint_type(), or the id.
  std::string size_of(const typet &type)
  {
    c_sizeoft sizeof_(ns);
    const exprt size = sizeof_.sizeof_rec(type);
    if(size.is_nil())
      return "nil";
    mp_integer value;
    // to_integer returns false on success. A size that is not such a constant falls through to its
    // id, for example "*" for a product.
    if(size.id() == "constant" && size.type() == uint_type() && !to_integer(size, value))
      return integer2string(value);
    return size.id_string();
  }
};
}

TEST_F(c_sizeof_testt, sizes_without_padding)
{
  const typet character = bv_type("signedbv", 8);
  // A reference is measured as the type it refers to, so this one gives 1 + 4 = 5 and not the 4 of
  // a pointer.
  typet reference = pointer_to(aggregate("struct", {character, int_type()}));
  reference.set("#reference", "1");
  typet code("code");
  const typet s = type_symbol("c::S", aggregate("struct", {character, int_type()}));
  // A name that stands for another name, so the lookup has to be repeated until it reaches the
  // struct.
  const typet chain = type_symbol("c::T", s);

  struct caset
  {
    const char *name;
    typet type;
    const char *size;
  } cases[] = {
    {"bool", typet("bool"), "1"},
    {"int", int_type(), "4"},
    {"one bit", bv_type("signedbv", 1), "1"},
    {"twelve bits", bv_type("unsignedbv", 12), "2"},
    {"double", bv_type("floatbv", 64), "8"},
    {"fixed point", bv_type("fixedbv", 32), "4"},
    {"enum", typet("c_enum"), "4"},
    {"incomplete enum", typet("incomplete_c_enum"), "4"},
    {"pointer", pointer_to(int_type()), "4"},
    {"reference", reference, "5"},
    {"array", array_of(int_type(), 10), "40"},
    {"array of arrays", array_of(array_of(character, 3), 5), "15"},
    {"array of void", array_of(typet("empty"), 10), "nil"},
    {"struct of char and int", aggregate("struct", {character, int_type()}), "5"},
    {"struct of bit-fields",
     aggregate("struct", {bv_type("unsignedbv", 3), bv_type("unsignedbv", 5), bv_type("signedbv", 9)}),
     "4"},
    {"member functions take no room", aggregate("struct", {character, code, int_type()}), "5"},
    {"empty struct", aggregate("struct", {}), "0"},
    {"struct with a void member", aggregate("struct", {character, typet("empty")}), "nil"},
    {"union of char and int", aggregate("union", {character, int_type(), character}), "4"},
    {"empty union", aggregate("union", {}), "0"},
    {"struct name", s, "5"},
    {"chain of names", chain, "5"},
    {"incomplete struct", typet("incomplete_struct"), "nil"},
    {"incomplete array", typet("incomplete_array"), "nil"},
    {"void", typet("empty"), "nil"},
    {"code", code, "nil"},
    {"integer", typet("integer"), "nil"},
  };
  // Bits are rounded up to whole bytes for each member separately: the bit-fields of 3, 5 and 9
  // bits take 1 + 1 + 2 = 4. A struct adds its members without padding, a union takes the largest,
  // and a member without a size leaves the whole without one.
  for(const caset &c : cases)
    EXPECT_EQ(size_of(c.type), c.size) << c.name;
}

TEST_F(c_sizeof_testt, pointer_width_decides)
{
  const typet p = pointer_to(typet("empty"));
  config.ansi_c.set_64();
  EXPECT_EQ(size_of(p), "8");
  // Unlike the twelve-bit integer above, which rounds up to 2 bytes, a pointer of 31 bits has no
  // size, and neither has a struct that contains it.
  config.ansi_c.pointer_width = 31;
  EXPECT_EQ(size_of(p), "nil");
  EXPECT_EQ(size_of(aggregate("struct", {int_type(), p})), "nil");
}

TEST_F(c_sizeof_testt, arrays_of_variable_size_give_a_product)
{
  const exprt n = sym("n", bv_type("signedbv", 16));
  const typet vla = array_of(int_type(), n);

  c_sizeoft sizeof_(ns);
  const exprt size = sizeof_.sizeof_rec(vla);
  ASSERT_EQ(size.id(), "*");
  EXPECT_EQ(size.type(), uint_type());
  ASSERT_EQ(size.operands().size(), 2u);
  // The 16-bit count is converted to uint_type() first, so both operands and the product have the
  // same type.
  ASSERT_EQ(size.op0().id(), "typecast");
  EXPECT_EQ(size.op0().type(), uint_type());
  EXPECT_EQ(size.op0().op0(), n);
  EXPECT_EQ(size.op1(), from_integer(4, uint_type()));

  // The element size is the product of the inner array.
  const exprt nested = sizeof_.sizeof_rec(array_of(vla, 3));
  ASSERT_EQ(nested.id(), "*");
  EXPECT_EQ(nested.op0(), from_integer(3, uint_type()));
  EXPECT_EQ(nested.op1(), size);

  // A struct needs constant member sizes.
  EXPECT_EQ(size_of(aggregate("struct", {int_type(), vla})), "nil");
  EXPECT_EQ(size_of(aggregate("union", {vla})), "nil");
}

TEST_F(c_sizeof_testt, a_size_that_does_not_fit_unsigned_int_is_no_size)
{
  // 4 * 2^30 bytes is 2^32: it would wrap to 0 in 32 bits.
  EXPECT_EQ(size_of(array_of(int_type(), 1L << 30)), "nil");
  // 4 * (2^30 - 1) is 2^32 - 4, the largest multiple of 4 that still fits in 32 bits.
  EXPECT_EQ(size_of(array_of(int_type(), (1L << 30) - 1)), "4294967292");
  // The count 2^31 does not fit a signed 32-bit int, so the constant is made with a wider type.
  const typet half =
    array_of(bv_type("signedbv", 8), from_integer(1L << 31, long_long_int_type()));
  EXPECT_EQ(size_of(half), "2147483648");
  // Two halves add up to 2^32, one more than fits, while the union below needs room for just one
  // of them.
  EXPECT_EQ(size_of(aggregate("struct", {half, half})), "nil");
  EXPECT_EQ(size_of(aggregate("union", {half, half})), "2147483648");
  EXPECT_EQ(size_of(array_of(int_type(), -1)), "nil");

  // A width beyond what uint_type() holds in bytes.
  config.ansi_c.int_width = 16;
  EXPECT_EQ(size_of(bv_type("signedbv", 8 * 65535)), "65535");
  EXPECT_EQ(size_of(bv_type("signedbv", 8 * 65536)), "nil");
}

TEST_F(c_sizeof_testt, missing_names_throw_the_namespace_text)
{
  typet missing("symbol");
  missing.set("identifier", "c::missing");
  try
  {
    // The missing name is the second member, so the exception has to pass out through the
    // measuring of the struct.
    size_of(aggregate("struct", {int_type(), missing}));
    ADD_FAILURE() << "no exception";
  }
  catch(const std::string &text)
  {
    EXPECT_EQ(text, "identifier c::missing not found");
  }
}

namespace
{
// Booleans of four bytes, to show that the members are measured through
// the virtual slot.
class wide_bool_sizeoft : public c_sizeoft
{
public:
  using c_sizeoft::c_sizeoft;
  // Only booleans are changed here. Other types go to the base method, which has to call back into
  // this one for members and elements.
  exprt sizeof_rec(const typet &type) override
  {
    if(type.id() == "bool")
      return from_integer(4, uint_type());
    return c_sizeoft::sizeof_rec(type);
  }
};
}

TEST_F(c_sizeof_testt, recursion_goes_through_the_virtual_slot)
{
  wide_bool_sizeoft sizeof_(ns);
  const typet b("bool");
  const typet s = type_symbol("c::B", aggregate("struct", {b, array_of(b, 2)}));
  // The name leads to a struct of one boolean and an array of two: 4 + 2 * 4 = 12. If the base
  // class called its own version directly, the result would be 1 + 2 * 1 = 3.
  EXPECT_EQ(sizeof_.sizeof_rec(s), from_integer(12, uint_type()));
}
