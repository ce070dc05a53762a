/*
 * Checks how a module symbol is picked from a symbol table, by base name or without one. The
 * fixture fills the table and passes a handler that records messages instead of printing them, so
 * the tests can check text, level and sequence number. When the choice fails, get_module reports
 * one message and throws the integer 0, which the failure helper turns into the message text.
 */
#include <util/get_module.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct recorded_messaget
{
  unsigned level;
  std::string text;
  int sequence_number;
};

class recording_handlert : public message_handlert
{
public:
  std::vector<recorded_messaget> messages;

  void print(unsigned level, const std::string &text) override
  {
    // The -1 marks a message that came through this short overload, so a recorded 1 proves that
    // the longer one was called.
    messages.push_back({level, text, -1});
  }

  void print(unsigned level, const std::string &text, int sequence_number,
             const locationt &location) override
  {
    EXPECT_TRUE(location.is_nil());
    messages.push_back({level, text, sequence_number});
  }
};

class get_module_fixture : public ::testing::Test
{
protected:
  contextt context;
  recording_handlert handler;

  // The defaults describe a symbol that qualifies as a module; changing the type or setting either
  // flag rules it out.
  void add(const char *name, const char *base_name, const char *type = "module",
           bool is_type = false, bool free_var = false)
  {
    symbolt s;
    s.name = name;
    s.base_name = base_name;
    s.pretty_name = std::string("pretty ") + name;
    s.type = typet(type);
    s.is_type = is_type;
    s.free_var = free_var;
    context.add(s);
  }

  // The error text get_module reports before it throws 0.
  std::string failure(const std::string &module)
  {
    // Messages from earlier calls would break the check for exactly one message.
    handler.messages.clear();
    try
    {
      get_module(context, module, handler);
    }
    catch(int e)
    {
      EXPECT_EQ(e, 0);
      EXPECT_EQ(handler.messages.size(), 1u);
      // The expectation above does not leave the function, so this guard keeps the index below in
      // range.
      if(handler.messages.size() != 1)
        return "";
      EXPECT_EQ(handler.messages[0].level, 1u);
      EXPECT_EQ(handler.messages[0].sequence_number, 1);
      return handler.messages[0].text;
    }
    // Reached only when get_module returned normally.
    ADD_FAILURE() << "no exception";
    return "";
  }
};
}

TEST_F(get_module_fixture, by_name)
{
  add("m::counter", "counter");
  add("v::counter", "counter", "signedbv");          // not a module
  add("t::counter", "counter", "module", true);      // a type
  add("f::counter", "counter", "module", false, true); // a free variable

  // Compares addresses: the result must be the table's own entry, not a copy. The three other
  // symbols share the base name but do not make it ambiguous.
  EXPECT_EQ(&get_module(context, "counter", handler), &context.symbols.find("m::counter")->second);
  EXPECT_TRUE(handler.messages.empty());

  EXPECT_EQ(failure("other"), "module `other' not found");

  add("n::counter", "counter");
  EXPECT_EQ(failure("counter"),
            "module `counter' does not uniquely resolve:\n  m::counter\n  n::counter\n");
}

TEST_F(get_module_fixture, the_only_module)
{
  EXPECT_EQ(failure(""), "no module found");

  add("a::top", "top");
  add("x", "x", "signedbv");
  // The failed call above left its message in the handler.
  handler.messages.clear();
  // The signedbv symbol does not count, so a::top is the only candidate. The choice is announced
  // at level 6, under its pretty name.
  EXPECT_EQ(&get_module(context, "", handler), &context.symbols.find("a::top")->second);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 6u);
  EXPECT_EQ(handler.messages[0].text, "Using module `pretty a::top'");
  EXPECT_EQ(handler.messages[0].sequence_number, 1);

  add("b::other", "other");
  const std::string text = failure("");
  // the table's own walk order decides the order of the list
  EXPECT_TRUE(text == "multiple modules found, please select one:\n  pretty a::top\n  pretty b::other\n" ||
              text == "multiple modules found, please select one:\n  pretty b::other\n  pretty a::top\n")
    << text;
}

TEST_F(get_module_fixture, main_module_is_taken_by_name)
{
  add("a::top", "top");
  add("b::main", "main");

  handler.messages.clear();
  // With several modules present, the one with base name "main" is taken without a message,
  // instead of the "multiple modules" failure.
  EXPECT_EQ(&get_module(context, "", handler), &context.symbols.find("b::main")->second);
  EXPECT_TRUE(handler.messages.empty());

  // a second module named main: the search by name reports the ambiguity
  add("c::main", "main");
  EXPECT_EQ(failure(""), "module `main' does not uniquely resolve:\n  b::main\n  c::main\n");
}
