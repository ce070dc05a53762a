/*
 * Builds small statement trees for branches, loops, switches and constrained blocks, converts each
 * one and compares the printed instruction list with the exact text expected. The fixture supplies
 * the operands and short builders; a test passes a tree to convert(), then reads the result
 * through text() or program.instructions. Both show the latest conversion only, so each check has
 * to follow its own convert() call. Numbers before a colon in the expected text are jump targets,
 * counted in program order, so an added or dropped target renumbers the later ones. Malformed
 * trees are checked through the return value and the reported error instead.
 */
#include "goto_convert_test_util.h"

using namespace convert_test;

namespace
{
class goto_convert_controlt : public convertert
{
protected:
  // Runs before each test on a new fixture object, so no test sees operands changed by another.
  // The base set-up comes first.
  void SetUp() override
  {
    convertert::SetUp();
    x = local("x");
    a = local("a", bool_type());
    b = local("b", bool_type());
    c = local("c", bool_type());
  }

  codet increment() { return assign(x, plus(x, num(1))); }

  // Gives the statement two operands, so there is no else part; tests that need one call
  // statement() with a third operand.
  static codet if_(const exprt &condition, const codet &then_part, unsigned line_number = 0)
  {
    return statement("ifthenelse", {condition, then_part}, line_number);
  }

  // The condition comes before the body, the order that "dowhile" takes too although its body runs
  // first.
  static codet while_(const exprt &condition, const codet &body, unsigned line_number = 0)
  {
    return statement("while", {condition, body}, line_number);
  }

  exprt x, a, b, c;
};

TEST_F(goto_convert_controlt, if_without_and_with_else)
{
  // The condition is tested as written, not negated: when c holds, the first jump enters the then
  // part at 1, otherwise control falls into the GOTO that leaves for 2.
  ASSERT_TRUE(convert(if_(c, assign(x, num(1)), 3)));
  EXPECT_EQ(text(), "        IF c THEN GOTO 1\n"
                    "        GOTO 2\n"
                    "     1: SKIP\n"
                    "          x = 1;\n"
                    "     2: SKIP\n");
  // The tests carry the statement's location, the skips none.
  EXPECT_EQ(program.instructions.front().location, line(3));
  EXPECT_TRUE(program.instructions.back().location.is_nil());
  EXPECT_TRUE(program.instructions.back().code.is_nil());

  // With an else part the then part has to end in GOTO 3, or it would run on into x = 2. Target 2
  // is the else part's first instruction itself, with no SKIP before it.
  ASSERT_TRUE(
    convert(statement("ifthenelse", {c, assign(x, num(1)), assign(x, num(2))}, 3)));
  EXPECT_EQ(text(), "        IF c THEN GOTO 1\n"
                    "        GOTO 2\n"
                    "     1: SKIP\n"
                    "          x = 1;\n"
                    "        GOTO 3\n"
                    "     2:   x = 2;\n"
                    "     3: SKIP\n");

  // A nil else part is no else part.
  ASSERT_TRUE(convert(statement("ifthenelse", {c, assign(x, num(1)), nil()}, 3)));
  // Five is the count of the shape without else (IF, GOTO, SKIP, assignment, SKIP); a real else
  // part gives seven.
  EXPECT_EQ(program.instructions.size(), 5u);
}

TEST_F(goto_convert_controlt, an_if_around_one_unconditional_jump_becomes_that_jump)
{
  // The then part is a lone goto, so its target moves into the conditional jump and neither the
  // exit jump nor the skips are needed. The label stands before the goto, which makes this a
  // backward jump.
  ASSERT_TRUE(convert(block({label("L", assign(x, num(1))), if_(lt(x, num(3)), goto_("L", 2), 1)})));
  EXPECT_EQ(text(), "        // Labels: L\n"
                    "     1:   x = 1;\n"
                    "        IF x < 3 THEN GOTO 1\n");
  // The jump keeps the goto's own location.
  EXPECT_EQ(program.instructions.back().location, line(2));

  // Anything but one unconditional GOTO takes the general shape.
  ASSERT_TRUE(convert(block({label("L", assign(x, num(1))), if_(a, if_(b, goto_("L")))})));
  // The inner if has already shrunk to one jump, but that jump depends on b. Putting it in place
  // of the outer if would lose the test of a, so the outer if keeps its exit jump and skips.
  EXPECT_EQ(text(), "        // Labels: L\n"
                    "     1:   x = 1;\n"
                    "        IF a THEN GOTO 2\n"
                    "        GOTO 3\n"
                    "     2: SKIP\n"
                    "        IF b THEN GOTO 1\n"
                    "     3: SKIP\n");
}

TEST_F(goto_convert_controlt, conjunctions_leave_at_the_first_false_operand_in_order)
{
  // The tree is nested to the left, (a && b) && c, yet it comes out as one flat chain of three
  // tests sharing the exit 5. With a true and b false, control goes to 1, fails the test of b and
  // takes GOTO 5, so c is never tested.
  exprt both = binary("and", binary("and", a, b, bool_type()), c, bool_type());
  ASSERT_TRUE(convert(if_(both, assign(x, num(1)))));
  EXPECT_EQ(text(), "        IF a THEN GOTO 1\n"
                    "        GOTO 5\n"
                    "     1: SKIP\n"
                    "        IF b THEN GOTO 2\n"
                    "        GOTO 5\n"
                    "     2: SKIP\n"
                    "        IF c THEN GOTO 3\n"
                    "        GOTO 5\n"
                    "     3: SKIP\n"
                    "        GOTO 4\n"
                    "     4: SKIP\n"
                    "          x = 1;\n"
                    "     5: SKIP\n");

  // A disjunction enters at the first operand that holds; its exit jump
  // carries the disjunction's own location.
  exprt either = at(7, binary("or", a, b, bool_type()));
  ASSERT_TRUE(convert(if_(either, assign(x, num(1)), 6)));
  EXPECT_EQ(text(true), "        // 0 file t.c line 6\n"
                        "        IF a THEN GOTO 3\n"
                        "        // 1 file t.c line 6\n"
                        "        GOTO 1\n"
                        "        // 2 no location\n"
                        "     1: SKIP\n"
                        "        // 3 file t.c line 6\n"
                        "        IF b THEN GOTO 3\n"
                        "        // 4 file t.c line 6\n"
                        "        GOTO 2\n"
                        "        // 5 no location\n"
                        "     2: SKIP\n"
                        "        // 6 file t.c line 7\n"
                        "        GOTO 4\n"
                        "        // 7 no location\n"
                        "     3: SKIP\n"
                        "        // 8 no location\n"
                        "          x = 1;\n"
                        "        // 9 no location\n"
                        "     4: SKIP\n");
}

TEST_F(goto_convert_controlt, loops)
{
  // The back jump returns to the test itself, so the condition is evaluated again before each
  // pass. Starting from x = 0, the body runs three times and the loop ends with x = 3.
  ASSERT_TRUE(convert(while_(lt(x, num(3)), increment(), 4)));
  EXPECT_EQ(text(), "     1: IF x < 3 THEN GOTO 2\n"
                    "        GOTO 3\n"
                    "     2: SKIP\n"
                    "          x = x + 1;\n"
                    "        GOTO 1\n"
                    "     3: SKIP\n");

  // The body comes first and runs at least once: from x = 5 it makes x = 6, then the test fails
  // and control falls out. The last SKIP is the exit; it has no number because no jump leads to it
  // here.
  ASSERT_TRUE(convert(statement("dowhile", {at(6, lt(x, num(3))), increment()}, 5)));
  EXPECT_EQ(text(), "     1:   x = x + 1;\n"
                    "        IF x < 3 THEN GOTO 1\n"
                    "        SKIP\n");
  // The back jump is located at the condition.
  EXPECT_EQ(std::next(program.instructions.begin())->location, line(6));

  exprt i = local("i");
  // The continue has to land on the step at 2. If it went to the test at 1, i would not advance
  // and the loop would not end while c stays true.
  codet body = block({if_(c, statement("continue")), increment()});
  ASSERT_TRUE(convert(statement("for",
                                {assign(i, num(0)), at(8, lt(i, num(3))),
                                 assign(i, plus(i, num(1))), body},
                                7)));
  // Unlike while, a for loop tests the negated condition and jumps out when it holds, so the body
  // follows directly without an entry SKIP.
  EXPECT_EQ(text(), "          i = 0;\n"
                    "     1: IF !(i < 3) THEN GOTO 3\n"
                    "        IF c THEN GOTO 2\n"
                    "          x = x + 1;\n"
                    "     2:   i = i + 1;\n"
                    "        GOTO 1\n"
                    "     3: SKIP\n");
  // The instruction after the initialisation is the exit test, located at the condition; the one
  // before the final SKIP is the back jump, located at the for statement.
  EXPECT_EQ(std::next(program.instructions.begin())->location, line(8));
  EXPECT_EQ(std::prev(program.instructions.end(), 2)->location, line(7));

  // Without condition, initialisation and step: the exit test never jumps.
  exprt always;
  always.make_true();
  ASSERT_TRUE(convert(statement("for", {nil(), always, nil(), statement("break")})));
  // The missing initialisation leaves no instruction, while the missing step leaves a SKIP before
  // the back jump. The GOTO 2 in between is the break. The exit test is kept although its guard is
  // the constant FALSE.
  EXPECT_EQ(text(), "     1: IF FALSE THEN GOTO 2\n"
                    "        GOTO 2\n"
                    "        SKIP\n"
                    "        GOTO 1\n"
                    "     2: SKIP\n");
}

TEST_F(goto_convert_controlt, break_and_continue_refer_to_the_innermost_loop)
{
  // Both loops contain a break, so the targets show which loop each belongs to: the inner one
  // leaves for 5, the outer one for 7. The outer break and continue come after the inner loop, so
  // they resolve correctly only if the outer targets are put back once that loop is converted.
  // Target 6 is the outer back jump itself.
  codet inner = while_(b, block({if_(c, statement("break")), increment()}));
  codet outer = while_(a, block({inner, if_(c, statement("continue")), statement("break")}));

  ASSERT_TRUE(convert(outer));
  EXPECT_EQ(text(), "     1: IF a THEN GOTO 2\n"
                    "        GOTO 7\n"
                    "     2: SKIP\n"
                    "     3: IF b THEN GOTO 4\n"
                    "        GOTO 5\n"
                    "     4: SKIP\n"
                    "        IF c THEN GOTO 5\n"
                    "          x = x + 1;\n"
                    "        GOTO 3\n"
                    "     5: SKIP\n"
                    "        IF c THEN GOTO 6\n"
                    "        GOTO 7\n"
                    "     6: GOTO 1\n"
                    "     7: SKIP\n");
}

TEST_F(goto_convert_controlt, switch_tests_the_cases_then_jumps_to_default)
{
  // Two values on one case make a single test joined by ||. The break becomes GOTO 3 and keeps the
  // first case from running on into the default; for x = 7 the test fails and GOTO 2 leads to x =
  // 6.
  codet body = block({case_({at(11, num(1)), num(2)}, at(2, assign(x, num(5)))), statement("break"),
                      default_(at(3, assign(x, num(6))))});
  ASSERT_TRUE(convert(statement("switch", {x, body}, 1)));
  EXPECT_EQ(text(), "        IF x == 1 || x == 2 THEN GOTO 1\n"
                    "        GOTO 2\n"
                    "     1:   x = 5;\n"
                    "        GOTO 3\n"
                    "     2:   x = 6;\n"
                    "     3: SKIP\n");
  // A case test is located at its first value, the default jump at its
  // target.
  EXPECT_EQ(program.instructions.front().location, line(11));
  EXPECT_EQ(std::next(program.instructions.begin())->location, line(3));

  // Without default, no match leaves the switch.
  codet one_case = block({case_({at(4, num(1))}, assign(x, num(5)))});
  // The jump after the tests is still there without a default; it leads to the SKIP at the end, so
  // for x = 2 nothing is assigned.
  ASSERT_TRUE(convert(statement("switch", {x, one_case})));
  EXPECT_EQ(text(), "        IF x == 1 THEN GOTO 1\n"
                    "        GOTO 2\n"
                    "     1:   x = 5;\n"
                    "     2: SKIP\n");
  EXPECT_EQ(program.instructions.front().location, line(4));
}

// The tests come in the order of the cases in the body, not of their
// values or of where their instructions happen to lie in memory; case
// labels on one statement share a test.
TEST_F(goto_convert_controlt, switch_tests_follow_the_source_order_of_the_cases)
{
  codet cases = block({});
  // Kept apart because all the tests are printed before the first case body.
  std::string expected_tests, expected_body;
  for(int i = 0; i < 30; i++)
  {
    // 17 and 30 share no factor, so the values are 0 to 29 without a repeat but out of order: 0,
    // 17, 4, 21 and so on. Sorting by value would therefore change the text.
    const int value = (i * 17) % 30;
    // Targets count from 1, so the case at index i has target i + 1.
    const std::string n = std::to_string(i + 1);
    if(i == 10)
    {
      // The inner label's value is printed first: at i = 10 the value is 170 % 30 = 20, which
      // gives x == 20 || x == 100 with target 11. The extra value 100 lies outside 0 to 29 and
      // can't clash with another case.
      cases.operands().push_back(case_({num(100)}, case_({num(value)}, assign(x, num(i)))));
      expected_tests += "        IF x == " + std::to_string(value) + " || x == 100 THEN GOTO " + n + "\n";
    }
    else
    {
      cases.operands().push_back(case_({num(value)}, assign(x, num(i))));
      expected_tests += "        IF x == " + std::to_string(value) + " THEN GOTO " + n + "\n";
    }
    // Target numbers are right-aligned, so two digits take one space less. The cases have no
    // break, so their assignments follow one another without a jump.
    expected_body += (n.size() == 1 ? "     " : "    ") + n + ":   x = " + std::to_string(i) + ";\n";
  }
  ASSERT_TRUE(convert(statement("switch", {x, cases})));
  // The thirty case bodies use targets 1 to 30, which leaves 31 for the end of the switch, where
  // the jump for no match goes.
  EXPECT_EQ(text(), expected_tests + "        GOTO 31\n" + expected_body + "    31: SKIP\n");
}

TEST_F(goto_convert_controlt, continue_in_a_switch_continues_the_loop_and_targets_come_back)
{
  // A switch sets its own break target but leaves the loop's continue target in force. So the
  // continue goes to 5, the loop's back jump, and the break inside the switch to 4, while the
  // break after the switch leaves the loop for 6.
  codet inner_switch = statement("switch", {x, block({case_({num(1)}, statement("continue")),
                                                      statement("break")})});
  ASSERT_TRUE(convert(while_(a, block({inner_switch, statement("break")}))));
  EXPECT_EQ(text(), "     1: IF a THEN GOTO 2\n"
                    "        GOTO 6\n"
                    "     2: SKIP\n"
                    "        IF x == 1 THEN GOTO 3\n"
                    "        GOTO 4\n"
                    "     3: GOTO 5\n"
                    "        GOTO 4\n"
                    "     4: SKIP\n"
                    "        GOTO 6\n"
                    "     5: GOTO 1\n"
                    "     6: SKIP\n");

  // After a loop, break is an error again; the default of an outer switch
  // is not lost in an inner one.
  goto_convertt converter(context, options, handler);
  // The converter is created here so that its targets can be read after the conversion. A flag
  // still set would let a later stray break or continue jump into the finished loop instead of
  // being reported.
  converter.goto_convert(while_(a, statement("skip")), program);
  EXPECT_FALSE(converter.targets.break_set);
  EXPECT_FALSE(converter.targets.continue_set);
  EXPECT_FALSE(converter.targets.default_set);
  EXPECT_TRUE(converter.targets.cases.empty());
}

TEST_F(goto_convert_controlt, constrained_blocks_and_abort_conditions)
{
  exprt y = local("y");
  ASSERT_TRUE(convert(statement("bp_enforce", {c, block({assign(x, num(1)), assign(y, x)})}, 2)));
  // One assumption for the constraint, then one instruction for each of the two assignments in the
  // block.
  ASSERT_EQ(program.instructions.size(), 3u);
  auto it = program.instructions.begin();
  EXPECT_TRUE(it->is_assume());
  EXPECT_EQ(it->guard, c);
  EXPECT_EQ(it->location, line(2));
  exprt next_c = c;
  // The assumption keeps the plain symbol; the constraint attached to each assignment is the same
  // symbol with its id changed, so the expected expression is made from a copy of c.
  next_c.id("next_symbol");
  for(++it; it != program.instructions.end(); ++it)
  {
    EXPECT_TRUE(it->is_other());
    // Stops the test on a mismatch, since the lines below read both operands.
    ASSERT_EQ(it->code.get_statement(), "bp_constrain");
    ASSERT_EQ(it->code.operands().size(), 2u);
    EXPECT_EQ(it->code.op0().get("statement"), "assign");
    EXPECT_EQ(it->code.op1(), next_c);
  }

  // Nested constraints are conjoined.
  ASSERT_TRUE(convert(statement("bp_enforce", {a, statement("bp_enforce", {c, assign(x, num(1))})})));
  exprt next_a = a;
  next_a.id("next_symbol");
  // Expressions are compared by structure, so the order counts: the inner constraint comes first,
  // then the outer one.
  EXPECT_EQ(program.instructions.back().code.op1(), gen_and(next_c, next_a));

  // The constraint true leaves the statements alone.
  exprt always;
  always.make_true();
  ASSERT_TRUE(convert(statement("bp_enforce", {always, assign(x, num(1))})));
  // The assumption is still emitted for a true constraint; only the wrapping of the assignment is
  // dropped.
  EXPECT_EQ(text(), "        ASSUME TRUE\n"
                    "          x = 1;\n");

  // The condition is negated, so the assertion fails exactly when c holds at this point.
  ASSERT_TRUE(convert(statement("bp_abortif", {c}, 3)));
  EXPECT_EQ(text(), "        ASSERT !c\n");
  EXPECT_EQ(program.instructions.front().location, line(3));
}

TEST_F(goto_convert_controlt, malformed_statements_are_reported_at_their_location)
{
  // Each statement has a line of its own, so a report located elsewhere shows up as a wrong number
  // after the @. Messages are compared letter for letter, so rewording one in the converter means
  // changing it here too.
  const std::vector<std::pair<codet, std::string>> cases = {
    {statement("ifthenelse", {c}, 1), "ifthenelse takes two or three operands @ 1"},
    {statement("while", {c}, 2), "while takes two operands @ 2"},
    {statement("dowhile", {c, skip(), skip()}, 3), "dowhile takes two operands @ 3"},
    {statement("for", {c, c, c}, 4), "for takes four operands @ 4"},
    {statement("switch", {x}, 5), "switch takes at least two operands @ 5"},
    {statement("break", {}, 6), "break without target @ 6"},
    {statement("continue", {}, 7), "continue without target @ 7"},
    {statement("bp_abortif", {}, 8), "bp_abortif expects one argument @ 8"},
    // Reported at once; nothing more is added to it.
    {statement("bp_enforce", {c}, 9), "bp_enfroce expects two arguments @ 9"},
    // A switch is no loop.
    {statement("switch", {x, statement("continue", {}, 10)}), "continue without target @ 10"},
  };

  for(const auto &[code, expected] : cases)
  {
    // Cleared for each case so that an earlier report can't be taken for this one.
    handler.messages.clear();
    EXPECT_FALSE(convert(code));
    EXPECT_EQ(error(), expected);
  }
}
}
