// Loops found by the random differential of small Markov decision
// processes, run as a user runs them: compiled by quorvel-compile and
// bounded by quorvel with the checker, each against its exact maximum
// (the largest probability over the adversary's memoryless strategies).
#include "compile_test_util.h"

#include <gtest/gtest.h>

namespace
{
using namespace compile_test;

TEST(loops, chains_get_their_exact_maxima)
{
  struct caset
  {
    const char *name;
    const char *body;
    const char *maximum;
  };
  const caset cases[] = {
    // Place 3 fails with 1/2 and comes back with 1/4: x = 1/2 + x/4. A
    // call of the loop's group is met in an early round of its solving
    // and in no later one.
    {"a place that comes back to itself behind one that does too",
     "  int s = 0;\n"
     "  while(s < 5)\n"
     "  {\n"
     "    if(s == 0)\n"
     "    {\n"
     "      if(__ZANTHEK_prob_biased_coin(1, 2)) s = 0; else s = 3;\n"
     "    }\n"
     "    else if(s == 3)\n"
     "    {\n"
     "      int r = __ZANTHEK_prob_uniform_int(0, 3);\n"
     "      if(r == 0) s = 6; else if(r == 3) s = 3; else s = 5;\n"
     "    }\n"
     "  }\n"
     "  assert(s != 5);\n",
     "2/3"},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    expect_exact_bounds(c.body, c.maximum);
  }
}
}
