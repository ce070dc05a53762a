/*
 * Checks helpers that build expressions: zero and one for a type, symbols, addresses and
 * connectives, and rewrites of whole trees. Some helpers return a new expression and must leave
 * their arguments alone, while the one-argument gen_and and gen_or and make_next_state edit what
 * they are given. Tables hold the expected value texts, and node() comparisons show where an
 * existing tree has to be reused.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/expr_util.h>
#include <util/ieee_float.h>

namespace
{
typet bv(const char *id, const char *width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

exprt symbol(const char *name)
{
  exprt e("symbol", typet("bool"));
  e.set("identifier", name);
  return e;
}

locationt somewhere()
{
  locationt l;
  l.set_file("a.c");
  l.set_line(irep_idt("3"));
  return l;
}
} // namespace

TEST(expr_util, zero_and_one_of_each_kind)
{
  // For bit-vector types the width sets the number of digits, so width 4 gives "0000" and "0001".
  // A negative width gives nil for both, and verilogbv has a zero but no one.
  struct
  {
    typet type;
    const char *zero; // null: nil
    const char *one;
  } cases[] = {
    {typet("integer"), "0", "1"},
    {typet("natural"), "0", "1"},
    {typet("rational"), "0", "1"},
    {typet("real"), "0", "1"},
    {typet("complex"), "0", "1"},
    {bv("unsignedbv", "8"), "00000000", "00000001"},
    {bv("signedbv", "4"), "0000", "0001"},
    {bv("signedbv", "1"), "0", "1"},
    {bv("c_enum", "3"), "000", "001"},
    {bv("verilogbv", "2"), "00", nullptr},
    {typet("unsignedbv"), "", nullptr}, // no width
    {bv("signedbv", "-3"), nullptr, nullptr},
    {typet("pointer"), "NULL", nullptr},
    {typet("struct"), nullptr, nullptr},
    {typet("empty"), nullptr, nullptr},
    {typet("array"), nullptr, nullptr},
    {typet("symbol"), nullptr, nullptr},
  };
  for(const auto &c : cases)
  {
    exprt zero = gen_zero(c.type), one = gen_one(c.type);
    if(c.zero == nullptr)
      EXPECT_TRUE(zero.is_nil()) << c.type.pretty();
    else
    {
      EXPECT_EQ(zero.id(), "constant");
      EXPECT_EQ(zero.type(), c.type);
      EXPECT_EQ(zero.get("value"), c.zero) << c.type.pretty();
    }
    if(c.one == nullptr)
      EXPECT_TRUE(one.is_nil()) << c.type.pretty();
    else
    {
      EXPECT_EQ(one.type(), c.type);
      EXPECT_EQ(one.get("value"), c.one) << c.type.pretty();
    }
  }
}

TEST(expr_util, zero_and_one_of_bool)
{
  typet commented("bool");
  // Attached to the argument's type only; the constant is given a bool type that does not carry
  // the note along.
  commented.set("#note", "x");
  exprt zero = gen_zero(commented);
  EXPECT_TRUE(zero.is_false());
  EXPECT_TRUE(zero.type().get_comments().empty());

  exprt one = gen_one(commented);
  // One of type bool is written "1", not "true", and is_true accepts it.
  EXPECT_EQ(one.get("value"), "1");
  EXPECT_TRUE(one.is_true());
}

TEST(expr_util, one_of_fixed_and_floating_types)
{
  typet fixed("fixedbv");
  fixed.set("width", "6");
  fixed.set("integer_bits", "2");
  exprt one = gen_one(fixed);
  // Width 6 with 2 integer bits leaves 4 fraction bits, so one is stored as 1 * 16 = 16, which is
  // 010000.
  EXPECT_EQ(one.get("value"), "010000");
  EXPECT_EQ(one.type(), fixed);
  EXPECT_EQ(gen_zero(fixed).get("value"), "000000");

  typet single("floatbv");
  single.set("width", "32");
  single.set("f", "23");
  // One sign bit, then 32 - 1 - 23 = 8 exponent bits holding the bias 127 (01111111), then 23 zero
  // fraction bits.
  EXPECT_EQ(gen_one(single).get("value"), "00111111100000000000000000000000");
  EXPECT_EQ(gen_zero(single).get("value"), std::string(32, '0'));
}

TEST(expr_util, symbols_pointers_and_nodes)
{
  symbolt s;
  s.name = "c::x";
  s.type = bv("signedbv", "32");
  exprt x = symbol_expr(s);
  EXPECT_EQ(x.id(), "symbol");
  EXPECT_EQ(x.get("identifier"), "c::x");
  EXPECT_EQ(x.type(), s.type);
  EXPECT_FALSE(x.has_operands());

  typet p = gen_pointer_type(s.type);
  EXPECT_EQ(p.id(), "pointer");
  EXPECT_EQ(p.subtype(), s.type);

  exprt a = gen_address_of(x);
  EXPECT_EQ(a.id(), "address_of");
  // The address has the type "pointer to the operand's type", here the same as gen_pointer_type
  // built directly.
  EXPECT_EQ(a.type(), p);
  ASSERT_EQ(a.operands().size(), 1u);
  EXPECT_EQ(a.op0().node(), x.node()); // shared, not copied

  exprt untyped("symbol");
  // An operand without a type still yields a pointer; only its subtype is nil.
  EXPECT_TRUE(gen_address_of(untyped).type().subtype().is_nil());

  exprt u = gen_unary("unary-", s.type, x);
  EXPECT_EQ(u.id(), "unary-");
  EXPECT_EQ(u.operands().size(), 1u);
  exprt b = gen_binary("+", s.type, x, u);
  EXPECT_EQ(b.id(), "+");
  EXPECT_EQ(b.op0(), x);
  EXPECT_EQ(b.op1(), u);

  exprt n = gen_not(x);
  EXPECT_EQ(n.id(), "not");
  // The result is bool although x is a signedbv: the operand's type is not taken over.
  EXPECT_EQ(n.type(), typet("bool"));
}

TEST(expr_util, boolean_connectives)
{
  exprt a = symbol("a"), b = symbol("b"), c = symbol("c");
  struct
  {
    exprt expr;
    const char *id;
    std::size_t operands;
  } cases[] = {
    {gen_and(a, b), "and", 2},      {gen_or(a, b), "or", 2},        {gen_implies(a, b), "=>", 2},
    {gen_and(a, b, c), "and", 3},   {gen_or(a, b, c), "or", 3},
  };
  for(const auto &k : cases)
  {
    EXPECT_EQ(k.expr.id(), k.id);
    EXPECT_EQ(k.expr.type(), typet("bool"));
    ASSERT_EQ(k.expr.operands().size(), k.operands);
    EXPECT_EQ(k.expr.op0(), a);
    EXPECT_EQ(k.expr.op1(), b);
  }
  // Checked apart from the loop because only the three-operand forms have an op2.
  EXPECT_EQ(gen_or(a, b, c).op2(), c);
  // the arguments are unchanged
  EXPECT_EQ(a, symbol("a"));
}

TEST(expr_util, in_place_connectives)
{
  exprt none("and");
  // With no operands the result is the neutral element of the connective: true for "and", false
  // for "or" below.
  gen_and(none);
  EXPECT_TRUE(none.is_true());

  exprt none_or("or");
  gen_or(none_or);
  EXPECT_TRUE(none_or.is_false());

  exprt single("and", typet("integer"));
  single.location() = somewhere();
  single.copy_to_operands(symbol("a"));
  // A single operand replaces the whole node, so the integer type and the location of the wrapper
  // go away with it.
  gen_and(single);
  EXPECT_EQ(single, symbol("a"));
  EXPECT_TRUE(single.find("#location").is_nil());

  exprt three("or", typet("integer"));
  three.copy_to_operands(symbol("a"), symbol("b"), symbol("c"));
  three.set("extra", "kept");
  // The count of operands decides, not the old id: with three operands the "or" is relabelled
  // "and" and made bool, while unrelated fields such as "extra" stay.
  gen_and(three);
  EXPECT_EQ(three.id(), "and");
  EXPECT_EQ(three.type(), typet("bool"));
  EXPECT_EQ(three.operands().size(), 3u);
  EXPECT_EQ(three.get("extra"), "kept");
}

TEST(expr_util, make_binary_nests_to_the_left)
{
  exprt a = symbol("a"), b = symbol("b"), c = symbol("c"), d = symbol("d");
  exprt sum("+", typet("integer"));
  sum.copy_to_operands(a, b, c);
  // Leaves d nil, which is why the check of the last operand below builds a fresh symbol instead
  // of using d.
  sum.move_to_operands(d);
  sum.location() = somewhere();

  exprt nested = make_binary(sum);
  // +(+(+(a, b), c), d), each node with the original's type and location
  ASSERT_EQ(nested.operands().size(), 2u);
  EXPECT_EQ(nested.op1(), symbol("d"));
  // This reference and inner point into nested, so nested must stay unmodified while they are in
  // use.
  const exprt &middle = nested.op0();
  ASSERT_EQ(middle.operands().size(), 2u);
  EXPECT_EQ(middle.op1(), c);
  const exprt &inner = middle.op0();
  ASSERT_EQ(inner.operands().size(), 2u);
  EXPECT_EQ(inner.op0(), a);
  EXPECT_EQ(inner.op1(), b);
  // The cast gives the list one element type, since &nested alone would be a pointer to non-const.
  for(const exprt *node : {static_cast<const exprt *>(&nested), &middle, &inner})
  {
    EXPECT_EQ(node->id(), "+");
    EXPECT_EQ(node->type(), typet("integer"));
    EXPECT_EQ(node->location().get_line(), "3");
  }
  // the argument keeps its four operands
  EXPECT_EQ(sum.operands().size(), 4u);

  exprt two("and", typet("bool"));
  two.copy_to_operands(a, b);
  // Two operands are already binary, so the very same node comes back.
  EXPECT_EQ(make_binary(two).node(), two.node());
}

TEST(expr_util, make_next_state_renames_symbols)
{
  exprt y("next_symbol", typet("integer"));
  y.set("identifier", "y");
  exprt x("symbol", typet("integer"));
  x.set("identifier", "x");
  x.location() = somewhere();
  exprt plus("+", typet("integer"));
  plus.copy_to_operands(x, y);

  // Only the id of a "symbol" changes; identifier and location survive. The operand that is
  // already a "next_symbol" stays as it was.
  make_next_state(plus);
  EXPECT_EQ(plus.id(), "+");
  EXPECT_EQ(plus.op0().id(), "next_symbol");
  EXPECT_EQ(plus.op0().get("identifier"), "x");
  EXPECT_EQ(plus.op0().location().get_file(), "a.c");
  EXPECT_EQ(plus.op1(), y);

  exprt deep("not", typet("bool"));
  deep.copy_to_operands(plus);
  exprt top("symbol");
  // The root itself is renamed too, and the walk must not add an empty operands child to it.
  make_next_state(top);
  EXPECT_EQ(top.id(), "next_symbol");
  EXPECT_FALSE(top.has_operands());
}
