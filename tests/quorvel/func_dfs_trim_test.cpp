// The copying engine (depth-first order, end points, user assertions,
// re-pointed jumps, written variables), the ends of the pieces, moved
// declarations, and assertions that are not the target.
#include "func_dfs_test_util.h"

#include <util/arith_tools.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

namespace
{
using namespace quorvel_test;

// Variables and constants below share this one type, so the assignments built from them have the
// same type on both sides.
typet int_type()
{
  typet t("signedbv");
  t.set("width", 32);
  return t;
}

exprt var(const char *name)
{
  return symbol_exprt(name, int_type());
}

// Typed bool rather than int, so that it can stand directly as a guard or as the left side of a
// coin.
exprt cond(const char *name)
{
  return symbol_exprt(name, typet("bool"));
}

exprt constant(long value)
{
  return from_integer(mp_integer(value), int_type());
}

// A hand-made source program with labelled jumps, and the instrumenter to
// copy it with.
struct fixturet
{
  // Members are constructed in the order they are declared, and the constructor hands these first
  // four to the instrumenter, so they must stay above it.
  cmdlinet cmdline;
  contextt context;
  collecting_handlert handler;
  goto_functionst functions;
  func_dfs_instrumentert instrumenter;
  scripted_value_setst value_sets;
  // Starts and map keys in the tests are positions in this program, so it has to outlive each copy
  // made from it.
  goto_programt source;
  std::map<std::string, goto_programt::targett> labels;
  // Jumps still without a target, each with the label it waits for; end() resolves them.
  std::vector<std::pair<goto_programt::targett, std::string>> jumps;
  std::list<goto_programt> copies; // kept, so that from_to maps stay valid

  explicit fixturet(const std::vector<std::string> &options = {})
    : cmdline(command_line(options)), instrumenter(cmdline, context, handler, functions)
  {
  }

  goto_programt::targett assign(const char *lhs, long value)
  {
    auto it = source.add_instruction(ASSIGN);
    it->code = code_assignt(var(lhs), constant(value));
    return it;
  }

  // The probability is fixed at 1/2, the single operand of the side effect, which is why the
  // expected texts show prob_coin(1/2).
  goto_programt::targett coin(const char *lhs)
  {
    exprt rhs("sideeffect", typet("bool"));
    rhs.set("statement", "prob_coin");
    rhs.copy_to_operands(from_rational(rationalt(1, 2)));
    auto it = source.add_instruction(ASSIGN);
    it->code = code_assignt(cond(lhs), rhs);
    return it;
  }

  // The label may be defined later in the program, so the jump is only noted here and has no
  // target until end() runs. A guard of true_exprt() makes it unconditional.
  goto_programt::targett jump(const std::string &label, const exprt &guard)
  {
    auto it = source.add_instruction(GOTO);
    it->guard = guard;
    jumps.emplace_back(it, label);
    return it;
  }

  // A label is a SKIP instruction of its own, so it takes up a position in the source and shows up
  // as a SKIP line in the expected copies.
  goto_programt::targett label(const std::string &name)
  {
    auto it = source.add_instruction(SKIP);
    labels[name] = it;
    return it;
  }

  // The "user-provided" mark is the only difference between the two kinds: with it the copy keeps
  // the assertion and lists it, without it the copy holds a SKIP. The file name lets a test see
  // that the location survives that change.
  goto_programt::targett assertion(const exprt &guard, bool user)
  {
    auto it = source.add_instruction(ASSERT);
    it->guard = guard;
    it->location = locationt();
    it->location.set_file("a.c");
    if(user)
      it->location.set("user-provided", "1");
    return it;
  }

  // Must be called once, after the last label and before any copy. A second call would add another
  // END_FUNCTION and give each jump a second target. A jump to a label that was never defined
  // makes labels.at throw.
  void end()
  {
    source.add_instruction(END_FUNCTION);
    for(auto &j : jumps)
      j.first->targets.push_back(labels.at(j.second));
  }

  // Copies the source from start up to its end points and returns the copy as text, followed by
  // the three lists of end targets as positions in that copy. The last three parameters are filled
  // for the caller, who can check them as well as the text.
  std::string copy(goto_programt::targett start, std::list<exprt> &written,
                   func_dfs_instrumentert::end_targetst &end_targets,
                   func_dfs_instrumentert::from_to_mapt &from_to_map)
  {
    std::list<goto_programt::targett> end_points;
    instrumenter.get_end_points(source, end_points);
    // Each copy gets its own list element, and adding one does not move the earlier ones, so
    // positions returned by an earlier call stay valid.
    goto_programt &copied = copies.emplace_back();
    instrumenter.copy_function_body(source, start, end_points, copied, from_to_map, value_sets,
                                    written, end_targets);
    // The positions the lists hold are positions of the copy.
    std::map<const void *, std::size_t> index;
    // Instructions carry no number of their own, so each is numbered by its address in the order
    // of the printed text.
    std::size_t n = 0;
    for(const auto &i : copied.instructions)
      index[&i] = n++;
    // Positions 2 and 5 would give "2,5", and an empty list gives nothing, which leaves a trailing
    // space after its name in the expected texts. index.at throws for a position outside the copy,
    // so a list that still points into the source fails the test.
    auto list_text = [&](const std::list<goto_programt::targett> &l) {
      std::string t;
      for(const auto &p : l)
        t += (t.empty() ? "" : ",") + std::to_string(index.at(&*p));
      return t;
    };
    return text(copied) + "end_functions " + list_text(end_targets.end_functions) +
           "\nend_points " + list_text(end_targets.end_points) + "\nuser_assertions " +
           list_text(end_targets.user_assertions) + "\n";
  }

  // For tests that compare only the text; the written variables and the map are dropped.
  std::string copy(goto_programt::targett start)
  {
    std::list<exprt> written;
    func_dfs_instrumentert::end_targetst end_targets;
    func_dfs_instrumentert::from_to_mapt from_to_map;
    return copy(start, written, end_targets, from_to_map);
  }
};

// The choice is copied as the last instruction of its piece and listed as an end point. The second
// copy starts just behind it: there the source's END_FUNCTION becomes the SKIP at 1, listed under
// end_functions, and the copy gets an END_FUNCTION of its own at 2.
TEST(copy_function_body, straight_line_stops_at_the_choice)
{
  // a; b; choice; c
  fixturet f;
  auto a = f.assign("a", 1);
  f.assign("b", 2);
  auto choice = f.coin("x");
  auto c = f.assign("c", 3);
  f.end();

  std::list<exprt> written;
  func_dfs_instrumentert::end_targetst end_targets;
  func_dfs_instrumentert::from_to_mapt from_to_map;
  EXPECT_EQ(f.copy(a, written, end_targets, from_to_map), "0 a := 1\n"
                                                          "1 b := 2\n"
                                                          "2 x := prob_coin(1/2)\n"
                                                          "3 END_FUNCTION\n"
                                                          "end_functions \n"
                                                          "end_points 2\n"
                                                          "user_assertions \n");
  // The entries are a, b and the choice. The copy has a fourth instruction, its closing
  // END_FUNCTION, which stands for no source instruction and has no entry.
  EXPECT_EQ(from_to_map.size(), 3u);
  EXPECT_EQ(from_to_map.count(c), 0u);
  EXPECT_EQ(from_to_map.at(choice)->location, choice->location);
  // The choice itself is an end point and writes nothing here.
  std::vector<std::string> names;
  for(const auto &e : written)
    names.push_back(text(e));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

  // c is only in the continuation after the choice.
  EXPECT_EQ(f.copy(std::next(choice)), "0 c := 3\n"
                                       "1 SKIP\n"
                                       "2 END_FUNCTION\n"
                                       "end_functions 1\n"
                                       "end_points \n"
                                       "user_assertions \n");
}

// When the jump is met, L has already been copied to position 0, so the jump is pointed there and
// the loop body is not copied a second time.
TEST(copy_function_body, loop_keeps_its_back_edge)
{
  // L: a; if g goto L; b
  fixturet f;
  auto l = f.label("L");
  f.assign("a", 1);
  f.jump("L", cond("g"));
  f.assign("b", 2);
  f.end();
  EXPECT_EQ(f.copy(l), "0 SKIP\n"
                       "1 a := 1\n"
                       "2 IF g GOTO 0\n"
                       "3 b := 2\n"
                       "4 SKIP\n"
                       "5 END_FUNCTION\n"
                       "end_functions 4\n"
                       "end_points \n"
                       "user_assertions \n");
}

// The fall-through path is followed to its end first: x, the jump, then E and z at 3 to 5. Only
// then is T copied, at 6, and the first jump pointed to it. After y the source would fall through
// into E, which already exists at 3, so the copy needs the extra GOTO 3 at 8.
TEST(copy_function_body, depth_first_order_of_branches)
{
  // if g goto T; x; goto E; T: y; E: z
  fixturet f;
  auto first = f.jump("T", cond("g"));
  f.assign("x", 1);
  // Being unconditional, this jump has no fall-through, so T is reached only through the first
  // jump.
  f.jump("E", true_exprt());
  f.label("T");
  f.assign("y", 2);
  f.label("E");
  f.assign("z", 3);
  f.end();
  EXPECT_EQ(f.copy(first), "0 IF g GOTO 6\n"
                           "1 x := 1\n"
                           "2 GOTO 3\n"
                           "3 SKIP\n"
                           "4 z := 3\n"
                           "5 SKIP\n"
                           "6 SKIP\n"
                           "7 y := 2\n"
                           "8 GOTO 3\n"
                           "9 END_FUNCTION\n"
                           "end_functions 5\n"
                           "end_points \n"
                           "user_assertions \n");
}

// The fall-through path copies M to 2, so the conditional jump is pointed there. When M's turn in
// the worklist comes, all that is added is the GOTO 2 at 5, to which no jump of the copy leads.
TEST(copy_function_body, a_waiting_target_reached_on_the_way_is_copied_once)
{
  // if g goto M; a; M: b   (M waits in the worklist while the fall-through
  // path copies it)
  fixturet f;
  auto first = f.jump("M", cond("g"));
  f.assign("a", 1);
  f.label("M");
  f.assign("b", 2);
  f.end();
  EXPECT_EQ(f.copy(first), "0 IF g GOTO 2\n"
                           "1 a := 1\n"
                           "2 SKIP\n"
                           "3 b := 2\n"
                           "4 SKIP\n"
                           "5 GOTO 2\n"
                           "6 END_FUNCTION\n"
                           "end_functions 4\n"
                           "end_points \n"
                           "user_assertions \n");
}

TEST(copy_function_body, assertions_and_written_variables)
{
  fixturet f;
  typet pointer("pointer");
  pointer.subtype() = int_type();
  exprt deref("dereference", int_type());
  deref.copy_to_operands(symbol_exprt("p", pointer));
  // The value sets say that p may point to a or b, so the store through p counts as a write to
  // both.
  f.value_sets.table["p"] = {scripted_value_setst::descriptor(var("a")),
                             scripted_value_setst::descriptor(var("b"))};

  auto first = f.assertion(cond("u"), true);
  auto plain = f.assertion(cond("v"), false);
  auto store = f.source.add_instruction(ASSIGN);
  store->code = code_assignt(deref, constant(1));
  f.assign("c", 2);
  f.end();

  std::list<exprt> written;
  func_dfs_instrumentert::end_targetst end_targets;
  func_dfs_instrumentert::from_to_mapt from_to_map;
  EXPECT_EQ(f.copy(first, written, end_targets, from_to_map),
            "0 ASSERT u\n"
            "1 SKIP\n" // not the target: no longer an assertion
            "2 *p := 1\n"
            "3 c := 2\n"
            "4 SKIP\n"
            "5 END_FUNCTION\n"
            "end_functions 4\n"
            "end_points \n"
            "user_assertions 0\n");
  // The assertion that became a SKIP still has its map entry, and its copy keeps the source
  // location.
  EXPECT_EQ(from_to_map.at(plain)->location.get_file(), "a.c");
  std::vector<std::string> names;
  for(const auto &e : written)
    names.push_back(text(e));
  // The store through p is listed as the two objects it may reach, not as the dereference itself.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

  // A write that cannot be saved and restored stops the copy.
  f.value_sets.table["p"] = {exprt("unknown", int_type())};
  EXPECT_THROW(f.copy(first), instrumentation_errort);
}

// A program with user assertions and no choices: each assertion jumps to
// the target call on its negated condition, the end blocks.
void assertions_only(program_buildert &b)
{
  b.begin_function("main");
  typet i = program_buildert::int_type();
  auto n = b.local("main", "n", i);
  // Gives two lines in the result below: the declaration at 2 and, as it has no value, a
  // nondeterministic assignment at 3. The program's own one follows at 4.
  b.decl(n);
  b.nondet(n);
  b.user_assert(program_buildert::relation("<", n, b.integer(3, i)));
  b.plain_assert(program_buildert::relation("<", n, b.integer(5, i)));
  b.user_assert(program_buildert::negation(program_buildert::relation("=", n, b.integer(1, i))));
  b.end_function();
}

// With n = 3 the jump at 5 is taken and reaches the target call; with n = 1 the one at 7 is. With
// n = 2 both assertions hold and the run stops at ASSUME false. The GOTO at 9 leads around the
// target call, so only a failed user assertion gets there. The plain assertion n < 5 is just the
// SKIP at 6.
TEST(func_dfs_end_points, assertions_without_choices)
{
  loadedt b(assertions_only);
  instrumentedt r;
  instrument(b, rationalt(1, 2), r);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(body_text(b, "main"), "0 mass := 0\n"
                                  "1 probability := 1\n"
                                  "2 OTHER decl n\n"
                                  "3 n := nondet()\n"
                                  "4 n := nondet()\n"
                                  "5 IF !(n < 3) GOTO 10\n"
                                  "6 SKIP\n"
                                  "7 IF (n = 1) GOTO 10\n"
                                  "8 ASSUME false\n"
                                  "9 GOTO 11\n"
                                  "10 CALL target\n"
                                  "11 RETURN\n"
                                  "12 END_FUNCTION\n");

  // No other assertion is left but the bound assertion.
  std::size_t assertions = 0;
  // The text of main above holds no ASSERT, so the one counted here lies in another function.
  for(const auto &f : b.functions.function_map)
    for(const auto &i : f.second.body.instructions)
      assertions += i.is_assert();
  EXPECT_EQ(assertions, 1u);

  // Without a choice there is no continuation to split off, so no function with the generated
  // prefix may appear.
  for(const auto &f : b.functions.function_map)
    EXPECT_EQ(f.first.as_string().find("__quorvel::prob"), std::string::npos);
}

// Nothing to reach: no target call, still the RETURN before the end.
void no_assertion(program_buildert &b)
{
  b.begin_function("main");
  typet i = program_buildert::int_type();
  auto n = b.local("main", "n", i);
  b.decl(n);
  b.label("dead"); // unreachable code is dropped below
  b.jump("end", program_buildert::true_expr());
  b.assign(n, b.integer(1, i));
  b.label("end");
  b.end_function();
}

TEST(func_dfs_end_points, no_assertion_no_target_call)
{
  loadedt b(no_assertion);
  instrumentedt r;
  instrument(b, rationalt(1, 2), r);
  ASSERT_FALSE(r.failed);
  const std::string main = body_text(b, "main");
  EXPECT_EQ(main.find("CALL target"), std::string::npos);
  // The assignment stands behind an unconditional jump over it, and the copy follows only paths
  // that can be reached.
  EXPECT_EQ(main.find("n := 1"), std::string::npos);
  EXPECT_NE(main.find("RETURN\n"), std::string::npos);
  EXPECT_NE(main.find("ASSUME false\n"), std::string::npos);
}

// Each declaration moves to the front as an OTHER instruction, and its old place becomes an
// assignment: of the given value for x, of a nondeterministic one for a. A declaration whose code
// is nil stays as it is.
TEST(move_decls, declarations_move_to_the_start)
{
  fixturet f;
  auto &main = f.functions.function_map["main"];
  main.body_available = true;
  auto first = main.body.add_instruction(SKIP);
  auto with_value = main.body.add_instruction(DECL);
  with_value->code = code_declt(var("x"));
  // The second operand of a declaration is its initial value; the declaration of a below has none.
  with_value->code.copy_to_operands(constant(5));
  with_value->location = locationt();
  with_value->location.set_line(3);
  auto without = main.body.add_instruction(DECL);
  without->code = code_declt(var("a"));
  auto nil = main.body.add_instruction(DECL);
  nil->code.make_nil();
  main.body.add_instruction(END_FUNCTION);
  // A function without a body is left alone.
  auto &other = f.functions.function_map["other"];
  auto kept = other.body.add_instruction(DECL);
  kept->code = code_declt(var("y"));

  EXPECT_FALSE(f.instrumenter.move_decls());
  // The set order of the declared expressions, descending from the start.
  const bool a_first = var("a") < var("x");
  const std::string decls = a_first ? "0 OTHER decl x\n1 OTHER decl a\n"
                                    : "0 OTHER decl a\n1 OTHER decl x\n";
  EXPECT_EQ(text(main.body), decls + "2 SKIP\n"
                                     "3 x := 5\n"
                                     "4 a := nondet()\n"
                                     "5 DECL nil\n"
                                     "6 END_FUNCTION\n");
  EXPECT_EQ(std::prev(first)->location, f.instrumenter.instrumenter_location);
  EXPECT_EQ(with_value->location.get_line(), "3");
  EXPECT_TRUE(with_value->guard.is_true());
  // The nondeterministic value must have the type of the declared variable.
  EXPECT_EQ(without->code.op1().type(), int_type());
  EXPECT_TRUE(kept->is_decl());
}

// A declaration without even a variable is reported by a true result and a message naming the
// function, not by an exception.
TEST(move_decls, malformed_declaration_fails_cleanly)
{
  fixturet f;
  auto &main = f.functions.function_map["main"];
  main.body_available = true;
  auto decl = main.body.add_instruction(DECL);
  decl->code = codet("decl");
  EXPECT_TRUE(f.instrumenter.move_decls());
  EXPECT_TRUE(f.handler.has(1, "malformed declaration with 0 operands in function 'main'"));
}
}
