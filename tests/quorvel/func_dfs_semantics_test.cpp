// End to end: the instrumented program, explored exactly by the checker,
// holds its bound assertion exactly when the bound is at least the
// program's maximum probability of reaching a failing user assertion, and
// the checker's mass is that maximum.
#include "func_dfs_test_util.h"

#include <fendra/checker.h>
#include <util/arith_tools.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;

// What one call of check() found. The fields successful and failed are read from separate output
// lines and are not each other's negation: both stay false when neither verdict is printed, which
// is why several tests look at both.
struct verdictt
{
  bool instrumented = false;
  bool successful = false;
  bool failed = false;
  std::string mass; // empty when the checker reports none
  std::string report;
};

// Instruments the program in place, runs the checker on the result and picks the verdict out of
// its text. Because the program is rewritten, callers load a fresh one for each bound they try.
verdictt check(loadedt &program, const rationalt &bound, const std::vector<std::string> &options)
{
  verdictt v;
  instrumentedt result;
  instrument(program, bound, result, options);
  v.instrumented = !result.failed;
  // After a refused instrumentation the checker is not run and the other fields keep their
  // defaults, so an empty mass here does not mean that the checker reported none.
  if(result.failed)
    return v;
  std::ostringstream out;
  fendra::check_program(program.context, program.functions, fendra::limitst(), out);
  v.report = out.str();
  std::istringstream lines(v.report);
  for(std::string line; std::getline(lines, line);)
  {
    // Whole lines are compared, so the same words inside a longer message do not count, and |=
    // keeps a match from an earlier line.
    v.successful |= line == "VERIFICATION SUCCESSFUL";
    v.failed |= line == "VERIFICATION FAILED";
    // rfind at position 0 is a prefix test. The prefix has 17 characters, its blank included, so
    // "__quorvel::mass: 1/8" yields "1/8"; with several such lines the last one wins.
    if(line.rfind("__quorvel::mass: ", 0) == 0)
      v.mass = line.substr(17);
  }
  return v;
}

std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// Option sets that must leave verdict and mass unchanged: the default, three options alone, and
// those three together. --no-restore is not among them, because it is refused when a write after
// the choice has to be undone, as the counter test shows.
const std::vector<std::vector<std::string>> &variants()
{
  static const std::vector<std::vector<std::string>> v{
    {}, {"--no-skip"}, {"--use-arrays"}, {"--do-ifs"}, {"--use-arrays", "--no-skip", "--do-ifs"}};
  return v;
}

// Every example at its maximum and just below it, in every variant.
TEST(func_dfs_semantics, examples_reach_their_maximum_exactly)
{
  for(const auto &example : example_programs())
  {
    for(const auto &options : variants())
    {
      std::string name = example.name;
      for(const auto &o : options)
        name += " " + o;
      SCOPED_TRACE(name);

      loadedt at_max(example.build);
      verdictt v = check(at_max, example.maximum, options);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.successful) << v.report;
      EXPECT_FALSE(v.failed) << v.report;
      EXPECT_EQ(v.mass, text_of(example.maximum)) << v.report;

      // The bound changes the assertion but not the summing, so the mass must still be the full
      // maximum. For a maximum of 1/3 the bound tried here is 997/3000.
      loadedt below(example.build);
      v = check(below, example.maximum - rationalt(1, 1000), options);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.failed) << v.report;
      EXPECT_EQ(v.mass, text_of(example.maximum)) << v.report;
    }
  }
}

using B = program_buildert;

// Three fair coins; a counter behind a pointer (or in an array element)
// counts the heads; the assertion fails when all three are heads. The
// enumeration must save and restore the counter through the pointer, or
// the heads of one outcome leak into the next: the maximum is 1/8.
void counter_program(program_buildert &b, bool through_array)
{
  b.begin_function("main");
  typet i = B::int_type();
  typet array("array");
  array.subtype() = i;
  array.add("size") = b.integer(2, i);
  auto n = b.global("n", i);
  auto a = b.global("a", array);
  auto p = b.global("p", pointer_to(i));
  auto k = b.local("main", "k", i);
  auto x = b.local("main", "x", B::bool_type());
  b.decl(k);
  b.decl(x);
  index_exprt element(a, b.integer(0, i));
  const exprt counter = through_array ? exprt(element) : deref(p);
  // p is set once, before the first coin, so *p can mean only n. Neither n nor a gets a start
  // value: the expected 1/8 relies on globals starting at zero, since from 1 two heads would
  // already fail the assertion.
  b.assign(p, address_of_exprt(n));
  b.assign(k, b.integer(0, i));
  b.label("head");
  // k takes the values 0, 1 and 2, so one coin instruction is drawn three times. Later draws
  // happen inside the continuation of earlier ones: the enumeration of this choice is nested in
  // itself, and each level needs its own outcome and its own copies.
  b.jump("done", B::relation(">=", k, b.integer(3, i)));
  b.coin(x, rationalt(1, 2));
  b.jump("tails", B::negation(x));
  b.assign(counter, B::binary("+", counter, b.integer(1, i), i));
  b.label("tails");
  b.assign(k, B::binary("+", k, b.integer(1, i), i));
  b.jump("head", B::true_expr());
  b.label("done");
  // The counter reaches 3 on a single outcome, three heads, with probability 1/2 * 1/2 * 1/2 =
  // 1/8.
  b.user_assert(B::relation("<", through_array ? exprt(element) : exprt(n), b.integer(3, i)));
  b.end_function();
}

TEST(func_dfs_semantics, writes_through_pointers_and_arrays_are_restored)
{
  for(bool through_array : {false, true})
  {
    for(const auto &options : variants())
    {
      SCOPED_TRACE(std::string(through_array ? "array" : "pointer") +
                   (options.empty() ? "" : " " + options.front()));
      program_buildert b;
      counter_program(b, through_array);
      loadedt at_max(b);
      verdictt v = check(at_max, rationalt(1, 8), options);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.successful) << v.report;
      EXPECT_EQ(v.mass, "1/8") << v.report;
    }
  }

  // Without restoring, what one outcome wrote would not be put back before
  // the next, and the mass would come out wrong: the saving is what makes
  // it exact, so --no-restore is refused, naming the counter.
  program_buildert b;
  counter_program(b, false);
  loadedt unrestored(b);
  instrumentedt r;
  instrument(unrestored, rationalt(1, 8), r, {"--no-restore", "--no-skip"});
  EXPECT_TRUE(r.failed);
  // The program writes *p, yet the message must name n: the refusal is about the object behind the
  // pointer, not about the written expression.
  EXPECT_TRUE(r.handler.has_containing(1, "--no-restore would change the answer: 'n' is written "
                                          "after the probabilistic choice"))
    << r.handler.messages.back().second;
}

TEST(func_dfs_semantics, both_objects_behind_a_pointer_are_saved)
{
  // p may point to a or to b; the continuation writes *p.
  program_buildert b;
  b.begin_function("main");
  typet i = B::int_type();
  auto a = b.global("a", i);
  // The symbol is called "b" although the variable here is bb, which is why the copy looked for
  // below is b_copy.
  auto bb = b.global("b", i);
  auto p = b.global("p", pointer_to(i));
  auto c = b.local("main", "c", B::bool_type());
  auto x = b.local("main", "x", B::bool_type());
  b.decl(c);
  b.decl(x);
  b.nondet(c);
  b.jump("other", B::negation(c));
  b.assign(p, address_of_exprt(a));
  b.jump("draw", B::true_expr());
  b.label("other");
  b.assign(p, address_of_exprt(bb));
  // Both assignments to p join before the coin, so a single enumeration serves both paths and has
  // to save both objects.
  b.label("draw");
  b.coin(x, rationalt(1, 4));
  b.jump("end", B::negation(x));
  b.assign(deref(p), b.integer(1, i));
  b.label("end");
  // The sum is 1 exactly when the coin came up true, whichever object was written. Both values of
  // c give 1/4, and as c is nondeterministic the two are alternatives: they are not added up to
  // 1/2.
  b.user_assert(B::relation("=", B::binary("+", a, bb, i), b.integer(0, i)));
  b.end_function();

  loadedt program(b);
  instrumentedt r;
  instrument(program, rationalt(1, 4), r);
  ASSERT_FALSE(r.failed);
  const std::string loop = body_text(program, r.prob(0, "_loop"));
  EXPECT_NE(loop.find("a_copy := a\n"), std::string::npos) << loop;
  EXPECT_NE(loop.find("b_copy := b\n"), std::string::npos) << loop;
  EXPECT_NE(loop.find("a := a_copy\n"), std::string::npos) << loop;
  EXPECT_NE(loop.find("b := b_copy\n"), std::string::npos) << loop;

  std::ostringstream out;
  fendra::check_program(program.context, program.functions, fendra::limitst(), out);
  EXPECT_NE(out.str().find("VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/4"), std::string::npos)
    << out.str();
}

// x = coin(p); assert(!x); with p given as a constant or through a
// rational variable.
void certain_coin(program_buildert &b, const rationalt &p, bool through_variable)
{
  b.begin_function("main");
  auto x = b.local("main", "x", B::bool_type());
  auto q = b.global("q", B::rational_type());
  b.decl(x);
  b.assign(q, b.rational(p));
  exprt choice("sideeffect", B::bool_type());
  choice.set("statement", "prob_coin");
  // Through q the probability reaches the instrumenter as a variable instead of a constant, so its
  // factors cannot simply be read off the operand. q is assigned in both forms to keep the
  // programs otherwise equal.
  choice.copy_to_operands(through_variable ? exprt(q) : b.rational(p));
  b.assign(x, choice);
  b.user_assert(B::negation(x));
  b.end_function();
}

// After an outcome its factor is undone by multiplying with the inverse, such as 3 after 1/3. At p
// = 0 the factor p has no inverse, at p = 1 the factor 1 - p has none; 2/5 is the ordinary case
// beside them.
TEST(func_dfs_semantics, coins_of_probability_zero_and_one)
{
  for(bool through_variable : {false, true})
  {
    for(const auto &options : variants())
    {
      for(const rationalt &p : {rationalt(0), rationalt(1), rationalt(2, 5)})
      {
        std::ostringstream name;
        name << "p=" << p << (through_variable ? " variable" : "")
             << (options.empty() ? "" : " " + options.front());
        SCOPED_TRACE(name.str());
        program_buildert b;
        certain_coin(b, p, through_variable);
        loadedt at_max(b);
        verdictt v = check(at_max, p, options);
        ASSERT_TRUE(v.instrumented);
        EXPECT_TRUE(v.successful) << v.report;
        EXPECT_FALSE(v.failed) << v.report;
        // No division by zero stands in the program, and a bound below a
        // reachable mass still fails.
        EXPECT_EQ(v.report.find("cannot decide"), std::string::npos) << v.report;
        // At p = 0 a run may or may not arrive at the target with weight 0, so no mass and a mass
        // of 0 are both accepted. The run below the maximum is left out, as its bound would be
        // negative.
        if(p.is_zero())
          EXPECT_TRUE(v.mass.empty() || v.mass == "0") << v.report;
        else
        {
          EXPECT_EQ(v.mass, text_of(p)) << v.report;
          loadedt below(b);
          EXPECT_TRUE(check(below, p - rationalt(1, 100), options).failed);
        }
      }
    }
  }
}

TEST(func_dfs_semantics, only_the_bound_assertion_decides)
{
  // A failing assertion that the user did not write (a generated check) is
  // not the target and must not make every bound a lower bound.
  program_buildert b;
  b.begin_function("main");
  auto x = b.local("main", "x", B::bool_type());
  b.decl(x);
  // This assertion fails on every run and the one after the coin fails whenever x is false.
  // Counted as targets, they would push the mass above 1/2; the run must also go on past them to
  // reach the user's assertion.
  b.plain_assert(B::negation(B::true_expr()));
  b.coin(x, rationalt(1, 2));
  b.plain_assert(x);
  b.user_assert(B::negation(x));
  b.end_function();

  for(const auto &options : variants())
  {
    loadedt program(b);
    verdictt v = check(program, rationalt(1, 2), options);
    ASSERT_TRUE(v.instrumented);
    EXPECT_TRUE(v.successful) << v.report;
    EXPECT_EQ(v.mass, "1/2") << v.report;
  }
}

TEST(func_dfs_failures, no_entry_function)
{
  program_buildert b;
  b.begin_function("start");
  b.end_function();
  loadedt program(b);
  // Counted after loading, so the comparison at the end shows that a refused program gains no
  // generated symbols.
  const std::size_t symbols = program.context.symbols.size();
  instrumentedt r;
  instrument(program, rationalt(1, 2), r);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.handler.has(1, "failed to find entry function 'main'"));
  EXPECT_EQ(program.context.symbols.size(), symbols);
}

TEST(func_dfs_failures, entry_function_without_body)
{
  program_buildert b;
  b.begin_function("start");
  b.call("main");
  b.end_function();
  loadedt program(b);
  // operator[] makes the entry if there is none, so main is in the map either way and merely lacks
  // a body. That separates this case from the previous test, where main is missing altogether.
  program.functions.function_map["main"].body_available = false;
  instrumentedt r;
  instrument(program, rationalt(1, 2), r);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.handler.has(1, "failed to find body for entry function 'main'"));
}

TEST(func_dfs_failures, malformed_choices)
{
  struct caset
  {
    const char *what;
    void (*change)(exprt &rhs);
    const char *message;
  };
  // All cases start from u = uniform(0, 9). Swapping gives the bounds 9 and 0, popping leaves one
  // operand, and the last case keeps the value 9 but changes its type.
  const std::vector<caset> cases{
    {"bounds out of order", [](exprt &rhs) { std::swap(rhs.op0(), rhs.op1()); },
     "the lower bound 9 of the uniform choice is above its upper bound 0"},
    {"one bound", [](exprt &rhs) { rhs.operands().pop_back(); },
     "a uniform choice needs exactly two operands, its bounds, but has 1"},
    {"bound of another type",
     [](exprt &rhs) { rhs.op1() = from_integer(mp_integer(9), B::int_type(8)); },
     "the bounds of a uniform choice must be constants of the type of its left side"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    program_buildert b;
    for(const auto &e : example_programs())
      if(e.name == "uniform-ten")
        e.build(b);
    // The choice is altered in the builder, before loading. is_assign() comes first because op1()
    // may be read only where the code has a second operand.
    for(auto &i : b.functions.function_map["main"].body.instructions)
      if(i.is_assign() && i.code.op1().get("statement") == "prob_uniform")
        c.change(i.code.op1());
    loadedt program(b);
    instrumentedt r;
    instrument(program, rationalt(1, 2), r);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.handler.has(1, "malformed probabilistic choice in function 'main' (file "
                                 "example.c line 2 function main): " +
                                   std::string(c.message)))
      << r.handler.messages.back().second;
  }
}

// p is nondeterministic, so unlike the test with a and b there is no known set of objects to save.
// The assertion does not read *p; the write after the coin is enough for the refusal.
TEST(func_dfs_failures, writes_that_cannot_be_restored)
{
  program_buildert b;
  b.begin_function("main");
  typet i = B::int_type();
  auto p = b.global("p", pointer_to(i));
  auto x = b.local("main", "x", B::bool_type());
  b.decl(x);
  b.nondet(p);
  b.coin(x, rationalt(1, 2));
  b.assign(deref(p), b.integer(1, i));
  b.user_assert(B::negation(x));
  b.end_function();

  loadedt program(b);
  instrumentedt r;
  instrument(program, rationalt(1, 2), r);
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.handler.has_containing(
    1, "' may write an unknown object, which cannot be saved and restored between the "
       "outcomes of a probabilistic choice (file example.c line 4 function main)"))
    << r.handler.messages.back().second;
}
}
