// The "pr" instrumenter: the shape of the rewritten program and of its
// target function, the failures, and the semantics: the exact checker
// finds the largest probability of a single run that violates a user
// assertion.
#include "instrumenter_run_test_util.h"

#include <examples/program_builder.h>
#include <fendra/checker.h>
#include <language/mode.h>
#include <quorvel/pr_instrumenter.h>
#include <util/irep_language.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
using namespace quorvel_test;
using B = program_buildert;

// The builder is changed in place, so the tests read the rewritten functions and the new symbols
// back from the same b afterwards. The bound ends up as the constant in the target's assertion.
runt instrument(program_buildert &b, const rationalt &bound)
{
  return run<pr_instrumentert>(b, bound, {"--instrumenter", "pr"});
}

// Gives the instruction listing the tests compare literally; its numbers are positions within this
// one body, and the GOTO operands refer to them.
std::string body(program_buildert &b, const std::string &function)
{
  return text(b.functions.function_map[function].body);
}

// This and failed() each look for their own verdict line, so a report with neither verdict
// satisfies neither helper. That is why a test expecting a violation asks for failed() instead of
// negating this one.
bool successful(const std::string &report)
{
  return report.find("VERIFICATION SUCCESSFUL") != std::string::npos;
}

bool failed(const std::string &report)
{
  return report.find("VERIFICATION FAILED") != std::string::npos;
}

// The constant is put together by hand from its id, type and value. An assertion over it can never
// hold, so it cannot be discharged as trivially true.
exprt false_constant()
{
  exprt f("constant", B::bool_type());
  f.set("value", "false");
  return f;
}

// The outcome can only be 1, 2 or 3: x = uniform(1,3); assert(x != 0 && x != 4).
void uniform_in_range(program_buildert &b)
{
  b.begin_function("main");
  typet i = B::int_type();
  auto x = b.local("main", "x", i);
  b.decl(x);
  b.uniform(x, 1, 3);
  b.user_assert(B::relation("and", B::relation("notequal", x, b.integer(0, i)),
                            B::relation("notequal", x, b.integer(4, i))));
  b.end_function();
}
}

TEST(pr_instrumenter, shape_of_one_coin)
{
  program_buildert b;
  example_programs()[0].build(b); // x = coin(1/3); assert(!x);
  runt r = instrument(b, rationalt(1, 3));
  ASSERT_FALSE(r.failed);

  // When x is true, control falls through 3, multiplies by 1/3 and jumps over the other factor;
  // when x is false it lands on 6 and multiplies by 2/3. Both paths meet at 7. The assertion !x
  // turns into a jump taken when it holds, so only the violating path, with probability 1 * 1/3,
  // reaches the call.
  EXPECT_EQ(body(b, "main"), "0 probability := 1\n"
                             "1 DECL x\n"
                             "2 x := nondet()\n"
                             "3 IF !x GOTO 6\n"
                             "4 probability := (probability * 1/3)\n"
                             "5 GOTO 7\n"
                             "6 probability := (probability * 2/3)\n"
                             "7 LOCATION\n"
                             "8 IF !x GOTO 10\n"
                             "9 CALL target\n"
                             "10 END_FUNCTION\n");
  // The comparison is not strict: the violating run arrives with exactly 1/3 and still satisfies a
  // bound of 1/3.
  EXPECT_EQ(body(b, "__quorvel::target"), "0 ASSERT (probability <= 1/3)\n"
                                          "1 RETURN\n"
                                          "2 END_FUNCTION\n");

  // The choice's right side is a nondeterministic choice of its type; the
  // assertion became a jump that keeps its location.
  auto it = std::next(b.functions.function_map["main"].body.instructions.begin(), 2);
  EXPECT_EQ(it->code.op1().id(), "sideeffect");
  EXPECT_EQ(it->code.op1().type(), B::bool_type());
  EXPECT_EQ(it->location.get("file"), "example.c");
  // Six steps on from instruction 2 is instruction 8, the jump made from the assertion. The
  // instruction after it is the inserted call, which carries the instrumenter's own file name but
  // still belongs to "main".
  std::advance(it, 6);
  EXPECT_TRUE(it->location.get_bool("user-provided"));
  EXPECT_EQ(std::next(it)->location.get("file"), "<quorvel-instrumenter>");
  EXPECT_EQ(it->function, "main");

  const namespacet ns(b.context);
  const symbolt &target = ns.lookup("__quorvel::target");
  EXPECT_EQ(target.base_name, "target");
  EXPECT_EQ(target.type.find("return_type").id(), "empty");
  // All three symbols are expected in the context, although the bodies above mention only the
  // probability.
  for(const auto &name : {"__quorvel::probability", "__quorvel::mass", "__quorvel::i"})
    EXPECT_EQ(b.context.symbols.count(name), 1u) << name;

  // Printed, and renumbered across the program.
  EXPECT_NE(r.printed.find("\nmain:\n"), std::string::npos);
  EXPECT_NE(r.printed.find("\n__quorvel::target:\n"), std::string::npos);
  // Location numbers must run on without a gap from one function to the next, in the map's
  // iteration order, unlike the positions in the listings, which restart at 0 for each body.
  unsigned expected = 0;
  for(const auto &entry : b.functions.function_map)
    for(const auto &i : entry.second.body.instructions)
      EXPECT_EQ(i.location_number, expected++);
}

TEST(pr_instrumenter, a_uniform_choice_stays_in_its_range)
{
  program_buildert b;
  uniform_in_range(b);
  // With a bound of 0, a single run reaching the target would break it, since 1/3 > 0. Success
  // below therefore shows that the target is unreachable.
  ASSERT_FALSE(instrument(b, rationalt(0)).failed);
  // The ASSUME has to follow the nondeterministic assignment, as that alone could give x any int,
  // including 0 or 4, which violate the assertion. One factor is enough for all outcomes: 1 / (3 -
  // 1 + 1) = 1/3.
  EXPECT_EQ(body(b, "main"), "0 probability := 1\n"
                             "1 DECL x\n"
                             "2 x := nondet()\n"
                             "3 ASSUME ((1 <= x) and (x <= 3))\n"
                             "4 probability := (probability * 1/3)\n"
                             "5 IF ((x notequal 0) and (x notequal 4)) GOTO 7\n"
                             "6 CALL target\n"
                             "7 END_FUNCTION\n");

  // No outcome outside 1..3 reaches the target: nothing fails.
  const std::string report = check(b);
  EXPECT_TRUE(successful(report)) << report;
}

TEST(pr_instrumenter, every_function_is_rewritten_in_place)
{
  program_buildert b;
  b.begin_function("flip");
  auto x = b.local("flip", "x", B::bool_type());
  b.coin(x, rationalt(1, 2));
  // The two assertions contradict each other, so whichever way the coin falls exactly one of them
  // is violated.
  b.user_assert(x);
  b.user_assert(B::negation(x));
  b.end_function();
  b.begin_function("main");
  b.call("flip");
  b.end_function();

  ASSERT_FALSE(instrument(b, rationalt(1, 2)).failed);
  // Not inlined: the coin and both assertions stay in "flip", each
  // assertion with its own call; only "main" starts the probability.
  EXPECT_EQ(body(b, "flip"), "0 x := nondet()\n"
                             "1 IF !x GOTO 4\n"
                             "2 probability := (probability * 1/2)\n"
                             "3 GOTO 5\n"
                             "4 probability := (probability * 1/2)\n"
                             "5 LOCATION\n"
                             "6 IF x GOTO 8\n"
                             "7 CALL target\n"
                             "8 IF !x GOTO 10\n"
                             "9 CALL target\n"
                             "10 END_FUNCTION\n");
  EXPECT_EQ(body(b, "main"), "0 probability := 1\n"
                             "1 CALL flip\n"
                             "2 END_FUNCTION\n");
  // Inserted instructions must name the function they were put into, not "main" or the target.
  for(const auto &i : b.functions.function_map["flip"].body.instructions)
    EXPECT_EQ(i.function, "flip");

  // One of the two assertions fails on every run, with probability 1/2.
  const std::string report = check(b);
  EXPECT_TRUE(successful(report)) << report;
  // The mass is that of the worst single run, not a sum: the two violating runs have 1/2 each, and
  // adding them would give 1.
  EXPECT_EQ(reported_mass(report), "1/2");
}

TEST(pr_instrumenter, an_implied_assertion_never_calls_the_target)
{
  program_buildert b;
  b.begin_function("main");
  typet i = B::int_type();
  auto n = b.local("main", "n", i);
  auto c = b.local("main", "c", B::bool_type());
  b.decl(n);
  b.decl(c);
  b.assign(n, b.integer(1, i));
  b.coin(c, rationalt(1, 2));
  b.user_assert(B::relation("=", n, b.integer(1, i)));
  b.end_function();

  // The coin leaves the probability at 1/2 on both paths, so under a bound of 0 any call of the
  // target would fail the check.
  ASSERT_FALSE(instrument(b, rationalt(0)).failed);
  // The assertion sits at 10 because the start value, two declarations, the assignment to n and
  // the five-instruction coin with its closing LOCATION take 0 to 9.
  const std::string main_text = body(b, "main");
  // The discharged assertion jumps over the call unconditionally.
  EXPECT_NE(main_text.find("10 GOTO 12\n11 CALL target\n"), std::string::npos) << main_text;
  EXPECT_TRUE(successful(check(b)));
}

// The largest probability of a single run that violates a user assertion.
TEST(pr_instrumenter, maximum_probability_of_a_single_run)
{
  // Keyed by the example's name. Factors multiply along one run, so one pair of dice has 1/6 * 1/6
  // = 1/36, however many other pairs also violate the assertion.
  const std::map<std::string, rationalt> single_run{
    {"coin-third", rationalt(1, 3)},
    {"two-dice", rationalt(1, 36)},           // one pair of dice
    {"two-coins", rationalt(1, 4)},
    {"choice-between-coins", rationalt(1, 2)}, // the fair coin
    {"uniform-ten", rationalt(1, 10)},         // one of 7, 8, 9
    {"coin-loop", rationalt(1, 8)},
    {"guess-after", rationalt(1, 3)},          // one throw, any wrong guess
    {"initialised-declaration", rationalt(1, 4)},
  };

  for(const auto &example : example_programs())
  {
    auto expected = single_run.find(example.name);
    // Stops before the iterator is dereferenced, so an example added without an entry here is
    // reported by name.
    ASSERT_NE(expected, single_run.end()) << "no single-run maximum for " << example.name;
    std::ostringstream text;
    text << expected->second;

    // Each bound needs a freshly built program, because instrumenting rewrites the one it is
    // given.
    program_buildert at_maximum;
    example.build(at_maximum);
    ASSERT_FALSE(instrument(at_maximum, expected->second).failed) << example.name;
    const std::string report = check(at_maximum);
    EXPECT_TRUE(successful(report)) << example.name << "\n" << report;
    EXPECT_EQ(reported_mass(report), text.str()) << example.name;

    program_buildert below;
    example.build(below);
    rationalt lower = expected->second;
    // Half the maximum must be exceeded: for "coin-third" the bound becomes 1/6 and the violating
    // run has 1/3. Success at the maximum shows that no run exceeds it, and the reported mass
    // shows that it is attained.
    lower /= rationalt(2);
    ASSERT_FALSE(instrument(below, lower).failed) << example.name;
    EXPECT_TRUE(failed(check(below))) << example.name;
  }
}

TEST(pr_instrumenter, a_second_bound_keeps_the_names)
{
  program_buildert b;
  example_programs()[0].build(b);
  // The body is copied before the first instrumentation, since afterwards the original choice and
  // assertion are gone. Only the body is copied, so the availability flag is set separately.
  goto_functionst pristine;
  pristine.function_map["main"].body.copy_from(b.functions.function_map["main"].body);
  pristine.function_map["main"].body_available = true;

  ASSERT_FALSE(instrument(b, rationalt(1, 2)).failed);
  const std::size_t symbols = b.context.symbols.size();
  // The swap brings back the original "main" and drops the generated target, while the context
  // keeps the symbols of the first round. The second round has to reuse those, so the symbol count
  // must not grow.
  b.functions.function_map.swap(pristine.function_map);
  ASSERT_FALSE(instrument(b, rationalt(1, 4)).failed);
  EXPECT_EQ(b.context.symbols.size(), symbols);
  EXPECT_EQ(body(b, "__quorvel::target"), "0 ASSERT (probability <= 1/4)\n"
                                          "1 RETURN\n"
                                          "2 END_FUNCTION\n");
  // The violating run has probability 1/3, which met the first bound of 1/2 but exceeds 1/4.
  EXPECT_TRUE(failed(check(b)));
}

// Each case builds a broken program and names a part of the expected message. The flag
// adds_symbols tells whether the probability symbol is in the context after the failure: it is
// when the entry function is the problem, and is not when a choice or a body is malformed.
TEST(pr_instrumenter, failures_are_reported_cleanly)
{
  struct caset
  {
    const char *name;
    // A plain function pointer is enough because the lambdas capture nothing, and it also accepts
    // the named function uniform_of_a_float.
    void (*build)(program_buildert &);
    const char *message;
    bool adds_symbols;
  };
  const std::vector<caset> cases{
    {"no main",
     [](program_buildert &b) {
       b.begin_function("helper");
       auto x = b.local("helper", "x", B::bool_type());
       b.coin(x, rationalt(1, 2));
       b.end_function();
     },
     "failed to find entry function 'main'", true},
    {"main without body",
     [](program_buildert &b) {
       b.begin_function("main");
       b.end_function();
       // The body still holds its END_FUNCTION; the flag alone makes it count as missing.
       b.functions.function_map["main"].body_available = false;
     },
     "failed to find body for entry function 'main'", true},
    {"uniform choice of a floating-point variable",
     uniform_of_a_float,
     "malformed probabilistic choice in function 'main'", false},
    {"coin without its probability",
     [](program_buildert &b) {
       b.begin_function("main");
       auto x = b.local("main", "x", B::bool_type());
       exprt choice("sideeffect", B::bool_type());
       // Only the statement kind is set, so the choice is recognised as a coin but has no
       // probability to multiply by.
       choice.set("statement", "prob_coin");
       b.assign(x, choice);
       b.end_function();
     },
     "malformed probabilistic choice in function 'main'", false},
    {"user assertion at the very end of a function",
     [](program_buildert &b) {
       b.begin_function("main");
       b.end_function();
       // Clearing the body removes END_FUNCTION, so the assertion added next is the last
       // instruction and its jump would have nothing after the call to land on.
       b.body().instructions.clear();
       b.user_assert(false_constant());
     },
     "malformed program: the body of function 'main' does not end with END_FUNCTION", false},
  };

  for(const auto &test : cases)
  {
    program_buildert b;
    test.build(b);
    runt r = instrument(b, rationalt(1, 2));
    EXPECT_TRUE(r.failed) << test.name;
    EXPECT_TRUE(r.handler.has_containing(1, test.message)) << test.name;
    EXPECT_EQ(b.context.symbols.count("__quorvel::probability"), test.adds_symbols ? 1u : 0u)
      << test.name;
    // A failed run must not print a partly rewritten program.
    EXPECT_EQ(r.printed, "") << test.name;
  }

  // Without "main", the other functions are rewritten all the same.
  program_buildert b;
  // Relies on "no main" staying the first entry of the table.
  cases.front().build(b);
  instrument(b, rationalt(1, 2));
  EXPECT_NE(body(b, "helper").find("x := nondet()"), std::string::npos);
}
