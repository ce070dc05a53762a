/*
 * Checks the three output modes of ui_message_handlert by comparing complete transcripts of
 * standard output and standard error. Messages go through a messaget bound to a handler, and the
 * handler formats them as plain text, as fixed groups of lines or as XML. Each handler lives
 * inside the captured function, so what it writes when built and destroyed is part of the
 * transcript. The last test overrides ui_msg to see the values it receives.
 */
#include <util/ui_message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct capturedt
{
  std::string out, err;
};

template <typename F>
capturedt capture(F f)
{
  // Capture starts before f runs and ends when the texts are fetched, so output written outside f
  // stays out of the result.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  capturedt c;
  c.out = testing::internal::GetCapturedStdout();
  c.err = testing::internal::GetCapturedStderr();
  return c;
}

locationt location_a_c()
{
  locationt l;
  l.set_file("a.c");
  l.set_line(irep_idt("12"));
  l.set_column(irep_idt("3"));
  l.set_function("c::main");
  return l;
}
}

TEST(ui_message, level_strings)
{
  EXPECT_STREQ(ui_message_handlert::level_string(0), "STATUS-MESSAGE");
  EXPECT_STREQ(ui_message_handlert::level_string(1), "ERROR");
  EXPECT_STREQ(ui_message_handlert::level_string(2), "WARNING");
  // Levels other than 1 and 2, here 0 and 6, share the status text.
  EXPECT_STREQ(ui_message_handlert::level_string(6), "STATUS-MESSAGE");
}

TEST(ui_message, plain_transcript)
{
  const locationt location = location_a_c();
  capturedt c = capture([&] {
    ui_message_handlert h(ui_message_handlert::UI_PLAIN, "prog");
    messaget m(h);
    // In plain mode level 1 goes to standard error and the other levels used here go to standard
    // output, so the order between the two streams is not visible.
    m.print(1, "an error");
    m.print(2, "a warning");
    m.print(6, "progress");
    // Plain mode prints the location as a prefix but leaves out the sequence number 5.
    m.print(1, "located error", 5, location);
    m.print(6, "located progress", -1, location);
    // Nothing is trimmed in plain mode: the two newlines stay and one is added, which makes three.
    m.print(6, "two newlines\n\n");
  });
  EXPECT_EQ(c.err, "an error\n"
                   "file a.c line 12 column 3 function c::main: located error\n");
  EXPECT_EQ(c.out, "a warning\n"
                   "progress\n"
                   "file a.c line 12 column 3 function c::main: located progress\n"
                   "two newlines\n\n\n");
}

TEST(ui_message, gui_transcript)
{
  const locationt location = location_a_c();
  capturedt c = capture([&] {
    ui_message_handlert h(ui_message_handlert::UI_OLD_GUI, "prog");
    messaget m(h);
    m.print(6, "status");
    m.print(1, "bad thing", 3, location);
    m.print(2, "two newlines\n\n");
  });
  EXPECT_EQ(c.err, "");
  // Each message fills the same slots: type, text, number, file, line and column. Missing values
  // leave blank lines, so "status" is followed by four. The function is not shown.
  EXPECT_EQ(c.out, "STATUS-MESSAGE\nstatus\n\n\n\n\n"
                   "ERROR\nbad thing\n3\na.c\n12\n3\n"
                   "WARNING\ntwo newlines\n\n\n\n\n\n");
}

TEST(ui_message, xml_transcript)
{
  const locationt location = location_a_c();
  // A location without a file is left out of the XML altogether, although it has a line.
  locationt no_file;
  no_file.set_line(irep_idt("4"));
  // The attributes come in interning order of their names, which earlier
  // code in this process may have fixed.
  std::vector<std::pair<irep_idt, const char *>> attributes = {
    {"file", "a.c"}, {"line", "12"}, {"column", "3"}, {"function", "c::main"}};
  std::sort(attributes.begin(), attributes.end(),
            [](const auto &a, const auto &b) { return a.first.get_no() < b.first.get_no(); });
  std::string location_children;
  for(const auto &a : attributes)
    location_children += "    <named_sub name=\"" + a.first.as_string() + "\">\n      <id>" +
                         a.second + "</id>\n    </named_sub>\n";

  capturedt c = capture([&] {
    ui_message_handlert h(ui_message_handlert::UI_XML, "prog <1> & \"x\"");
    messaget m(h);
    // Markup characters become entities, the tab becomes a numeric reference, and the byte e9 is
    // spelled out as the four characters \xE9.
    m.print(6, "plain <a> & b\t\xe9");
    // The trailing newline is trimmed, and the number 7 does not appear in the XML.
    m.print(1, "bad\n", 7, location);
    m.print(2, "no file", 8, no_file);
  });
  EXPECT_EQ(c.err, "");
  // The opening tag and program name come from building the handler, the closing tag from
  // destroying it. Quotes in the program name stay as they are, since they stand in element
  // content.
  EXPECT_EQ(c.out,
            "<zanthek>\n"
            "<program>prog &lt;1&gt; &amp; \"x\"</program>\n"
            "\n"
            "<message type=\"STATUS-MESSAGE\">\n"
            "  <text>plain &lt;a&gt; &amp; b&#9;\\xE9</text>\n"
            "</message>\n"
            "\n"
            "<message type=\"ERROR\">\n"
            "  <location>\n"
            "    <id></id>\n" +
              location_children +
            "  </location>\n"
            "  <text>bad</text>\n"
            "</message>\n"
            "\n"
            "<message type=\"WARNING\">\n"
            "  <text>no file</text>\n"
            "</message>\n"
            "\n"
            "</zanthek>\n");
}

TEST(ui_message, only_xml_mode_writes_on_build_and_destroy)
{
  for(auto mode : {ui_message_handlert::UI_PLAIN, ui_message_handlert::UI_OLD_GUI})
  {
    // The handler is built and destroyed without printing, so any output would come from its
    // constructor or destructor.
    capturedt c = capture([&] { ui_message_handlert h(mode, "prog"); });
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "");
  }
}

TEST(ui_message, overridden_forms_receive_trimmed_text_and_number)
{
  class recordingt : public ui_message_handlert
  {
  public:
    recordingt() : ui_message_handlert(UI_OLD_GUI, "p") {}
    void ui_msg(const std::string &type, const std::string &msg1, const std::string &msg2,
                const locationt &location) override
    {
      seen += type + "|" + msg1 + "|" + msg2 + "|" + location.id_string() + "\n";
    }
    std::string seen;
  } h;
  // One of the two newlines is trimmed, the number 0 is passed as "0", and a default location has
  // an empty id.
  h.print(2, "w\n\n", 0, locationt());
  // Without a location argument the override receives an empty number and a nil location.
  h.print(1, "e");
  EXPECT_EQ(h.seen, "WARNING|w\n|0|\nERROR|e||nil\n");
}
