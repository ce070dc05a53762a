/*
 * Checks how constants and aggregate literals print as C. Helpers store a value in the form its
 * type expects, such as binary digits for bit vectors and plain text for bool, integer or pointer,
 * and the tests compare the result of c() with exact text. Scalars, fixed-point numbers and
 * aggregates are covered in turn, the last with the places where long literals are broken into
 * lines.
 */
#include "expr2c_test_util.h"

#include <util/ieee_float.h>
#include <util/mp_arith.h>

namespace
{
// The value is stored as given, without conversion, so the caller must supply as many binary
// digits as a bit-vector type has bits.
exprt constant(const typet &type, const char *value)
{
  exprt e("constant", type);
  e.set("value", value);
  return e;
}

// For a width of 32 the value is rounded to float first; other widths are filled from the double.
// The type passed in then replaces the one made by to_expr, so the printer sees exactly that type.
exprt float_constant(double value, const typet &type)
{
  ieee_floatt number(ieee_float_spect(to_floatbv_type(type)));
  if(type.get_int("width") == 32)
    number.from_float(static_cast<float>(value));
  else
    number.from_double(value);
  exprt e = number.to_expr();
  e.type() = type;
  return e;
}

// scaled is the number times two to the power of the fraction bits. With 16 fraction bits, 1.5 is
// passed as 3 << 15, that is 98304 / 65536.
exprt fixed_constant(long scaled, const typet &type)
{
  return constant(type, integer2binary(scaled, to_fixedbv_type(type).get_width()).c_str());
}

// A nil value stands for an element without an initialiser, which takes the value after the
// previous one, starting from 0.
typet enum_with_body(const std::vector<std::pair<const char *, exprt>> &elements)
{
  typet t("c_enum");
  irept &body = t.add("body");
  for(const auto &element : elements)
  {
    irept e;
    e.set("name", element.first);
    e.add("value") = element.second;
    body.get_sub().push_back(e);
  }
  return t;
}
}

TEST_F(printer_testt, scalar_constants)
{
  exprt cformat = constant(bv_type("signedbv", 8), "01100001");
  cformat.set("#cformat", "'a'");
  // Just a starting value; the block below replaces it with a NaN, which prints with its sign.
  exprt nan = float_constant(0, float_type());
  {
    ieee_floatt n(ieee_float_spect(to_floatbv_type(float_type())));
    n.make_NaN();
    nan = n.to_expr();
  }

  exprt nil;
  nil.make_nil();
  // These count as A=0, B=1, C=2, so 3 matches no element and prints as enum(3). In the next type
  // B follows A=5 and is 6.
  const typet abc = enum_with_body({{"A", nil}, {"B", nil}, {"C", nil}});
  const typet five = enum_with_body({{"A", int_constant(5)}, {"B", nil}});
  const typet skipped = enum_with_body({{"A", sym("k")}, {"B", nil}});

  // The digits 11111111 print as -1 or 255 depending on the signedness of the type. A #cformat
  // attribute wins over the value, so the byte 97 prints as 'a'. Floats get six decimals, and
  // pointer texts made of NULL or INVALID, with or without a tail, pass through unchanged.
  struct caset
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {cformat, "'a'"},
    {constant(typet("c_enum"), "2"), "enum(2)"},
    {constant(abc, "1"), "B"},
    {constant(abc, "3"), "enum(3)"},
    {constant(five, "5"), "A"},
    {constant(five, "6"), "B"},
    {constant(five, "0"), "enum(0)"},
    // An element whose value is no integer is skipped without counting.
    {constant(skipped, "0"), "B"},
    {constant(bv_type("signedbv", 8), "11111111"), "-1"},
    {constant(bv_type("unsignedbv", 8), "11111111"), "255"},
    {constant(int_type(), "00000000000000000000000000000000"), "0"},
    {constant(bv_type("signedbv", 64), std::string(64, '1').c_str()), "-1"},
    {constant(typet("bool"), "true"), "TRUE"},
    {constant(typet("bool"), "1"), "TRUE"},
    {constant(typet("bool"), "false"), "FALSE"},
    {constant(typet("integer"), "-17"), "-17"},
    {constant(typet("rational"), "1/3"), "1/3"},
    {float_constant(1.5, float_type()), "1.500000f"},
    {float_constant(0.1, float_type()), "0.100000f"},
    {float_constant(-2, float_type()), "-2.000000f"},
    {nan, "+NaN"},
    // The double type gets no suffix: "l" would mean long double.
    {float_constant(1.5, double_type()), "1.500000"},
    {constant(pointer_to(int_type()), "NULL"), "NULL"},
    {constant(pointer_to(int_type()), "INVALID"), "INVALID"},
    {constant(pointer_to(int_type()), "INVALID-12"), "INVALID-12"},
    {constant(pointer_to(int_type()), "NULL+offset"), "NULL+offset"},
  };
  for(const caset &t : cases)
    EXPECT_EQ(c(t.expr), t.text) << t.text;

  // A pointer value that is a plain number has no C form here and falls back to the escaped tree.
  const exprt pointer42 = constant(pointer_to(int_type()), "42");
  EXPECT_EQ(c(pointer42).rfind("irep(\"(\\\"constant\\\"", 0), 0u) << c(pointer42);

  // The quote and the newline get their usual escapes, and the byte outside ASCII is written in
  // octal.
  exprt text("string-constant", typet("array"));
  text.set("value", "s\"\n\310");
  EXPECT_EQ(c(text), "\"s\\\"\\n\\310\"");
}

TEST_F(printer_testt, fixed_point_constants)
{
  // Must be set before float_type() and double_type() are called, since it decides whether they
  // return fixedbv. The assertion below stops the test if it had no effect.
  config.ansi_c.fixed_for_float = true;
  const typet float_t = float_type();
  ASSERT_EQ(float_t.id(), "fixedbv");
  typet other("fixedbv");
  other.set("width", 16);
  other.set("integer_bits", 8);

  // The suffix f belongs to the float type alone: the 16-bit type and double print bare numbers.
  // With 8 fraction bits 2 << 8 is 512 / 256 = 2, and with the 32 of double 3L << 31 is again 1.5.
  EXPECT_EQ(c(fixed_constant(3 << 15, float_t)), "1.5f");
  EXPECT_EQ(c(fixed_constant(-(1 << 14), float_t)), "-0.25f");
  EXPECT_EQ(c(fixed_constant(2 << 8, other)), "2");
  EXPECT_EQ(c(fixed_constant(3L << 31, double_type())), "1.5");
}

TEST_F(printer_testt, aggregate_literals_and_their_line_breaks)
{
  // The two lengths lie on either side of the limit for a line break: after 38 characters the next
  // element stays on the line, after 40 it moves to a new one.
  const std::string name38(38, 'q'), name40(40, 'w');
  const exprt n38 = sym(name38.c_str()), n40 = sym(name40.c_str());
  typet array_t("array");
  array_t.subtype() = int_type();

  exprt array123 = node("constant", {int_constant(1), int_constant(2), int_constant(3)}, array_t);
  EXPECT_EQ(c(array123), "{ 1, 2, 3 }");
  EXPECT_EQ(c(node("constant", {}, array_t)), "{  }");
  EXPECT_EQ(c(node("constant", {n40, int_constant(1)}, array_t)), "{ " + name40 + ", \n    1 }");
  EXPECT_EQ(c(node("constant", {n38, int_constant(1)}, array_t)), "{ " + name38 + ", 1 }");
  EXPECT_EQ(c(node("array", {n40, int_constant(1)}, array_t)), "{ " + name40 + ", \n    1 }");
  exprt nil;
  nil.make_nil();
  // A nil element prints as nothing but keeps its comma, unlike a struct member of code type.
  EXPECT_EQ(c(node("array", {nil, int_constant(1)}, array_t)), "{ , 1 }");

  const exprt zero = int_constant(0), one = int_constant(1);
  // Operands alternate between index and value, so four operands make two entries.
  EXPECT_EQ(c(node("array-list", {zero, one, int_constant(5), int_constant(2)})),
            "{ [0]=1, [5]=2 }");
  EXPECT_EQ(c(node("array-list", {int_constant(0), n40, int_constant(5), int_constant(2)})),
            "{ [0]=" + name40 + ", \n    [5]=2 }");
  exprt union_literal = node("union", {int_constant(5)});
  union_literal.set("component_name", "u");
  EXPECT_EQ(c(union_literal), "{ .u=5 }");

  EXPECT_EQ(c(node("struct", {int_constant(1), int_constant(2)}, struct_type("s", {"a", "b"}))),
            "{ .a=1, .b=2 }");

  // Values of 20 characters: the text passes 40 characters at .c, so the
  // break comes before .d; the next one 40 characters after that.
  std::vector<exprt> values;
  std::vector<std::string> names;
  for(char letter = 'A'; letter <= 'F'; letter++)
  {
    names.push_back(std::string(20, letter));
    values.push_back(sym(names.back().c_str()));
  }
  const std::string expected = "{ .a=" + names[0] + ", .b=" + names[1] + ", .c=" + names[2] +
                               ",\n    .d=" + names[3] + ", .e=" + names[4] + ",\n    .f=" +
                               names[5] + " }";
  EXPECT_EQ(c(node("struct", values, struct_type("s", {"a", "b", "c", "d", "e", "f"}))), expected);

  // A member of code type is left out with its separator.
  exprt function = sym("f", typet("code"));
  EXPECT_EQ(c(node("struct", {int_constant(1), function, int_constant(3)},
                   struct_type("s", {"a", "b", "c"}))),
            "{ .a=1, .c=3 }");
}
