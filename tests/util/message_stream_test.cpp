/*
 * Checks the stream that collects a text and a location and passes them with a sequence number to
 * a handler, here one that records them. Text goes in through message_text and the location
 * through err_location; error and send_msg then send both and, unless the text is empty, reset the
 * location. The error_parse calls work the other way: they take printed lines, read a location out
 * of them where there is one, and report each line. A location read that way stays saved for later
 * reports.
 */
#include <util/message_stream.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct reportt
{
  unsigned level;
  std::string text;
  int sequence_number;
  locationt location;
};

// Records the four-argument prints as they arrive.
class recording_handlert : public message_handlert
{
public:
  // The number -2 marks a report that came in by the two-argument call, so it cannot pass for a
  // sequence number expected below.
  void print(unsigned level, const std::string &text) override
  {
    reports.push_back({level, text, -2, locationt()});
  }
  void print(unsigned level, const std::string &text, int n, const locationt &l) override
  {
    reports.push_back({level, text, n, l});
  }
  std::vector<reportt> reports;
};

exprt expr_with_location(const char *file, const char *line)
{
  exprt e("symbol");
  locationt &l = static_cast<locationt &>(e.add("#location"));
  l.set_file(file);
  l.set_line(irep_idt(line));
  return e;
}
}

TEST(message_stream, starts_clean)
{
  recording_handlert h;
  message_streamt s(h);
  EXPECT_FALSE(s.error_flag);
  EXPECT_EQ(s.sequence_number, 1u);
  EXPECT_TRUE(s.saved_location.is_nil());
  EXPECT_EQ(s.get_verbosity(), 10u);
  EXPECT_EQ(s.get_message_handler(), &h);
}

TEST(message_stream, error_reports_collected_text_with_location)
{
  recording_handlert h;
  message_streamt s(h);
  s.set_verbosity(0); // reports ignore the verbosity
  s.err_location(expr_with_location("a.c", "3"));
  s.message_text << "bad " << 42;
  s.error();

  ASSERT_EQ(h.reports.size(), 1u);
  EXPECT_EQ(h.reports[0].level, 1u);
  EXPECT_EQ(h.reports[0].text, "bad 42");
  EXPECT_EQ(h.reports[0].sequence_number, 1);
  EXPECT_EQ(h.reports[0].location.get_file(), "a.c");
  EXPECT_TRUE(s.error_flag);
  // A sent report clears the location and the text, so the next error starts empty.
  EXPECT_TRUE(s.saved_location.is_nil());
  EXPECT_EQ(s.message_text.str(), "");
  EXPECT_EQ(s.sequence_number, 2u);

  // The buffer is usable again.
  s.message_text << "next";
  s.error();
  ASSERT_EQ(h.reports.size(), 2u);
  EXPECT_EQ(h.reports[1].text, "next");
  EXPECT_EQ(h.reports[1].sequence_number, 2);
  EXPECT_TRUE(h.reports[1].location.is_nil());
}

// With no text there is nothing to send: no report, no flag, and the location is kept for a later
// one. The sequence number still goes from 1 to 2.
TEST(message_stream, empty_error_only_advances_the_number)
{
  recording_handlert h;
  message_streamt s(h);
  s.err_location(expr_with_location("a.c", "3"));
  s.error();
  EXPECT_TRUE(h.reports.empty());
  EXPECT_FALSE(s.error_flag);
  EXPECT_EQ(s.sequence_number, 2u);
  EXPECT_EQ(s.saved_location.get_file(), "a.c");
}

TEST(message_stream, error_without_handler_sets_the_flag)
{
  class no_handler_streamt : public message_streamt
  {
  public:
    explicit no_handler_streamt(message_handlert &h) : message_streamt(h) { message_handler = nullptr; }
  };
  recording_handlert h;
  no_handler_streamt s(h);
  s.message_text << "x";
  s.error();
  EXPECT_TRUE(s.error_flag);
  EXPECT_EQ(s.sequence_number, 2u);
  s.error_parse_line(2, "a.c:1: y");
  EXPECT_EQ(s.sequence_number, 2u); // only advanced when someone listens
  EXPECT_TRUE(h.reports.empty());
}

// Unlike error, send_msg hands out the current sequence number without advancing it. Levels 0 and
// 1 raise the error flag and level 2 does not.
TEST(message_stream, send_msg_levels_and_location)
{
  recording_handlert h;
  message_streamt s(h);

  s.err_location(expr_with_location("a.c", "3"));
  s.send_msg(2, "");
  EXPECT_TRUE(h.reports.empty());
  EXPECT_EQ(s.saved_location.get_file(), "a.c"); // an empty text changes nothing

  s.send_msg(2, "warn");
  EXPECT_FALSE(s.error_flag);
  ASSERT_EQ(h.reports.size(), 1u);
  EXPECT_EQ(h.reports[0].location.get_line(), "3");
  EXPECT_EQ(h.reports[0].sequence_number, 1);
  EXPECT_TRUE(s.saved_location.is_nil());
  EXPECT_EQ(s.sequence_number, 1u);

  s.send_msg(0, "zero");
  EXPECT_TRUE(s.error_flag);

  // A new stream, because the flag of s is already set.
  message_streamt t(h);
  t.send_msg(1, "one");
  EXPECT_TRUE(t.error_flag);
}

TEST(message_stream, default_texts_are_s_expressions)
{
  recording_handlert h;
  message_streamt s(h);
  exprt e("not");
  e.copy_to_operands(exprt("x"));
  EXPECT_EQ(s.to_string(e), e.to_string());
  EXPECT_EQ(s.to_string(typet("bool")), "(\"bool\")");
}

namespace
{
struct parse_caset
{
  const char *line;
  bool located; // a location was read
  const char *file, *line_no, *column, *function, *message;
};
}

TEST(message_stream, error_parse_line_table)
{
  const parse_caset cases[] = {
    {"a.c:12: warning: x", true, "a.c", "12", "", "", "a.c:12: warning: x"},
    {"a.c::rest", true, "a.c", "", "", "", "a.c::rest"},
    {"In file included from x.h:3,", false, "", "", "", "", "In file included from x.h:3,"},
    {"no colon at all", false, "", "", "", "", "no colon at all"},
    {"a.c:12x: y", false, "", "", "", "", "a.c:12x: y"},
    {"file a.c line 3 function f: bad", true, "a.c", "3", "", "f", "bad"},
    {"file a.c line 3 column 9 function c::main: bad: worse", true, "a.c", "3", "9", "c::main",
     "bad: worse"},
    {"file a.c function std:: x:   msg", true, "a.c", "", "", "std:: x", "msg"},
    {"file a.c line 3", false, "", "", "", "", "file a.c line 3"},
    {"file x:", false, "", "", "", "", "file x:"},
    {"", false, "", "", "", "", ""},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.line);
    recording_handlert h;
    // A new stream for each case, as a location read from one line would carry over to the next.
    message_streamt s(h);
    s.error_parse_line(6, c.line);
    ASSERT_EQ(h.reports.size(), 1u);
    const reportt &r = h.reports[0];
    EXPECT_EQ(r.level, 6u);
    EXPECT_EQ(r.text, c.message);
    EXPECT_EQ(r.sequence_number, 1);
    EXPECT_EQ(s.sequence_number, 2u);
    EXPECT_FALSE(s.error_flag);
    if(c.located)
    {
      EXPECT_FALSE(r.location.is_nil());
      EXPECT_EQ(r.location.get_file(), c.file);
      EXPECT_EQ(r.location.get_line(), c.line_no);
      EXPECT_EQ(r.location.get_column(), c.column);
      EXPECT_EQ(r.location.get_function(), c.function);
      // All four are present, empty or not.
      EXPECT_TRUE(r.location.find("column").is_not_nil());
      EXPECT_TRUE(r.location.find("function").is_not_nil());
    }
    else
      EXPECT_TRUE(r.location.is_nil());
  }
}

// located_message puts the location in front of the text and error_parse_line has to undo it, so
// the two must agree on the format. The space in the file name and the colon in the message must
// not end their parts early.
TEST(message_stream, framework_form_reads_back_the_located_text)
{
  locationt l;
  l.set_file("dir/a b.c");
  l.set_line(irep_idt("17"));
  l.set_column(irep_idt("4"));
  l.set_function("c::f");
  const std::string text = located_message("something: went wrong", l);

  recording_handlert h;
  message_streamt s(h);
  s.error_parse_line(1, text);
  ASSERT_EQ(h.reports.size(), 1u);
  EXPECT_EQ(h.reports[0].text, "something: went wrong");
  EXPECT_EQ(h.reports[0].location.get_file(), "dir/a b.c");
  EXPECT_EQ(h.reports[0].location.get_line(), "17");
  EXPECT_EQ(h.reports[0].location.get_column(), "4");
  EXPECT_EQ(h.reports[0].location.get_function(), "c::f");
}

TEST(message_stream, parsed_location_stays_until_a_report_resets_it)
{
  recording_handlert h;
  message_streamt s(h);
  s.error_parse_line(2, "a.c:5: first");
  s.error_parse_line(2, "no location here");
  ASSERT_EQ(h.reports.size(), 2u);
  EXPECT_EQ(h.reports[1].location.get_line(), "5");
  s.send_msg(2, "reset");
  s.error_parse_line(2, "still none");
  ASSERT_EQ(h.reports.size(), 4u);
  EXPECT_EQ(h.reports[2].location.get_line(), "5");
  EXPECT_TRUE(h.reports[3].location.is_nil());
}

TEST(message_stream, error_parse_splits_lines)
{
  recording_handlert h;
  message_streamt s(h);
  s.error_parse(2, "a.c:1: one\r\n\nb.c:2: two\r\nlast without end");
  ASSERT_EQ(h.reports.size(), 4u);
  EXPECT_EQ(h.reports[0].text, "a.c:1: one");
  EXPECT_EQ(h.reports[1].text, "");
  EXPECT_EQ(h.reports[2].text, "b.c:2: two");
  // A last line without a line end is reported too.
  EXPECT_EQ(h.reports[3].text, "last without end");
  EXPECT_EQ(h.reports[3].sequence_number, 4);
  EXPECT_EQ(s.sequence_number, 5u);

  h.reports.clear();
  // The line end closes the line and does not start an empty one.
  s.error_parse(2, "x\n");
  EXPECT_EQ(h.reports.size(), 1u);
  h.reports.clear();
  // The length is given because a string built from the literal alone would stop at the NUL: 6
  // characters, the NUL, 5 characters and the line end make 13.
  s.error_parse(2, std::string("before\0after\n", 13));
  ASSERT_EQ(h.reports.size(), 1u); // a NUL ends the output
  EXPECT_EQ(h.reports[0].text, "before");
  h.reports.clear();
  s.error_parse(2, "");
  EXPECT_TRUE(h.reports.empty());
}
