// A loop whose solving is given up, run as a user runs it: whatever
// interval quorvel prints still contains the exact maximum.
#include "compile_test_util.h"

#include <util/mp_arith.h>
#include <util/rational.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace compile_test;

// "a/b" or "a" as a rational.
rationalt parse_rational(const std::string &text)
{
  // The numerator and denominator are converted as whole numbers and never pass through floating
  // point, so the comparisons in the test below are exact. The slash is the only separator known
  // here: a bound has to be printed as a fraction or a whole number for this to read it.
  const std::size_t slash = text.find('/');
  if(slash == std::string::npos)
    return rationalt(string2integer(text));
  // For "3649/7099" the slash is at index 4, so the parts are "3649" and, from index 5, "7099".
  return rationalt(string2integer(text.substr(0, slash)), string2integer(text.substr(slash + 1)));
}

// Twenty-six places from the random differential, exact maximum 3649/7099.
// The adversary can keep runs going round for ever, and the solving of the
// loop stops rising with a guess kept above a round's solution: after
// 10000 rounds the values of the last round were handed up as masses, and
// the first checker call reported 0.51401647 as reached, above the
// maximum 0.51401606, which quorvel printed as its lower bound.
TEST(given_up_loops, the_interval_printed_contains_the_maximum)
{
#if defined(__SANITIZE_ADDRESS__)
  // Ten thousand rounds of the loop's solving take about a minute in a
  // release build and several times the test's time limit with the
  // sanitizers.
  GTEST_SKIP() << "runs in builds without sanitizers only";
#endif
  // Places 0 to 25 are steps of the loop; 26 and 27 both leave it, and only 26 fails the
  // assertion, so the maximum is the highest probability of reaching 26. One pass from place 18
  // draws m = 0 with 1/4 and then fails from place 2 with 3/4, which gives 3/16 at once. m = 1
  // stays at place 23 for ever and never fails. The order of draws matters: place 7 fixes r before
  // its coin, while place 8 lets r depend on the coin. m keeps its value between places and stays
  // within 0 to 3.
  const std::string body =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 26)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      place = 18;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      place = c ? 18 : 26;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(3, 4);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 0);\n"
    "      if(c == 0 && w == 0) place = 19;\n"
    "      else if(c == 1 && w == 0) place = 26;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      if(nondet_bool()) place = __ZANTHEK_prob_biased_coin(1, 3) ? 18 : 26;\n"
    "      else place = 19;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(r == 0 || r == 1 || r == 2);\n"
    "      if(r == 0) place = 14;\n"
    "      else if(r == 1) place = 7;\n"
    "      else place = 19;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      place = 18;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      place = 26;\n"
    "    }\n"
    "    else if(place == 7)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
    "      if(r == 0 && c == 1) place = 9;\n"
    "      else if(r == 0 && c == 0) place = 7;\n"
    "      else if(r == 1 && c == 1) place = 27;\n"
    "      else place = 20;\n"
    "    }\n"
    "    else if(place == 8)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(2, 5);\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(r >= 0);\n"
    "      __ZANTHEK_assume(r <= 1);\n"
    "      if(c == 1 && r == 0) place = 27;\n"
    "      else if(c == 1 && r == 1) place = 19;\n"
    "      else if(c == 0 && r == 0) place = 27;\n"
    "      else place = 12;\n"
    "    }\n"
    "    else if(place == 9)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(r == 0 || r == 1 || r == 2 || r == 3);\n"
    "      m = r;\n"
    "      place = 12;\n"
    "    }\n"
    "    else if(place == 10)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(3, 5);\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(c == 1 && r == 0) place = 9;\n"
    "      else if(c == 1 && r == 1) place = 26;\n"
    "      else if(c == 0 && r == 0) place = 5;\n"
    "      else place = 3;\n"
    "    }\n"
    "    else if(place == 11)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(1, 2)) place = 10; else place = 6;\n"
    "    }\n"
    "    else if(place == 12)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 6);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 2;\n"
    "      else if(c == 0 && w == 1) place = 27;\n"
    "      else if(c == 1 && w == 0) place = 11;\n"
    "      else place = 12;\n"
    "    }\n"
    "    else if(place == 13)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 3);\n"
    "      if(c == 1 && r == 0) place = 27;\n"
    "      else if(c == 1 && r == 1) place = 1;\n"
    "      else if(c == 1 && r == 2) place = 25;\n"
    "      else if(c == 0 && r == 0) place = 10;\n"
    "      else if(c == 0 && r == 1) place = 22;\n"
    "      else place = 24;\n"
    "    }\n"
    "    else if(place == 14)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(r >= 0);\n"
    "      __ZANTHEK_assume(r <= 2);\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
    "      if(r == 0 && c == 1) place = 23;\n"
    "      else if(r == 0 && c == 0) place = 5;\n"
    "      else if(r == 1 && c == 1) place = 12;\n"
    "      else if(r == 1 && c == 0) place = 24;\n"
    "      else if(r == 2 && c == 1) place = 18;\n"
    "      else if(r == 2 && c == 0) place = 1;\n"
    "    }\n"
    "    else if(place == 15)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(2, 3);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 0);\n"
    "      if(c == 0 && w == 0) place = 27;\n"
    "      else if(c == 1 && w == 0) place = 3;\n"
    "    }\n"
    "    else if(place == 16)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(r == 0) place = 27;\n"
    "      else place = 27;\n"
    "    }\n"
    "    else if(place == 17)\n"
    "    {\n"
    "      if(m == 0) place = 27;\n"
    "      else if(m == 1) place = 19;\n"
    "      else if(m == 2) place = 27;\n"
    "      else if(m == 3) place = 1;\n"
    "    }\n"
    "    else if(place == 18)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      place = 23;\n"
    "    }\n"
    "    else if(place == 19)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(1, 4);\n"
    "      if(u == 1) place = 27;\n"
    "      else if(u == 2) place = 7;\n"
    "      else if(u == 3) place = 23;\n"
    "      else place = 27;\n"
    "    }\n"
    "    else if(place == 20)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 5);\n"
    "      if(m == 0) place = c ? 21 : 26;\n"
    "      else if(m == 1) place = c ? 26 : 0;\n"
    "      else if(m == 2) place = c ? 19 : 20;\n"
    "      else if(m == 3) place = c ? 8 : 20;\n"
    "    }\n"
    "    else if(place == 21)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 5);\n"
    "      m = c ? 3 : 3;\n"
    "      place = c ? 3 : 5;\n"
    "    }\n"
    "    else if(place == 22)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 5);\n"
    "      m = c ? 3 : 3;\n"
    "      place = c ? 8 : 11;\n"
    "    }\n"
    "    else if(place == 23)\n"
    "    {\n"
    "      if(m == 0) place = 2;\n"
    "      else if(m == 1) place = 23;\n"
    "      else if(m == 2) place = 0;\n"
    "      else if(m == 3) place = 14;\n"
    "    }\n"
    "    else if(place == 24)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      place = 27;\n"
    "    }\n"
    "    else if(place == 25)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      place = 15;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 26);\n";
  tool_resultt compiled;
  // bound_body puts the options ahead of the program's path and fills `compiled` as a side result.
  // The interval may be wider than a point here, so expect_exact_bounds does not fit; neither the
  // width nor quorvel's exit code is tested, only that the maximum lies inside.
  const tool_resultt result = bound_body(body, {"--error", "1/1000000"}, compiled);
  // This has to come before `result` is read: when compiling fails, bound_body returns the
  // compiler's own result without running quorvel, and the missing bounds line would hide the real
  // cause.
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  // The same spacing as in expect_exact_bounds, but without the verdict line before it, so the
  // interval is found whatever verdict quorvel prints.
  const std::string label = "  bounds              : [";
  const std::size_t at = result.out.find(label);
  // Has to end the test: adding the label's length to npos would wrap round to a small offset, and
  // the text there would be parsed as bounds.
  ASSERT_NE(at, std::string::npos) << result.out;
  const std::size_t from = at + label.size();
  // Both searches start behind the opening bracket, so commas and brackets earlier in the output
  // cannot be taken for those of the interval.
  const std::size_t comma = result.out.find(", ", from);
  const std::size_t close = result.out.find("]", from);
  ASSERT_NE(close, std::string::npos) << result.out;
  const rationalt lower = parse_rational(result.out.substr(from, comma - from));
  // The 2 skips the comma and the blank. Counted from `from`, "1/3, 1/2]" has its comma at 3 and
  // its bracket at 8, so the upper bound is the 8 - 3 - 2 = 3 characters from 5 on, "1/2".
  const rationalt upper = parse_rational(result.out.substr(comma + 2, close - comma - 2));
  // Kept as a fraction because the margin is tiny: 0.51401647 exceeds 3649/7099 by about
  // 0.0000004, less than the 1/1000000 passed as --error. A comparison that allowed for that error
  // would accept the wrong lower bound.
  const rationalt maximum(3649, 7099);
  // The side that a value wrongly reported as reached would break. Equality passes, so an interval
  // that closes on the maximum itself is accepted too.
  EXPECT_LE(lower, maximum) << result.out;
  // The other side: an upper bound below the maximum would claim that the adversary can do less
  // than it can. Both checks are EXPECT, so one run reports either or both.
  EXPECT_GE(upper, maximum) << result.out;
}
}
