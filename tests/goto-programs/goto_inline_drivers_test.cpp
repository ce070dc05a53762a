/*
 * Runs the whole-program inlining drivers over small hand-built function maps and compares the
 * resulting instruction sequences, stored bodies and messages. The fixture holds the functions,
 * the namespace and a recording handler, and each test fills the function map before calling a
 * driver. Full inlining starts from main, either in place or into a separate program, while
 * partial inlining works through the functions of the map. In the failure cases an error message
 * of level 1 is recorded first and then the integer 0 is thrown.
 */
#include <gtest/gtest.h>

#include "inline_test_util.h"
#include <goto-programs/goto_inline.h>

using namespace inline_test;
using goto_test::symbol;
using pass_test::at;
using pass_test::shape;

namespace
{
// main calls f and the bodiless g; f calls g as well.
void calls_with_warnings(fixturet &f)
{
  goto_programt &callee = f.define("f");
  call(callee, "g");
  end(callee);
  f.declare("g");
  goto_programt &main = f.define("main");
  call(main, "f");
  call(main, "g");
  end(main);
}

// Gives -1 when the work ends normally, so a result of 0 proves that the driver really threw.
// Exceptions of other types are not caught here and fail the calling test.
int thrown_integer(const std::function<void()> &work)
{
  try
  {
    work();
  }
  catch(int e)
  {
    return e;
  }
  return -1;
}
}

TEST(GotoInlineDrivers, WithoutMainNothingHappens)
{
  fixturet f;
  // Only a prefix away from the entry: not the entry.
  goto_programt &body = f.define("c::main");
  // Nothing named g is in the map, so inlining this body by mistake would end in a
  // missing-function error instead of passing unnoticed.
  call(body, "g");
  end(body);

  goto_inline(f.functions, f.ns, f.handler);
  EXPECT_EQ(shape(f.functions.function_map["c::main"].body), "C E");
  EXPECT_TRUE(f.functions.function_map["c::main"].body_available);
  EXPECT_TRUE(f.handler.messages.empty());

  goto_programt dest;
  // The destination starts with two instructions so that the empty result shows it is cleared even
  // when there is no main.
  pass_test::build(dest, "A E");
  goto_inline(f.functions, f.ns, dest, f.handler);
  EXPECT_TRUE(dest.instructions.empty());
  EXPECT_TRUE(f.handler.messages.empty());
}

TEST(GotoInlineDrivers, InPlaceKeepsOnlyMainsBody)
{
  fixturet f;
  calls_with_warnings(f);

  goto_inline(f.functions, f.ns, f.handler);

  // f's body (with its call of g), then main's own call of g
  EXPECT_EQ(shape(f.functions.function_map["main"].body), "L L L L E");
  EXPECT_TRUE(f.functions.function_map["main"].body_available);
  for(const char *name : {"f", "g"})
  {
    EXPECT_FALSE(f.functions.function_map[name].body_available) << name;
    EXPECT_TRUE(f.functions.function_map[name].body.instructions.empty()) << name;
  }
  // Warnings do not fail the driver; each bodiless function is named once.
  EXPECT_EQ(f.texts(2), std::vector<std::string>{"no body for function `g'"});
  EXPECT_TRUE(f.texts(1).empty());
}

TEST(GotoInlineDrivers, SeparateProgramLeavesTheMapAlone)
{
  fixturet f;
  goto_programt &callee = f.define("f");
  call(callee, "g");
  end(callee);
  f.declare("g");
  goto_programt &main = f.define("main");
  call(main, "f");
  call(main, "g");
  ret(main, std::nullopt);
  end(main);

  // The second round starts from the same map. If the first had expanded main or f in place, the
  // sequences below would differ.
  for(int round = 1; round <= 2; round++)
  {
    goto_programt dest;
    goto_inline(f.functions, f.ns, dest, f.handler);

    // main's own return jumps to its end
    EXPECT_EQ(shape(dest), "L L L L U5 E") << round;
    EXPECT_EQ(shape(main), "C C R E");
    EXPECT_TRUE(f.functions.function_map["f"].body_available);
    // A new inliner per call: the missing body is announced again.
    EXPECT_EQ(f.texts(2).size(), static_cast<std::size_t>(round));
  }
}

TEST(GotoInlineDrivers, FailuresAreReportedThenZeroIsThrown)
{
  struct casest
  {
    const char *name;
    std::function<void(fixturet &, goto_programt &)> make_call;
    std::string text;
    std::string line;
  };
  const casest cases[] = {
    {"missing function",
     [](fixturet &, goto_programt &main) { call(main, nil(), function_symbol("nowhere", "5")); },
     "failed to find function `nowhere'", "5"},
    {"not enough arguments",
     [](fixturet &f, goto_programt &main) {
       code_typet type;
       type.arguments().push_back(f.parameter("h::a"));
       goto_programt &h = f.define("h", type);
       // The expected line is that of the callee's first instruction, because the parameter code
       // is built with that location and not with the call's.
       assign(h, symbol("g"), symbol("h::a"))->location = at_line("40", "h");
       end(h);
       call(main, "h");
     },
     "function call: not enough arguments", "40"},
    {"formal without symbol",
     [](fixturet &f, goto_programt &main) {
       code_typet type;
       code_typet::argumentt a(goto_test::int_type());
       // The type names h::ghost but no symbol is added for it, so the lookup fails although the
       // number of arguments is right.
       a.set_identifier("h::ghost");
       type.arguments().push_back(a);
       end(f.define("h", type));
       call(main, "h", {symbol("y")});
     },
     "identifier h::ghost not found", ""},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    goto_programt &other = f.define("other");
    pass_test::build(other, "A E");
    goto_programt &main = f.define("main");
    c.make_call(f, main);
    end(main);

    EXPECT_EQ(thrown_integer([&] { goto_inline(f.functions, f.ns, f.handler); }), 0) << c.name;

    ASSERT_EQ(f.handler.messages.size(), 1u) << c.name;
    EXPECT_EQ(f.handler.messages[0].level, 1u) << c.name;
    EXPECT_EQ(f.handler.messages[0].text, c.text) << c.name;
    EXPECT_EQ(f.handler.messages[0].location.get_line(), c.line) << c.name;
    // The other functions keep their bodies.
    EXPECT_TRUE(f.functions.function_map["other"].body_available) << c.name;
    EXPECT_EQ(shape(f.functions.function_map["other"].body), "A E") << c.name;

    // The separate-program driver reports the same way.
    f.handler.messages.clear();
    goto_programt dest;
    // This runs on the map left by the failed in-place run, so main must still contain something
    // that fails with the same text.
    EXPECT_EQ(thrown_integer([&] { goto_inline(f.functions, f.ns, dest, f.handler); }), 0)
      << c.name;
    ASSERT_EQ(f.handler.messages.size(), 1u) << c.name;
    EXPECT_EQ(f.handler.messages[0].text, c.text) << c.name;
  }
}

TEST(GotoInlineDrivers, PartialInliningOfEveryFunction)
{
  fixturet f;
  code_typet marked;
  // The mark gets partial_small expanded although the limit passed below is 0. The unmarked
  // partial_large has two instructions, exceeds that limit and stays a call.
  marked.set("#inlined", "1");
  goto_programt &small = f.define("partial_small", marked);
  assign(small, symbol("g"), symbol("h"));
  end(small);
  goto_programt &large = f.define("partial_large");
  assign(large, symbol("g"), symbol("h"));
  end(large);

  goto_programt &caller = f.define("partial_caller");
  call(caller, "partial_small");
  call(caller, "partial_large");
  end(caller);
  goto_programt &main = f.define("main");
  call(main, "partial_small");
  end(main);

  goto_partial_inline(f.functions, f.ns, f.handler, 0);

  // Only the marked callee is expanded, in every function; bodies stay.
  EXPECT_EQ(shape(caller), "L A L C E");
  EXPECT_EQ(shape(main), "L A L E");
  EXPECT_TRUE(f.functions.function_map["partial_large"].body_available);
  EXPECT_TRUE(f.handler.messages.empty());
}

TEST(GotoInlineDrivers, PartialFailureLeavesLaterFunctionsAsTheyAre)
{
  fixturet f;
  code_typet marked;
  marked.set("#inlined", "1");
  goto_programt &first = f.define("partial_fail_first");
  call(first, nil(), function_symbol("partial_fail_missing", "8"));
  end(first);
  goto_programt &second = f.define("partial_fail_second");
  call(second, "partial_fail_callee");
  end(second);
  goto_programt &callee = f.define("partial_fail_callee", marked);
  end(callee);

  // The test needs the failing function to be visited first. Alphabetical order would put
  // partial_fail_callee in front, so the order is checked here and not assumed.
  ASSERT_EQ(f.functions.function_map.begin()->first, "partial_fail_first");

  // The callee is marked and has one instruction, well under the limit of 10. The call in the
  // second function can therefore only survive because the run stopped earlier.
  EXPECT_EQ(thrown_integer([&] { goto_partial_inline(f.functions, f.ns, f.handler, 10); }), 0);
  EXPECT_EQ(f.texts(1), std::vector<std::string>{"failed to find function `partial_fail_missing'"});
  EXPECT_EQ(shape(second), "C E");
}
