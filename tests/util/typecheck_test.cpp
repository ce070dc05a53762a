/*
 * Checks typecheck_main, which runs the virtual typecheck() and turns what it throws into messages
 * and an error result. A scripted checker runs a function supplied by the test as its typecheck(),
 * and a recording handler keeps the printed messages as "level|text" for comparison.
 */
#include <util/typecheck.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
class recording_handlert : public message_handlert
{
public:
  void print(unsigned level, const std::string &text) override
  {
    lines.push_back(std::to_string(level) + "|" + text);
  }
  std::vector<std::string> lines;
};

// The body receives the checker itself, so a script can set a location, fill message_text or send
// messages before it throws.
class scripted_typecheckt : public typecheckt
{
public:
  scripted_typecheckt(message_handlert &h, std::function<void(scripted_typecheckt &)> _body)
    : typecheckt(h), body(std::move(_body))
  {
  }
  void typecheck() override { body(*this); }
  std::function<void(scripted_typecheckt &)> body;
};

exprt located(const char *file)
{
  exprt e("symbol");
  e.location().set_file(file);
  return e;
}
}

TEST(typecheck, thrown_texts_become_errors)
{
  // The result is true when an error was reported. Nonempty strings are printed at level 1. An int
  // prints what message_text holds and moves the sequence number from 1 to 2, even when there is
  // no text. Empty texts print nothing and do not count as errors, and a level 1 message counts
  // even if nothing is thrown.
  const struct
  {
    const char *name;
    std::function<void(scripted_typecheckt &)> body;
    bool result;
    std::vector<std::string> lines;
    unsigned sequence_number;
  } cases[] = {
    {"nothing wrong", [](scripted_typecheckt &) {}, false, {}, 1},
    {"C string", [](scripted_typecheckt &t) {
       // The location set before the throw becomes the prefix "file a.c: " of the reported text.
       t.err_location(located("a.c"));
       throw "bad thing";
     }, true, {"1|file a.c: bad thing"}, 1},
    {"standard string", [](scripted_typecheckt &) { throw std::string("worse"); }, true,
     {"1|worse"}, 1},
    {"int with text", [](scripted_typecheckt &t) {
       t.message_text << "from stream";
       throw 0;
     }, true, {"1|from stream"}, 2},
    {"int without text", [](scripted_typecheckt &) { throw 1; }, false, {}, 2},
    {"empty standard string", [](scripted_typecheckt &) { throw std::string(); }, false, {}, 1},
    {"empty C string", [](scripted_typecheckt &) { throw ""; }, false, {}, 1},
    {"reported without throwing", [](scripted_typecheckt &t) { t.send_msg(1, "reported"); },
     true, {"1|reported"}, 1},
    {"warning only", [](scripted_typecheckt &t) { t.send_msg(2, "careful"); }, false,
     {"2|careful"}, 1},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    recording_handlert h;
    scripted_typecheckt t(h, c.body);
    EXPECT_EQ(t.typecheck_main(), c.result);
    EXPECT_EQ(h.lines, c.lines);
    EXPECT_EQ(t.sequence_number, c.sequence_number);
    // The text must be used up, or it would run into the next message.
    EXPECT_EQ(t.message_text.str(), "");
    // Once a message has been printed, no saved location may remain for a later one to pick up.
    EXPECT_TRUE(t.saved_location.is_nil() || c.lines.empty());
  }
}

TEST(typecheck, error_flag_from_an_earlier_call_stays)
{
  recording_handlert h;
  scripted_typecheckt t(h, [](scripted_typecheckt &) { throw "first"; });
  EXPECT_TRUE(t.typecheck_main());
  // An empty string reports nothing by itself, so the second true comes from the error flag the
  // first call left set. The handler still holds one line.
  t.body = [](scripted_typecheckt &) { throw std::string(); };
  EXPECT_TRUE(t.typecheck_main());
  EXPECT_EQ(h.lines.size(), 1u);
}

TEST(typecheck, other_exceptions_pass_through)
{
  recording_handlert h;
  // A double is none of the handled kinds, which are C string, std::string and int, so it reaches
  // the caller.
  scripted_typecheckt t(h, [](scripted_typecheckt &) { throw 1.5; });
  EXPECT_THROW(t.typecheck_main(), double);
}

TEST(typecheck, messages_of_a_derived_checker_print_through_to_string)
{
  class c_typecheckt : public scripted_typecheckt
  {
  public:
    using scripted_typecheckt::scripted_typecheckt;
    std::string to_string(const exprt &e) override { return "C(" + e.id_string() + ")"; }
  };
  recording_handlert h;
  c_typecheckt t(h, [](scripted_typecheckt &self) {
    // self is a reference to the base class, but to_string is virtual, so the override supplies
    // "C(x)".
    self.message_text << "bad " << self.to_string(exprt("x"));
    throw 0;
  });
  EXPECT_TRUE(t.typecheck_main());
  EXPECT_EQ(h.lines, std::vector<std::string>{"1|bad C(x)"});
}
