/*
 * Passes single lines to preprocessor_line and checks the line number and file name it leaves in
 * its two reference arguments, both for markers and for text that must leave them alone.
 */
#include <ansi-c/preprocessor_line.h>

#include <gtest/gtest.h>

TEST(preprocessor_line, markers)
{
  struct caset
  {
    const char *text;
    unsigned line;
    const char *file;
  };
  // The two parts are treated differently when absent: without a name the file stays "old.c", but
  // without digits the line becomes 0 instead of keeping its 99.
  const caset cases[] = {
    {"# 42\n", 42, "old.c"},
    {"#line 7 \"a.c\"\n", 7, "a.c"},
    {"  #  12 \"dir/b.h\" 1 3 4\n", 12, "dir/b.h"},
    {"# \"no-digits.c\"\n", 0, "no-digits.c"},
    {"# 3 \"C:\\\\dir\\\\x.c\"\n", 3, "C:\\dir\\x.c"},
    {"# 3 \"a\\\"b.c\"\n", 3, "a\"b.c"},
    {"# 9 \"\\303\\244.c\"\n", 9, "\xc3\xa4.c"},
    {"# 0 \"<built-in>\"\n", 0, "<built-in>"},
    // Any word that begins with l is passed over.
    {"#lumen 5\n", 5, "old.c"},
    // A name without its closing quote ends at the line end.
    {"# 4 \"open.c\n", 4, "open.c"},
    {"# 4 \"open.c", 4, "open.c"},
  };

  for(const caset &c : cases)
  {
    unsigned line = 99;
    irep_idt file = "old.c";
    preprocessor_line(c.text, line, file);
    EXPECT_EQ(line, c.line) << c.text;
    EXPECT_EQ(file, c.file) << c.text;
  }
}

TEST(preprocessor_line, text_that_is_no_marker_changes_nothing)
{
  // In the last text a # is present, but it is not the first character after the blanks.
  for(const char *text : {"int x;\n", "", "  x # 1\n"})
  {
    unsigned line = 99;
    irep_idt file = "old.c";
    preprocessor_line(text, line, file);
    EXPECT_EQ(line, 99u) << text;
    EXPECT_EQ(file, "old.c") << text;
  }
}
