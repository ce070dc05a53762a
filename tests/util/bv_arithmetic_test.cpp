/*
 * Checks integer arithmetic of a fixed bit width, where results wrap modulo two to the width and
 * are then read as signed or unsigned. The tests build most operands with number() and read
 * results back with value_of(), so a failure can come from from_integer or to_integer as well as
 * from the operation being checked. Other tests cover the range of a format, conversion to and
 * from constant expressions, comparison, text output and the assertions that end the process.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/bv_arithmetic.h>

namespace
{
bv_arithmetict number(unsigned width, bool is_signed, long value)
{
  bv_arithmetict n{bv_spect(width, is_signed)};
  n.from_integer(value);
  return n;
}

long value_of(const bv_arithmetict &n)
{
  return n.to_integer().to_long();
}
} // namespace

TEST(bv_arithmetic, wrap_around_table)
{
  // Operands and result are 8 bits wide. Unsigned 200 + 100 is 300, and 300 - 256 leaves 44.
  // Signed -128 / -1 would be 128, which wraps back to -128. Division truncates toward zero, a
  // remainder takes the sign of the dividend, and division by zero yields 0.
  struct
  {
    bool is_signed;
    long a;
    char op;
    long b;
    long result;
  } cases[] = {
    {false, 200, '+', 100, 44}, {false, 0, '-', 1, 255},     {false, 16, '*', 16, 0},
    {true, 127, '+', 1, -128},  {true, -128, '-', 1, 127},   {true, -128, '/', -1, -128},
    {true, -7, '%', 2, -1},     {true, 7, '%', -2, 1},       {false, 7, '/', 2, 3},
    {true, -7, '/', 2, -3},     {false, 5, '/', 0, 0},       {true, -5, '/', 0, 0},
    {true, 100, '*', 3, 44},    {false, 255, '+', 255, 254}, {true, -1, '*', -1, 1},
  };
  for(const auto &c : cases)
  {
    bv_arithmetict a = number(8, c.is_signed, c.a), b = number(8, c.is_signed, c.b);
    switch(c.op)
    {
    case '+':
      a += b;
      break;
    case '-':
      a -= b;
      break;
    case '*':
      a *= b;
      break;
    case '/':
      a /= b;
      break;
    // Only '%' rows may end up here; a row with a new operator needs its own case, or it is
    // computed as a remainder.
    default:
      a %= b;
    }
    EXPECT_EQ(value_of(a), c.result) << c.a << c.op << c.b << (c.is_signed ? " signed" : "");
  }
}

TEST(bv_arithmetic, from_integer_reduces_into_the_range)
{
  EXPECT_EQ(value_of(number(8, false, 300)), 44);
  EXPECT_EQ(value_of(number(8, true, 300)), 44);
  // -200 + 256 is 56, which both formats can hold, while 200 is above the signed maximum of 127
  // and becomes 200 - 256 = -56.
  EXPECT_EQ(value_of(number(8, false, -200)), 56);
  EXPECT_EQ(value_of(number(8, true, -200)), 56);
  EXPECT_EQ(value_of(number(8, true, 200)), -56);
  EXPECT_EQ(value_of(number(8, false, -1)), 255);

  bv_arithmetict n = number(8, false, 200);
  n.change_spec(bv_spect(8, true));
  EXPECT_EQ(value_of(n), -56);
  n.change_spec(bv_spect(4, false));
  EXPECT_EQ(value_of(n), 8); // -56 mod 16
}

TEST(bv_arithmetic, range_of_a_format)
{
  EXPECT_EQ(bv_spect(8, true).min_value(), -128);
  EXPECT_EQ(bv_spect(8, true).max_value(), 127);
  EXPECT_EQ(bv_spect(8, false).min_value(), 0);
  EXPECT_EQ(bv_spect(8, false).max_value(), 255);
  // A single signed bit is the sign bit alone, so the range is -1 to 0.
  EXPECT_EQ(bv_spect(1, true).min_value(), -1);
  EXPECT_EQ(bv_spect(1, true).max_value(), 0);
  // The bound is computed in mp_integer because 65 bits do not fit a 64-bit native integer.
  EXPECT_EQ(bv_spect(65, false).max_value(), (mp_integer(1) << 65) - 1);
}

TEST(bv_arithmetic, pack_and_expressions)
{
  EXPECT_EQ(number(8, false, 255).pack(), 255);
  // pack gives the bit pattern as a non-negative number, so signed -1 packs to 255.
  EXPECT_EQ(number(8, true, -1).pack(), 255);

  exprt e = number(8, true, -1).to_expr();
  EXPECT_EQ(e.id(), "constant");
  EXPECT_EQ(e.get("value"), "11111111");
  EXPECT_EQ(e.type().id(), "signedbv");
  EXPECT_EQ(e.type().get("width"), "8");

  typet t("signedbv");
  t.set("width", "4");
  exprt c("constant", t);
  c.set("value", "1111");
  bv_arithmetict r(c);
  EXPECT_EQ(value_of(r), -1);
  EXPECT_TRUE(r.spec.is_signed);
  EXPECT_EQ(r.spec.width, 4u);

  t.id("unsignedbv");
  c.type() = t;
  // The same four bits that read as -1 when signed are 8 + 4 + 2 + 1 = 15 when unsigned.
  EXPECT_EQ(value_of(bv_arithmetict(c)), 15);
}

TEST(bv_arithmetic, comparisons_and_text)
{
  bv_arithmetict a = number(8, true, -3), b = number(8, true, 5);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_FALSE(a > b);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == number(8, true, -3));
  EXPECT_TRUE(a == -3);
  EXPECT_FALSE(a == 3);

  EXPECT_EQ(number(8, false, 255).format(format_spect(10, 2)), "255");
  std::ostringstream out;
  a.print(out);
  EXPECT_EQ(out.str(), "-3");
}

TEST(bv_arithmetic_death, broken_invariants_stop)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(bv_spect(typet("floatbv")), "0");
  bv_arithmetict n;
  // The pattern is a regular expression searched for in the standard error of the dying process,
  // hence the escaped parentheses.
  EXPECT_DEATH(n.from_expr(exprt("symbol")), "expr.is_constant\\(\\)");
}
