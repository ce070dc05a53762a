/*
 * Checks the C text written for goto functions by comparing it whole, down to blank lines and
 * indentation. The fixture builds each function by hand in two places: a symbol in the context
 * supplies type and location, and an entry in the function map supplies the instructions. A dump
 * of one entry joins the two by name. The tests cover single functions, the whole map, exceptions
 * together with the text written before them, comment delimiters inside names, and the two small
 * text helpers.
 */
#include <goto-programs/dump_c.h>

#include "goto_test_util.h"

#include <tests/util/config_scope.h>
#include <util/config.h>
#include <util/context.h>
#include <util/std_types.h>
#include <util/symbol.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// A signed bit vector of width 8, which the dump is expected to print as "signed char".
typet signed_char()
{
  typet t("signedbv");
  t.set("width", "8");
  return t;
}

// Builds a function type returning int from pairs of parameter type and full identifier. An empty
// list yields a function printed with "(void)".
code_typet function_type(const std::vector<std::pair<typet, const char *>> &parameters)
{
  code_typet type;
  // Assigning through the base reference replaces the whole content with a bare "code" node. It
  // must come before the return type and arguments are set, or it would wipe them out.
  static_cast<irept &>(type) = irept("code");
  type.return_type() = goto_test::int_type();
  for(const auto &parameter : parameters)
  {
    code_typet::argumentt argument(parameter.first);
    argument.set_identifier(parameter.second);
    type.arguments().push_back(argument);
  }
  return type;
}

class dump_ct : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  contextt context;
  // Declared after context because members are initialised in order and the namespace is built
  // from it. Symbols added later are still found through it.
  namespacet ns{context};
  goto_functionst functions;

  // Fixes the type widths, so that the printed types do not depend on the configuration an earlier
  // test left.
  void SetUp() override { config.ansi_c.set_32(); }

  void add_function(const char *name, const typet &type, const char *file,
                    const std::vector<goto_program_instruction_typet> &body,
                    bool body_available = true)
  {
    symbolt symbol;
    symbol.name = name;
    symbol.type = type;
    if(file != nullptr)
    {
      symbol.location = locationt();
      symbol.location.set_file(file);
      symbol.location.set_line(3u);
    }
    context.add(symbol);
    add_body(name, body, body_available);
  }

  // Used alone, it makes a map entry without a symbol, which is how the lookup failure is
  // provoked.
  void add_body(const char *name, const std::vector<goto_program_instruction_typet> &body,
                bool body_available = true)
  {
    // Creates the entry on first use; a second call with the same name would append to the
    // existing body.
    goto_functionst::goto_functiont &function = functions.function_map[name];
    for(goto_program_instruction_typet kind : body)
      function.body.add_instruction(kind);
    function.body_available = body_available;
  }

  // The name must already be in the map, since the result of find is dereferenced unchecked.
  std::string dump(const char *name)
  {
    std::ostringstream out;
    dump_c(*functions.function_map.find(name), ns, out);
    return out.str();
  }
};
}

TEST_F(dump_ct, functions_of_a_map)
{
  // ASSIGN and END_FUNCTION leave no trace in the expected text, and neither does the GOTO of
  // c::g; only RETURN is written as a statement.
  add_function("c::f", function_type({{goto_test::int_type(), "c::f::x"}}), "a.c",
               {ASSIGN, RETURN, END_FUNCTION});
  add_function("c::g", function_type({}), nullptr, {START_THREAD, SYNC, RETURN, GOTO});
  // One parameter carries the "c::" prefix and one does not: "c::h::a" is printed as "h::a", while
  // "b" stays as it is.
  add_function("c::h", function_type({{goto_test::int_type(), "c::h::a"}, {signed_char(), "b"}}),
               "b.c", {END_THREAD, ATOMIC_BEGIN, ATOMIC_END});
  add_function("c::main", function_type({}), "m.c", {});
  add_function("main", function_type({}), "m.c", {RETURN});
  // Has an instruction although its body is marked unavailable, so its omission must follow from
  // the flag and not from an empty body.
  add_function("c::external", function_type({}), "e.c", {RETURN}, false);

  EXPECT_EQ(dump("c::f"), "/* c::f */\n"
                          "/* file a.c line 3 */\n"
                          "\n"
                          "int f(\n"
                          "  int f::x)\n"
                          "{\n"
                          "  return;\n"
                          "}  /* end of c::f */\n"
                          "\n");
  EXPECT_EQ(dump("c::g"), "/* c::g */\n"
                          "/*  */\n"
                          "\n"
                          "int g(void)\n"
                          "{\n"
                          "/* ignoring START_THREAD */\n"
                          "\n"
                          "/* ignoring SYNC */\n"
                          "\n"
                          "  return;\n"
                          "}  /* end of c::g */\n"
                          "\n");
  EXPECT_EQ(dump("c::h"), "/* c::h */\n"
                          "/* file b.c line 3 */\n"
                          "\n"
                          "int h(\n"
                          "  int h::a, \n"
                          "  signed char b)\n"
                          "{\n"
                          "/* ignoring END_THREAD */\n"
                          "\n"
                          "/* ignoring ATOMIC_BEGIN */\n"
                          "\n"
                          "/* ignoring ATOMIC_END */\n"
                          "\n"
                          "}  /* end of c::h */\n"
                          "\n");

  // The map in its order, without the front end's "main" and the function
  // without a body; the user's main is written.
  std::string expected;
  // Walks the map itself instead of listing names, because its order need not be alphabetical.
  for(const auto &entry : functions.function_map)
    if(entry.first != "main" && entry.first != "c::external")
      expected += dump(entry.first.c_str());
  // Without this check, a c::main missing from both texts would go unnoticed in the comparison
  // below.
  EXPECT_NE(expected.find("/* c::main */"), std::string::npos);
  std::ostringstream out;
  dump_c(functions, ns, out);
  EXPECT_EQ(out.str(), expected);
}

TEST_F(dump_ct, failures_after_the_first_comment_line)
{
  // No symbol is added here, so the lookup throws once the name comment is out.
  add_body("c::missing", {RETURN});
  add_function("c::f", function_type({}), "a.c", {RETURN});
  // The symbol exists but has type int, which gets past the lookup and fails at the type check.
  add_function("c::value", goto_test::int_type(), "a.c", {RETURN});

  std::ostringstream out;
  try
  {
    dump_c(*functions.function_map.find("c::missing"), ns, out);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier c::missing not found");
  }
  EXPECT_EQ(out.str(), "/* c::missing */\n");

  // Empties the stream, so the next comparison sees only what the second attempt wrote.
  out.str("");
  try
  {
    dump_c(*functions.function_map.find("c::value"), ns, out);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "function `c::value' has no code type");
  }
  EXPECT_EQ(out.str(), "/* c::value */\n");

  for(const unsigned kind : {0u, 17u, 1000u})
  {
    goto_programt &body = functions.function_map["c::f"].body;
    // The body is rebuilt for each kind; otherwise the bad instruction of the previous round would
    // throw first.
    body.instructions.clear();
    body.add_instruction(RETURN);
    body.add_instruction(static_cast<goto_program_instruction_typet>(kind));
    out.str("");
    try
    {
      dump_c(*functions.function_map.find("c::f"), ns, out);
      FAIL() << "no exception for kind " << kind;
    }
    catch(const char *e)
    {
      // This failure is thrown as a C string, unlike the std::string of the two above, so the
      // handler type matters.
      EXPECT_STREQ(e, "unexpected goto instruction");
    }
    // The body was written up to the instruction.
    EXPECT_EQ(out.str(), "/* c::f */\n/* file a.c line 3 */\n\nint f(void)\n{\n  return;\n")
      << kind;
  }
}

TEST_F(dump_ct, program_texts_cannot_close_a_comment)
{
  add_function("c::evil*/ int injected; /*", function_type({}), "x*/y.c", {});
  const std::string text = dump("c::evil*/ int injected; /*");
  EXPECT_EQ(text, "/* c::evil* / int injected; /* */\n"
                  "/* file x* /y.c line 3 */\n"
                  "\n"
                  "int evil*/ int injected; /*(void)\n"
                  "{\n"
                  "}  /* end of c::evil* / int injected; /* */\n"
                  "\n");
}

TEST(dump_c_names, convert_id_and_gen_indent)
{
  // Only a leading "c::" is removed, and only once: "c::f::x" gives "f::x", but "d::c::x" and
  // "c:x" stay whole.
  EXPECT_EQ(convert_id("c::f::x"), "f::x");
  EXPECT_EQ(convert_id("c::"), "");
  EXPECT_EQ(convert_id("main"), "main");
  EXPECT_EQ(convert_id("d::c::x"), "d::c::x");
  EXPECT_EQ(convert_id("c:x"), "c:x");

  std::ostringstream out;
  // Each level is two spaces: 3 gives six and 0 adds none.
  gen_indent(3, out);
  gen_indent(0, out);
  EXPECT_EQ(out.str(), "      ");
}
