/*
 * Exercises str_getline, which reads one line from a stream, drops the line end and returns
 * whether it got a line. Long lines are read in pieces and joined, so the tests place line lengths
 * and a NUL character around the piece size. The tests also look at the state left behind: the
 * stream's end-of-input flag and the string after a failed read.
 */
#include <util/str_getline.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> all_lines(const std::string &text)
{
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while(str_getline(in, line))
    lines.push_back(line);
  return lines;
}
}

TEST(str_getline, lines_by_table)
{
  struct caset
  {
    std::string text;
    std::vector<std::string> lines;
  };

  // Carriage returns vanish wherever they stand, and a lone one after the last newline still
  // yields an empty line. The explicit length 9 keeps the NUL in the text; the rest of that line
  // is lost, but the next line is whole.
  const caset cases[] = {
    {"ab\r\ncd", {"ab", "cd"}},
    {"ab\r\ncd\n", {"ab", "cd"}},
    {"a\rb\n", {"ab"}},
    {"\n\n", {"", ""}},
    {"", {}},
    {"last", {"last"}},
    {"x\n\r", {"x", ""}},
    {std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
  };

  for(const caset &c : cases)
    EXPECT_EQ(all_lines(c.text), c.lines) << c.text;
}

TEST(str_getline, last_line_without_line_end_reports_end_of_input)
{
  std::istringstream in("one\ntwo");
  std::string line;

  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, "one");
  EXPECT_FALSE(in.eof());

  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(in.eof());

  // A failed read also clears the line, so no caller sees the previous one again.
  EXPECT_FALSE(str_getline(in, line));
  EXPECT_EQ(line, "");
}

TEST(str_getline, long_lines_come_back_whole)
{
  // Lengths around one piece of 4095 characters, and 12285, which is exactly three pieces.
  for(std::size_t length : {4094u, 4095u, 4096u, 10000u, 12285u})
  {
    std::string text;
    for(std::size_t i = 0; i < length; i++)
      text += static_cast<char>('a' + i % 26);

    std::istringstream in(text + "\r\nnext");
    std::string line;
    ASSERT_TRUE(str_getline(in, line));
    EXPECT_EQ(line, text) << length;
    ASSERT_TRUE(str_getline(in, line));
    EXPECT_EQ(line, "next");
  }
}

TEST(str_getline, nul_cuts_only_its_own_piece)
{
  // The NUL falls into the first piece of 4095 characters; the second piece
  // is stored again.
  std::string text(4095, 'a');
  text[10] = '\0';
  text += "tail";

  std::istringstream in(text);
  std::string line;
  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, std::string(10, 'a') + "tail");
}

TEST(str_getline, failed_stream_reads_nothing)
{
  std::istringstream in("abc\n");
  in.setstate(std::ios::failbit);
  std::string line = "old";
  EXPECT_FALSE(str_getline(in, line));
  EXPECT_EQ(line, "");
}
