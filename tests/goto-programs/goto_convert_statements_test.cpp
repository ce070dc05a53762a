/*
 * Checks statement by statement which instructions the converter emits for declarations,
 * assignments, assertions, returns, threads, deletes and calls, and which malformed statements it
 * refuses. Most tests convert through the fixture and compare the printed program, the
 * instruction's code and its location, or the message reported. Returns depend on the converter's
 * targets, so they go through a helper that sets these first and hands back the thrown text. Many
 * tests are tables of cases run over one shared `program`, which relies on each conversion
 * replacing the earlier result.
 */
#include "goto_convert_test_util.h"

using namespace convert_test;

namespace
{
class goto_convert_statementst : public convertert
{
protected:
  // Converts with a converter whose return targets are set as for a
  // function body; the C string thrown, or "" on success.
  std::string convert_in_function(const codet &code, bool has_return_value)
  {
    goto_convertt converter(context, options, handler);
    // Without this flag a return is refused with "return without target", whatever its operands
    // are.
    converter.targets.return_set = true;
    converter.targets.has_return_value = has_return_value;
    try
    {
      // Called without the reporting wrapper, so the C string arrives here as it was thrown, with
      // no location added. An exception of another type is not caught and fails the test.
      converter.goto_convert(code, program);
    }
    catch(const char *e)
    {
      return e;
    }
    return "";
  }
};

TEST_F(goto_convert_statementst, a_declaration_with_a_value_declares_then_assigns)
{
  exprt x = local("x");
  codet declaration = decl(x, 3);
  // The initial value is simply a second operand of the declaration.
  declaration.copy_to_operands(num(5));

  ASSERT_TRUE(convert(declaration));
  EXPECT_EQ(text(), "          int x;\n"
                    "          x = 5;\n");
  const auto &d = program.instructions.front();
  EXPECT_TRUE(d.is_decl());
  // The value has been taken out of the DECL and appears only in the assignment after it, which
  // gets the same location.
  EXPECT_EQ(d.code.operands().size(), 1u);
  EXPECT_EQ(d.location, line(3));
  const auto &a = program.instructions.back();
  EXPECT_TRUE(a.is_assign());
  EXPECT_EQ(a.code.get_statement(), "assign");
  EXPECT_EQ(a.location, line(3));
}

TEST_F(goto_convert_statementst, assignments)
{
  exprt x = local("x");
  typet char_type("signedbv");
  // With a width of 8 the type is printed as "signed char", which makes the inserted cast easy to
  // see in the expected text.
  char_type.set("width", "8");
  exprt c = local("c", char_type);

  exprt cast("typecast", int_type());
  cast.copy_to_operands(c);

  struct caset
  {
    codet code;
    std::string text;
  };
  // In the second case "(int)c = x" cannot be stored through the cast, so the cast moves to the
  // right with the type of c, giving "c = (signed char)x". In the third, "init" ends up as an
  // ordinary "assign".
  const std::vector<caset> cases = {
    {assign(x, num(2), 1), "          x = 2;\n"},
    // A cast on the left assigns the object the value cast to its type.
    {assign(cast, x, 2), "          c = (signed char)x;\n"},
    {statement("init", {x, num(7)}, 3), "          x = 7;\n"},
  };

  for(const caset &test : cases)
  {
    SCOPED_TRACE(test.text);
    ASSERT_TRUE(convert(test.code));
    EXPECT_EQ(text(), test.text);
    EXPECT_TRUE(program.instructions.front().is_assign());
    EXPECT_EQ(program.instructions.front().code.get_statement(), "assign");
    EXPECT_EQ(program.instructions.front().location, test.code.location());
  }
}

TEST_F(goto_convert_statementst, assertions_need_the_option_assumptions_do_not)
{
  exprt x = local("x");
  codet assertion = statement("assert", {lt(x, num(3))}, 4);

  ASSERT_TRUE(convert(assertion));
  // The option has not been set yet, so the assertion leaves only a SKIP behind.
  EXPECT_EQ(text(), "        SKIP\n");

  options.set_option("assertions", true);
  ASSERT_TRUE(convert(assertion));
  EXPECT_EQ(text(), "        ASSERT x < 3\n");
  const locationt &location = program.instructions.front().location;
  EXPECT_EQ(location.get_line(), "4");
  EXPECT_EQ(location.get_property(), "assertion");
  // The converter adds the property and this mark to the location; the statement itself brought
  // only its line.
  EXPECT_EQ(location.get("user-provided"), "1");

  // Turned off again on purpose: the assumption has to be kept even when assertions are dropped.
  options.set_option("assertions", false);
  ASSERT_TRUE(convert(statement("assume", {lt(x, num(3))}, 5)));
  EXPECT_EQ(text(true), "        // 0 file t.c line 5\n"
                        "        ASSUME x < 3\n");
}

TEST_F(goto_convert_statementst, returns)
{
  exprt x = local("x");
  // An operand of empty type counts as no value, so the third case is accepted in a function that
  // returns nothing.
  exprt nothing("nothing", typet("empty"));

  struct caset
  {
    codet code;
    bool has_return_value;
    std::string error;
  };
  // Both ways of disagreeing with has_return_value are refused, and two operands are refused even
  // where a value is expected. An empty error text means that the case must succeed.
  const std::vector<caset> cases = {
    {statement("return", {x}, 1), true, ""},
    {statement("return", {}, 2), false, ""},
    {statement("return", {nothing}, 3), false, ""},
    {statement("return", {}, 4), true, "function must return value"},
    {statement("return", {x}, 5), false, "function must not return value"},
    {statement("return", {x, x}, 6), true, "return takes none or one operand"},
  };

  for(const caset &test : cases)
  {
    SCOPED_TRACE(test.code.location().get_line());
    EXPECT_EQ(convert_in_function(test.code, test.has_return_value), test.error);
    if(test.error.empty())
    {
      ASSERT_EQ(program.instructions.size(), 1u);
      EXPECT_TRUE(program.instructions.front().is_return());
      // The whole statement is compared, so the operand of empty type in the third case has to be
      // still there.
      EXPECT_EQ(program.instructions.front().code, test.code);
      EXPECT_EQ(program.instructions.front().location, test.code.location());
    }
  }

  // Outside a function there is nothing to return to.
  EXPECT_FALSE(convert(statement("return", {}, 7)));
  EXPECT_EQ(error(), "return without target @ 7");
}

TEST_F(goto_convert_statementst, thread_and_atomic_boundaries)
{
  exprt x = local("x");
  // The event is an attribute of the statement and not an operand; a sync with operands is
  // refused.
  codet sync = statement("sync", {}, 1);
  sync.set("event", "e");

  ASSERT_TRUE(convert(block({statement("atomic_begin"), sync, statement("atomic_end"),
                             statement("start_thread", {assign(x, num(1))}, 2),
                             statement("end_thread")})));
  // The body of start_thread is closed with an END THREAD and followed by a SKIP as the target.
  // The last END THREAD comes from the explicit statement.
  EXPECT_EQ(text(), "        ATOMIC_BEGIN\n"
                    "        SYNC e\n"
                    "        ATOMIC_END\n"
                    "        START THREAD 1\n"
                    "          x = 1;\n"
                    "        END THREAD\n"
                    "     1: SKIP\n"
                    "        END THREAD\n");

  // A thread that starts at a label runs from there; nothing is appended.
  ASSERT_TRUE(convert(block({statement("start_thread", {goto_("T")}, 3),
                             label("T", assign(x, num(2)))})));
  // The operand is only a goto, so START THREAD takes the label's target directly, and neither an
  // END THREAD nor a SKIP is added.
  EXPECT_EQ(text(), "        START THREAD 1\n"
                    "        // Labels: T\n"
                    "     1:   x = 2;\n");
  EXPECT_EQ(program.instructions.front().location, line(3));

  EXPECT_FALSE(convert(statement("start_thread", {goto_("U")}, 4)));
  // The goto was given no line, so the 4 comes from the start_thread statement around it.
  EXPECT_EQ(error(), "goto label U not found @ 4");
}

TEST_F(goto_convert_statementst, delete_and_calls)
{
  exprt p = local("p", gen_pointer_type(int_type()));
  codet deletion = statement("cpp_delete[]", {p}, 2);
  ASSERT_TRUE(convert(deletion));
  ASSERT_EQ(program.instructions.size(), 1u);
  EXPECT_TRUE(program.instructions.front().is_other());
  EXPECT_EQ(program.instructions.front().code, deletion);

  exprt x = local("x");
  // Called only to put `g` into the symbol table; the expression used in the call is built
  // separately below, with a location of its own.
  local("g", typet("code"));
  code_function_callt call;
  call.lhs() = x;
  call.function() = at(6, var("g", typet("code")));
  call.arguments().push_back(num(1));
  call.location() = line(5);
  ASSERT_TRUE(convert(call));
  ASSERT_EQ(program.instructions.size(), 1u);
  EXPECT_TRUE(program.instructions.front().is_function_call());
  // The call takes the location of its function expression.
  EXPECT_EQ(program.instructions.front().location, line(6));
  EXPECT_EQ(program.instructions.front().code.op0(), x);
  // The operands of a call are the left side, the function and the arguments, in this order; the
  // third holds the arguments as its own operands.
  EXPECT_EQ(program.instructions.front().code.op2().operands(), exprt::operandst{num(1)});
}

TEST_F(goto_convert_statementst, malformed_statements_are_reported_at_their_location)
{
  exprt x = local("x");
  codet bad_decl = decl(at(3, num(1)), 2);

  // Apart from the first two, the cases differ from valid statements only in their number of
  // operands. The unknown symbol is the one failure reported without a location.
  const std::vector<std::pair<codet, std::string>> cases = {
    {bad_decl, "decl statement expects symbol as first operand @ 3"},
    {decl(var("missing"), 1), "failed to find symbol c::f::missing"},
    {statement("init", {x}, 4), "init statement takes two operands @ 4"},
    {statement("assert", {}, 5), "assert statement takes one operand @ 5"},
    {statement("assume", {x, x}, 6), "assume statement takes one operand @ 6"},
    {statement("atomic_begin", {x}, 7), "atomic_begin expects no operands @ 7"},
    {statement("atomic_end", {x}, 8), "atomic_end expects no operands @ 8"},
    {statement("sync", {x}, 9), "sync expects no operands @ 9"},
    {statement("end_thread", {x}, 10), "end_thread expects no operands @ 10"},
    {statement("start_thread", {}, 11), "start_thread expects one operand @ 11"},
    {statement("cpp_delete", {}, 12), "cpp_delete statement takes one operand @ 12"},
  };

  for(const auto &[code, expected] : cases)
  {
    // Drops the messages of the previous case, so that only this one's are compared.
    handler.messages.clear();
    EXPECT_FALSE(convert(code));
    EXPECT_EQ(error(), expected);
  }
}

TEST_F(goto_convert_statementst, specc_event_names_lose_their_prefix)
{
  goto_convertt converter(context, options, handler);
  exprt a("specc_event");
  a.set("identifier", "specc::a");
  exprt b("specc_event");
  b.set("identifier", "b");
  std::set<irep_idt> events;
  // The expression is a or (b and a). Both operators are walked through, "specc::a" loses its
  // prefix, "b" has none to lose, and the second a disappears in the set.
  converter.convert_specc_event(binary("or", a, binary("and", b, a, bool_type()), bool_type()),
                                events);
  EXPECT_EQ(events, (std::set<irep_idt>{"a", "b"}));

  try
  {
    converter.convert_specc_event(at(3, var("x")), events);
    // Without this the test would pass if nothing were thrown, as the checks stand only in the
    // handler.
    ADD_FAILURE() << "no error";
  }
  catch(const std::string &e)
  {
    // The text ends in the id of the expression that is no event, here "symbol"; its location is
    // left in saved_location.
    EXPECT_EQ(e, "convert_convert_event got symbol");
    EXPECT_EQ(converter.saved_location, line(3));
  }
}
}
