/*
 * Checks the text written for constants of different types by one format_constantt object. Its
 * min_width and precision fields act as settings that reach the fixed-point and floating-point
 * output, while integers ignore them. Expressions it cannot format give a message text instead of
 * an exception.
 */
#include <gtest/gtest.h>

#include <util/format_constant.h>
#include <util/ieee_float.h>

namespace
{
exprt constant(const typet &type, const char *value)
{
  exprt c("constant", type);
  c.set("value", value);
  return c;
}

typet bv(const char *id, const char *width)
{
  typet t(id);
  t.set("width", width);
  return t;
}
} // namespace

TEST(format_constant, texts_by_kind)
{
  typet fixed("fixedbv");
  fixed.set("width", "6");
  fixed.set("integer_bits", "2");
  ieee_floatt half;
  half.from_double(0.5);

  exprt string_constant("string-constant");
  string_constant.set("value", "hello %d");

  // The type decides how bits are read: 1110 is 14 - 16 = -2 as signedbv but 14 as unsignedbv. In
  // the failure text the name is the expression's id, so a bool constant reports "constant" and
  // not "bool".
  struct
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {constant(typet("integer"), "-42"), "-42"},
    {constant(bv("signedbv", "4"), "1110"), "-2"},
    {constant(bv("unsignedbv", "4"), "1110"), "14"},
    // a malformed value text is reported, not read as 0
    {constant(bv("signedbv", "4"), "10x0"), "(number conversion failed)"},
    {constant(fixed, "011000"), "1.5"},
    {half.to_expr(), "0.500000"},
    {string_constant, "hello %d"},
    {constant(typet("bool"), "true"), "(format-constant failed: constant)"},
    {exprt("symbol", typet("integer")), "(format-constant failed: symbol)"},
    {constant(typet("pointer"), "NULL"), "(format-constant failed: constant)"},
  };
  format_constantt format;
  for(const auto &c : cases)
    EXPECT_EQ(format(c.expr), c.text) << c.expr.pretty();
}

TEST(format_constant, options_reach_the_number_writers)
{
  typet fixed("fixedbv");
  fixed.set("width", "6");
  fixed.set("integer_bits", "2");
  ieee_floatt x;
  x.from_double(-2.25);

  format_constantt format;
  // Pads on the left: "-2.3" has four characters and gets four spaces, "1.5" has three and gets
  // five.
  format.min_width = 8;
  format.precision = 1;
  EXPECT_EQ(format(x.to_expr()), "    -2.3"); // -2.25: a tie, half up on the magnitude
  EXPECT_EQ(format(constant(fixed, "011000")), "     1.5");
  // integers ignore width and precision
  EXPECT_EQ(format(constant(typet("integer"), "7")), "7");
}
