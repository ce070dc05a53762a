// Loops found by the random differential of small Markov decision
// processes, run as a user runs them: compiled by quorvel-compile and
// bounded by quorvel with the checker, each against its exact maximum
// (the largest probability over the adversary's memoryless strategies).
#include "compile_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace compile_test;

// A loop over places 0, 1, ..., each drawing a fair coin c and then w
// uniform in 0..n-1, and going to the place the pair names: `ways[p]`
// lists the places for (0, 0), (0, 1), ..., (1, n-1), as the random
// differential writes them. The loop ends at place `failing` or beyond;
// the assertion fails at `failing`.
std::string coin_and_draw_places(const std::vector<std::vector<int>> &ways, int failing)
{
  std::string body = "  int place = 0;\n  while(place < " + std::to_string(failing) + ")\n  {\n";
  for(std::size_t p = 0; p < ways.size(); p++)
  {
    const std::size_t n = ways[p].size() / 2;
    body += std::string(p ? "    else " : "    ") + "if(place == " + std::to_string(p) +
            ")\n    {\n      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n" +
            "      int w = __ZANTHEK_prob_uniform_int(0, " + std::to_string(n - 1) + ");\n";
    for(std::size_t k = 0; k < ways[p].size(); k++)
      body += std::string(k ? "      else " : "      ") + "if(c == " + std::to_string(k / n) +
              " && w == " + std::to_string(k % n) + ") place = " + std::to_string(ways[p][k]) +
              ";\n";
    body += "    }\n";
  }
  return body + "  }\n  assert(place != " + std::to_string(failing) + ");\n";
}

TEST(loops, chains_get_their_exact_maxima)
{
  struct caset
  {
    const char *name;
    const char *body;
    const char *maximum;
    std::vector<std::string> options = {};
  };
  // Two choices a place, the adversary's way to three places: x0 = x3 =
  // 1/6 + x1 / 6, x1 = x0 / 2. A call that had joined the group of a
  // search further out was searched again in a later round of that
  // group, and its own group was solved without it: "depends on another
  // that is open".
  const char *two_choices_a_place =
    "  int s = 0;\n"
    "  while(s < 4)\n"
    "  {\n"
    "    if(s == 0)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 3);\n"
    "      s = r == 0 ? 3 : r == 1 ? 2 : 1;\n"
    "    }\n"
    "    else if(s == 1)\n"
    "      s = __ZANTHEK_prob_uniform_int(0, 1) ? 0 : 5;\n"
    "    else if(s == 2)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      s = w == 1 ? 5 : c ? 0 : 1;\n"
    "    }\n"
    "    else\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      s = c && w == 1 ? 4 : !c && w == 2 ? 1 : 5;\n"
    "    }\n"
    "  }\n"
    "  assert(s != 4);\n";
  // Nothing fails; place 1 keeps the run going for ever. The enumeration
  // of the uniform choice at place 2 was met again with its returning runs
  // guessed to add nothing, while its own search found that none return:
  // the solving then had no value for the guess ("depends on another that
  // is open").
  const char *a_place_that_never_ends =
    "  int s = 0;\n"
    "  while(s < 3)\n"
    "  {\n"
    "    if(s == 0)\n"
    "      s = __ZANTHEK_prob_uniform_int(0, 1) ? 4 : 2;\n"
    "    else if(s == 1)\n"
    "      s = nondet_bool() ? 1 : 1;\n"
    "    else\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      s = !c && w == 0 ? 0 : !c && w == 1 ? 1 : c && w == 2 ? 2 : 4;\n"
    "    }\n"
    "  }\n"
    "  assert(s != 3);\n";
  // x5 = x1 = x4 / 2 (place 3 comes back to 5, a tie the adversary may
  // go round for ever), x4 = (x2 + 1 + x4) / 6, x2 = x5 / 2: x0 = 1/38.
  // The calls of places 0 to 2 are explored in place once they have not
  // paid; that happened between two rounds of the loop's solving, the
  // later round's system had other unknowns, and the rounds went down.
  const char *searched_apart_in_one_round_only =
    "  int s = 0;\n"
    "  while(s < 6)\n"
    "  {\n"
    "    if(s == 0)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) s = 7; else if(u == 1) s = 2;\n"
    "    }\n"
    "    else if(s == 1)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) s = 7; else if(u == 1) s = 4;\n"
    "    }\n"
    "    else if(s == 2)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) s = 5; else if(u == 1) s = 7;\n"
    "    }\n"
    "    else if(s == 3)\n"
    "      s = __ZANTHEK_prob_biased_coin(1, 3) ? 5 : 3;\n"
    "    else if(s == 4)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      if(c == 0 && w == 0) s = 2;\n"
    "      else if(c == 1 && w == 0) s = 6;\n"
    "      else if(c == 1 && w == 2) s = 4;\n"
    "      else s = 7;\n"
    "    }\n"
    "    else\n"
    "      s = nondet_bool() ? 3 : 1;\n"
    "  }\n"
    "  assert(s != 6);\n";
  // Seven places, most with two choices: x0 = x1 = x6 / 2 + x3 / 4,
  // x2 = (x4 + 2 x1 + x5) / 4, x3 = x5 / 2, x4 = (x5 + x2) / 12 +
  // (x6 + x1) / 4, x5 = (2 x4 + x2) / 3, x6 = (1 + 2 x4) / 3: x0 =
  // 499/1823. The key of a call of
  // the loop held the outcome, skip and copy variables of every
  // enumeration around it, as if each function's own declarations read
  // the frames below: calls one round deeper never met again, and the
  // searches nested until the memory budget ran out.
  const char *outer_enumerations_left_out =
    "  int s = 0;\n"
    "  while(s < 7)\n"
    "  {\n"
    "    if(s == 0)\n"
    "      s = 1;\n"
    "    else if(s == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      s = w ? 6 : c ? 8 : 3;\n"
    "    }\n"
    "    else if(s == 2)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      s = c ? (w ? 4 : 1) : (w ? 1 : 5);\n"
    "    }\n"
    "    else if(s == 3)\n"
    "      s = __ZANTHEK_prob_biased_coin(1, 2) ? 8 : 5;\n"
    "    else if(s == 4)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      s = c ? (w == 0 ? 5 : w == 1 ? 2 : 8) : (w == 0 ? 8 : w == 1 ? 6 : 1);\n"
    "    }\n"
    "    else if(s == 5)\n"
    "      s = __ZANTHEK_prob_biased_coin(2, 3) ? 4 : 2;\n"
    "    else\n"
    "      s = __ZANTHEK_prob_biased_coin(1, 3) ? 7 : 4;\n"
    "  }\n"
    "  assert(s != 7);\n";
  // Places 0, 1, 3, 4, 6, 7 and 8 are the adversary's alone, each with
  // three ways on, most round among them; place 5 draws one of four,
  // place 2 fails with 1/3. Going round to 5 for ever: x5 = 1/12 + x5 / 2,
  // so 1/6. A state of the adversary's cycles was remembered only once
  // the first of them was done, so every way into them explored them again
  // (as many times as there are paths through them without a repeat).
  const char *cycles_of_the_adversary_alone =
    "  int s = 0;\n"
    "  while(s < 9)\n"
    "  {\n"
    "    if(s == 2)\n"
    "      s = __ZANTHEK_prob_biased_coin(1, 3) ? 9 : 10;\n"
    "    else if(s == 5)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      s = u == 0 ? 1 : u == 1 ? 6 : u == 2 ? 10 : 2;\n"
    "    }\n"
    "    else\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 3);\n"
    "      if(s == 0) s = x == 0 ? 3 : x == 1 ? 5 : 6;\n"
    "      else if(s == 1) s = x == 0 ? 4 : x == 1 ? 5 : 7;\n"
    "      else if(s == 3) s = x == 0 ? 1 : x == 1 ? 3 : 6;\n"
    "      else if(s == 4) s = x == 0 ? 0 : x == 1 ? 6 : 10;\n"
    "      else if(s == 6) s = x == 0 ? 4 : x == 1 ? 3 : 5;\n"
    "      else if(s == 7) s = x == 0 ? 6 : x == 1 ? 1 : 10;\n"
    "      else s = x == 0 ? 0 : x == 1 ? 7 : 10;\n"
    "    }\n"
    "  }\n"
    "  assert(s != 9);\n";
  // A coin of 1/3 leads to place 4, from which the adversary fails at
  // once through place 1; the other places go round through the
  // adversary's and a uniform draw. Inside the search of a call of the
  // loop, a state met again on another way in the same round had a result
  // that hung on that round's guesses, and was explored again, once a way.
  const char *states_met_again_within_a_round =
    "  int place = 0;\n"
    "  while(place < 7)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(1, 3)) place = 4; else place = 8;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 3);\n"
    "      if(x == 0) place = 7;\n"
    "      else if(x == 1) place = 3;\n"
    "      else if(x == 2) place = 3;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 3);\n"
    "      if(x == 0) place = 5;\n"
    "      else if(x == 1) place = 3;\n"
    "      else if(x == 2) place = 8;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 3);\n"
    "      if(x == 0) place = 6;\n"
    "      else if(x == 1) place = 1;\n"
    "      else if(x == 2) place = 6;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      if(u == 0) place = 6;\n"
    "      else if(u == 1) place = 4;\n"
    "      else if(u == 2) place = 6;\n"
    "      else if(u == 3) place = 3;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 3);\n"
    "      if(x == 0) place = 4;\n"
    "      else if(x == 1) place = 7;\n"
    "      else if(x == 2) place = 4;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 7);\n";
  // Nine places, drawn at random. The best runs of some calls of the loop
  // go round among themselves for ever at one round's guesses and leave
  // at the next, two such classes taking turns: held at their results,
  // each lagged a round behind the other, and the rounds only approached
  // the maximum, 239/353.
  const char *classes_that_take_turns_going_round =
    "  int place = 0;\n"
    "  while(place < 9)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(2, 3);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      if(c == 0 && w == 0) place = 4;\n"
    "      else if(c == 0 && w == 1) place = 3;\n"
    "      else if(c == 0 && w == 2) place = 5;\n"
    "      else if(c == 1 && w == 0) place = 6;\n"
    "      else if(c == 1 && w == 1) place = 1;\n"
    "      else if(c == 1 && w == 2) place = 7;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 2);\n"
    "      if(x == 0) place = 5;\n"
    "      else if(x == 1) place = 1;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 3);\n"
    "      if(u == 0) place = 9;\n"
    "      else if(u == 1) place = 1;\n"
    "      else if(u == 2) place = 0;\n"
    "      else if(u == 3) place = 7;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(3, 5)) place = 8; else place = 2;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int x = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= x && x < 2);\n"
    "      if(x == 0) place = 9;\n"
    "      else if(x == 1) place = 3;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(2, 3);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 9;\n"
    "      else if(c == 0 && w == 1) place = 6;\n"
    "      else if(c == 1 && w == 0) place = 10;\n"
    "      else if(c == 1 && w == 1) place = 7;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      if(nondet_bool()) place = 8; else place = 0;\n"
    "    }\n"
    "    else if(place == 7)\n"
    "    {\n"
    "      if(nondet_bool()) place = 2; else place = 10;\n"
    "    }\n"
    "    else if(place == 8)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(1, 2)) place = 8; else place = 6;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 9);\n";
  // Place 0 fails with 2/3 * 1/3 and goes to place 2 with 1/3 * 1/3;
  // with 2/3 * 1/3 it goes to place 1, which goes round for ever; place
  // 2 comes back to 0 with 1/2 * 1/3: x0 = 2/9 + x0 / 54 = 12/53.
  // Without skipping, the outcomes of a draw are walked in order in one
  // run; once the searches of the draw's enumeration stopped paying, its
  // calls were explored where they were made, the run going round at
  // place 1 never came back to the outcomes after it, and 2/9 was
  // reported as exact.
  const char *an_outcome_whose_runs_never_come_back =
    "  int place = 0;\n"
    "  while(place < 3)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(2, 3);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      if(c == 0 && w == 0) place = 4;\n"
    "      else if(c == 0 && w == 1) place = 2;\n"
    "      else if(c == 0 && w == 2) place = 4;\n"
    "      else if(c == 1 && w == 0) place = 4;\n"
    "      else if(c == 1 && w == 1) place = 3;\n"
    "      else if(c == 1 && w == 2) place = 1;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      if(nondet_bool()) place = 1; else place = 1;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      if(c == 1 && w == 1) place = 0; else place = 4;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 3);\n";
  // Places 0, 1 and 3 draw a coin and a two-valued choice, the adversary
  // at place 2 goes back to 0 (better than 1): x3 = x0 / 2 + 1/2, x1 =
  // 3/8 + 3 x0 / 8, x0 = (x1 + x0 + x3 + 1) / 4 = 15/17. Without skipping,
  // a group further in solved some calls of the loop from the others'
  // guesses as they were then, and the loop's next round found a call
  // below the guess it brought: "the solving of a loop of calls went
  // down".
  const char *guesses_solved_further_in =
    "  int place = 0;\n"
    "  while(place < 4)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 1;\n"
    "      else if(c == 0 && w == 1) place = 2;\n"
    "      else if(c == 1 && w == 0) place = 3;\n"
    "      else if(c == 1 && w == 1) place = 4;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 5;\n"
    "      else if(c == 0 && w == 1) place = 4;\n"
    "      else if(c == 1 && w == 0) place = 2;\n"
    "      else if(c == 1 && w == 1) place = 3;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      if(nondet_bool()) place = 1; else place = 0;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 2;\n"
    "      else if(c == 0 && w == 1) place = 4;\n"
    "      else if(c == 1 && w == 0) place = 4;\n"
    "      else if(c == 1 && w == 1) place = 2;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 4);\n";
  // The same fault where the run that never comes back goes round a
  // place without choices (2) and the adversary stands before the draw:
  // x0 = max(0, x1), x1 = x0 / 4 + 1/4 + 1/4 (place 3 always fails):
  // 2/3, reported as 1/2 without skipping.
  const char *a_place_without_choices_that_never_ends =
    "  int place = 0;\n"
    "  while(place < 4)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      if(nondet_bool()) place = 5; else place = 1;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 0;\n"
    "      else if(c == 0 && w == 1) place = 2;\n"
    "      else if(c == 1 && w == 0) place = 3;\n"
    "      else if(c == 1 && w == 1) place = 4;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      place = 2;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      if(nondet_bool()) place = 4; else place = 4;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 4);\n";
  // Nine places; the maximum is the differential's exact solution. The
  // keys of the calls of the loop held the coins and draws of every place
  // as their last visits left them (each enumeration saves its own and
  // restores them, reading them nowhere else), so calls one visit deeper
  // seldom met, and the searches nested until the memory budget ran out.
  const std::string last_visits_left_out = coin_and_draw_places(
    {{1, 9, 9, 1}, {2, 0, 3, 2}, {9, 4, 9, 4}, {9, 9, 2, 5, 4, 10}, {5, 0, 9, 6},
     {6, 2, 9, 7}, {8, 4, 9, 4}, {3, 10, 9, 0}, {9, 7, 9, 4}},
    9);
  // Eight places; the maximum is the differential's exact solution. The
  // adversary's value `m` chosen at place 6 is read rounds later, in a
  // call of the loop one round deeper each time: every search of such a
  // call was thrown away for deciding it, until the memory budget ran out.
  const char *a_value_kept_for_a_later_round =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 8)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 4);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 0);\n"
    "      if(c == 0 && w == 0) place = 3;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      if(m == 0) place = 1;\n"
    "      else if(m == 1) place = 0;\n"
    "      else place = 6;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(3, 4);\n"
    "      if(m == 0) place = c ? 9 : 2;\n"
    "      else if(m == 1) place = c ? 7 : 8;\n"
    "      else if(m == 2) place = c ? 8 : 3;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      m = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      place = 2;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      if(m == 0) place = 4;\n"
    "      else if(m == 1) place = 3;\n"
    "      else if(m == 2) place = 9;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 4);\n"
    "      if(u == 0) place = 8;\n"
    "      else if(u == 1) place = 2;\n"
    "      else if(u == 3) place = 0;\n"
    "      else if(u == 4) place = 5;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 3);\n"
    "      m = r;\n"
    "      place = 5;\n"
    "    }\n"
    "    else if(place == 7)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(r >= 0);\n"
    "      __ZANTHEK_assume(r <= 1);\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      if(r == 0 && c == 1) place = 9;\n"
    "      else if(r == 0 && c == 0) place = 5;\n"
    "      else if(r == 1 && c == 1) place = 0;\n"
    "      else place = 6;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 8);\n";
  // Twenty-six places; the maximum is the differential's exact solution.
  // Solving a group forgot its unknowns and renumbered those after them,
  // which results of searches further out still named by their old
  // numbers: the rounds of the loop's solving never settled, and after
  // 10000 of them it was given up.
  const char *calls_named_by_an_outer_group =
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
  // Seven places each; the maxima are the differential's exact solutions.
  // The adversary's `m` is written at two places and read at place 6, and
  // a call searched inside the loop's group met a call of a group further
  // out again: the inner group was solved on its own while a result of
  // the outer one named its calls, which then "depends on another that is
  // open", or whose rounds never settled (10000 rounds, given up).
  const char *an_inner_group_named_further_out =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 7)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      place = 6;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(1, 2)) place = 4; else place = 2;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 1;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      if(r == 0 && c == 1) place = 2;\n"
    "      else if(r == 0 && c == 0) place = 8;\n"
    "      else if(r == 1 && c == 1) place = 8;\n"
    "      else if(r == 1 && c == 0) place = 1;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 2);\n"
    "      if(u == 0) place = 6;\n"
    "      else if(u == 1) place = 7;\n"
    "      else if(u == 2) place = 5;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 6;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      if(m == 0) place = 3;\n"
    "      else if(m == 1) place = 8;\n"
    "      else if(m == 2) place = 8;\n"
    "      else if(m == 3) place = 8;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 7);\n";
  const char *an_inner_group_named_further_out_rounds =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 7)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      place = 5;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(r == 0) place = 0;\n"
    "      else if(r == 1) place = 6;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 3;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      if(__ZANTHEK_prob_biased_coin(1, 2)) place = 1; else place = 8;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) place = 8;\n"
    "      else if(u == 1) place = 2;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 3);\n"
    "      m = r;\n"
    "      place = 6;\n"
    "    }\n"
    "    else if(place == 6)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      if(m == 0) place = c ? 4 : 8;\n"
    "      else if(m == 1) place = c ? 8 : 8;\n"
    "      else if(m == 2) place = c ? 4 : 7;\n"
    "      else if(m == 3) place = c ? 8 : 8;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 7);\n";
  // The same with a coin at place 0 and a coin at place 4 choosing
  // between places 2 and 3. Without skipping, an inner group solved in
  // a round gave its unknowns the numbers of others further out:
  // [2/7, 2/7] where the maximum is 4/13.
  std::string an_inner_group_named_further_out_with_coins = an_inner_group_named_further_out_rounds;
  const auto replace_once = [](std::string &s, const std::string &from, const std::string &to) {
    s.replace(s.find(from), from.size(), to);
  };
  replace_once(an_inner_group_named_further_out_with_coins, "      place = 5;\n",
               "      if(__ZANTHEK_prob_biased_coin(1, 2)) place = 8; else place = 5;\n");
  replace_once(an_inner_group_named_further_out_with_coins,
               "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
               "      if(u == 0) place = 8;\n"
               "      else if(u == 1) place = 2;\n",
               "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
               "      int w = __ZANTHEK_prob_uniform_int(0, 0);\n"
               "      if(c == 0 && w == 0) place = 2;\n"
               "      else if(c == 1 && w == 0) place = 3;\n");
  // The same with forty values for `m`, most of them alike where it is
  // read: decided before each call all the same.
  std::string a_wide_value_kept_for_a_later_round = a_value_kept_for_a_later_round;
  replace_once(a_wide_value_kept_for_a_later_round, "r < 3);", "r < 40);");
  // m is the adversary's, set at place 4 and read at place 1 past the
  // draw at place 5: x = 1/4 + x/2. The search of the draw's call reads m,
  // drawn before the call, and stops to have it decided first; it had
  // joined the loop's group, whose later meetings of the call took what
  // it saw before it stopped for a result and explored the call in place,
  // one call deeper each time, until the memory budget ran out.
  const char *a_value_read_past_a_draw =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 6)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      place = 3;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      if(m == 0) place = c ? 6 : 7;\n"
    "      else if(m == 1) place = c ? 7 : 7;\n"
    "      else if(m == 2) place = c ? 7 : 7;\n"
    "      else if(m == 3) place = c ? 7 : 7;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) place = 3;\n"
    "      else if(u == 1) place = 4;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(r == 0) place = 2;\n"
    "      else if(r == 1) place = 5;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 3;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int u = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(u == 0) place = 1;\n"
    "      else if(u == 1) place = 0;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 6);\n";
  // m is the adversary's, set at places 2 and 5 and read at place 4; the
  // adversary at place 1 may try again, so x1 = 1, and x0 = 1/2. The
  // search of a draw's call stopped to have m decided first after it had
  // joined the loop's group, and runs inside it had met the call again:
  // the group took what the search saw for the call's line, found its
  // runs leaving their reach changed, and explored the call in place, one
  // call deeper each time, until the memory budget ran out.
  const char *a_value_read_past_draws_met_again =
    "  int m = 0;\n"
    "  int place = 0;\n"
    "  while(place < 6)\n"
    "  {\n"
    "    if(place == 0)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int w = __ZANTHEK_prob_uniform_int(0, 1);\n"
    "      if(c == 0 && w == 0) place = 7;\n"
    "      else if(c == 0 && w == 1) place = 7;\n"
    "      else if(c == 1 && w == 0) place = 2;\n"
    "      else if(c == 1 && w == 1) place = 1;\n"
    "    }\n"
    "    else if(place == 1)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(c == 0 && r == 0) place = 7;\n"
    "      else if(c == 1 && r == 0) place = 6;\n"
    "      else if(c == 1 && r == 1) place = 3;\n"
    "    }\n"
    "    else if(place == 2)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 3;\n"
    "    }\n"
    "    else if(place == 3)\n"
    "    {\n"
    "      _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      if(c == 0 && r == 0) place = 7;\n"
    "      else if(c == 0 && r == 1) place = 4;\n"
    "      else if(c == 1 && r == 0) place = 5;\n"
    "      else if(c == 1 && r == 1) place = 2;\n"
    "    }\n"
    "    else if(place == 4)\n"
    "    {\n"
    "      if(m == 0) place = 7;\n"
    "      else if(m == 1) place = 1;\n"
    "      else if(m == 2) place = 7;\n"
    "      else if(m == 3) place = 7;\n"
    "    }\n"
    "    else if(place == 5)\n"
    "    {\n"
    "      int r = nondet_int();\n"
    "      __ZANTHEK_assume(0 <= r && r < 2);\n"
    "      m = r;\n"
    "      place = 4;\n"
    "    }\n"
    "  }\n"
    "  assert(place != 6);\n";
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
    {"two choices a place", two_choices_a_place, "2/11"},
    {"two choices a place, no skipping", two_choices_a_place, "2/11", {"--no-skip"}},
    {"a place that never ends behind two choices", a_place_that_never_ends, "0"},
    {"a place that never ends behind two choices, no skipping", a_place_that_never_ends, "0",
     {"--no-skip"}},
    {"calls searched apart in one round only, no skipping", searched_apart_in_one_round_only,
     "1/38", {"--no-skip"}},
    {"the enumerations around a call left out of its key", outer_enumerations_left_out,
     "499/1823"},
    {"cycles of the adversary alone around a draw", cycles_of_the_adversary_alone, "1/6"},
    {"cycles of the adversary alone around a draw, no skipping",
     cycles_of_the_adversary_alone, "1/6", {"--no-skip"}},
    {"states met again within a round of a loop's solving", states_met_again_within_a_round,
     "1/3"},
    {"classes of calls that take turns going round", classes_that_take_turns_going_round,
     "239/353"},
    {"guesses solved further in, no skipping", guesses_solved_further_in, "15/17",
     {"--no-skip"}},
    {"an outcome whose runs never come back", an_outcome_whose_runs_never_come_back, "12/53"},
    {"an outcome whose runs never come back, no skipping", an_outcome_whose_runs_never_come_back,
     "12/53", {"--no-skip"}},
    {"a place without choices that never ends, no skipping",
     a_place_without_choices_that_never_ends, "2/3", {"--no-skip"}},
    {"what the last visits of places left out of the keys of the loop's calls",
     last_visits_left_out.c_str(), "30229/31279", {"--error", "1/1000000"}},
    {"a value of the adversary kept for a later round", a_value_kept_for_a_later_round,
     "39/71", {"--error", "1/1000000"}},
    {"a value of the adversary kept for a later round, no skipping",
     a_value_kept_for_a_later_round, "39/71", {"--error", "1/1000000", "--no-skip"}},
    {"a wide value of the adversary kept for a later round",
     a_wide_value_kept_for_a_later_round.c_str(), "39/71", {"--error", "1/1000000"}},
    {"an inner group named further out", an_inner_group_named_further_out, "1/4"},
    {"an inner group named further out, no skipping", an_inner_group_named_further_out, "1/4",
     {"--no-skip"}},
    {"an inner group named further out, round after round",
     an_inner_group_named_further_out_rounds, "4/7"},
    {"an inner group named further out, with coins",
     an_inner_group_named_further_out_with_coins.c_str(), "4/13"},
    {"an inner group named further out, with coins, no skipping",
     an_inner_group_named_further_out_with_coins.c_str(), "4/13", {"--no-skip"}},
    {"a value of the adversary read past a draw", a_value_read_past_a_draw, "1/2"},
    {"a value of the adversary read past draws, met again", a_value_read_past_draws_met_again,
     "1/2"},
    {"calls named by a group further out", calls_named_by_an_outer_group, "3649/7099",
     {"--error", "1/1000000"}},
    {"calls named by a group further out, no skipping", calls_named_by_an_outer_group,
     "3649/7099", {"--error", "1/1000000", "--no-skip"}},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    expect_exact_bounds(c.body, c.maximum, c.options);
  }
}
}
