// The explored states are kept within a memory budget: beyond it the run
// ends without a verdict and says why.
#include "check_report_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using B = program_buildert;

// c = nondet; if(c) {} i = 0; while(i < n) i = i + 1; assert(i == n || c):
// n distinct states for each c (the branch decides c). The states of the path being explored are
// remembered as they are left, so the budget is met when the first c is
// done and the second starts.
void count_to(B &b, long n)
{
  typet t = B::int_type();
  b.begin_function("main");
  auto c = b.local("main", "c", b.bool_type());
  auto i = b.local("main", "i", t);
  b.decl(c);
  b.decl(i);
  b.nondet(c);
  b.jump("start", c);
  b.label("start");
  b.assign(i, b.integer(0, t));
  b.label("head");
  b.jump("end", B::relation(">=", i, b.integer(n, t)));
  b.assign(i, B::binary("+", i, b.integer(1, t), t));
  b.jump("head", B::true_expr());
  b.label("end");
  b.plain_assert(B::relation("or", B::relation("=", i, b.integer(n, t)), c));
  b.end_function();
}

TEST(memory_budget, exhausted_budget_ends_without_verdict_and_says_why)
{
  B b;
  count_to(b, 20000);
  fendra::limitst small;
  small.memory_budget = 1 << 20;
  const reportt cut = check(b, small);
  EXPECT_EQ(cut.status, 2) << cut.text;
  EXPECT_TRUE(cut.has(
    "fendra: cannot decide: the memory budget of 1 MB for the explored states is exhausted"))
    << cut.text;
  EXPECT_EQ(cut.text.find("VERIFICATION"), std::string::npos) << cut.text;

  const reportt whole = check(b);
  EXPECT_EQ(whole.status, 0) << whole.text;
  EXPECT_TRUE(whole.has("VERIFICATION SUCCESSFUL")) << whole.text;
}

// What the search found before a limit on the states ended it still
// counts. One outcome of a choice brings a mass of 1 to a bound of 1/2; the
// other counts to 1000 with a choice at each step, and remembers too many
// states on its way back from the end, far below the first choice: where
// the search takes the mass first, the run fails on it; where it counts
// first, it cannot decide. Which outcome comes first is the search's
// affair, so both orders are built and exactly one must fail.
TEST(memory_budget, a_mass_found_before_a_limit_ends_the_search_still_counts)
{
  int failed = 0;
  for(bool far_on_true : {false, true})
  {
    B b;
    typet t = B::int_type();
    b.begin_function("main");
    auto mass = b.global("__quorvel::mass", B::rational_type());
    auto far = b.local("main", "far", B::bool_type());
    auto i = b.local("main", "i", t);
    auto step = b.local("main", "step", B::bool_type());
    b.decl(far);
    b.decl(i);
    b.decl(step);
    b.nondet(far);
    b.jump("count", far_on_true ? exprt(far) : B::negation(far));
    b.assign(mass, B::binary("+", mass, b.rational(rationalt(1)), B::rational_type()));
    b.plain_assert(B::relation("<=", mass, b.rational(rationalt(1, 2))));
    b.jump("end", B::true_expr());
    b.label("count");
    b.assign(i, b.integer(0, t));
    b.label("head");
    b.jump("end", B::relation(">=", i, b.integer(1000, t)));
    b.nondet(step);
    b.jump("next", step);
    b.label("next");
    b.assign(i, B::binary("+", i, b.integer(1, t), t));
    b.jump("head", B::true_expr());
    b.label("end");
    b.end_function();
    fendra::limitst small;
    small.max_states = 100;
    const reportt cut = check(b, small);
    if(cut.has("VERIFICATION FAILED"))
    {
      failed++;
      EXPECT_EQ(cut.status, 0) << cut.text;
      EXPECT_TRUE(cut.has("__quorvel::mass: 1")) << cut.text;
    }
    else
      EXPECT_TRUE(cut.has("fendra: cannot decide: too many states")) << cut.text;
  }
  EXPECT_EQ(failed, 1);
}

// i = 0; while(i < n) { [c = nondet; if(c) {}] i = i + 1; } assert(i == n)
// after a first choice, so that the loop is a stretch of the path below
// it. With `choice_per_round` every round branches, and its node stays on
// the path while the round after it is searched.
void long_loop(B &b, long n, bool choice_per_round)
{
  typet t = B::int_type();
  b.begin_function("main");
  auto first = b.local("main", "first", B::bool_type());
  auto c = b.local("main", "c", B::bool_type());
  auto i = b.local("main", "i", t);
  b.decl(first);
  b.decl(c);
  b.decl(i);
  b.nondet(first);
  b.jump("start", first);
  b.label("start");
  b.assign(i, b.integer(0, t));
  b.label("head");
  b.jump("end", B::relation(">=", i, b.integer(n, t)));
  if(choice_per_round)
  {
    b.nondet(c);
    b.jump("next", c);
    b.label("next");
  }
  b.assign(i, B::binary("+", i, b.integer(1, t), t));
  b.jump("head", B::true_expr());
  b.label("end");
  b.plain_assert(B::relation("=", i, b.integer(n, t)));
  b.end_function();
}

// The path of the search counts as well as the states remembered: a path
// that branches at every round of a long loop keeps a node per round until
// it ends, and a recursion deeper than any bound the command line allows
// keeps a frame per call. Both end with the budget's reason instead of
// taking memory until the system refuses it; the branching loop alone,
// with the whole budget, still gets its verdict.
TEST(memory_budget, the_search_path_counts_in_the_budget)
{
  const std::string reason =
    "fendra: cannot decide: the memory budget of 16 MB for the explored states is exhausted";
  fendra::limitst small;
  small.memory_budget = 16 << 20;
  {
    B b;
    long_loop(b, 25000, true);
    const reportt cut = check(b, small);
    EXPECT_EQ(cut.status, 2) << cut.text;
    EXPECT_TRUE(cut.has(reason)) << cut.text;
    const reportt whole = check(b);
    EXPECT_TRUE(whole.has("VERIFICATION SUCCESSFUL")) << whole.text;
  }
  {
    B b;
    b.begin_function("main");
    b.call("main");
    b.end_function();
    fendra::limitst deep = small;
    deep.max_call_depth = SIZE_MAX;
    deep.max_steps = SIZE_MAX;
    const reportt cut = check(b, deep);
    EXPECT_EQ(cut.status, 2) << cut.text;
    EXPECT_TRUE(cut.has(reason)) << cut.text;
  }
}

// A loop without choices keeps no node per round: 200,000 rounds get their
// verdict within a budget that a node per round (some hundreds of bytes
// each) would spend several times over.
TEST(memory_budget, a_loop_without_choices_keeps_no_node_per_round)
{
  B b;
  long_loop(b, 200000, false);
  fendra::limitst small;
  small.memory_budget = 16 << 20;
  const reportt r = check(b, small);
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
}

TEST(memory_budget, command_line_takes_a_positive_number_of_megabytes)
{
  for(const char *value : {"0", "-1", "lots", "99999999999999"})
  {
    std::ostringstream out, err;
    EXPECT_EQ(fendra::checker_main({"--memory-budget", value, "x.gb"}, out, err), 64) << value;
    EXPECT_NE(err.str().find("--memory-budget takes a positive number of megabytes"),
              std::string::npos)
      << err.str();
  }
}
}
