/*
 * Checks fixed-point numbers held as an integer scaled by 2^f, where f is the width minus the
 * integer bits. The helpers build a type, a constant or a value from its scaled integer, so the
 * expected numbers below are scaled ones too. Arithmetic may leave a value too large for its
 * width; the wrap to the width is checked at to_expr.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/fixedbv.h>

namespace
{
typet fixed_type(unsigned width, unsigned integer_bits)
{
  typet t("fixedbv");
  t.set("width", std::to_string(width));
  t.set("integer_bits", std::to_string(integer_bits));
  return t;
}

exprt fixed_constant(unsigned width, unsigned integer_bits, const char *value)
{
  exprt c("constant", fixed_type(width, integer_bits));
  c.set("value", value);
  return c;
}

fixedbvt with_value(unsigned width, unsigned integer_bits, long value)
{
  fixedbvt f{fixedbv_spect(width, integer_bits)};
  f.set_value(value);
  return f;
}
} // namespace

TEST(fixedbv, reads_two_complement_scaled_values)
{
  // Width 6 with 2 integer bits gives f = 4, so 011000 is 24 and means 24 / 16 = 1.5.
  fixedbvt a(fixed_constant(6, 2, "011000"));
  EXPECT_EQ(a.spec.width, 6u);
  EXPECT_EQ(a.spec.integer_bits, 2u);
  EXPECT_EQ(a.get_value(), 24);
  EXPECT_EQ(a.format(format_spect()), "1.5");
  EXPECT_EQ(a.to_integer(), 1);

  // The top bit is the sign: 111000 is 56 - 64 = -8, or -0.5. Conversion to an integer cuts toward
  // zero, hence 0 and not -1.
  fixedbvt b(fixed_constant(6, 2, "111000"));
  EXPECT_EQ(b.get_value(), -8);
  EXPECT_EQ(b.format(format_spect()), "-0.5");
  EXPECT_EQ(b.to_integer(), 0);

  fixedbvt c(fixed_constant(6, 2, "101000")); // -24: -1.5
  EXPECT_EQ(c.to_integer(), -1);
}

TEST(fixedbv, from_integer_scales)
{
  fixedbvt f{fixedbv_spect(6, 2)};
  f.from_integer(3);
  // 3 * 16 = 48, more than six signed bits can hold, yet the value is kept as it is.
  EXPECT_EQ(f.get_value(), 48);
  EXPECT_TRUE(f == 3);
  EXPECT_FALSE(f == 2);
  f.negate();
  EXPECT_TRUE(f == -3);
}

TEST(fixedbv, round_goes_to_nearest_ties_away_from_zero)
{
  struct
  {
    long value;
    long rounded;
  } cases[] = {
    {6, 2},   // 0.375 -> 0.5 (tie, away from zero)
    {-6, -2}, // the same on the negative side
    {5, 1},   // 0.3125 -> 0.25
    {7, 2},   // 0.4375 -> 0.5
    {-5, -1},
    {-7, -2},
    {2, 1},   // 0.125 -> 0.25 (tie)
    {-2, -1},
    {1, 0},
    {-1, 0},
  };
  for(const auto &c : cases)
  {
    fixedbvt f = with_value(8, 4, c.value); // f = 4
    // Dropping two fraction bits divides by 4: 6 gives 1.5 and becomes 2, while 5 gives 1.25 and
    // becomes 1.
    f.round(fixedbv_spect(6, 4));           // f = 2
    EXPECT_EQ(f.get_value(), c.rounded) << c.value;
    EXPECT_EQ(f.spec.width, 6u);
  }

  // more fraction bits: exact
  fixedbvt g = with_value(6, 4, 3); // f = 2
  // Going from two to six fraction bits multiplies by 16, so 3 becomes 48.
  g.round(fixedbv_spect(8, 2));     // f = 6
  EXPECT_EQ(g.get_value(), 48);

  // same fraction bits, other width: unchanged, not reduced to the width
  fixedbvt h = with_value(6, 2, 100);
  h.round(fixedbv_spect(5, 1));
  EXPECT_EQ(h.get_value(), 100);
  EXPECT_EQ(h.spec.width, 5u);
}

TEST(fixedbv, multiplication_rounds_back_to_the_left_format)
{
  fixedbvt a = with_value(6, 2, 24), two = with_value(6, 2, 32);
  // The raw product 24 * 32 = 768 has 8 fraction bits; rounding back to 4 divides by 16 and gives
  // 48.
  a *= two;
  EXPECT_EQ(a.get_value(), 48); // 3.0
  EXPECT_EQ(a.spec.width, 6u);
  EXPECT_EQ(a.spec.integer_bits, 2u);

  // The right operand has no fraction bits, so 24 * 3 = 72 already has the left format's scale and
  // nothing is rounded.
  fixedbvt b = with_value(6, 2, 24), three{fixedbv_spect(4, 4)};
  three.from_integer(3);
  b *= three;
  EXPECT_EQ(b.get_value(), 72); // 4.5, exact

  // 0.0625 * 0.5 = 0.03125: a tie at f = 4, away from zero
  fixedbvt c = with_value(6, 2, 1), half = with_value(6, 2, 8);
  c *= half;
  EXPECT_EQ(c.get_value(), 1);
  fixedbvt d = with_value(6, 2, -1);
  d *= half;
  EXPECT_EQ(d.get_value(), -1);
}

TEST(fixedbv, division_truncates)
{
  fixedbvt a = with_value(8, 4, 16), three = with_value(8, 4, 48); // 1 / 3
  a /= three;
  EXPECT_EQ(a.get_value(), 5); // 0.3125: 16*16/48 truncated

  fixedbvt b = with_value(8, 4, -16);
  b /= three;
  // Truncation goes toward zero, so the negative quotient mirrors the positive one instead of
  // becoming -6.
  EXPECT_EQ(b.get_value(), -5);
}

TEST(fixedbv, format_table)
{
  // Text shorter than the minimum width is padded on the left, and longer text is not cut. The
  // precision of 3 passed below does not shorten 0.0625, and whole values print without a
  // fraction.
  struct
  {
    long value;
    unsigned min_width;
    const char *text;
  } cases[] = {
    {0, 0, "0"},         {32, 0, "2"},          {-1, 0, "-0.0625"},
    {24, 6, "   1.5"},   {1, 0, "0.0625"},      {-32, 0, "-2"},
    {-24, 0, "-1.5"},    {24, 2, "1.5"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(with_value(6, 2, c.value).format(format_spect(c.min_width, 3)), c.text) << c.value;

  // no fraction bits: an integer
  EXPECT_EQ(with_value(8, 8, -7).format(format_spect()), "-7");
}

TEST(fixedbv, to_expr_wraps_to_the_width)
{
  exprt e = with_value(6, 2, -8).to_expr();
  EXPECT_EQ(e.id(), "constant");
  // A negative value is stored modulo 2^6: 64 - 8 = 56, which is 111000.
  EXPECT_EQ(e.get("value"), "111000");
  EXPECT_EQ(e.type(), fixed_type(6, 2));

  EXPECT_EQ(with_value(6, 2, 100).to_expr().get("value"), "100100"); // 100 mod 64 = 36

  fixedbvt round_trip(with_value(6, 2, -8).to_expr());
  EXPECT_EQ(round_trip.get_value(), -8);
}

TEST(fixedbv_death, broken_invariants_stop)
{
  // In this style the death test runs in a freshly started copy of the test program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(fixedbvt().to_expr(), "spec.width!=0");

  exprt wrong("constant", typet("floatbv"));
  // Braces are needed: with parentheses the statement would declare a new variable named wrong.
  EXPECT_DEATH(fixedbvt{wrong}, "fixedbv");

  // Type id, width and value are all in order, so the absent integer_bits is the one thing that
  // can stop the constructor.
  typet no_integer_bits("fixedbv");
  no_integer_bits.set("width", "8");
  exprt missing("constant", no_integer_bits);
  missing.set("value", "00000000");
  EXPECT_DEATH(fixedbvt{missing}, "integer_bits");
}
