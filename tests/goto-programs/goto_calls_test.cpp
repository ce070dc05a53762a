/*
 * These tests convert single call statements into goto instructions and compare the printed
 * program, the locations or the reported error with what is expected. The fixture supplies the
 * locals, the registered function symbols and the option set; a test builds a callee and its
 * arguments, wraps them with call() and passes the result to convert(). Callees may be symbols,
 * dereferences, conditionals or null objects, and symbols with a known name become special
 * instructions instead of calls. Successful cases check the program that results, refused ones the
 * text and location of the message. Since options, context and message handler are shared through
 * the fixture, the table-driven tests reset what a previous case could leave behind.
 */
#include "goto_calls_test_util.h"

using namespace convert_test;

namespace
{
// A conditional callee becomes a branch: the true side follows the test and jumps over the false
// side to a closing skip. Label 1 is therefore the false side and label 2 the common end.
TEST_F(goto_callst, a_conditional_function_calls_one_side_and_numbers_the_false_side_first)
{
  exprt f = function("c::f");
  exprt g = function("c::g");
  exprt choice("if", f.type());
  choice.copy_to_operands(at(3, c), f, g);

  ASSERT_TRUE(convert(call(x, choice, {num(1)})));
  EXPECT_EQ(text(true), "        // 0 file t.c line 3\n"
                        "        IF !c THEN GOTO 1\n"
                        "        // 1 file t.c line 9\n"
                        "        x=f(1)\n"
                        "        // 2 no location\n"
                        "        GOTO 2\n"
                        "        // 3 file t.c line 9\n"
                        "     1: x=g(1)\n"
                        "        // 4 no location\n"
                        "     2: SKIP\n");

  // A side that produces nothing still has an instruction to jump to.
  exprt assertion = function("c::assert");
  // The option "assertions" is not set in this test, so the call of assert on the false side
  // yields no instruction of its own and a skip has to hold label 1.
  exprt guarded("if", f.type());
  guarded.copy_to_operands(c, f, assertion);
  ASSERT_TRUE(convert(call(nil(), guarded, {c})));
  EXPECT_EQ(text(), "        IF !c THEN GOTO 1\n"
                    "        f(c)\n"
                    "        GOTO 2\n"
                    "     1: SKIP\n"
                    "     2: SKIP\n");
}

// A call through a pointer stays one call instruction with the dereference as its function
// operand, since no target is chosen during this conversion.
TEST_F(goto_callst, calls_through_pointers_and_the_null_object)
{
  exprt f = function("c::f");
  exprt fp = local("fp", gen_pointer_type(f.type()));
  exprt through("dereference", f.type());
  through.copy_to_operands(fp);

  ASSERT_TRUE(convert(call(x, at(4, through), {num(1), num(2)})));
  ASSERT_EQ(program.instructions.size(), 1u);
  EXPECT_EQ(text(), "        x=*fp(1, 2)\n");
  EXPECT_EQ(program.instructions.front().location, line(4));
  EXPECT_EQ(program.instructions.front().code.op1(), at(4, through));

  ASSERT_TRUE(convert(call(nil(), exprt("NULL-object", f.type()))));
  EXPECT_EQ(text(), "        SKIP\n");
  // Calling the null object gives a bare skip: its code is nil, so nothing of the call survives in
  // the instruction.
  EXPECT_TRUE(program.instructions.front().code.is_nil());
}

// Runs one table over the functions that are recognised by name, plus calls that only look
// special, such as fprintf, and an ordinary function that must remain a plain call.
TEST_F(goto_callst, built_in_functions)
{
  typet array_type("array");
  array_type.subtype() = int_type();
  array_type.set("size", "5");
  exprt arr = local("arr", array_type);
  // The argument built here is the address of arr[3]. The array_set case still expects an
  // assignment to the whole of arr, so the index inside the address is not kept.
  exprt element("index", int_type());
  element.copy_to_operands(arr, num(3));
  exprt element_address("address_of", gen_pointer_type(int_type()));
  element_address.copy_to_operands(element);

  exprt tid = local("tid");
  exprt tid_address("address_of", gen_pointer_type(int_type()));
  tid_address.copy_to_operands(tid);
  // The start routine takes one parameter and returns nothing. In the pthread_create case its
  // address is resolved to a direct call, start(7), where 7 is the fourth argument; the parent
  // thread continues at label 1 and receives the result 0.
  exprt start = function("c::start", typet("empty"));
  exprt start_address("address_of", gen_pointer_type(start.type()));
  start_address.copy_to_operands(start);
  exprt null_pointer("constant", gen_pointer_type(typet("empty")));
  null_pointer.set("value", "NULL");

  const exprt message = string_argument("boom");

  struct caset
  {
    // The name goes into the trace, so a failure inside the loop tells which row it belongs to.
    const char *name;
    // Gives the "assertions" option for this row. The same call can appear twice, as with assert,
    // which is an ASSERT c when the option is on and a SKIP when it is off.
    bool assertions;
    codet code;
    std::string text;
    // Null means that the row makes no statement about user properties. An empty string is
    // different: it requires the instruction to be marked as user-provided and to have an empty
    // comment.
    const char *comment;
    bool at_function = true;
  };

  // Building the table calls function(), which adds every callee to the context. The table must
  // therefore be complete before the context is copied below.
  const std::vector<caset> cases = {
    {"assume without the option", false, call(nil(), function("c::__ZANTHEK_assume"), {c}),
     "        ASSUME c\n", ""},
    {"assert with the option", true, call(nil(), function("c::assert"), {c}), "        ASSERT c\n",
     ""},
    {"assert without the option", false, call(nil(), function("c::assert"), {c}),
     "        SKIP\n", nullptr},
    {"text assertion", true, call(nil(), function("c::__ZANTHEK_assert"), {c, message}),
     "        ASSERT c // boom\n", "boom"},
    {"text assertion without the option", false,
     call(nil(), function("c::__ZANTHEK_assert"), {c, message}), "        SKIP\n", nullptr},
    {"assertion failure, message first", true,
     call(nil(), function("c::__assert_fail"), {message, c, c, c}),
     "        ASSERT FALSE // assertion boom\n", "assertion boom"},
    {"assertion failure, message last", true,
     call(nil(), function("c::__assert_rtn"), {c, c, c, message}),
     "        ASSERT FALSE // assertion boom\n", "assertion boom"},
    {"assertion failure of three arguments", true,
     call(x, function("c::_wassert"), {message, c, c}), "        ASSERT FALSE // assertion boom\n",
     "assertion boom"},
    {"nondet", false, call(x, function("c::nondet_int"), {num(1)}),
     "          x = NONDET(int);\n", nullptr},
    {"nondet of any suffix", false, call(x, function("cpp::nondet_whatever")),
     "          x = NONDET(int);\n", nullptr},
    {"nondet without left side", false, call(nil(), function("c::nondet_int")), "        SKIP\n",
     nullptr},
    {"exit", false, call(nil(), function("c::exit"), {num(1)}), "        ASSUME FALSE\n",
     nullptr},
    {"abort", false, call(nil(), function("c::abort")), "        ASSUME FALSE\n", nullptr},
    {"printf as a statement", false, call(nil(), function("c::printf"), {message}),
     "          PRINTF(&\"boom\"[0]);\n", nullptr},
    {"printf as a value", false, call(x, function("c::printf"), {message}),
     "          x = PRINTF(&\"boom\"[0]);\n", nullptr},
    {"fprintf is a call", false, call(x, function("c::fprintf"), {x, message}),
     "        x=fprintf(x, &\"boom\"[0])\n", nullptr},
    {"sprintf is a call", false, call(nil(), function("c::sprintf"), {x, message}),
     "        sprintf(x, &\"boom\"[0])\n", nullptr},
    {"snprintf is a call", false, call(nil(), function("c::snprintf"), {x, num(1), message}),
     "        snprintf(x, 1, &\"boom\"[0])\n", nullptr},
    {"pthread_create", false,
     call(x, function("c::pthread_create"), {tid_address, null_pointer, start_address, num(7)}),
     "          *(&tid) = NONDET(int);\n"
     "        START THREAD 1\n"
     "        start(7)\n"
     "        END THREAD\n"
     "     1: SKIP\n"
     "          x = 0;\n",
     nullptr},
    {"array_set through an element's address", false,
     call(nil(), function("c::__ZANTHEK_array_set"), {element_address, num(0)}),
     "          arr = ARRAY_OF(0);\n", nullptr, false},
    {"atomic section and event", false,
     block({call(nil(), function("c::__ZANTHEK_atomic_begin")),
            call(nil(), function("c::__ZANTHEK_event"), {string_argument("e")}),
            call(nil(), function("c::__ZANTHEK_atomic_end"))}),
     "        ATOMIC_BEGIN\n"
     "        SYNC e\n"
     "        ATOMIC_END\n",
     nullptr},
    {"an ordinary function", false, call(x, function("c::g"), {num(1)}), "        x=g(1)\n",
     nullptr},
  };

  // Each row starts from a copy of this context, so symbols that one conversion might add cannot
  // change the result of the next.
  const contextt start_context = context;
  for(const caset &test : cases)
  {
    SCOPED_TRACE(test.name);
    contextt fresh = start_context;
    context.swap(fresh);
    // Set for every row, in both directions; otherwise a row with assertions on would leave the
    // option on for a following row that expects a SKIP.
    options.set_option("assertions", test.assertions);
    ASSERT_TRUE(convert(test.code)) << error();
    EXPECT_EQ(text(), test.text);

    // Instructions made for a call are located at its function.
    const auto &first = program.instructions.front();
    // Only the first instruction is examined. A skip is exempt because it may be the placeholder
    // of a statement that produced nothing, and such a placeholder need not carry the location of
    // the call.
    if(!first.is_skip() && test.at_function)
    {
      EXPECT_EQ(first.location.get_line(), "9");
    }
    if(test.comment != nullptr)
    {
      EXPECT_EQ(first.location.get("user-provided"), "1");
      EXPECT_EQ(first.location.get_comment(), test.comment);
      // Assertions and assumptions share the user-provided mark, but only an assertion has a
      // property class; for ASSUME c the property must be empty.
      EXPECT_EQ(first.location.get_property(), first.is_assert() ? "assertion" : "");
    }
  }
}

// Shows which calls reach the overridable step for ordinary functions: g and h do, while a call
// marked invalid and the built-in abort are settled before it.
TEST_F(goto_callst, invalid_objects_and_the_hook_for_ordinary_calls)
{
  struct hooked_convertert : goto_convertt
  {
    using goto_convertt::goto_convertt;
    using goto_convertt::do_function_call_symbol;
    // Overriding one overload would hide the others of the same name, hence the using declaration
    // above. This version records the name and emits nothing, so the converted program holds no
    // call of g or h.
    void do_function_call_symbol(const symbolt &symbol) override { seen.push_back(symbol.name); }
    std::vector<irep_idt> seen;
  };

  exprt invalid = function("c::nope_not_declared");
  // function() has already added this name to the context, so the mark alone, not a failed lookup,
  // keeps the call away from the hook.
  invalid.set("#invalid_object", true);

  hooked_convertert converter(context, options, handler);
  converter.goto_convert(block({call(nil(), invalid), call(nil(), function("c::g")),
                                call(nil(), function("c::abort")), call(nil(), function("c::h"))}),
                         program);
  EXPECT_EQ(converter.seen, (std::vector<irep_idt>{"c::g", "c::h"}));
  // The invalid call leaves the skip of a statement that produced nothing.
  ASSERT_EQ(program.instructions.size(), 4u);
  EXPECT_TRUE(program.instructions.front().is_skip());
}

// Each row must make the conversion fail with one exact message. The number after "@" is the line
// of the expression that is blamed, so the rows put different lines on callee, left side and
// arguments to tell these apart.
TEST_F(goto_callst, refused_calls)
{
  // A variable whose name matches the nondet pattern. The symbol is found, but its type is int and
  // not code, so the type check must refuse it before the name gets any special treatment.
  symbolt variable;
  variable.name = "c::nondet_int";
  variable.type = int_type();
  context.add(variable);
  exprt exit_variable("symbol", int_type());
  exit_variable.set("identifier", "c::nondet_int");

  // This identifier is never added to the context, which makes the lookup itself fail.
  exprt undeclared("symbol", typet("code"));
  undeclared.set("identifier", "c::nope");

  typet array_type("array");
  array_type.subtype() = int_type();
  array_type.set("size", "5");
  // The two array types differ in size only, 5 against 6, which is enough for array_copy to reject
  // the pair.
  typet other_array = array_type;
  other_array.set("size", "6");
  auto element_address = [](const exprt &array) {
    exprt element("index", int_type());
    element.copy_to_operands(array, num(0));
    exprt address("address_of", gen_pointer_type(int_type()));
    address.copy_to_operands(element);
    return address;
  };
  exprt a5 = local("a5", array_type);
  exprt a6 = local("a6", other_array);
  // The address of a plain variable has pointer type but contains no index expression, so it
  // passes the pointer check of array_set and fails at the array-element check.
  exprt x_address("address_of", gen_pointer_type(int_type()));
  x_address.copy_to_operands(x);

  exprt member("member", typet("code"));
  exprt two_way("if", typet("code"));
  // Only two of the three operands a conditional needs are given, so the false side is absent.
  two_way.copy_to_operands(c, function("c::f"));

  const exprt lhs = at(5, x);

  options.set_option("assertions", true);

  const std::vector<std::pair<codet, std::string>> cases = {
    {call(nil(), at(9, undeclared)), "error: function `c::nope' not found @ 9"},
    {call(nil(), at(9, exit_variable), {num(1)}),
     "error: function `c::nondet_int' type mismatch: expected code @ 9"},
    {call(nil(), function("c::__ZANTHEK_assume"), {c, c}),
     "`c::__ZANTHEK_assume' expected to have one argument @ 9"},
    {call(x, function("c::assert"), {c}), "c::assert expected not to have LHS @ 9"},
    {call(nil(), function("c::__ZANTHEK_assert"), {c}),
     "`c::__ZANTHEK_assert' expected to have two arguments @ 9"},
    {call(nil(), function("c::__assert_fail"), {c, c, c}),
     "`c::__assert_fail' expected to have four arguments @ 9"},
    {call(nil(), function("c::_wassert"), {c, c, c, c}),
     "`c::_wassert' expected to have three arguments @ 9"},
    {call(nil(), function("c::abort"), {c}), "abort expected to have no arguments @ 9"},
    {call(nil(), function("c::exit")), "exit expected to have one argument @ 9"},
    {call(lhs, function("c::__ZANTHEK_atomic_begin")), "atomic_begin does not expect an LHS @ 5"},
    {call(nil(), function("c::__ZANTHEK_atomic_end"), {c}), "atomic_end takes no arguments @ 9"},
    {call(nil(), function("c::__ZANTHEK_event")), "event expected to have one argument @ 9"},
    {call(x, function("c::__ZANTHEK_event"), {string_argument("e")}),
     "event expected not to have LHS @ 9"},
    {call(nil(), function("c::__ZANTHEK_input"), {c}), "input takes two arguments @ 9"},
    {call(lhs, function("c::pthread_create"), {c}), "phread_create takes four arguments @ 5"},
    {call(nil(), function("c::pthread_create"), {at(6, x), c, c, c}),
     "first argument of pthread_create is expected to be of a pointer type @ 6"},
    {call(lhs, function("c::pthread_exit")), "phread_exit takes one argument @ 5"},
    {call(nil(), function("c::__ZANTHEK_array_set"), {at(4, x), num(0)}),
     "expected array-pointer as argument @ 4"},
    {call(nil(), function("c::__ZANTHEK_array_set"), {at(4, x_address), num(0)}),
     "expected array-element as argument @ 4"},
    {call(nil(), function("c::__ZANTHEK_array_set"), {num(0)}),
     "array_set expects two arguments @ 9"},
    {call(nil(), function("c::__ZANTHEK_array_copy"), {element_address(a5), element_address(a6)}),
     "array types do not match @ 9"},
    {call(x, function("c::__ZANTHEK_array_equal"), {element_address(a5), element_address(x)}),
     "expected array as argument"},
    {call(nil(), at(3, member)), "unexpected function argument: member @ 3"},
    {call(nil(), at(3, two_way)), "if expects three operands @ 3"},
  };

  for(const auto &[code, expected] : cases)
  {
    // The handler collects messages across conversions, so it is emptied to let error() return
    // those of this row alone.
    handler.messages.clear();
    EXPECT_FALSE(convert(code));
    EXPECT_EQ(error(), expected);
  }

  // A description that is no string literal is reported even when
  // assertions are off.
  options.set_option("assertions", false);
  handler.messages.clear();
  EXPECT_FALSE(convert(call(nil(), function("c::__ZANTHEK_assert"), {c, at(2, x)})));
  // rfind with start position 0 matches only at the beginning of the text. The message goes on
  // after the line break, and that remainder is left open here.
  EXPECT_EQ(error().rfind("expected string constant, but got: symbol\n", 0), 0u) << error();
}

// Calls do_abs directly instead of going through convert(), so all instructions are appended to
// the same program.
TEST_F(goto_callst, abs_is_a_conditional_negation)
{
  goto_convertt converter(context, options, handler);
  converter.do_abs(x, function("c::abs"), {local("v")}, program);
  EXPECT_EQ(text(), "          x = v >= 0 ? v : -v;\n");

  converter.do_abs(nil(), function("c::abs"), {}, program);
  // Without a left side nothing is added: the count stays at the one assignment from above. The
  // empty argument list is not reported either, though with a left side it throws.
  EXPECT_EQ(program.instructions.size(), 1u);
  EXPECT_THROW(converter.do_abs(x, function("c::abs"), {}, program), const char *);
}
}
