#include <ansi-c/unescape_string.h>

#include <gtest/gtest.h>

#include <string>

TEST(unescape_string, escape_table)
{
  struct caset
  {
    std::string src;
    std::string expected;
  };

  const caset cases[] = {
    {"plain", "plain"},
    {"\\x41", "A"},
    {"\\101", "A"},
    {"a\\x41z", "aAz"},
    // The hexadecimal run takes every hex digit; only the low 8 bits count.
    {"a\\x41b", "a\x1b"},
    {"\\x1ff", "\xff"},
    {"\\012", "\n"},
    {"\\033[0m", "\x1b[0m"},
    {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
    {"\\\\\\\"\\'\\?", "\\\"'?"},
    {"\\q", "\\q"},
    // Octal escapes stop before 8 or 9, which stay ordinary characters.
    {"\\18", std::string("\x01" "8")},
    {"\\79", std::string("\x07" "9")},
    // ... and after three digits.
    {"\\1234", "S4"},
    {"\\0", std::string(1, '\0')},
    {"\\400", std::string(1, '\0')},
    {"\\377", "\xff"},
    // Escapes without digits are not escapes: both characters stay.
    {"\\8", "\\8"},
    {"\\x", "\\x"},
    {"\\xg", "\\xg"},
    // A backslash that ends the text stays alone.
    {"ab\\", "ab\\"},
    {"", ""},
  };

  for(const caset &c : cases)
  {
    std::string dest = "left over";
    unescape_string(c.src, dest);
    EXPECT_EQ(dest, c.expected) << "source " << c.src;
  }
}

TEST(unescape_string, quoted_literals_drop_quotes_and_wide_prefix)
{
  std::string dest;
  unescape_quoted_literal("\"a\\tb\"", '"', dest);
  EXPECT_EQ(dest, "a\tb");
  unescape_quoted_literal("L\"a\\tb\"", '"', dest);
  EXPECT_EQ(dest, "a\tb");
  unescape_quoted_literal("''", '\'', dest);
  EXPECT_EQ(dest, "");
  // A zero byte inside the literal is part of it.
  unescape_quoted_literal(std::string("'a\0b'", 5), '\'', dest);
  EXPECT_EQ(dest, std::string("a\0b", 3));
}

TEST(unescape_string_death, malformed_literal_texts_are_broken_invariants)
{
  std::string dest;
  EXPECT_DEATH(unescape_quoted_literal("\"", '"', dest), "src.size\\(\\)>=2");
  EXPECT_DEATH(unescape_quoted_literal("x\"", '"', dest), "src\\[0\\]");
  EXPECT_DEATH(unescape_quoted_literal("\"x", '"', dest), "src\\[src.size\\(\\)-1\\]");
}
