/*
 * Checks parse_format_string against expected token lists. A format text is wrapped in a constant
 * expression and parsed, and its tokens are turned into short strings, so that a failing row
 * prints what was read. A string thrown by the parser is kept next to the tokens found before it.
 * The last test passes an expression that is no constant.
 */
#include <goto-programs/format_strings.h>

#include <util/expr.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
exprt format(const std::string &text)
{
  exprt e("string-constant");
  e.set("value", text);
  return e;
}

// A token as "text(...)" or "k<kind> f<flags> w<width> p<precision> m<modifier>"
// with the flags as digits and the modifier left out when there is none.
std::string show(const format_tokent &token)
{
  if(token.kind == format_tokent::KIND_TEXT)
    return "text(" + token.text + ")";
  std::ostringstream out;
  out << "k" << token.kind << " f";
  for(const auto flag : token.flags)
    out << flag;
  out << " w" << token.field_width << " p" << token.precision;
  if(token.length_modifier != format_tokent::MODIFIER_NONE)
    out << " m" << token.length_modifier;
  return out.str();
}

struct parsedt
{
  std::vector<std::string> tokens;
  std::string thrown;
};

// The token list lives outside the try block, so what was read before a throw is still shown:
// "%d%y" yields k2, then the unfinished k0, along with the message.
parsedt parse(const std::string &text)
{
  parsedt result;
  format_token_listt tokens;
  try
  {
    EXPECT_TRUE(parse_format_string(format(text), tokens));
  }
  catch(const std::string &message)
  {
    result.thrown = message;
  }
  for(const auto &token : tokens)
    result.tokens.push_back(show(token));
  return result;
}

TEST(format_strings, conversions_and_text)
{
  struct caset
  {
    // Held as std::string because one row has a zero byte inside its text, where a plain C string
    // would end.
    std::string text;
    std::vector<std::string> tokens;
    std::string thrown;
  };
  // Flags appear in the order read: "%-08.3lf" gives f21, 2 for the minus and 1 for the zero, then
  // width 8, precision 3 and modifier 1. A star adds flag 5 and sets no number.
  const std::vector<caset> cases = {
    {"abc", {"text(abc)"}, ""},
    {"", {}, ""},
    {"%d%s", {"k2 f w0 p0", "k11 f w0 p0"}, ""},
    {"x=%-08.3lf\n", {"text(x=)", "k7 f21 w8 p3 m1", "text(\n)"}, ""},
    {"%*.*d", {"k2 f55 w0 p0"}, ""},
    {"%*12d", {"k2 f5 w12 p0"}, ""},
    {"%5.d", {"k2 f w5 p0"}, ""},
    {"%# +-0x", {"k5 f03421 w0 p0"}, ""},
    {"100%% %s", {"text(100)", "k13 f w0 p0", "text( )", "k11 f w0 p0"}, ""},
    {"%hhd%hd%lld%Lf%td%jd", {"k2 f w0 p0 m0", "k2 f w0 p0 m0", "k2 f w0 p0 m1",
                              "k7 f w0 p0 m2", "k2 f w0 p0 m2", "k2 f w0 p0 m3"}, ""},
    {"%zu %zd", {"k4 f w0 p0 m4", "text( )", "k2 f w0 p0 m4"}, ""},
    {"%n", {"k14 f w0 p0"}, ""},
    {"%[^]a]%s", {"k15 f w0 p0", "k11 f w0 p0"}, ""},
    {"%[]a]b", {"k15 f w0 p0", "text(b)"}, ""},
    {"%[abc", {"k15 f w0 p0"}, ""},
    {"%c%p%o%x%X%e%E%g%G%a%A%i%F",
     {"k10 f w0 p0", "k12 f w0 p0", "k3 f w0 p0", "k5 f w0 p0", "k5 f w0 p0", "k6 f w0 p0",
      "k6 f w0 p0", "k8 f w0 p0", "k8 f w0 p0", "k9 f w0 p0", "k9 f w0 p0", "k2 f w0 p0",
      "k7 f w0 p0"},
     ""},
    // the text ends inside a conversion: nothing is read past it
    {"a%", {"text(a)", "k0 f w0 p0"}, "unsupported format conversion specifier: `'"},
    {"%-5.2l", {"k0 f2 w5 p2 m1"}, "unsupported format conversion specifier: `'"},
    {"%d%y", {"k2 f w0 p0", "k0 f w0 p0"}, "unsupported format conversion specifier: `y'"},
    {std::string("%\0d", 3), {"k0 f w0 p0"},
     std::string("unsupported format conversion specifier: `") + '\0' + "'"},
  };

  for(const auto &c : cases)
  {
    const parsedt parsed = parse(c.text);
    EXPECT_EQ(parsed.tokens, c.tokens) << c.text;
    EXPECT_EQ(parsed.thrown, c.thrown) << c.text;
  }
}

TEST(format_strings, only_constant_formats_are_parsed)
{
  format_token_listt tokens;
  // Leaves one token in the list, so the empty list after the refused call below shows that the
  // parser clears it.
  ASSERT_TRUE(parse_format_string(format("%d"), tokens));
  ASSERT_EQ(tokens.size(), 1u);

  exprt pointer("symbol");
  pointer.set("identifier", "fmt");
  EXPECT_FALSE(parse_format_string(pointer, tokens));
  EXPECT_TRUE(tokens.empty());
}
} // namespace
