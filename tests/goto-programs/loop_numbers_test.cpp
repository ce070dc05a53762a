#include <gtest/gtest.h>

#include "pass_test_util.h"
#include <goto-programs/loop_numbers.h>
#include <util/xml.h>
#include <util/xml_irep.h>

using pass_test::at;
using pass_test::build;
using pass_test::capture_stdout;

namespace
{
void number(goto_programt &p)
{
  unsigned n = 0;
  for(auto &i : p.instructions)
    i.location_number = n++;
}
}

TEST(ShowLoopNumbers, PlainText)
{
  struct casest
  {
    const char *program;
    const char *expected;
  };
  const casest cases[] = {
    // a backward jump, at location "f.c" line 10 with loop number 2
    {"A A A G1 E", "Loop 2:\n  file f.c line 10\n\n"},
    // a jump to itself is a loop
    {"A G1 E", "Loop 2:\n  file f.c line 10\n\n"},
    // two backward targets: listed once
    {"A A G0,1 E", "Loop 2:\n  file f.c line 10\n\n"},
    // forward jumps and jumps to the end are no loops
    {"G2 A E", ""},
    {"A G$ E", ""},
    {"", ""},
  };

  for(const auto &c : cases)
  {
    goto_programt p;
    build(p, c.program);
    number(p);
    for(auto &i : p.instructions)
      if(i.is_goto())
      {
        i.loop_number = 2;
        i.location = goto_test::location("f.c", "10");
      }

    const std::string out =
      capture_stdout([&] { show_loop_numbers(ui_message_handlert::UI_PLAIN, p); });
    EXPECT_EQ(out, c.expected) << c.program;
  }
}

TEST(ShowLoopNumbers, ComparesLocationNumbersNotListOrder)
{
  // Listed as a loop by its numbers although the target comes later in the
  // list; a nil location prints nothing after the two blanks.
  goto_programt p;
  build(p, "G1 A E");
  at(p, 0)->location_number = 5;
  at(p, 1)->location_number = 5;
  at(p, 0)->loop_number = 9;
  const std::string out =
    capture_stdout([&] { show_loop_numbers(ui_message_handlert::UI_PLAIN, p); });
  EXPECT_EQ(out, "Loop 9:\n  \n\n");
}

TEST(ShowLoopNumbers, Xml)
{
  goto_programt p;
  build(p, "A G0 E");
  number(p);
  at(p, 1)->loop_number = 4;
  at(p, 1)->location = goto_test::location("f.c", "10");

  const std::string out =
    capture_stdout([&] { show_loop_numbers(ui_message_handlert::UI_XML, p); });

  xmlt expected;
  expected.name = "loop";
  expected.new_element("loop-id").data = "4";
  xmlt &location = expected.new_element("location");
  convert(at(p, 1)->location, location);
  location.name = "location";
  std::ostringstream text;
  expected.output(text, 0);
  text << "\n";

  EXPECT_EQ(out, text.str());
  EXPECT_NE(out.find("<loop-id>4</loop-id>"), std::string::npos);
  EXPECT_NE(out.find("f.c"), std::string::npos);
}

TEST(ShowLoopNumbers, EveryFunctionInMapOrder)
{
  goto_functionst functions;
  for(const char *name : {"loops_a", "loops_b"})
  {
    goto_programt &p = functions.function_map[name].body;
    build(p, "A G0 E");
    number(p);
    at(p, 1)->loop_number = name[6] == 'a' ? 1 : 2;
  }
  const std::string out =
    capture_stdout([&] { show_loop_numbers(ui_message_handlert::UI_PLAIN, functions); });

  std::string expected;
  for(auto &entry : functions.function_map)
    expected += "Loop " + std::to_string(at(entry.second.body, 1)->loop_number) + ":\n  \n\n";
  EXPECT_EQ(out, expected);
}
