/*
 * Checks how messages pass from a client through its verbosity filter to a handler, and how a
 * location becomes text in front of the message. The client drops a message whose level is above
 * its verbosity. The handler's own four-argument print builds the located text and hands it to the
 * two-argument print, which is the one the recorder overrides.
 */
#include <util/message.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
struct recordt
{
  unsigned level;
  std::string text;
};

class recording_handlert : public message_handlert
{
public:
  using message_handlert::print;
  void print(unsigned level, const std::string &text) override { records.push_back({level, text}); }
  std::vector<recordt> records;
};

// A null argument leaves the attribute out altogether.
locationt make_location(const char *file, const char *line, const char *column, const char *function)
{
  locationt l;
  if(file)
    l.set_file(file);
  if(line)
    l.set_line(irep_idt(line));
  if(column)
    l.set_column(irep_idt(column));
  if(function)
    l.set_function(function);
  return l;
}
}

TEST(message, client_without_handler_drops_everything)
{
  messaget m;
  EXPECT_EQ(m.get_message_handler(), nullptr);
  m.print("x");
  m.print(1, "y");
  m.print(1, "z", 3, locationt());
  SUCCEED();
}

TEST(message, verbosity_filters_by_level)
{
  recording_handlert h;
  messaget m(h);
  EXPECT_EQ(m.get_verbosity(), 10u);
  // The default verbosity is 10, so levels 0 to 10 arrive and level 11 does not.
  for(unsigned level = 0; level <= 11; level++)
    m.print(level, std::to_string(level));
  ASSERT_EQ(h.records.size(), 11u);
  EXPECT_EQ(h.records.back().level, 10u);

  h.records.clear();
  m.set_verbosity(0);
  for(unsigned level = 0; level <= 3; level++)
  {
    m.print(level, "t");
    m.print(level, "u", 1, make_location("a.c", nullptr, nullptr, nullptr));
  }
  // Only level 0 passes, once through each form of print.
  ASSERT_EQ(h.records.size(), 2u);
  EXPECT_EQ(h.records[0].level, 0u);
  EXPECT_EQ(h.records[1].text, "file a.c: u");
}

TEST(message, one_argument_print_is_an_error_through_the_virtual_slot)
{
  class overridingt : public messaget
  {
  public:
    using messaget::print;
    void print(unsigned level, const std::string &text) override { seen.push_back({level, text}); }
    std::vector<recordt> seen;
  } m;
  // m has no handler, so the text is seen only because the one-argument form calls the virtual
  // two-argument print with level 1.
  m.print("oops");
  ASSERT_EQ(m.seen.size(), 1u);
  EXPECT_EQ(m.seen[0].level, 1u);
  EXPECT_EQ(m.seen[0].text, "oops");
}

// The parts come in the order file, line, column, function, and a missing part leaves no gap. With
// no part at all there is no colon either.
TEST(message, located_text_table)
{
  const struct
  {
    locationt location;
    const char *expected;
  } cases[] = {
    {make_location("a.c", "12", nullptr, "c::main"), "file a.c line 12 function c::main: msg"},
    {make_location(nullptr, "7", nullptr, nullptr), "line 7: msg"},
    {make_location(nullptr, nullptr, nullptr, "g"), "function g: msg"},
    {make_location("f", "1", "2", "h"), "file f line 1 column 2 function h: msg"},
    {make_location(nullptr, nullptr, "5", nullptr), "column 5: msg"},
    {locationt(), "msg"},
  };
  for(const auto &c : cases)
  {
    recording_handlert h;
    h.print(2, "msg", 9, c.location);
    ASSERT_EQ(h.records.size(), 1u);
    EXPECT_EQ(h.records[0].level, 2u);
    EXPECT_EQ(h.records[0].text, c.expected);
  }

  locationt nil;
  nil.make_nil();
  EXPECT_EQ(located_message("msg", nil), "msg");
  // Other attributes do not show.
  locationt other = make_location("a.c", nullptr, nullptr, nullptr);
  other.set_comment("note");
  EXPECT_EQ(located_message("m", other), "file a.c: m");
}

TEST(message, stream_handler_writes_every_level_as_one_line)
{
  std::ostringstream out;
  stream_message_handlert h(out);
  messaget m(h);
  m.print(1, "error");
  m.print(2, "warning");
  m.print(6, "progress");
  m.print(6, "located", 4, make_location("x.c", "3", nullptr, nullptr));
  // The sequence number 4 does not show.
  EXPECT_EQ(out.str(), "error\nwarning\nprogress\nfile x.c line 3: located\n");
}
