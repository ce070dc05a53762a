/*
 * Checks how bytes become C escape sequences, singly through MetaChar and as whole strings through
 * MetaString, which appends to the text already in its output.
 */
#include <util/c_escape.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string meta_char(int byte, bool in_string)
{
  std::string out;
  // Where char is signed, bytes from 128 up arrive negative, yet they must still come out as \200
  // to \377.
  MetaChar(out, static_cast<char>(byte), in_string);
  return out;
}
}

TEST(c_escape, every_special_byte_in_both_literal_kinds)
{
  struct caset
  {
    int byte;
    const char *in_string;
    const char *in_char;
  };

  // The two kinds differ only in which quote is escaped. Unprintable bytes without a letter escape
  // become octal: 200 is 3*64 + 1*8 + 0, so \310.
  const caset cases[] = {
    {0, "\\0", "\\0"},       {7, "\\a", "\\a"},       {8, "\\b", "\\b"},
    {9, "\\t", "\\t"},       {10, "\\n", "\\n"},      {11, "\\v", "\\v"},
    {12, "\\f", "\\f"},      {13, "\\r", "\\r"},      {'"', "\\\"", "\""},
    {'\'', "'", "\\'"},      {'\\', "\\\\", "\\\\"},  {'a', "a", "a"},
    {' ', " ", " "},         {'~', "~", "~"},         {1, "\\001", "\\001"},
    {6, "\\006", "\\006"},   {14, "\\016", "\\016"},  {31, "\\037", "\\037"},
    {127, "\\177", "\\177"}, {128, "\\200", "\\200"}, {200, "\\310", "\\310"},
    {255, "\\377", "\\377"},
  };

  for(const caset &c : cases)
  {
    EXPECT_EQ(meta_char(c.byte, true), c.in_string) << "byte " << c.byte;
    EXPECT_EQ(meta_char(c.byte, false), c.in_char) << "byte " << c.byte;
  }
}

TEST(c_escape, meta_string_appends_string_literal_forms_in_order)
{
  std::string out = "<";
  // The explicit length keeps the embedded zero byte, where a plain C string would end.
  MetaString(out, std::string("\"'\\\t\xc8z\0q", 8));
  EXPECT_EQ(out, "<\\\"'\\\\\\t\\310z\\0q");
}

TEST(c_escape, octal_escape_is_not_swallowed_by_following_digit_context)
{
  // Three octal digits always, so a following digit cannot join the escape.
  std::string out;
  // The literal is split because "\x017" would be read as one hex escape.
  MetaString(out, std::string("\x01" "7", 2));
  EXPECT_EQ(out, "\\0017");
}
