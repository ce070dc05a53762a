/*
 * Drives the inliner class directly, below the level of the drivers, and checks the instructions
 * it produces for parameters, returns, recursion, bodiless functions and hidden callees. Most
 * tests build a callee and a main, run the full or the recursive entry on main and compare its
 * shape string, in which L is a location, D a declaration, A an assignment, C a call, R a return,
 * Oe an evaluated expression and E the end. G and U are conditional and unconditional jumps
 * followed by the zero-based index of their target. Failures leave the inliner as exceptions, with
 * text and location kept in its members rather than sent to the handler.
 */
#include <gtest/gtest.h>

#include <functional>

#include "inline_test_util.h"
#include <goto-programs/goto_inline.h>

using namespace inline_test;
using goto_test::symbol;
using pass_test::at;
using pass_test::shape;

TEST(GotoInline, ParametersBecomeDeclarationsAndAssignments)
{
  fixturet f;
  code_typet type;
  type.arguments().push_back(f.parameter("f::a"));
  type.arguments().push_back(f.parameter("f::b"));
  goto_programt &callee = f.define("f", type);
  assign(callee, symbol("g"), symbol("f::a"))->location = at_line("30", "f");
  end(callee);

  goto_programt &main = f.define("main");
  call(main, "f", {symbol("y"), symbol("z")});
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  // DECL a, a := y, DECL b, b := z, the body, the exit
  ASSERT_EQ(shape(main), "L D A D A A L E");
  EXPECT_TRUE(f.handler.messages.empty());

  const std::vector<std::pair<std::string, std::string>> expected = {{"f::a", "y"},
                                                                     {"f::b", "z"}};
  for(int i = 0; i < 2; i++)
  {
    // Index 0 is the former call, and each parameter then takes two places: the first has its
    // declaration at 1 and its assignment at 2, the second at 3 and 4.
    const auto d = at(main, 1 + 2 * i);
    const auto a = at(main, 2 + 2 * i);
    const std::string &formal = expected[i].first;

    EXPECT_EQ(d->code.get_statement(), "decl");
    EXPECT_EQ(d->code.op0(), symbol(formal));
    EXPECT_EQ(a->code.get_statement(), "assign");
    EXPECT_EQ(a->code.op0(), symbol(formal));
    EXPECT_EQ(a->code.op1(), symbol(expected[i].second));

    // The parameters carry the callee's first location, not the call's.
    for(const auto &it : {d, a})
    {
      EXPECT_EQ(it->location.get_line(), "30");
      EXPECT_EQ(it->function, "f");
      EXPECT_TRUE(full_eq(it->code.location(), at_line("30", "f")));
    }
  }

  // The call became a LOCATION with empty code; numbers are current.
  EXPECT_EQ(at(main, 0)->code.id(), "");
  EXPECT_EQ(at(main, 0)->location.get_line(), "1");
  // Location numbers must run from 0 without gaps over the expanded program, including the
  // inserted instructions.
  unsigned n = 0;
  for(const auto &i : main.instructions)
    EXPECT_EQ(i.location_number, n++);
}

// Calls the parameter step alone, without any call or callee body, so the shape holds just the
// declarations and assignments.
TEST(GotoInline, ParameterTable)
{
  struct casest
  {
    const char *name;
    int formals;
    std::vector<exprt> actuals;
    const char *shape;
  };
  const casest cases[] = {
    {"pairs", 2, {symbol("y"), symbol("z")}, "D A D A"},
    // extra actuals are neither assigned nor evaluated
    {"extra", 1, {symbol("y"), symbol("z")}, "D A"},
    {"no formals", 0, {symbol("y")}, ""},
    // a nil actual declares its formal only
    {"nil actual", 1, {nil()}, "D"},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    code_typet type;
    // The formals are named p::0, p::1 and so on. With none, the actual y leaves no trace in the
    // result.
    for(int i = 0; i < c.formals; i++)
      type.arguments().push_back(f.parameter("p::" + std::to_string(i)));

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    goto_programt dest;
    inliner.parameter_assignments(at_line("3"), type, c.actuals, dest);
    EXPECT_EQ(shape(dest), c.shape) << c.name;
  }
}

// Types are compared after type names are resolved. Pointers convert to each other whatever they
// point to, but an array formal accepts only a pointer to its own element type: int from int is
// cast, int from an 8-bit type is a mismatch.
TEST(GotoInline, ArgumentConversions)
{
  const typet int32 = goto_test::int_type();
  typet pointer_int("pointer");
  pointer_int.add("subtype") = int32;
  typet pointer_char("pointer");
  pointer_char.add("subtype") = bv("signedbv", 8);
  typet array_int("array");
  array_int.add("subtype") = int32;
  typet struct_type("struct");
  typet int_name("symbol");
  int_name.set("identifier", "int_t");

  struct casest
  {
    const char *name;
    typet formal;
    typet actual;
    bool converted; // else: no cast
    bool mismatch;
  };
  const casest cases[] = {
    {"same", int32, int32, false, false},
    {"through a type name", int_name, int32, false, false},
    {"pointer to pointer", pointer_int, pointer_char, true, false},
    {"array from pointer", array_int, pointer_int, true, false},
    {"array from other pointer", array_int, pointer_char, false, true},
    {"bool to int", int32, typet("bool"), true, false},
    {"signed to unsigned", bv("unsignedbv", 32), int32, true, false},
    {"int to struct", struct_type, int32, false, true},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    // Registers int_t as a type name for the 32-bit integer, so that the formal declared with it
    // can be followed to the same type as the actual.
    symbolt name;
    name.name = "int_t";
    name.type = int32;
    name.is_type = true;
    f.context.add(name);

    code_typet type;
    type.arguments().push_back(f.parameter("fn::a", c.formal));
    const typet followed = f.ns.follow(c.formal);

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    goto_programt dest;
    const exprt actual = symbol("v", c.actual);

    // A mismatch throws an integer, which carries no text. The explanation has to be read from the
    // inliner's message stream and the position from its saved location.
    if(c.mismatch)
    {
      EXPECT_THROW(inliner.parameter_assignments(at_line("3"), type, {actual}, dest), int)
        << c.name;
      EXPECT_EQ(inliner.message_text.str(),
                "function call: argument `fn::a' type mismatch: got " + c.actual.pretty(0) +
                  ", expected " + followed.pretty(0))
        << c.name;
      EXPECT_EQ(inliner.saved_location.get_line(), "3") << c.name;
      // After the exception there is no complete pair of instructions to look at, so the remaining
      // checks are skipped.
      continue;
    }

    inliner.parameter_assignments(at_line("3"), type, {actual}, dest);
    ASSERT_EQ(shape(dest), "D A") << c.name;
    const exprt &lhs = at(dest, 1)->code.op0();
    const exprt &rhs = at(dest, 1)->code.op1();
    // The assigned symbol has the followed type, the declared one its own.
    EXPECT_EQ(lhs.type(), followed) << c.name;
    EXPECT_EQ(at(dest, 0)->code.op0().type(), c.formal) << c.name;
    if(c.converted)
    {
      EXPECT_EQ(rhs.id(), "typecast") << c.name;
      EXPECT_EQ(rhs.type(), followed) << c.name;
      EXPECT_EQ(rhs.op0(), actual) << c.name;
    }
    else
      EXPECT_EQ(rhs, actual) << c.name;
  }
}

// Each case triggers one failure, and the handlers below sort it by the type thrown. That type
// matters to callers: strings carry their own text, whereas an integer is always 0 here and its
// text waits in the message stream.
TEST(GotoInline, Diagnostics)
{
  // What each failure throws, its text, and the location recorded with it
  // (the line, empty when none).
  enum kindt
  {
    STRING,
    C_STRING,
    INTEGER
  };
  struct casest
  {
    const char *name;
    std::function<void(fixturet &, goto_inlinet &)> run;
    kindt kind;
    std::string text;
    std::string line;
  };

  const casest cases[] = {
    {"function not a symbol",
     [](fixturet &f, goto_inlinet &inliner) {
       goto_programt &main = f.define("main");
       exprt member("member");
       member.location() = at_line("4");
       auto it = call(main, nil(), function_symbol("g"));
       // The expansion is called directly, with a function operand that differs from the one in
       // the instruction, to reach the check for non-symbols.
       inliner.expand_function_call(main, it, nil(), member, {}, nil(), true);
     },
     STRING, "function_call expects symbol as function operand, but got `member'", "4"},
    {"missing callee",
     [](fixturet &f, goto_inlinet &inliner) {
       goto_programt &main = f.define("main");
       call(main, "nowhere")->location = at_line("5");
       end(main);
       inliner.goto_inline(main);
     },
     INTEGER, "failed to find function `nowhere'", "1"},
    {"not enough arguments",
     [](fixturet &f, goto_inlinet &inliner) {
       code_typet type;
       type.arguments().push_back(f.parameter("fn::a"));
       type.arguments().push_back(f.parameter("fn::b"));
       goto_programt dest;
       // One actual for two formals: fn::a is served by y, and the failure comes when fn::b finds
       // nothing left.
       inliner.parameter_assignments(at_line("6"), type, {symbol("y")}, dest);
     },
     C_STRING, "function call: not enough arguments", "6"},
    {"formal without identifier",
     [](fixturet &, goto_inlinet &inliner) {
       code_typet type;
       type.arguments().push_back(code_typet::argumentt(goto_test::int_type()));
       goto_programt dest;
       inliner.parameter_assignments(at_line("7"), type, {symbol("y")}, dest);
     },
     C_STRING, "no identifier for function argument", "7"},
    {"formal without symbol",
     [](fixturet &, goto_inlinet &inliner) {
       code_typet type;
       code_typet::argumentt a(goto_test::int_type());
       a.set_identifier("fn::ghost");
       type.arguments().push_back(a);
       goto_programt dest;
       inliner.parameter_assignments(at_line("8"), type, {symbol("y")}, dest);
     },
     STRING, "identifier fn::ghost not found", ""},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    goto_inlinet inliner(f.functions, f.ns, f.handler);
    std::string text;
    // The value -1 matches none of the kinds, so a case that throws nothing fails the comparison
    // below.
    int thrown = -1;

    try
    {
      c.run(f, inliner);
    }
    catch(const std::string &e)
    {
      thrown = STRING;
      text = e;
    }
    catch(const char *e)
    {
      thrown = C_STRING;
      text = e;
    }
    catch(int e)
    {
      thrown = INTEGER;
      EXPECT_EQ(e, 0) << c.name;
      text = inliner.message_text.str();
    }

    EXPECT_EQ(thrown, c.kind) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(inliner.saved_location.get_line(), c.line) << c.name;
    // The inliner itself reports nothing when it throws. Turning the exception into a message is
    // left to whoever called it.
    EXPECT_TRUE(f.handler.messages.empty()) << c.name;
  }
}

TEST(GotoInline, SeveralReturnsWithAndWithoutResult)
{
  struct casest
  {
    bool with_lhs;
    const char *shape;
    const char *value_statement;
  };
  const casest cases[] = {
    // each return: assignment, jump to the single exit; the last jump goes
    {true, "L G4 A U5 A L E", "assign"},
    {false, "L G4 Oe U5 Oe L E", "expression"},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    code_typet type;
    type.return_type() = goto_test::int_type();
    goto_programt &callee = f.define("f", type);
    // The jump is added before its target exists, and the target is filled in when the second
    // return is created. The callee is then: jump to 2, return one, return two, end.
    auto g = callee.add_instruction(GOTO);
    g->guard = goto_test::condition("c");
    ret(callee, symbol("one"), "21");
    g->targets.push_back(ret(callee, symbol("two"), "22"));
    end(callee);

    goto_programt &main = f.define("main");
    call(main, c.with_lhs ? symbol("x") : nil(), function_symbol("f"));
    end(main);

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    inliner.goto_inline(main);

    ASSERT_EQ(shape(main), c.shape) << c.with_lhs;
    // Index 1 is the jump and 3 the way to the exit at 5, so the two returned values sit at 2 and
    // 4. The second return needs no jump, since the exit follows it directly.
    for(int i : {2, 4})
    {
      const auto v = at(main, i);
      EXPECT_EQ(v->code.get_statement(), c.value_statement);
      EXPECT_EQ(v->location.get_line(), i == 2 ? "21" : "22");
      EXPECT_EQ(v->function, "f");
      if(c.with_lhs)
      {
        EXPECT_EQ(v->code.op0(), symbol("x"));
      }
      // The last operand is the returned value in both forms: the right side of an assignment, or
      // the single operand of an expression statement.
      EXPECT_EQ(v->code.operands().back(), symbol(i == 2 ? "one" : "two"));
    }
    // the conditional jump that led to the second return reaches its value
    EXPECT_EQ(at(main, 1)->targets.front(), at(main, 4));
    EXPECT_TRUE(f.handler.messages.empty());
  }
}

TEST(GotoInline, ReturnOfAnotherTypeIsCast)
{
  fixturet f;
  goto_programt &callee = f.define("f");
  // The value has 8 bits and x is an int, so the assignment made from the return must widen it
  // with a cast.
  const exprt small = symbol("v", bv("signedbv", 8));
  ret(callee, small);
  end(callee);

  goto_programt &main = f.define("main");
  call(main, symbol("x"), function_symbol("f"));
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  ASSERT_EQ(shape(main), "L A L E");
  const exprt &rhs = at(main, 1)->code.op1();
  EXPECT_EQ(rhs.id(), "typecast");
  EXPECT_EQ(rhs.type(), goto_test::int_type());
  EXPECT_EQ(rhs.op0(), small);
}

TEST(GotoInline, ReturnWithoutValueWhileOneIsWanted)
{
  fixturet f;
  goto_programt &callee = f.define("f");
  ret(callee, std::nullopt, "23");
  end(callee);

  goto_programt &main = f.define("main");
  call(main, symbol("x"), function_symbol("f"));
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  // The second argument selects full mode. The callee returns nothing although x waits for a
  // value, which gives a warning and leaves both the return and the error flag untouched.
  inliner.goto_inline_rec(main, true);

  // The return stays a return.
  EXPECT_EQ(shape(main), "L R L E");
  ASSERT_EQ(f.handler.messages.size(), 1u);
  EXPECT_EQ(f.handler.messages[0].level, 2u);
  EXPECT_EQ(f.handler.messages[0].text, "return expects one operand!\n");
  EXPECT_EQ(f.handler.messages[0].location.get_line(), "23");
  EXPECT_FALSE(inliner.error_flag);
}

TEST(GotoInline, RecursionIsIgnoredInFullModeAndKeptInPartialMode)
{
  for(bool full : {true, false})
  {
    fixturet f;
    code_typet type;
    // The mark lets partial mode expand f regardless of its size. Only the recursion check can
    // then stop the inner call, so both modes are tested on the same ground.
    type.set("#inlined", "1");
    goto_programt &callee = f.define("f", type);
    call(callee, "f");
    end(callee);

    goto_programt &main = f.define("main");
    call(main, "f");
    end(main);

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    inliner.goto_inline_rec(main, full);

    if(full)
    {
      // The inner call became a SKIP, then went with the other skips.
      EXPECT_EQ(shape(main), "L L E");
      ASSERT_EQ(f.handler.messages.size(), 1u);
      EXPECT_EQ(f.handler.messages[0].level, 2u);
      EXPECT_EQ(f.handler.messages[0].text, "recursion is ignored");
      EXPECT_EQ(f.handler.messages[0].location.get_line(), "1");
    }
    else
    {
      // The outer call is expanded in partial mode, and the inner one stays a real call between
      // the entry and exit locations, without a warning.
      EXPECT_EQ(shape(main), "L C L E");
      EXPECT_TRUE(f.handler.messages.empty());
    }
  }
}

TEST(GotoInline, CallBackIntoTheTopLevelProgramGetsOneCopy)
{
  fixturet f;
  goto_programt &g = f.define("g");
  call(g, "main");
  end(g);
  goto_programt &main = f.define("main");
  // The program being expanded does not count as a function in progress, so the call back to main
  // is expanded once. The four locations are the call of g, the call of main, the exit of that
  // copy and the exit of g; the repeated call of g disappears.
  call(main, "g");
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  // main -> g -> copy of main, whose call of g is the recursion
  EXPECT_EQ(shape(main), "L L L L E");
  EXPECT_EQ(f.texts(2), std::vector<std::string>{"recursion is ignored"});
}

TEST(GotoInline, BodilessCallsAnnouncedOnce)
{
  fixturet f;
  f.declare("g");
  goto_programt &main = f.define("main");
  for(int i = 0; i < 3; i++)
    call(main, symbol("x"), function_symbol("g", std::to_string(10 + i)), {symbol("y")})
      ->location = at_line(std::to_string(10 + i));
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  // the argument evaluated, a nondeterministic result
  ASSERT_EQ(shape(main), "L Oe A L Oe A L Oe A E");
  ASSERT_EQ(f.handler.messages.size(), 1u);
  EXPECT_EQ(f.handler.messages[0].level, 2u);
  EXPECT_EQ(f.handler.messages[0].text, "no body for function `g'");
  EXPECT_EQ(f.handler.messages[0].location.get_line(), "10");
  EXPECT_FALSE(inliner.error_flag);

  for(int i = 0; i < 3; i++)
  {
    const locationt call_location = at_line(std::to_string(10 + i));
    // Each call becomes three instructions: the location, the evaluated argument and the
    // assignment to x. For the last call, i = 2, these are at 6, 7 and 8.
    const auto e = at(main, 1 + 3 * i);
    const auto a = at(main, 2 + 3 * i);
    EXPECT_EQ(e->code.op0(), symbol("y"));
    EXPECT_EQ(a->code.op0(), symbol("x"));
    const exprt &rhs = a->code.op1();
    EXPECT_EQ(rhs.id(), "sideeffect");
    EXPECT_EQ(rhs.get("statement"), "nondet");
    EXPECT_EQ(rhs.type(), symbol("x").type());
    EXPECT_TRUE(full_eq(rhs.location(), call_location));
    EXPECT_TRUE(full_eq(a->code.location(), call_location));
    for(const auto &it : {e, a})
    {
      EXPECT_EQ(it->location, call_location);
      EXPECT_EQ(it->function, "main");
    }
  }
}

// The limit is inclusive and counts END_FUNCTION: with limit 2 a body of two instructions is
// expanded and one of three is not. The mark overrides the limit but cannot help a function
// without a body, which in this mode stays a call and causes no warning.
TEST(GotoInline, PartialModeLimit)
{
  struct casest
  {
    const char *name;
    unsigned limit;
    bool inlined_flag;
    int body_size; // instructions including END_FUNCTION; -1: no body
    bool expanded;
  };
  const casest cases[] = {
    {"limit 0", 0, false, 2, false},
    {"limit 0, marked", 0, true, 2, true},
    {"exactly the limit", 2, false, 2, true},
    {"one over", 2, false, 3, false},
    {"no body", 5, true, -1, false},
  };

  for(const auto &c : cases)
  {
    fixturet f;
    code_typet type;
    if(c.inlined_flag)
      type.set("#inlined", "1");
    if(c.body_size < 0)
      f.declare("f", type);
    else
    {
      goto_programt &callee = f.define("f", type);
      // Counting starts at 1 because the end instruction makes up the total, so a size of 3 means
      // two assignments and the end.
      for(int i = 1; i < c.body_size; i++)
        assign(callee, symbol("g"), symbol("h"));
      end(callee);
    }

    goto_programt &main = f.define("main");
    call(main, "f");
    end(main);

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    inliner.inline_size_limit = c.limit;
    inliner.goto_inline_rec(main, false);

    if(c.expanded)
      EXPECT_EQ(shape(main), "L" + std::string(c.body_size == 3 ? " A A" : " A") + " L E")
        << c.name;
    else
      EXPECT_EQ(shape(main), "C E") << c.name;
    EXPECT_TRUE(f.handler.messages.empty()) << c.name;
  }
}

TEST(GotoInline, CallThroughPointerStaysWithoutMessage)
{
  fixturet f;
  goto_programt &main = f.define("main");
  // The callee is an expression and not a symbol. Full inlining passes over such a call, whereas
  // handing a non-symbol to the expansion itself throws.
  exprt dereference("dereference", code_typet());
  dereference.copy_to_operands(symbol("p"));
  call(main, nil(), dereference);
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  EXPECT_EQ(shape(main), "C E");
  EXPECT_TRUE(f.handler.messages.empty());
}

TEST(GotoInline, HiddenCalleeTakesTheCallsLocation)
{
  fixturet f;
  code_typet type;
  type.set("#hide", "1");
  goto_programt &callee = f.define("f", type);
  auto a = assign(callee, symbol("g"), symbol("h"));
  // File, line and function of a hidden callee's instructions are replaced by those of the call
  // and the column is dropped. Only the comment survives, so every field gets a distinct value
  // here.
  a->location = goto_test::location("lib.c", "99");
  a->location.set_column("3");
  a->location.set_comment("kept");
  a->function = "f";
  end(callee);

  goto_programt &main = f.define("main");
  // The new location comes from the function operand of the call, so the line is set there.
  call(main, "f")->code.op1().location() = at_line("7");
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  ASSERT_EQ(shape(main), "L A L E");
  // Index 2 is the exit location, which has to follow the call as well or the hidden function
  // would still show up in a trace.
  for(int i : {1, 2})
  {
    const auto it = at(main, i);
    EXPECT_EQ(it->location.id(), "");
    EXPECT_EQ(it->location.get_file(), "main.c");
    EXPECT_EQ(it->location.get_line(), "7");
    EXPECT_EQ(it->location.get_column(), "");
    EXPECT_EQ(it->location.get_function(), "main");
    EXPECT_EQ(it->function, "main");
  }
  EXPECT_EQ(at(main, 1)->location.get_comment(), "kept");
}

TEST(GotoInline, ConstrainedCallSideEffect)
{
  for(bool trivial : {false, true})
  {
    fixturet f;
    goto_programt &callee = f.define("f");
    ret(callee, symbol("v"));
    end(callee);

    side_effect_expr_function_callt side_effect;
    side_effect.function() = function_symbol("f");
    codet constrain("bp_constrain");
    exprt constraint = trivial ? exprt(true_exprt()) : goto_test::condition("c");
    // The first operand assigns the result of the call to x and the second is the condition on the
    // new state. The call sits inside an expression here, not in a call instruction.
    constrain.copy_to_operands(goto_test::assign(symbol("x"), side_effect), constraint);

    goto_programt &main = f.define("main");
    auto o = main.add_instruction(OTHER);
    o->code = constrain;
    end(main);

    goto_inlinet inliner(f.functions, f.ns, f.handler);
    inliner.goto_inline(main);

    // With a constraint of true the statement shrinks to the plain assignment x := v. Otherwise it
    // stays as it was, with the returned value put in place of the call.
    if(trivial)
    {
      ASSERT_EQ(shape(main), "L A L E");
      EXPECT_EQ(at(main, 1)->code, goto_test::assign(symbol("x"), symbol("v")));
    }
    else
    {
      ASSERT_EQ(shape(main), "L O L E");
      const codet &code = at(main, 1)->code;
      EXPECT_EQ(code.get_statement(), "bp_constrain");
      ASSERT_EQ(code.operands().size(), 2u);
      EXPECT_EQ(code.op0(), goto_test::assign(symbol("x"), symbol("v")));
      EXPECT_EQ(code.op1(), constraint);
    }
  }
}

TEST(GotoInline, OwnReturnsJumpToTheEndWithoutRenumbering)
{
  fixturet f;
  goto_programt &main = f.define("main");
  ret(main, symbol("v"));
  assign(main, symbol("g"), symbol("h"));
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  inliner.goto_inline(main);

  // The value is still evaluated, then control jumps to the end at index 3, and the assignment
  // that can no longer be reached is kept. The target number remains unset, so target numbers must
  // be computed before code that reads them.
  ASSERT_EQ(shape(main), "Oe U3 A E");
  EXPECT_EQ(at(main, 3)->target_number, NO_TARGET_NUMBER);
  EXPECT_TRUE(at(main, 1)->guard.is_true());
  EXPECT_TRUE(at(main, 1)->code.is_nil());
}

TEST(GotoInlineDeathTest, CalleeMustEndInEndFunction)
{
  fixturet f;
  goto_programt &callee = f.define("f");
  // The body stops after this assignment, without the end instruction that the inliner turns into
  // the exit location. A callee built this way breaks its precondition.
  assign(callee, symbol("g"), symbol("h"));
  goto_programt &main = f.define("main");
  call(main, "f");
  end(main);

  goto_inlinet inliner(f.functions, f.ns, f.handler);
  // The statement runs in a child process, so the abort does not end the test program. The pattern
  // is matched against the child's error output, hence the escaped parentheses.
  EXPECT_DEATH(inliner.goto_inline(main), "tmp2.instructions.back\\(\\).is_end_function\\(\\)");
}
