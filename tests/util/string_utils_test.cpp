/*
 * Checks two helpers: strstream2string, which copies a stream's content into a string, and
 * substitute, which replaces a pattern in place.
 */
#include <util/string_utils.h>

#include <gtest/gtest.h>

#include <string>

TEST(string_utils, strstream2string_takes_everything_written)
{
  std::ostringstream out;
  out << "a" << 12 << ' ';
  std::string text = "old";
  strstream2string(out, text);
  EXPECT_EQ(text, "a12 ");
  // The first call left the stream's content in place, so the second result holds the old text
  // followed by "b".
  out << "b";
  strstream2string(out, text);
  EXPECT_EQ(text, "a12 b");
}

TEST(string_utils, substitute_by_table)
{
  struct caset
  {
    const char *text, *what, *by, *result;
  };

  // Matches can arise from earlier replacements: "aab" with "ab" to "b" becomes "ab", then "b".
  // With "ab" to "ba" it goes "aab", "aba", "baa".
  const caset cases[] = {
    // an occurrence formed by a replacement with the text around it
    {"aab", "ab", "b", "b"},
    {"aaab", "ab", "b", "b"},
    {"ab-ab", "ab", "x", "x-x"},
    {"abc", "b", "", "ac"},
    {"aab", "ab", "ba", "baa"},
    {"none", "x", "y", "none"},
    {"", "x", "y", ""},
    // the replacement contains the pattern: each original occurrence once
    {"a", "a", "aa", "aa"},
    {"xax", "a", "bab", "xbabx"},
    {"aba", "a", "a", "aba"},
    {"abab", "ab", "abab", "abababab"},
  };

  for(const caset &c : cases)
  {
    std::string text = c.text;
    substitute(text, c.what, c.by);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.what << " / " << c.by;
  }
}

TEST(string_utils_death, substitute_rejects_empty_pattern)
{
  std::string text = "abc";
  EXPECT_DEATH(substitute(text, "", "x"), "!what.empty\\(\\)");
}
