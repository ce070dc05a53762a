// Two wide undetermined values related only to each other are bounded
// exactly under every instrumenter that explores all runs: a branch on one
// of them (or on one plus a number) narrows the other through their
// relation, and nothing is enumerated.
#include "compile_test_util.h"

#include <gtest/gtest.h>

namespace
{
using namespace compile_test;

TEST(related_values, wide_values_related_to_each_other_bound_exactly)
{
  struct caset
  {
    const char *name;
    const char *body;
    const char *maximum;
  };
  const caset cases[] = {
    // x == 3 leaves y above 3: the coin alone decides.
    {"a branch on one narrows the other",
     "  int x = nondet_int(), y = nondet_int();\n"
     "  __ZANTHEK_assume(0 <= x && x < y && y <= 1 << 28);\n"
     "  if(x == 3)\n"
     "  {\n"
     "    _Bool c = __ZANTHEK_prob_biased_coin(1, 3);\n"
     "    assert(!c || y <= 3);\n"
     "  }\n",
     "1/3"},
    // Where they meet, a second coin fails too; where they cannot, it
    // never runs.
    {"an equality split of an order",
     "  int x = nondet_int(), y = nondet_int();\n"
     "  __ZANTHEK_assume(0 <= x && x <= y && y <= 1 << 28);\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
     "  if(x == y)\n"
     "    assert(!c);\n"
     "  else if(y < x)\n"
     "    assert(0);\n",
     "1/4"},
    // A branch on one plus a number splits by the relation too: only
    // where both are greatest does the coin run, and the other side of
    // the first branch never meets the second.
    {"a branch with numbers on both sides",
     "  int x = nondet_int(), y = nondet_int();\n"
     "  __ZANTHEK_assume(0 <= x && x <= 1 << 28 && 0 <= y && y <= 1 << 28);\n"
     "  if(x < y + 1)\n"
     "  {\n"
     "    if(x == 1 << 28)\n"
     "    {\n"
     "      _Bool c = __ZANTHEK_prob_biased_coin(1, 3);\n"
     "      assert(!c || y != 1 << 28);\n"
     "    }\n"
     "  }\n"
     "  else if(y - 2 >= x)\n"
     "    assert(0);\n",
     "1/3"},
  };
  for(const caset &c : cases)
    for(const char *instrumenter : {"dfs-functions", "dfs-arrays", "loop"})
    {
      SCOPED_TRACE(std::string(c.name) + " with " + instrumenter);
      expect_exact_bounds(c.body, c.maximum, {"--instrumenter", instrumenter});
    }
}
}
