// The explored states are kept within a memory budget: beyond it the run
// ends without a verdict and says why.
#include "check_report_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using B = program_buildert;

// i = 0; while(i < n) i = i + 1; assert(i == n): n distinct states.
void count_to(B &b, long n)
{
  typet t = B::int_type();
  b.begin_function("main");
  auto i = b.local("main", "i", t);
  b.decl(i);
  b.assign(i, b.integer(0, t));
  b.label("head");
  b.jump("end", B::relation(">=", i, b.integer(n, t)));
  b.assign(i, B::binary("+", i, b.integer(1, t), t));
  b.jump("head", B::true_expr());
  b.label("end");
  b.plain_assert(B::relation("=", i, b.integer(n, t)));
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
