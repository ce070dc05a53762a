#include <gtest/gtest.h>

#include <list>
#include <string>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <tests/util/config_scope.h>
#include <util/config.h>
#include <util/context.h>
#include <util/ieee_float.h>
#include <util/namespace.h>

#include <ansi-c/printf_formatter.h>
#include <ansi-c/string_constant.h>

namespace
{
class printf_formatter_test : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.fixed_for_float = false;
  }

  contextt context;
  namespacet ns{context};

  static exprt int_constant(int value) { return from_integer(value, int_type()); }

  static exprt double_constant(double value)
  {
    ieee_floatt f(ieee_float_spect(to_floatbv_type(double_type())));
    f.from_double(value);
    return f.to_expr();
  }

  // &"text"[index]: how a string literal reaches a call as an argument.
  static exprt literal_address(const char *text, int index = 0)
  {
    string_constantt literal;
    literal.set_value(text);
    exprt element("index", char_type());
    element.copy_to_operands(literal, int_constant(index));
    typet pointer("pointer");
    pointer.subtype() = char_type();
    exprt address("address_of", pointer);
    address.move_to_operands(element);
    return address;
  }

  std::string render(const std::string &format, const std::list<exprt> &arguments)
  {
    printf_formattert formatter(ns);
    formatter(format, arguments);
    return formatter.as_string();
  }
};

TEST_F(printf_formatter_test, conversions)
{
  exprt int_variable("symbol", int_type());
  int_variable.set("identifier", "c::i");
  exprt char_variable("symbol", char_type());
  char_variable.set("identifier", "c::c");

  struct
  {
    const char *format;
    std::list<exprt> arguments;
    const char *text;
  } cases[] = {
    {"x=%d\n", {int_constant(42)}, "x=42\n"},
    // integers ignore width and zero padding
    {"%05d", {int_constant(7)}, "7"},
    {"%u", {int_constant(-1)}, "4294967295"},
    {"%D|%U", {int_constant(-3), int_constant(3)}, "-3|3"},
    {"%d", {double_constant(2.75)}, "2"},
    {"%5.2f", {double_constant(3.14159)}, " 3.14"},
    {"%F", {int_constant(2)}, "2.000000"},
    {"%.f", {double_constant(2.25)}, "2"},
    // a precision of 0 is raised to 1 for g
    {"%.0g", {double_constant(2.75)}, "2.8"},
    {"%%|%5%", {int_constant(1)}, "%|%"},
    // unknown characters print as they stand and take no argument
    {"%q%d", {int_constant(5)}, "%q5"},
    {"%ld %d", {int_constant(5)}, "%ld 5"},
    {"%-5d", {int_constant(5)}, "%-5d"},
    {"%s %d", {literal_address("abc"), int_constant(5)}, "abc 5"},
    // %s of anything else prints nothing but consumes the argument
    {"[%s]%d", {int_variable, int_constant(5)}, "[]5"},
    {"[%s]%d", {literal_address("abc", 1), int_constant(5)}, "[]5"},
    {"abc%", {}, "abc"},
    {"ab%5", {int_constant(1)}, "ab"},
    {"ab%.", {int_constant(1)}, "ab"},
    {"[%d]", {}, "[]"},
    {"%d,%d,%d", {int_constant(1)}, "1,,"},
    {"%d", {int_constant(1), int_constant(2)}, "1"},
    {"%d", {int_variable}, "(format-constant failed: symbol)"},
    {"%d", {char_variable}, "(format-constant failed: typecast)"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(render(c.format, c.arguments), c.text) << c.format;
}

TEST_F(printf_formatter_test, huge_widths_stop_growing_instead_of_wrapping)
{
  // 4294967301 wrapped around to a width of 5; widths this large are held
  // at 65536 characters so that no format can exhaust memory.
  const std::string text = render("%4294967301f|", {double_constant(1.5)});
  EXPECT_EQ(text.size(), 65537u);
  EXPECT_EQ(text.substr(text.size() - 9), "1.500000|");
}

TEST_F(printf_formatter_test, print_renders_from_the_start_each_time)
{
  printf_formattert formatter(ns);
  const std::list<exprt> arguments{int_constant(1), literal_address("two")};
  formatter("%d %s!", arguments);
  EXPECT_EQ(formatter.as_string(), "1 two!");
  EXPECT_EQ(formatter.as_string(), "1 two!");

  // loading a new format replaces the old one and its arguments
  formatter("%d", {int_constant(9)});
  EXPECT_EQ(formatter.as_string(), "9");
}

TEST_F(printf_formatter_test, arguments_are_not_changed)
{
  printf_formattert formatter(ns);
  const std::list<exprt> arguments{double_constant(1.5)};
  formatter("%d", arguments);
  EXPECT_EQ(formatter.as_string(), "1");
  // the cast works on a copy: the stored double still prints as a double
  formatter("%f", arguments);
  EXPECT_EQ(formatter.as_string(), "1.500000");
}
} // namespace
