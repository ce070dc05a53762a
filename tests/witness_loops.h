// Programs with loops whose strategy the checker's log draws: runs come
// back to a state they were in. Each is a whole C text that includes
// "choices.h", with the exact maximum probability of its failing
// assertion.
#ifndef QUORVEL_TESTS_WITNESS_LOOPS_H
#define QUORVEL_TESTS_WITNESS_LOOPS_H

namespace witness_loops
{
struct programt
{
  const char *name;
  const char *text;
  const char *maximum;
};

// Tossing until tails flips x on every head: it ends 1 with 1/4 + 1/16 + ...
inline const programt toggle{"toggle",
                             "#include \"choices.h\"\n"
                             "int main(void)\n"
                             "{\n"
                             "  int x = 0;\n"
                             "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
                             "    x = !x;\n"
                             "  assert(x == 0);\n"
                             "  return 0;\n"
                             "}\n",
                             "1/3"};

// A die from three coins, thrown again on 7 and 8.
inline const programt die{"rejection_die",
                          "#include \"choices.h\"\n"
                          "int main(void)\n"
                          "{\n"
                          "  int d;\n"
                          "  do\n"
                          "  {\n"
                          "    d = 1;\n"
                          "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
                          "      d += 4;\n"
                          "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
                          "      d += 2;\n"
                          "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
                          "      d += 1;\n"
                          "  } while(d > 6);\n"
                          "  assert(d != 1);\n"
                          "  return 0;\n"
                          "}\n",
                          "1/6"};

// Each round the adversary tries again or stops: trying again fails with
// 1/3 a round and passes with 1/3 (1/2 in all), trying once fails with
// 2/5, so it always tries again.
inline const programt adversary{"adversary_in_a_loop",
                                "#include \"choices.h\"\n"
                                "int main(void)\n"
                                "{\n"
                                "  while(1)\n"
                                "  {\n"
                                "    _Bool again = nondet_bool();\n"
                                "    if(again)\n"
                                "    {\n"
                                "      int r = __ZANTHEK_prob_uniform_int(1, 3);\n"
                                "      assert(r != 1);\n"
                                "      if(r == 2)\n"
                                "        break;\n"
                                "    }\n"
                                "    else\n"
                                "    {\n"
                                "      assert(!__ZANTHEK_prob_biased_coin(2, 5));\n"
                                "      break;\n"
                                "    }\n"
                                "  }\n"
                                "  return 0;\n"
                                "}\n",
                                "1/2"};

// A fair walk on 0..4 from 2: it ends at 4 as often as at 0.
inline const programt walk{"walk",
                           "#include \"choices.h\"\n"
                           "int main(void)\n"
                           "{\n"
                           "  int x = 2;\n"
                           "  while(0 < x && x < 4)\n"
                           "    x += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
                           "  assert(x != 4);\n"
                           "  return 0;\n"
                           "}\n",
                           "1/2"};

inline const programt all[] = {toggle, die, adversary, walk};
}

#endif
