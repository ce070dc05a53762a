/*
 * Checks the byte sizes of types and the byte offsets that member and index expressions reach
 * inside an object. Small helpers build the types and constants, and the fixture supplies a struct
 * that can be named through a symbol type. Members are packed without padding, so the struct of
 * char, int and bool takes 6 bytes with members at 0, 1 and 5. The last test covers expressions
 * that stop the program.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/config.h>

#include <tests/util/config_scope.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/pointer_offset_size.h>
#include <util/std_types.h>

namespace
{
typet bv(const char *id, int width)
{
  typet t(id);
  t.set("width", std::to_string(width));
  return t;
}

// The value is written as 32 binary digits, highest first, to match the width of the type: a text
// ending in 1010 is 10.
exprt integer_constant(const char *value)
{
  exprt c("constant", bv("signedbv", 32));
  c.set("value", value);
  return c;
}

typet array_of(const typet &element, const exprt &size)
{
  typet t("array");
  t.subtype() = element;
  t.add("size") = size;
  return t;
}

// The order of the members matters for a struct, as each offset is the sum of the sizes before it.
typet compound(const char *id, std::initializer_list<std::pair<const char *, typet>> members)
{
  typet t(id);
  irept &components = t.add("components");
  for(const auto &m : members)
  {
    irept c;
    c.set("name", m.first);
    c.set("type", m.second);
    components.get_sub().push_back(c);
  }
  return t;
}

// struct { char a; int b; bool c; }
typet char_int_bool()
{
  return compound("struct", {{"a", bv("signedbv", 8)}, {"b", bv("signedbv", 32)}, {"c", typet("bool")}});
}

class pointer_offset_sizet : public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};

  config_scopet config_scope;

  void SetUp() override
  {
    // Makes a pointer 4 bytes, the size that the table in sizes_of_types expects.
    config.ansi_c.pointer_width = 32;
    symbolt s;
    s.name = "c::tag-s";
    s.type = char_int_bool();
    s.is_type = true;
    context.add(s);
  }

  // Names the struct that SetUp adds to the context, so its layout has to be looked up through ns.
  typet symbol_type() const
  {
    typet t("symbol");
    t.set("identifier", "c::tag-s");
    return t;
  }

  // The context holds no symbol c::v; the offsets depend on the type carried by the expression.
  exprt symbol_of(const typet &type) const
  {
    exprt e("symbol", type);
    e.set("identifier", "c::v");
    return e;
  }
};
} // namespace

TEST_F(pointer_offset_sizet, sizes_of_types)
{
  exprt n("symbol", bv("signedbv", 32));
  // Widths round up to whole bytes, so 12 bits take 2. Ten elements of 4 bytes give 40, and three
  // structs of 6 give 18. An array whose length is not a constant counts as one element, a union
  // takes its largest member, and the types without a known size give 0.
  struct
  {
    typet type;
    long size;
  } cases[] = {
    {bv("signedbv", 12), 2},
    {bv("unsignedbv", 32), 4},
    {bv("signedbv", 0), 0},
    {bv("floatbv", 64), 8},
    {bv("bv", 1), 1},
    {typet("bool"), 1},
    {typet("pointer"), 4},
    {array_of(bv("signedbv", 32), integer_constant("00000000000000000000000000001010")), 40},
    {array_of(bv("signedbv", 32), n), 4},
    {array_of(bv("signedbv", 32), exprt("infinity")), 4},
    {char_int_bool(), 6},
    {compound("union", {{"i", bv("signedbv", 32)}, {"c", bv("signedbv", 8)}}), 4},
    {compound("union", {}), 0},
    {typet("code"), 0},
    {typet("empty"), 0},
    {typet("integer"), 0},
    {typet("c_enum"), 0},
    {symbol_type(), 6},
    {array_of(symbol_type(), integer_constant("00000000000000000000000000000011")), 18},
  };
  for(const auto &c : cases)
    EXPECT_EQ(pointer_offset_size(ns, c.type), c.size) << c.type.pretty();

  // The width is read at each call, so the change takes effect at once.
  config.ansi_c.pointer_width = 0;
  EXPECT_EQ(pointer_offset_size(ns, typet("pointer")), 0);
}

TEST_F(pointer_offset_sizet, member_offsets)
{
  typet t = char_int_bool();
  EXPECT_EQ(member_offset(ns, to_struct_type(t), "a"), 0);
  EXPECT_EQ(member_offset(ns, to_struct_type(t), "b"), 1);
  EXPECT_EQ(member_offset(ns, to_struct_type(t), "c"), 5);
  // An unknown name runs past all members and yields 1 + 4 + 1 = 6, the size of the struct, so the
  // result alone does not tell that the member is missing.
  EXPECT_EQ(member_offset(ns, to_struct_type(t), "nonesuch"), 6);
}

TEST_F(pointer_offset_sizet, offsets_of_member_and_index_expressions)
{
  exprt v = symbol_of(symbol_type());
  EXPECT_EQ(compute_pointer_offset(ns, v), 0);
  EXPECT_EQ(compute_pointer_offset(ns, exprt("string-constant")), 0);

  exprt member("member", bv("signedbv", 32));
  member.set("component_name", "b");
  member.copy_to_operands(v);
  EXPECT_EQ(compute_pointer_offset(ns, member), 1);

  // a member of a union adds nothing
  exprt u = symbol_of(compound("union", {{"i", bv("signedbv", 32)}, {"c", bv("signedbv", 8)}}));
  exprt umember("member", bv("signedbv", 8));
  umember.set("component_name", "c");
  umember.copy_to_operands(u);
  EXPECT_EQ(compute_pointer_offset(ns, umember), 0);

  // a[i] with i not a constant
  typet array = array_of(bv("signedbv", 32), integer_constant("00000000000000000000000000001010"));
  exprt a = symbol_of(array);
  exprt index("index", bv("signedbv", 32));
  exprt i("symbol", bv("signedbv", 32));
  i.set("identifier", "c::i");
  index.copy_to_operands(a, i);
  // An index with an unknown value adds nothing, which leaves the offset of the array itself.
  EXPECT_EQ(compute_pointer_offset(ns, index), 0);

  // a[3]: three elements in
  index.op1() = integer_constant("00000000000000000000000000000011");
  EXPECT_EQ(compute_pointer_offset(ns, index), 12);

  // an array member of a struct: s.arr[2] where arr follows a char
  typet s2 = compound("struct", {{"c", bv("signedbv", 8)}, {"arr", array}});
  exprt arr("member", array);
  arr.set("component_name", "arr");
  arr.copy_to_operands(symbol_of(s2));
  exprt element("index", bv("signedbv", 32));
  element.copy_to_operands(arr, integer_constant("00000000000000000000000000000010"));
  // Offsets add up through nested expressions: 1 for the char before arr, plus 2 * 4 for the
  // index.
  EXPECT_EQ(compute_pointer_offset(ns, element), 9);
}

TEST_F(pointer_offset_sizet, expressions_outside_the_domain_stop)
{
  // This style runs the test program anew for each death test instead of continuing in a plain
  // fork. The patterns are regular expressions matched against the error output, hence the escaped
  // parentheses.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(compute_pointer_offset(ns, exprt("dereference")), "false");

  exprt bad_member("member");
  EXPECT_DEATH(compute_pointer_offset(ns, bad_member), "expr.operands\\(\\).size\\(\\)==1");

  exprt not_compound("member");
  // One operand is present, so the count is accepted and the check of its type is what stops the
  // program.
  not_compound.copy_to_operands(symbol_of(bv("signedbv", 8)));
  EXPECT_DEATH(compute_pointer_offset(ns, not_compound), "struct");

  exprt bad_index("index");
  EXPECT_DEATH(compute_pointer_offset(ns, bad_index), "expr.operands\\(\\).size\\(\\)==2");
}
