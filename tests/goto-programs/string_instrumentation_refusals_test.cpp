// Calls the string instrumentation cannot instrument, built as trees (a C
// front end would refuse most of them before they reach a goto program):
// each throws its text and leaves the call and the symbol table as they
// were; and how the pass treats calls it does not model.
#include <goto-programs/string_instrumentation.h>

#include "pass_test_util.h"

#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class string_refusalst : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved = config;
    config.ansi_c.set_32();
  }
  void TearDown() override { config = saved; }

  configt saved;
  contextt context;
  pass_test::recording_handlert handler;

  static typet char_pointer() { return gen_pointer_type(char_type()); }

  static exprt pointer(const std::string &name)
  {
    return symbol_exprt(name, char_pointer());
  }

  // &"text"[0], as the front end writes a literal argument
  static exprt literal(const std::string &text)
  {
    typet array_type("array");
    array_type.subtype() = char_type();
    exprt constant("string-constant", array_type);
    constant.set("value", text);
    exprt element("index", char_type());
    element.copy_to_operands(constant, gen_zero(uint_type()));
    return gen_address_of(element);
  }

  static code_function_callt call(const std::string &function,
                                  const std::vector<exprt> &arguments)
  {
    code_function_callt c;
    c.function() = symbol_exprt("c::" + function, typet("code"));
    for(const exprt &a : arguments)
      c.arguments().push_back(a);
    return c;
  }

  // The text the pass throws, "" when it throws nothing.
  std::string run(goto_programt &program)
  {
    try
    {
      string_instrumentation(context, handler, program);
    }
    catch(const char *text)
    {
      return text;
    }
    catch(const std::string &text)
    {
      return text;
    }
    return "";
  }
};

TEST_F(string_refusalst, refused_calls_change_nothing)
{
  const exprt s = pointer("s"), t = pointer("t"), x = pointer("x");
  const exprt n = symbol_exprt("n", uint_type());
  struct caset
  {
    code_function_callt call;
    std::string thrown;
  };
  const std::vector<caset> cases = {
    {call("strchr", {s}), "strchr expected to have two arguments"},
    {call("strrchr", {s, t, x}), "strrchr expected to have two arguments"},
    {call("strstr", {s}), "strstr expected to have two arguments"},
    {call("strtok", {s, t, x}), "strtok expected to have two arguments"},
    {call("sprintf", {s}), "sprintf expected to have two or more arguments"},
    {call("snprintf", {s, n}), "snprintf expected to have three or more arguments"},
    {call("fscanf", {s}), "fscanf expected to have two or more arguments"},
    // a format that needs more arguments than the call has
    {call("sprintf", {s, literal("%s")}),
     "format string requires more arguments than given to sprintf"},
    {call("sprintf", {s, literal("%*s"), n}),
     "format string requires more arguments than given to sprintf"},
    {call("snprintf", {s, n, literal("%d %s"), n}),
     "format string requires more arguments than given to snprintf"},
    {call("fscanf", {s, literal("%*d %d %[a-z]"), x}),
     "format string requires more arguments than given to fscanf"},
    // conversions the parser does not accept, a text ending in a conversion
    {call("sprintf", {s, literal("%y"), x}), "unsupported format conversion specifier: `y'"},
    {call("fscanf", {s, literal("%s %"), x}), "unsupported format conversion specifier: `'"},
    {call("fscanf", {s, literal("%5l"), x}), "unsupported format conversion specifier: `'"},
  };

  for(const auto &c : cases)
  {
    goto_programt program;
    goto_programt::targett it = program.add_instruction(FUNCTION_CALL);
    it->code = c.call;
    it->labels.push_back("l");

    EXPECT_EQ(run(program), c.thrown) << c.thrown;
    ASSERT_EQ(program.instructions.size(), 1u);
    EXPECT_TRUE(program.instructions.front().is_function_call());
    EXPECT_EQ(program.instructions.front().code, c.call);
    EXPECT_TRUE(context.symbols.empty());
  }
}

TEST_F(string_refusalst, malformed_call_instructions_throw)
{
  goto_programt program;
  goto_programt::targett it = program.add_instruction(FUNCTION_CALL);
  it->code = codet("assign");
  EXPECT_EQ(run(program), "string instrumentation: malformed function call");

  code_function_callt c = call("strchr", {pointer("s"), pointer("t")});
  c.function().copy_to_operands(pointer("s"));
  it->code = c;
  EXPECT_EQ(run(program), "string instrumentation: malformed function call");
}

TEST_F(string_refusalst, calls_through_pointers_and_unmodelled_functions)
{
  // through a pointer: untouched and not renumbered
  {
    goto_programt program;
    pass_test::build(program, "A C A");
    code_function_callt c = call("strchr", {pointer("s")});
    exprt target("dereference", typet("code"));
    target.copy_to_operands(symbol_exprt("fp", gen_pointer_type(typet("code"))));
    c.function() = target;
    pass_test::at(program, 1)->code = c;
    for(auto &instruction : program.instructions)
      instruction.location_number = 9;

    EXPECT_EQ(run(program), "");
    EXPECT_EQ(pass_test::shape(program), "A C A");
    for(const auto &instruction : program.instructions)
      EXPECT_EQ(instruction.location_number, 9u);
  }

  // functions with no model (strlen, and strcoll to strspn that are known
  // but not checked) stay calls, and the program is renumbered
  for(const char *function : {"strlen", "strcoll", "strncmp", "strxfrm", "strcspn", "strpbrk",
                              "strspn"})
  {
    goto_programt program;
    pass_test::build(program, "A l:C U1");
    pass_test::at(program, 1)->code = call(function, {pointer("s"), pointer("t")});
    for(auto &instruction : program.instructions)
    {
      instruction.location_number = 9;
      instruction.target_number = NO_TARGET_NUMBER;
      instruction.incoming_edges.clear();
    }

    EXPECT_EQ(run(program), "") << function;
    EXPECT_EQ(pass_test::shape(program), "A l:C U1") << function;
    unsigned number = 0;
    for(const auto &instruction : program.instructions)
      EXPECT_EQ(instruction.location_number, number++) << function;
    EXPECT_NE(pass_test::at(program, 1)->target_number, NO_TARGET_NUMBER);
    EXPECT_EQ(pass_test::at(program, 1)->incoming_edges.size(), 2u);
  }
}
} // namespace
