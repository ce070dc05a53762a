/*
 * Exercises the base parser by setting its public fields directly and watching what its methods do
 * with them. Characters go from the stream through read2 to read, and peek parks one in the
 * look-ahead, which is consumed before the stream. The fields filename, function and line feed
 * set_location and parse_error; the tests set line by hand because reading does not advance it.
 * The last test covers the value stack and its growth.
 */
#include <util/parser.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Keeps plain and located messages in separate lists, so a test can tell which print overload was
// called and inspect the location it received.
class recording_handlert : public message_handlert
{
public:
  void print(unsigned level, const std::string &text) override
  {
    lines.push_back(std::to_string(level) + "|" + text);
  }
  void print(unsigned level, const std::string &text, int n, const locationt &l) override
  {
    located.push_back({level, text, n, l});
  }
  struct locatedt
  {
    unsigned level;
    std::string text;
    int n;
    locationt location;
  };
  std::vector<std::string> lines;
  std::vector<locatedt> located;
};
}

TEST(parser, starts_empty)
{
  parsert p;
  EXPECT_EQ(p.input, nullptr);
  EXPECT_TRUE(p.filename.empty());
  EXPECT_TRUE(p.function.empty());
  EXPECT_EQ(p.line, 0u);
  EXPECT_EQ(p.get_verbosity(), 10u);
  EXPECT_EQ(p.get_message_handler(), nullptr);
  EXPECT_TRUE(p.parse()); // the base has no grammar
}

TEST(parser, peek_then_read_gives_the_same_character)
{
  std::istringstream in("xy");
  parsert p;
  p.input = &in;
  char c = 0;
  ASSERT_TRUE(p.peek(c));
  EXPECT_EQ(c, 'x');
  ASSERT_TRUE(p.peek(c)); // still one character ahead only
  EXPECT_EQ(c, 'x');
  // Two peeks leave one entry: the second finds the look-ahead filled and takes nothing more from
  // the stream.
  EXPECT_EQ(p.lookahead.size(), 1u);
  EXPECT_FALSE(p.eof());
  ASSERT_TRUE(p.read2(c));
  EXPECT_EQ(c, 'x');
  ASSERT_TRUE(p.read2(c));
  EXPECT_EQ(c, 'y');
  EXPECT_FALSE(p.read2(c));
  EXPECT_TRUE(p.eof());
  EXPECT_FALSE(p.peek(c));
}

TEST(parser, eof_waits_for_the_lookahead)
{
  // The stream reports its end only after a read failed; a character in the
  // look-ahead is still input.
  std::istringstream empty("");
  parsert p;
  p.input = &empty;
  char c;
  EXPECT_FALSE(p.eof());
  EXPECT_FALSE(p.read(c));
  EXPECT_TRUE(p.eof());
  // Added after the stream has ended, so eof must turn false again until this character is read.
  p.lookahead.push_back('a');
  EXPECT_FALSE(p.eof());
  ASSERT_TRUE(p.read(c));
  EXPECT_EQ(c, 'a');
  EXPECT_TRUE(p.eof());
}

TEST(parser, read_keeps_the_current_line_text)
{
  std::istringstream in("ab\ncd");
  parsert p;
  p.input = &in;
  p.line = 5;
  char c;
  for(int i = 0; i < 5; i++)
    ASSERT_TRUE(p.read(c));
  // Of the five characters a, b, newline, c, d, only those after the newline remain. The newline
  // does not change line, which stays 5.
  EXPECT_EQ(p.line_text, "cd");
  EXPECT_EQ(p.line, 5u);
  // A failed read must leave the text alone, so that it can still be used at the end of the input.
  EXPECT_FALSE(p.read(c));
  EXPECT_EQ(p.line_text, "cd");
}

TEST(parser, read_goes_through_a_derived_read2)
{
  class upper_parsert : public parsert
  {
  public:
    bool read2(char &c) override
    {
      if(!parsert::read2(c))
        return false;
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return true;
    }
  } p;
  std::istringstream in("ab");
  p.input = &in;
  char c;
  ASSERT_TRUE(p.read(c));
  EXPECT_EQ(c, 'A');
  ASSERT_TRUE(p.read(c));
  // line_text collects what the override returned, not the raw characters of the stream.
  EXPECT_EQ(p.line_text, "AB");
}

TEST(parser, clear_keeps_function_and_line_text)
{
  parsert p;
  p.line = 3;
  p.filename = "f.c";
  p.function = "g";
  p.line_text = "text";
  p.lookahead.push_back('q');
  unsigned index;
  // Puts an entry on the value stack, so that clear has something to remove there.
  _newstack(p, index);
  p.clear();
  EXPECT_EQ(p.line, 0u);
  EXPECT_TRUE(p.filename.empty());
  EXPECT_TRUE(p.value_stack.empty());
  EXPECT_TRUE(p.lookahead.empty());
  EXPECT_EQ(p.function, "g");
  EXPECT_EQ(p.line_text, "text");
}

TEST(parser, set_location_stamps_what_is_known)
{
  parsert p;
  p.line = 12;
  exprt e("x");
  p.set_location(e);
  EXPECT_EQ(e.location().get_line(), "12");
  // A file or function that is not known is left out of the location, not stored as an empty text.
  EXPECT_TRUE(e.location().find("file").is_nil());
  EXPECT_TRUE(e.location().find("function").is_nil());

  exprt f("y");
  f.location().set_column(irep_idt("4"));
  p.filename = "a.c";
  p.function = "main";
  p.line = 13;
  p.set_location(f);
  EXPECT_EQ(f.location().get_file(), "a.c");
  EXPECT_EQ(f.location().get_function(), "main");
  EXPECT_EQ(f.location().get_line(), "13");
  // The column was set before the stamp and survives it, as the parser replaces only file,
  // function and line.
  EXPECT_EQ(f.location().get_column(), "4");
}

TEST(parser, tokens_of_one_line_share_their_location)
{
  parsert p;
  p.filename = "a.c";
  p.line = 3;
  exprt a("a"), b("b");
  p.set_location(a);
  p.set_location(b);
  // Comparing nodes shows that both expressions refer to the same stored location, not merely to
  // equal ones.
  EXPECT_EQ(a.location().node(), b.location().node());

  // A change of line, file or function gives a new location, with what the
  // parser knows at that moment.
  struct
  {
    unsigned line;
    const char *file, *function;
  } const changes[] = {{4, "a.c", ""}, {4, "b.c", ""}, {4, "b.c", "f"}};
  exprt previous = b;
  for(const auto &change : changes)
  {
    p.line = change.line;
    p.filename = change.file;
    p.function = change.function;
    exprt e("e");
    p.set_location(e);
    EXPECT_NE(e.location().node(), previous.location().node());
    EXPECT_EQ(e.location().get_line(), std::to_string(change.line));
    EXPECT_EQ(e.location().get_file(), change.file);
    EXPECT_EQ(e.location().get_function(), change.function);
    previous = e;
  }

  // Stamping one of two expressions that share a location again changes
  // only that one.
  p.line = 9;
  p.set_location(a);
  EXPECT_EQ(a.location().get_line(), "9");
  EXPECT_EQ(b.location().get_line(), "3");
}

TEST(parser, parse_error_reports_located_text)
{
  recording_handlert h;
  parsert p;
  p.set_message_handler(h);
  p.filename = "a.c";
  p.function = "f";
  p.line = 7;
  // An empty second argument gives the bare message; otherwise the token is appended in quotes.
  p.parse_error("syntax error", "");
  p.parse_error("syntax error", "}");
  ASSERT_EQ(h.located.size(), 2u);
  EXPECT_EQ(h.located[0].level, 1u);
  EXPECT_EQ(h.located[0].text, "syntax error");
  EXPECT_EQ(h.located[0].n, -1);
  EXPECT_EQ(h.located[0].location.get_file(), "a.c");
  EXPECT_EQ(h.located[0].location.get_line(), "7");
  // The parser's function was "f", but parse_error does not pass it on.
  EXPECT_TRUE(h.located[0].location.get_function().empty());
  EXPECT_EQ(h.located[1].text, "syntax error before `}'");
}

TEST(parser, newstack_pushes_nil_and_doubles_capacity)
{
  parsert p;
  unsigned index = 99;
  exprt &first = _newstack(p, index);
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(first.is_nil());
  // The reference is used before the next push, since growth can move the elements and leave it
  // dangling.
  first.id("changed");
  for(unsigned i = 1; i < 20; i++)
  {
    const std::size_t size = p.value_stack.size();
    // Taken before the push, because that is when the stack grows. If 4 elements fill a capacity
    // of 4, the next push must leave room for at least 8.
    const bool full = size == p.value_stack.capacity();
    _newstack(p, index);
    EXPECT_EQ(index, i);
    if(full && size > 0)
    {
      EXPECT_GE(p.value_stack.capacity(), 2 * size);
    }
  }
  // Elements survive the growth: the first keeps its changed id, while the newest is nil.
  EXPECT_EQ(p.value_stack[0].id(), "changed");
  EXPECT_TRUE(p.value_stack[19].is_nil());
}
