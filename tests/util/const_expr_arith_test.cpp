/*
 * Exercises the arithmetic that expressions perform on themselves: sum, subtract, mul and negate,
 * and the tests for zero and one. The three binary operations work in place and return true when
 * they refuse, in which case the expression must be as it was. Constants are built from a type and
 * the text of their value, binary digits for the bit-vector and fixed-point types and ordinary
 * notation for integers and rationals. Locations are attached in some tests to tell an updated
 * expression from one that was replaced as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/expr.h>
#include <util/ieee_float.h>

namespace
{
typet bv(const char *id, int width)
{
  typet t(id);
  t.set("width", std::to_string(width));
  return t;
}

exprt constant(const typet &type, const char *value)
{
  exprt c("constant", type);
  c.set("value", value);
  return c;
}

// Six bits with two before the binary point leave four fraction bits, so a bit pattern stands for
// its signed value divided by 16: "011000" is 24/16 = 1.5 and "111000" is -8/16 = -0.5.
typet fixed_type()
{
  typet t("fixedbv");
  t.set("width", "6");
  t.set("integer_bits", "2");
  return t;
}

// Going through ieee_floatt avoids writing the bit pattern of a float by hand, and it makes two
// constants of the same float compare equal.
exprt float_constant(float x)
{
  ieee_floatt f;
  f.from_float(x);
  return f.to_expr();
}

locationt somewhere()
{
  locationt l;
  l.set_file("a.c");
  return l;
}

enum foldt
{
  SUM,
  SUBTRACT,
  MUL
};

// Lets a table row name its operation as data. The result is that of the operation itself, so
// false means that a was folded. MUL has no label of its own and falls to the default branch, as
// would an enumerator added later.
bool run(exprt &a, const exprt &b, foldt op)
{
  switch(op)
  {
  case SUM:
    return a.sum(b);
  case SUBTRACT:
    return a.subtract(b);
  default:
    return a.mul(b);
  }
}
} // namespace

TEST(const_expr_arith, folds_by_type)
{
  // Bit vectors wrap at their width: 1111 + 0001 is 16, which leaves 0000 in four bits. Naturals
  // are not held at zero, so 2 - 5 gives -3. Rationals come out reduced: 2/3 * 3/4 is 6/12 and is
  // stored as 1/2, and a zero result is written without a denominator.
  struct
  {
    typet type;
    const char *a;
    foldt op;
    const char *b;
    const char *result;
  } cases[] = {
    {typet("integer"), "2", SUM, "-5", "-3"},
    {typet("integer"), "-4", MUL, "6", "-24"},
    {typet("natural"), "2", SUBTRACT, "5", "-3"},
    {typet("rational"), "1/2", SUM, "1/3", "5/6"},
    {typet("rational"), "1/2", SUBTRACT, "1/2", "0"},
    {typet("rational"), "2/3", MUL, "3/4", "1/2"},
    {bv("unsignedbv", 4), "1111", SUM, "0001", "0000"},
    {bv("signedbv", 4), "0000", SUBTRACT, "0001", "1111"},
    {bv("signedbv", 4), "1111", MUL, "1111", "0001"}, // -1 * -1
    {bv("unsignedbv", 4), "0110", MUL, "0011", "0010"}, // 18 mod 16
    {fixed_type(), "011000", SUM, "111000", "010000"}, // 1.5 + -0.5
  };
  for(const auto &c : cases)
  {
    exprt a = constant(c.type, c.a);
    // The location is there to be found again after the operation.
    a.location() = somewhere();
    EXPECT_FALSE(run(a, constant(c.type, c.b), c.op)) << c.a << ' ' << c.b;
    EXPECT_EQ(a.get("value"), c.result) << c.a << ' ' << c.b;
    // only the value changed
    EXPECT_EQ(a.type(), c.type);
    EXPECT_EQ(a.location().get_file(), "a.c");
  }
}

TEST(const_expr_arith, refusals_change_nothing)
{
  // Both operands must be constants, so the symbol is tried on either side.
  exprt x = constant(typet("integer"), "2");
  exprt symbol("symbol", typet("integer"));
  EXPECT_TRUE(x.sum(symbol));
  EXPECT_TRUE(symbol.sum(x));
  EXPECT_EQ(x.get("value"), "2");

  // Both constants have the value 1 but differ in width. Folding needs equal types, not just
  // values that would fit.
  exprt narrow = constant(bv("unsignedbv", 8), "00000001");
  EXPECT_TRUE(narrow.sum(constant(bv("unsignedbv", 16), "0000000000000001")));
  EXPECT_EQ(narrow.get("value"), "00000001");

  // Subtraction is refused for fixed-point and float constants, although both types fold under
  // sum. The same object serves as both operands, which is harmless since nothing is written.
  // Booleans have no sum at all.
  exprt fixed = constant(fixed_type(), "011000");
  EXPECT_TRUE(fixed.subtract(fixed));
  exprt real = float_constant(1.5f);
  EXPECT_TRUE(real.subtract(real));
  exprt b = constant(typet("bool"), "true");
  EXPECT_TRUE(b.sum(b));

  // A zero denominator cannot be read as a number, so the text must stay exactly as it was.
  exprt bad_rational = constant(typet("rational"), "1/0");
  EXPECT_TRUE(bad_rational.sum(constant(typet("rational"), "1")));
  EXPECT_EQ(bad_rational.get("value"), "1/0");
}

// Two integer bits hold -2 to 1.75: wrapped, 1.5 + 1.5 would read -1.0 and
// 1.5 * -2 would read 1.0, numbers the program never computes.
TEST(const_expr_arith, fixed_point_results_beyond_the_width_are_not_folded)
{
  // In sixteenths the sum is 24 + 24 = 48, above the largest value 31 that six signed bits hold.
  // The comparison covers the whole expression, not only the value.
  exprt sum = constant(fixed_type(), "011000");
  EXPECT_TRUE(sum.sum(constant(fixed_type(), "011000")));
  EXPECT_EQ(sum, constant(fixed_type(), "011000"));

  // The pattern "100000" is -32/16 = -2, so the exact product is -3, below the lowest value of -2.
  exprt product = constant(fixed_type(), "011000");
  EXPECT_TRUE(product.mul(constant(fixed_type(), "100000")));
  EXPECT_EQ(product, constant(fixed_type(), "011000"));

  // -2 is the lowest value the width holds
  exprt lowest = constant(fixed_type(), "110000");
  // -16 + -16 = -32 in sixteenths just fits, so the range check must include its lower limit.
  EXPECT_FALSE(lowest.sum(constant(fixed_type(), "110000")));
  EXPECT_EQ(lowest.get("value"), "100000");
}

TEST(const_expr_arith, float_and_fixed_products_replace_the_expression)
{
  exprt a = float_constant(1.5f);
  // The location is set in order to see it vanish: for floats the product is a newly built
  // constant that takes the place of the whole expression. Code that needs the location must save
  // it before the call.
  a.location() = somewhere();
  EXPECT_FALSE(a.mul(float_constant(-2.0f)));
  EXPECT_EQ(a, float_constant(-3.0f));
  EXPECT_TRUE(a.find("#location").is_nil());

  exprt s = float_constant(0.1f);
  EXPECT_FALSE(s.sum(float_constant(0.2f)));
  // The expected value comes from the host's own float addition, so the folding has to round as
  // that addition does.
  EXPECT_EQ(s, float_constant(0.1f + 0.2f));

  exprt f = constant(fixed_type(), "011000"); // 1.5
  f.location() = somewhere();
  // In sixteenths, 24 * -16 = -384, and dividing by 16 once more gives -24, which is "101000" in
  // six bits.
  EXPECT_FALSE(f.mul(constant(fixed_type(), "110000"))); // -1
  EXPECT_EQ(f.get("value"), "101000");                   // -1.5
  EXPECT_EQ(f.type(), fixed_type());
  EXPECT_TRUE(f.find("#location").is_nil());

  // For integers only the value text is rewritten, so here the location survives the
  // multiplication.
  exprt i = constant(typet("integer"), "3");
  i.location() = somewhere();
  EXPECT_FALSE(i.mul(constant(typet("integer"), "3")));
  EXPECT_EQ(i.location().get_file(), "a.c");
}

TEST(const_expr_arith, negate)
{
  // An unsigned constant has no negative to offer, and the outcome is a nil expression instead of
  // a wrapped value. A caller has to check for nil before using the result.
  exprt u = constant(bv("unsignedbv", 8), "00000001");
  u.negate();
  EXPECT_TRUE(u.is_nil());

  // The sign must not be put in front of the text blindly, since "-0" would not compare equal to
  // "0".
  exprt zero = constant(typet("integer"), "0");
  zero.negate();
  EXPECT_EQ(zero.get("value"), "0");

  exprt five = constant(typet("integer"), "5");
  five.negate();
  EXPECT_EQ(five.get("value"), "-5");

  exprt x("symbol", typet("integer"));
  x.set("identifier", "x");
  // A symbol cannot be folded, so it is wrapped in a "unary-" node of the same type. Negating that
  // node takes the wrapper off again instead of adding a second one.
  exprt minus_x = x;
  minus_x.negate();
  EXPECT_EQ(minus_x.id(), "unary-");
  EXPECT_EQ(minus_x.type(), typet("integer"));
  ASSERT_EQ(minus_x.operands().size(), 1u);
  EXPECT_EQ(minus_x.op0(), x);
  minus_x.negate();
  EXPECT_EQ(minus_x, x);

  exprt t = constant(typet("bool"), "true");
  t.negate();
  EXPECT_TRUE(t.is_false());
}

TEST(const_expr_arith, zero_and_one_by_type)
{
  // make_typecast wraps the expression in place, so the constant becomes the operand of a cast
  // node.
  const auto typecast_of_zero = [] {
    exprt cast = constant(typet("integer"), "0");
    cast.make_typecast(bv("signedbv", 4));
    return cast;
  };

  // The comparison is by number, not by text: "0/5" is zero and "3/3" is one. For fixed point, one
  // is "010000" (16/16), while "000001" is only 1/16. Negative zero counts as zero, and so does
  // the NULL pointer constant, but the boolean false does not.
  struct
  {
    exprt expr;
    bool zero, one;
  } cases[] = {
    {constant(typet("integer"), "0"), true, false},
    {constant(typet("natural"), "1"), false, true},
    {constant(typet("rational"), "0/5"), true, false},
    {constant(typet("rational"), "3/3"), false, true},
    {constant(typet("rational"), "1/2"), false, false},
    {constant(typet("rational"), "x"), false, false}, // unreadable: neither
    {constant(bv("signedbv", 4), "0000"), true, false},
    {constant(bv("signedbv", 4), "0001"), false, true},
    {constant(bv("signedbv", 4), "1111"), false, false},
    {constant(fixed_type(), "000000"), true, false},
    {constant(fixed_type(), "010000"), false, true},
    {constant(fixed_type(), "000001"), false, false},
    {float_constant(0.0f), true, false},
    {float_constant(-0.0f), true, false},
    {float_constant(1.0f), false, true},
    {float_constant(1.5f), false, false},
    {constant(typet("pointer"), "NULL"), true, false},
    {constant(typet("bool"), "false"), false, false},
    {exprt("symbol", typet("integer")), false, false},
    {typecast_of_zero(), false, false}, // only a constant is zero, not a cast of one
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(c.expr.is_zero(), c.zero) << c.expr.pretty();
    EXPECT_EQ(c.expr.is_one(), c.one) << c.expr.pretty();
  }
}
