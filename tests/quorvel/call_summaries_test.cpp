// The checker searches each call of an instrumented program once for every
// state the call can reach and reuses its effect where the call leaves that
// state as it found it. Whatever the call reads or writes, the verdict and
// the mass must be those of exploring every call where it is made.
#include "func_dfs_test_util.h"
#include "instrumenter_run_test_util.h"

#include <tests/c_program_test_util.h>

#include <fendra/checker.h>
#include <quorvel/instrumenter_choice.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
using namespace quorvel_test;
using b = program_buildert;

struct reportt
{
  std::string answer; // the report without the count of states
  std::size_t states = 0;
};

reportt check(const contextt &context, const goto_functionst &functions, bool summarise)
{
  fendra::limitst limits;
  limits.max_steps = 200000;
  limits.summarise_calls = summarise;
  std::ostringstream out;
  const int status = fendra::check_program(context, functions, limits, out);
  std::istringstream lines(out.str());
  reportt r;
  r.answer = "status " + std::to_string(status) + "\n";
  const std::string explored = "fendra: explored ";
  for(std::string line; std::getline(lines, line);)
    if(line.rfind(explored, 0) == 0)
      r.states = std::stoul(line.substr(explored.size()));
    else
      r.answer += line + "\n";
  return r;
}

// g = uniform(0, 3); c = coin(1/2); assert(!(c && g >= 2)): the
// continuation of the coin reads g, written before the choice. 1/4.
void reads_earlier_global(program_buildert &pb)
{
  typet i = b::int_type();
  auto g = pb.global("g", i, pb.integer(0, i));
  pb.begin_function("main");
  auto c = pb.local("main", "c", b::bool_type());
  pb.decl(c);
  pb.uniform(g, 0, 3);
  pb.coin(c, rationalt(1, 2));
  pb.user_assert(b::negation(b::relation("and", c, b::relation(">=", g, pb.integer(2, i)))));
  pb.end_function();
}

// Three coins, each adding its outcome to the global n, which no
// continuation sets back: two heads or more fail. 1/2.
void writes_global(program_buildert &pb)
{
  typet i = b::int_type();
  auto n = pb.global("n", i, pb.integer(0, i));
  pb.begin_function("main");
  for(int k = 0; k < 3; k++)
  {
    auto c = pb.local("main", "c" + std::to_string(k), b::bool_type());
    pb.decl(c);
    pb.coin(c, rationalt(1, 2));
    pb.assign(n, b::binary("+", n, b::conditional(c, pb.integer(1, i), pb.integer(0, i)), i));
  }
  pb.user_assert(b::relation("<", n, pb.integer(2, i)));
  pb.end_function();
}

// c1 = coin(1/2); the adversary, having seen c1, picks which coin follows:
// c2 = n ? coin(1/3) : coin(2/3); assert(!(c1 && c2)). 1/3.
void adversary_inside(program_buildert &pb)
{
  pb.begin_function("main");
  auto c1 = pb.local("main", "c1", b::bool_type());
  auto c2 = pb.local("main", "c2", b::bool_type());
  auto n = pb.local("main", "n", b::bool_type());
  pb.decl(c1);
  pb.decl(c2);
  pb.decl(n);
  pb.coin(c1, rationalt(1, 2));
  pb.nondet(n);
  pb.jump("other", b::negation(n));
  pb.coin(c2, rationalt(1, 3));
  pb.jump("done", b::true_expr());
  pb.label("other");
  pb.coin(c2, rationalt(2, 3));
  pb.label("done");
  pb.user_assert(b::negation(b::relation("and", c1, c2)));
  pb.end_function();
}

// A walk from 0 by coin steps of +1 or -1 (heads with 2/3), at most eight
// of them, that the adversary may stop at any step: the coin's
// continuation meets the coin again, so the per-choice functions recurse.
// Reaching 3 fails: at most 2/3 ^ 3 + 3 * 2/3 ^ 4 * 1/3 + ... (exact from
// the full exploration).
void recursive_walk(program_buildert &pb)
{
  typet i = b::int_type();
  pb.begin_function("main");
  auto x = pb.local("main", "x", i);
  auto k = pb.local("main", "k", i);
  auto c = pb.local("main", "c", b::bool_type());
  auto stop = pb.local("main", "stop", b::bool_type());
  pb.decl(x, pb.integer(0, i));
  pb.decl(k, pb.integer(0, i));
  pb.decl(c);
  pb.decl(stop);
  pb.label("head");
  pb.jump("done", b::relation(">=", k, pb.integer(8, i)));
  pb.jump("done", b::relation(">=", x, pb.integer(3, i)));
  pb.nondet(stop);
  pb.jump("done", stop);
  pb.coin(c, rationalt(2, 3));
  pb.assign(x, b::binary("+", x, b::conditional(c, pb.integer(1, i), pb.integer(-1, i)), i));
  pb.assign(k, b::binary("+", k, pb.integer(1, i), i));
  pb.jump("head", b::true_expr());
  pb.label("done");
  pb.user_assert(b::relation("<", x, pb.integer(3, i)));
  pb.end_function();
}

struct summary_caset
{
  std::string name;
  void (*build)(program_buildert &);
  std::vector<std::string> options;
  std::string mass; // empty: whatever the full exploration finds
};

TEST(call_summaries, give_the_mass_of_full_exploration)
{
  use_printer();
  const std::vector<summary_caset> cases{
    {"reads a global written before the choice", reads_earlier_global, {}, "1/4"},
    {"reads a global, indexed copies", reads_earlier_global, {"--use-arrays"}, "1/4"},
    {"writes a global", writes_global, {}, "1/2"},
    {"an adversary's choice inside, not restored", adversary_inside, {"--no-restore"}, "1/3"},
    {"writes a global, indexed copies", writes_global, {"--use-arrays"}, "1/2"},
    {"an adversary's choice inside", adversary_inside, {}, "1/3"},
    {"an adversary's choice inside, no skipping", adversary_inside, {"--no-skip"}, "1/3"},
    {"recursion of the per-choice functions", recursive_walk, {}, ""},
    {"recursion, indexed copies", recursive_walk, {"--use-arrays"}, ""},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    loadedt loaded(c.build);
    std::vector<std::string> options = c.options;
    options.push_back("--instrumenter");
    options.push_back("dfs-functions");
    const cmdlinet cmdline = command_line(options);
    collecting_handlert handler;
    auto instrumenter =
      make_instrumenter("dfs-functions", cmdline, loaded.context, handler, loaded.functions);
    // A bound the mass never reaches, so that the whole search is made.
    rationalt bound(2);
    testing::internal::CaptureStdout();
    const bool failed = instrumenter->instrument(bound);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(failed);
    const reportt full = check(loaded.context, loaded.functions, false);
    const reportt summed = check(loaded.context, loaded.functions, true);
    EXPECT_EQ(summed.answer, full.answer);
    if(!c.mass.empty())
    {
      EXPECT_EQ(full.answer,
                "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + c.mass + "\n");
    }
  }
}

// Instruments the program for a bound the mass never reaches, so that the
// whole search is made, and checks it with summaries or without.
// `strict`: the bound assertion `mass <= b` is made `mass < b`.
reportt check_instrumented(contextt &context, goto_functionst &functions, bool summarise = true,
                           rationalt bound = rationalt(2), bool strict = false,
                           std::vector<std::string> options = {})
{
  options.push_back("--instrumenter");
  options.push_back("dfs-functions");
  const cmdlinet cmdline = command_line(options);
  collecting_handlert handler;
  auto instrumenter = make_instrumenter("dfs-functions", cmdline, context, handler, functions);
  testing::internal::CaptureStdout();
  const bool failed = instrumenter->instrument(bound);
  testing::internal::GetCapturedStdout();
  if(failed)
    return reportt{"not instrumented", 0};
  if(strict)
    for(auto &entry : functions.function_map)
      for(auto &ins : entry.second.body.instructions)
        if(ins.type == ASSERT && ins.guard.id() == QUORVEL_ID("<="))
          ins.guard.id(QUORVEL_ID("<"));
  return check(context, functions, summarise);
}

// Sixteen fair coins counted in a loop: every path is a run of its own, but
// only the count matters, so each call of the enumeration is searched once
// per count and depth.
TEST(call_summaries, counted_coins_take_few_states)
{
  use_printer();
  program_buildert pb;
  typet i = b::int_type();
  pb.begin_function("main");
  auto n = pb.local("main", "n", i);
  auto k = pb.local("main", "k", i);
  auto c = pb.local("main", "c", b::bool_type());
  pb.decl(n, pb.integer(0, i));
  pb.decl(k, pb.integer(0, i));
  pb.decl(c);
  pb.label("head");
  pb.jump("done", b::relation(">=", k, pb.integer(16, i)));
  pb.coin(c, rationalt(1, 2));
  pb.assign(n, b::binary("+", n, b::conditional(c, pb.integer(1, i), pb.integer(0, i)), i));
  pb.assign(k, b::binary("+", k, pb.integer(1, i), i));
  pb.jump("head", b::true_expr());
  pb.label("done");
  pb.user_assert(b::relation("<", n, pb.integer(16, i)));
  pb.end_function();
  loadedt loaded(pb);
  const reportt summed = check_instrumented(loaded.context, loaded.functions);
  EXPECT_EQ(summed.answer, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/65536\n");
  EXPECT_LE(summed.states, 10000u);
}

// The same in C: the coin's result goes through a temporary of the
// conversion, whose undecided value the enumeration copies and restores
// under another name. Naming a choice drawn before a call changes nothing
// the call leaves behind, so the calls are still summed up.
TEST(call_summaries, counted_coins_in_c_take_few_states)
{
  use_printer();
  c_programt program;
  ASSERT_FALSE(program.compile("_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                               "int main(void)\n"
                               "{\n"
                               "  unsigned long heads = 0;\n"
                               "  for(int i = 0; i < 16; i++)\n"
                               "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n"
                               "  assert(heads != 16);\n"
                               "  return 0;\n"
                               "}\n"))
    << program.messages();
  const reportt summed = check_instrumented(program.context, program.functions);
  EXPECT_EQ(summed.answer, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/65536\n");
  EXPECT_LE(summed.states, 10000u);
}

// Counted coins past a hundred: each coin's enumeration is searched inside
// the search of the one before it, so the searches nest as deep as there
// are coins, and still each is searched once per count and depth. The mass
// is that of exactly half heads, from the binomial coefficient.
TEST(call_summaries, searches_of_calls_nest_as_deep_as_the_coins)
{
  use_printer();
  const int coins = 130;
  c_programt program;
  ASSERT_FALSE(program.compile("_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                               "int main(void)\n"
                               "{\n"
                               "  unsigned long heads = 0;\n"
                               "  for(int i = 0; i < " +
                               std::to_string(coins) +
                               "; i++)\n"
                               "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n"
                               "  assert(heads != " +
                               std::to_string(coins / 2) +
                               ");\n"
                               "  return 0;\n"
                               "}\n"))
    << program.messages();
  mp_integer ways = 1, all = 1;
  for(int k = 1; k <= coins / 2; k++)
    ways = ways * (coins / 2 + k) / k;
  for(int k = 0; k < coins; k++)
    all = all * 2;
  std::ostringstream mass;
  mass << rationalt(ways, all);
  const reportt summed = check_instrumented(program.context, program.functions);
  EXPECT_EQ(summed.answer,
            "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + mass.str() + "\n");
  EXPECT_LE(summed.states, std::size_t(4 * coins * coins));
}

// A first coin whose outcomes leave the same state behind: what follows
// is searched once whatever the probability of the path to it, so a
// biased first coin takes as many states as a fair one, and the mass is
// that of the counted coins alone.
TEST(call_summaries, calls_are_shared_by_paths_of_different_probabilities)
{
  use_printer();
  std::size_t states[2] = {0, 0};
  const char *first[2] = {"1, 2", "1, 3"};
  for(int k = 0; k < 2; k++)
  {
    c_programt program;
    ASSERT_FALSE(program.compile(std::string("_Bool __ZANTHEK_prob_biased_coin(unsigned long, "
                                             "unsigned long);\n"
                                             "int main(void)\n"
                                             "{\n"
                                             "  _Bool first = __ZANTHEK_prob_biased_coin(") +
                                 first[k] +
                                 ");\n"
                                 "  unsigned long heads = 0;\n"
                                 "  for(int i = 0; i < 10; i++)\n"
                                 "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n"
                                 "  assert(heads < 7);\n"
                                 "  return 0;\n"
                                 "}\n"))
      << program.messages();
    const reportt summed = check_instrumented(program.context, program.functions);
    EXPECT_EQ(summed.answer, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 11/64\n")
      << first[k];
    states[k] = summed.states;
  }
  EXPECT_EQ(states[1], states[0]);
}

// A walk up with probability 1/3 and down otherwise, on 0..w from w/2,
// absorbed at the ends: the body of main, and the probability
// (1 - r^(w/2)) / (1 - r^w), r = (2/3) / (1/3), that it reaches w.
std::string walk_body(int w)
{
  const std::string n = std::to_string(w);
  return "  int x = " + std::to_string(w / 2) + ";\n"
         "  while(0 < x && x < " + n + ")\n"
         "    x += __ZANTHEK_prob_biased_coin(1, 3) ? 1 : -1;\n"
         "  assert(x != " + n + ");\n";
}

std::string walk_mass(int w)
{
  const rationalt r(2);
  rationalt half(1), whole(1);
  for(int k = 0; k < w; k++)
  {
    if(k < w / 2)
      half *= r;
    whole *= r;
  }
  std::ostringstream mass;
  mass << (rationalt(1) - half) / (rationalt(1) - whole);
  return mass.str();
}

// A walk on the places 1..w-1 of a square, absorbed where a counter
// reaches 0 or w: each round a fair coin picks the counter and another
// moves it up or down. The body of main, from (x, y), failing where x
// reaches 0.
std::string grid_body(int w, int x, int y)
{
  const std::string n = std::to_string(w);
  return "  int x = " + std::to_string(x) + ", y = " + std::to_string(y) + ";\n"
         "  while(0 < x && x < " + n + " && 0 < y && y < " + n + ")\n"
         "  {\n"
         "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
         "      x += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
         "    else\n"
         "      y += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
         "  }\n"
         "  assert(x != 0);\n";
}

// Solves the square system `a` (each row its coefficients, then its
// constant) by dense Gauss-Jordan elimination over rationals; the
// solution. The system must be regular.
std::vector<rationalt> solve_dense(std::vector<std::vector<rationalt>> a)
{
  const int n = static_cast<int>(a.size());
  for(int c = 0; c < n; c++)
  {
    int p = c;
    while(a[p][c].is_zero())
      p++;
    std::swap(a[p], a[c]);
    const rationalt pivot = a[c][c];
    for(auto &v : a[c])
      v /= pivot;
    for(int r = 0; r < n; r++)
      if(r != c && !a[r][c].is_zero())
      {
        const rationalt f = a[r][c];
        for(int k = c; k <= n; k++)
          a[r][k] -= f * a[c][k];
      }
  }
  std::vector<rationalt> x;
  for(const auto &row : a)
    x.push_back(row[n]);
  return x;
}

// The probability that the walk above reaches x = 0, from its equations
// h(p) = the mean of h over p's four neighbours (1 at x = 0, 0 on the other
// sides).
std::string grid_mass(int w, int x0, int y0)
{
  const int side = w - 1, n = side * side;
  const auto at = [&](int x, int y) { return (y - 1) * side + (x - 1); };
  std::vector<std::vector<rationalt>> a(n, std::vector<rationalt>(n + 1));
  for(int x = 1; x < w; x++)
    for(int y = 1; y < w; y++)
    {
      auto &row = a[at(x, y)];
      row[at(x, y)] = 1;
      for(const auto &[nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
        if(nx == 0 && 0 < ny && ny < w)
          row[n] += rationalt(1, 4);
        else if(0 < nx && nx < w && 0 < ny && ny < w)
          row[at(nx, ny)] -= rationalt(1, 4);
    }
  std::ostringstream mass;
  mass << solve_dense(std::move(a))[at(x0, y0)];
  return mass.str();
}

// One place of a chain of places 0..n-1, run from place 0 while s < n:
// a coin (heads with num/den: to[0], else to[1]), a uniform choice of
// to[k], or the adversary's choice of to[k]. Place n fails, n + 1 and
// beyond end safely.
struct placet
{
  enum kindt
  {
    coin,
    uniform,
    adversary
  } kind;
  std::vector<int> to;
  int num = 1, den = 2;
};

std::string chain_body(int n, const std::vector<placet> &places)
{
  std::ostringstream body;
  body << "  int s = 0;\n  while(s < " << n << ")\n  {\n";
  for(std::size_t i = 0; i < places.size(); i++)
  {
    const placet &p = places[i];
    body << "    " << (i == 0 ? "if" : "else if") << "(s == " << i << ")\n    {\n";
    if(p.kind == placet::coin)
      body << "      if(__ZANTHEK_prob_biased_coin(" << p.num << ", " << p.den << ")) s = " << p.to[0]
           << "; else s = " << p.to[1] << ";\n";
    else
    {
      if(p.kind == placet::uniform)
        body << "      int r = __ZANTHEK_prob_uniform_int(0, " << p.to.size() - 1 << ");\n";
      else
        body << "      int r = nondet_int();\n"
             << "      __ZANTHEK_assume(0 <= r && r < " << p.to.size() << ");\n";
      for(std::size_t k = 0; k < p.to.size(); k++)
        body << "      " << (k == 0 ? "" : "else ") << "if(r == " << k << ") s = " << p.to[k]
             << ";\n";
    }
    body << "    }\n";
  }
  body << "  }\n  assert(s != " << n << ");\n";
  return body.str();
}

// The largest probability of reaching place n from 0, over the
// adversary's memoryless strategies (which suffice): under each, the
// places that cannot reach n have 0, the others solve their equations.
rationalt chain_mass(int n, const std::vector<placet> &places)
{
  std::vector<std::size_t> pick(places.size(), 0);
  rationalt best(0);
  while(true)
  {
    // The step probabilities under `pick`.
    std::vector<std::map<int, rationalt>> step(n);
    for(int i = 0; i < n; i++)
    {
      const placet &p = places[i];
      if(p.kind == placet::coin)
      {
        step[i][p.to[0]] += rationalt(p.num, p.den);
        step[i][p.to[1]] += rationalt(1) - rationalt(p.num, p.den);
      }
      else if(p.kind == placet::uniform)
        for(int t : p.to)
          step[i][t] += rationalt(1, static_cast<int>(p.to.size()));
      else
        step[i][p.to[pick[i]]] += rationalt(1);
    }
    std::vector<bool> reaches(n + 2, false);
    reaches[n] = true;
    for(bool grew = true; grew;)
    {
      grew = false;
      for(int i = 0; i < n; i++)
        for(const auto &[t, q] : step[i])
          if(!reaches[i] && t <= n && reaches[t] && !q.is_zero())
            reaches[i] = grew = true;
    }
    if(reaches[0])
    {
      std::vector<int> row_of(n, -1), places_of;
      for(int i = 0; i < n; i++)
        if(reaches[i])
        {
          row_of[i] = static_cast<int>(places_of.size());
          places_of.push_back(i);
        }
      const std::size_t m = places_of.size();
      std::vector<std::vector<rationalt>> a(m, std::vector<rationalt>(m + 1));
      for(std::size_t r = 0; r < m; r++)
      {
        a[r][r] += rationalt(1);
        for(const auto &[t, q] : step[places_of[r]])
          if(t == n)
            a[r][m] += q;
          else if(t < n && row_of[t] >= 0)
            a[r][row_of[t]] -= q;
      }
      const rationalt x = solve_dense(std::move(a))[row_of[0]];
      if(best < x)
        best = x;
    }
    std::size_t i = 0;
    while(i < places.size() &&
          (places[i].kind != placet::adversary || ++pick[i] == places[i].to.size()))
    {
      pick[i] = 0;
      i++;
    }
    if(i == places.size())
      break;
  }
  return best;
}

reportt check_loop(const std::string &body, const rationalt &bound = rationalt(2),
                   bool strict = false, const std::vector<std::string> &options = {})
{
  c_programt program;
  EXPECT_FALSE(program.compile("_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                               "int __ZANTHEK_prob_uniform_int(int, int);\n"
                               "_Bool nondet_bool(void);\n"
                               "int nondet_int(void);\n"
                               "int main(void)\n"
                               "{\n" +
                               body + "  return 0;\n}\n"))
    << program.messages();
  return check_instrumented(program.context, program.functions, true, bound, strict, options);
}

// Loops that end with probability 1: the enumeration of each round's coin
// is a call met again inside its own search, and the mass is the least
// solution of the group of such calls, an exact rational even where no
// run reaches it (the toggle's 1/3 is the limit of ever longer runs).
TEST(call_summaries, loops_that_end_with_probability_one_get_exact_masses)
{
  use_printer();
  struct caset
  {
    std::string name;
    std::string body; // of main
    std::string mass;
  };
  // The guessed face shows with probability 1/8 in each of 30 tries that
  // each go on with probability 1/4: (1/6) (1 - 4^-30).
  rationalt quarter30(1);
  for(int k = 0; k < 30; k++)
    quarter30 *= rationalt(1, 4);
  std::ostringstream capped_die;
  capped_die << rationalt(1, 6) * (rationalt(1) - quarter30);
  const std::vector<caset> cases{
    {"a toggle while a coin shows heads",
     "  int x = 0;\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    x = !x;\n"
     "  assert(x == 0);\n",
     "1/3"},
    {"a die from three coins, rejecting 6 and 7",
     "  int face;\n"
     "  for(;;)\n"
     "  {\n"
     "    face = 4 * __ZANTHEK_prob_biased_coin(1, 2) + 2 * __ZANTHEK_prob_biased_coin(1, 2) +\n"
     "           __ZANTHEK_prob_biased_coin(1, 2);\n"
     "    if(face < 6)\n"
     "      break;\n"
     "  }\n"
     "  assert(face != 0);\n",
     "1/6"},
    {"a retry whose counter stops growing",
     "  int tries = 0;\n"
     "  while(!__ZANTHEK_prob_biased_coin(1, 3))\n"
     "    if(tries < 2)\n"
     "      tries++;\n"
     "  assert(tries != 2);\n",
     "4/9"},
    {"gambler's ruin on 0..3 from 1",
     "  int x = 1;\n"
     "  while(0 < x && x < 3)\n"
     "    x += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
     "  assert(x != 3);\n",
     "1/3"},
    {"a biased walk on 0..8 with absorbing ends", walk_body(8), walk_mass(8)},
    {"a biased walk on 0..40 with absorbing ends", walk_body(40), walk_mass(40)},
    // Two counters: each place's calls meet those of its four neighbours,
    // so the group's system is shaped as the square, not as a chain.
    // By hand: from a corner h = 1/4 + (h of the two neighbours) / 4, and
    // from the opposite corner, which sees only those, their sum / 4.
    {"a walk on a square of 2 by 2 places from a corner", grid_body(3, 1, 1), "3/8"},
    {"a walk on a square of 3 by 3 places from a corner", grid_body(4, 1, 1),
     grid_mass(4, 1, 1)},
    {"a walk on a square of 5 by 5 places from off its middle", grid_body(6, 2, 4),
     grid_mass(6, 2, 4)},
    {"an adversary stakes 1 or 2 each round of a fair walk on 0..4 from 2",
     "  int x = 2;\n"
     "  while(0 < x && x < 4)\n"
     "  {\n"
     "    int stake = nondet_bool() ? 2 : 1;\n"
     "    x += __ZANTHEK_prob_biased_coin(1, 2) ? stake : -stake;\n"
     "  }\n"
     "  assert(x < 4);\n",
     "3/5"},
    {"a die from three coins against an adversary's guess, at most 30 tries",
     "  int guess = nondet_int();\n"
     "  __ZANTHEK_assume(0 <= guess && guess < 6);\n"
     "  int face = 7;\n"
     "  for(int t = 0; t < 30; t++)\n"
     "  {\n"
     "    face = 4 * __ZANTHEK_prob_biased_coin(1, 2) + 2 * __ZANTHEK_prob_biased_coin(1, 2) +\n"
     "           __ZANTHEK_prob_biased_coin(1, 2);\n"
     "    if(face < 6)\n"
     "      break;\n"
     "  }\n"
     "  assert(face != guess);\n",
     capped_die.str()},
    {"an adversary may flip a coin for ever, and stops once it shows heads",
     "  _Bool won = 0;\n"
     "  while(!won && nondet_bool())\n"
     "    won = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(!won);\n",
     "1"},
    // The coins' loop closes inside the search of another round's call
    // that depends on an outer guess; a later search at the same depth
    // must leave that loop's calls to the outer group.
    {"an adversary keeps two coins' walk going, or stops where nothing fails",
     "  int s = 0;\n"
     "  while(s < 4)\n"
     "    if(s == 0)\n"
     "      s = __ZANTHEK_prob_biased_coin(1, 2) ? 3 : 1;\n"
     "    else if(s == 1)\n"
     "      s = __ZANTHEK_prob_biased_coin(1, 2) ? 2 : 1;\n"
     "    else if(s == 2)\n"
     "      s = nondet_bool() ? 0 : 0;\n"
     "    else\n"
     "      s = nondet_bool() ? 0 : 5;\n"
     "  assert(s != 4);\n",
     "0"},
    // The continuation of each outcome of a uniform choice sets the
    // outcome's variable in main's frame and returns with it changed; only
    // the enumeration around it puts it back, so the loop closes there.
    {"a die from a uniform choice of 1..8, rejecting 7 and 8",
     "  int face;\n"
     "  do\n"
     "    face = __ZANTHEK_prob_uniform_int(1, 8);\n"
     "  while(face > 6);\n"
     "  assert(face != 3);\n",
     "1/6"},
    {"a uniform die thrown again on a 6 while a coin shows heads",
     "  int face;\n"
     "  do\n"
     "    face = __ZANTHEK_prob_uniform_int(1, 6);\n"
     "  while(face == 6 && __ZANTHEK_prob_biased_coin(1, 2));\n"
     "  assert(face != 6);\n",
     "1/11"},
    {"an adversary chooses before the loop which faces of a uniform die reject",
     "  int face;\n"
     "  _Bool strict = nondet_bool();\n"
     "  do\n"
     "    face = __ZANTHEK_prob_uniform_int(1, 8);\n"
     "  while(face > (strict ? 4 : 6));\n"
     "  assert(face != 3);\n",
     "1/4"},
    // At the solution, the run that fails at once and the one that goes
    // round again give the same; the rounds once took the one that goes
    // round, whose lines are singular, and crept up to 1 a step at a time
    // until the limit of rounds ended them without an answer.
    {"an adversary may fail at once, or go on to a fair die of two faces",
     "  int s = 0;\n"
     "  while(s < 4)\n"
     "    if(s == 0)\n"
     "    {\n"
     "      int r = nondet_int();\n"
     "      __ZANTHEK_assume(0 <= r && r < 2);\n"
     "      s = r == 0 ? 4 : 1;\n"
     "    }\n"
     "    else\n"
     "    {\n"
     "      int q = __ZANTHEK_prob_uniform_int(0, 1);\n"
     "      s = q == 0 ? 0 : 1;\n"
     "    }\n"
     "  assert(s != 4);\n",
     "1"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_loop(c.body).answer,
              "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + c.mass + "\n");
  }
}

// A whole C program, instrumented as check_loop does.
reportt check_text(const std::string &text, bool summarise = true)
{
  c_programt program;
  EXPECT_FALSE(program.compile("_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                               "int __ZANTHEK_prob_uniform_int(int, int);\n"
                               "_Bool nondet_bool(void);\n" +
                               text))
    << program.messages();
  return check_instrumented(program.context, program.functions, summarise);
}

// A call may read and write its caller's variables through pointers: it
// is keyed with what they point to, wherever that lies below it, and its
// effect is reused only where it leaves them as it found them. The rounds
// of a loop that writes through such a pointer then meet the same calls,
// one call deeper each round, and the loop is solved; before, each round
// was a search of its own and the calls nested until the depth bound.
TEST(call_summaries, variables_of_callers_reached_through_pointers)
{
  use_printer();
  // `ends`: every run ends within a few steps, so the program is checked
  // without summaries too, which must agree.
  const struct
  {
    std::string name;
    std::string text;
    std::string mass;
    bool ends = true;
  } cases[] = {
    {"the adversary picks the variable the coins add to",
     "int main(void)\n"
     "{\n"
     "  int a = 0, b = 0;\n"
     "  int *p = nondet_bool() ? &a : &b;\n"
     "  for(int k = 0; k < 3; k++)\n"
     "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "      *p += 1;\n"
     "  assert(a < 2);\n"
     "}\n",
     "1/2"},
    {"an element of an array, read by name only at the end",
     "int main(void)\n"
     "{\n"
     "  int arr[3] = {0, 0, 0};\n"
     "  int *q = &arr[1];\n"
     "  for(int k = 0; k < 3; k++)\n"
     "    *q += __ZANTHEK_prob_biased_coin(1, 3);\n"
     "  assert(arr[1] != 2);\n"
     "}\n",
     "2/9"},
    {"a pointer to a pointer, moved by a coin",
     "int main(void)\n"
     "{\n"
     "  int a = 0, b = 0;\n"
     "  int *p = &a;\n"
     "  int **pp = &p;\n"
     "  for(int k = 0; k < 3; k++)\n"
     "  {\n"
     "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "      *pp = &b;\n"
     "    **pp += 1;\n"
     "  }\n"
     "  assert(!(a == 1 && b == 2));\n"
     "}\n",
     "1/4"},
    {"a global pointer to a local, written by a helper",
     "int *g;\n"
     "void bump(void)\n"
     "{\n"
     "  *g += __ZANTHEK_prob_biased_coin(1, 2);\n"
     "}\n"
     "int main(void)\n"
     "{\n"
     "  int x = 0;\n"
     "  g = &x;\n"
     "  bump();\n"
     "  bump();\n"
     "  assert(x != 1);\n"
     "}\n",
     "1/2"},
    {"a local written through a pointer until it is not 0",
     "int main(void)\n"
     "{\n"
     "  int x = 0;\n"
     "  int *p = &x;\n"
     "  while(x == 0)\n"
     "    *p = __ZANTHEK_prob_uniform_int(0, 2);\n"
     "  assert(x != 1);\n"
     "}\n",
     "1/2", false},
    // From 1, up 2 with 1/3 or down 1, until 0, 5 or 7 and more: h1 = h3 / 3,
    // h2 = (h4 + h1) / 3, h3 = (1 + h2) / 3 ... solved: 31/171.
    {"a walk whose step is a helper that moves through a pointer",
     "static void step(int *pos)\n"
     "{\n"
     "  int up = __ZANTHEK_prob_biased_coin(1, 3);\n"
     "  *pos += up ? 2 : -1;\n"
     "}\n"
     "int main(void)\n"
     "{\n"
     "  int pos = 1;\n"
     "  while(pos > 0 && pos < 7 && pos != 5)\n"
     "    step(&pos);\n"
     "  assert(pos != 5);\n"
     "}\n",
     "31/171", false},
    {"gambler's ruin on 0..3 from 1 in a struct reached through a pointer",
     "struct walk\n"
     "{\n"
     "  int x;\n"
     "};\n"
     "int main(void)\n"
     "{\n"
     "  struct walk w = {1};\n"
     "  struct walk *pw = &w;\n"
     "  while(0 < pw->x && pw->x < 3)\n"
     "    pw->x += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
     "  assert(pw->x != 3);\n"
     "}\n",
     "1/3", false},
    // Ends pointing at `a` after an even number of heads: 2/3.
    {"a pointer toggled between two locals while a coin shows heads",
     "int main(void)\n"
     "{\n"
     "  int a = 0, b = 0;\n"
     "  int *p = &a;\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    p = p == &a ? &b : &a;\n"
     "  *p = 1;\n"
     "  assert(a == 0);\n"
     "}\n",
     "2/3", false},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    const reportt summed = check_text(c.text);
    if(c.ends)
    {
      EXPECT_EQ(summed.answer, check_text(c.text, false).answer);
    }
    EXPECT_EQ(summed.answer, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + c.mass + "\n");
  }
}

// Outcomes enumerated after one whose runs never end, or come round the
// loop again first: the enumeration of that outcome never ends, yet the
// later ones are runs of their own and count. They once got masses below
// the exact ones (1/10 for 1/6, 0 for 1/2), under --no-skip and with
// skipping alike, because the runs after such an outcome were taken never
// to come, and because results of calls that had joined an outer group
// were reused as if they held for good.
TEST(call_summaries, later_outcomes_count_after_one_that_comes_round_again)
{
  use_printer();
  using k = placet;
  // x0 = x2 / 2, x1 = x0, x2 = 2/3 x1 + 1/3 x3, x3 = (x2 + 1 + x1) / 3.
  const std::string three_ways =
    chain_body(4, {{k::coin, {2, 5}}, {k::coin, {0, 1}, 2, 3}, {k::coin, {1, 3}, 2, 3},
                   {k::uniform, {2, 4, 1}}});
  // x0 = x1 / 2, x1 = 2/3 x0 + 1/3 x2, x2 = x1 / 2 + 1/2: the coin at 1
  // shows tails first, which leads back to 0.
  const std::string back_first =
    chain_body(3, {{k::coin, {1, 4}}, {k::coin, {0, 2}, 2, 3}, {k::coin, {1, 3}}});
  // Places 1 and 4 pass to each other; x0 = 2/7.
  const std::string five_places =
    chain_body(5, {{k::uniform, {6, 6, 2, 4}}, {k::coin, {5, 2}}, {k::coin, {4, 3}},
                   {k::uniform, {0, 6}}, {k::coin, {4, 1}, 1, 4}});
  // Each branch's own `r` is dead at every other choice: kept, it held
  // the last outcome of an earlier round and kept apart calls of the same
  // place without end, until the memory ran out.
  const std::string six_places =
    chain_body(6, {{k::coin, {5, 2}}, {k::uniform, {2, 5, 2, 3}}, {k::uniform, {3, 7, 2, 3}},
                   {k::coin, {6, 5}, 1, 5}, {k::uniform, {7, 6, 1}}, {k::uniform, {0, 4}}});
  const std::string five_with_adversary =
    chain_body(5, {{k::uniform, {6, 3, 3, 2}}, {k::adversary, {0, 5}}, {k::coin, {0, 4}, 3, 4},
                   {k::uniform, {0, 2, 0, 5}}, {k::uniform, {1, 4, 3, 1}}});
  // Without skipping, an assumption lets a run stop and return; the flag
  // that says so must be clear again when the enumeration returns, or no
  // call of the loop is reused and the path probability grows without end.
  const std::string six_with_adversary =
    chain_body(6, {{k::adversary, {3, 7}}, {k::uniform, {2, 0, 7, 5}}, {k::uniform, {6, 2}},
                   {k::uniform, {4, 4, 7}}, {k::uniform, {5, 2, 7, 3}}, {k::uniform, {0, 3}}});
  // The adversary ends the loop or goes back to a coin whose tails stay:
  // nothing fails. Without skipping, the flag was first set at the first
  // assumption met, so the calls of the loop that ran past it left it
  // changed, were explored where they were made, and nested without end.
  const std::string adversary_after_coin =
    chain_body(2, {{k::coin, {1, 0}, 2, 3}, {k::adversary, {3, 0}}});
  // Tails never ends, deterministically or through a choice of one
  // outcome; heads, enumerated after it, fails.
  const std::string tails_for_ever = "  int x = 0;\n"
                                     "  if(!__ZANTHEK_prob_biased_coin(1, 2))\n"
                                     "    while(1)\n"
                                     "      x = 1 - x;\n"
                                     "  assert(0);\n";
  const std::string tails_choose_for_ever = "  int x = 0;\n"
                                            "  if(!__ZANTHEK_prob_biased_coin(1, 2))\n"
                                            "    while(1)\n"
                                            "      x = __ZANTHEK_prob_uniform_int(0, 0);\n"
                                            "  assert(0);\n";
  const struct
  {
    std::string name;
    const std::string &body;
    std::vector<std::string> options;
    std::string mass;
  } cases[] = {
    {"a uniform choice of three places", three_ways, {}, "1/9"},
    {"a uniform choice of three places, no skipping", three_ways, {"--no-skip"}, "1/9"},
    {"a coin whose tails lead back, no skipping", back_first, {"--no-skip"}, "1/6"},
    {"a coin whose tails lead back", back_first, {}, "1/6"},
    {"five places, two passing to each other", five_places, {}, "2/7"},
    {"five places, no skipping", five_places, {"--no-skip"}, "2/7"},
    {"six places, each branch with its own temporary", six_places, {}, "145/358"},
    {"five places, one the adversary's", five_with_adversary, {}, "37/84"},
    {"six places, one the adversary's, no skipping", six_with_adversary, {"--no-skip"}, "1/4"},
    {"six places, one the adversary's", six_with_adversary, {}, "1/4"},
    {"an adversary's way back to a coin, no skipping", adversary_after_coin, {"--no-skip"}, "0"},
    {"an adversary's way back to a coin", adversary_after_coin, {}, "0"},
    {"tails loops for ever, no skipping", tails_for_ever, {"--no-skip"}, "1/2"},
    {"tails loops for ever, indexed copies", tails_for_ever, {"--no-skip", "--use-arrays"}, "1/2"},
    {"tails chooses for ever, no skipping", tails_choose_for_ever, {"--no-skip"}, "1/2"},
    {"tails chooses for ever", tails_choose_for_ever, {}, "1/2"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_loop(c.body, rationalt(2), false, c.options).answer,
              "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + c.mass + "\n");
  }
}

// `v` is dead at the second coin (written before any read after it), but
// the first coin's heads, enumerated after its tails, reads it: the second
// coin's enumeration must put back what its runs write into it, or heads
// would see what tails' runs left (or the zero of a reset) and fail.
TEST(call_summaries, what_an_earlier_choice_reads_is_kept_by_later_ones)
{
  use_printer();
  const std::string first_reads_second_writes = "  int v = 5;\n"
                                                "  _Bool a = __ZANTHEK_prob_biased_coin(1, 2);\n"
                                                "  if(a)\n"
                                                "    assert(v == 5);\n"
                                                "  _Bool b = __ZANTHEK_prob_biased_coin(1, 2);\n"
                                                "  v = b;\n";
  // The same where a temporary of the second coin's branch is dead
  // everywhere: reset, it changes nothing.
  const std::string with_a_temporary = "  int v = 5;\n"
                                       "  _Bool a = __ZANTHEK_prob_biased_coin(1, 2);\n"
                                       "  if(a)\n"
                                       "    assert(v == 5);\n"
                                       "  int t = __ZANTHEK_prob_uniform_int(0, 2);\n"
                                       "  v = t == 2;\n"
                                       "  assert(!(t == 1 && a));\n";
  for(const std::vector<std::string> &options :
      {std::vector<std::string>{}, {"--no-skip"}, {"--use-arrays"}})
  {
    SCOPED_TRACE(options.empty() ? std::string("default") : options.front());
    EXPECT_EQ(check_loop(first_reads_second_writes, rationalt(2), false, options).answer,
              "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 0\n");
    EXPECT_EQ(check_loop(with_a_temporary, rationalt(2), false, options).answer,
              "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/6\n");
  }
}

// Chains found by a random differential against every memoryless
// strategy, each of which once ended with a wrong mass (2/7 as
// 17158679/60055552), ran out of memory, or ran without end; the mass
// here is solved by the test itself.
TEST(call_summaries, random_chains_get_their_exact_maxima)
{
  use_printer();
  using k = placet;
  const std::vector<std::pair<int, std::vector<placet>>> chains{
    {5,
     {{k::uniform, {6, 6, 2, 4}}, {k::coin, {5, 2}}, {k::coin, {4, 3}}, {k::uniform, {0, 6}},
      {k::coin, {4, 1}, 1, 4}}},
    {6,
     {{k::coin, {2, 3}, 1, 4}, {k::uniform, {3, 6, 3, 6}}, {k::coin, {0, 5}, 1, 3},
      {k::coin, {6, 2}, 3, 4}, {k::uniform, {4, 7, 7, 1}}, {k::coin, {4, 2}, 2, 4}}},
    {5,
     {{k::uniform, {2, 3, 1}}, {k::coin, {0, 1}, 2, 3}, {k::coin, {3, 6}, 1, 3},
      {k::coin, {1, 4}, 2, 3}, {k::uniform, {3, 6, 1, 5}}}},
    {5,
     {{k::uniform, {6, 3, 3, 2}}, {k::adversary, {0, 5}}, {k::coin, {0, 4}, 3, 4},
      {k::uniform, {0, 2, 0, 5}}, {k::uniform, {1, 4, 3, 1}}}},
    {6,
     {{k::adversary, {3, 7}}, {k::uniform, {2, 0, 7, 5}}, {k::uniform, {6, 2}},
      {k::uniform, {4, 4, 7}}, {k::uniform, {5, 2, 7, 3}}, {k::uniform, {0, 3}}}},
    {3, {{k::adversary, {0, 2}}, {k::coin, {0, 2}, 2, 3}, {k::coin, {4, 0}, 1, 5}}},
    {6,
     {{k::uniform, {1, 4, 2, 3}}, {k::coin, {7, 0}}, {k::uniform, {6, 6, 1}}, {k::coin, {2, 5}, 1, 4},
      {k::uniform, {1, 0, 1, 0}}, {k::uniform, {1, 5, 2}}}},
    {6,
     {{k::adversary, {1, 1, 2}}, {k::uniform, {2, 2, 5, 4}}, {k::uniform, {3, 4, 5, 6}},
      {k::uniform, {1, 1}}, {k::coin, {2, 7}, 2, 3}, {k::uniform, {0, 5, 2}}}},
    {5,
     {{k::uniform, {3, 3, 6, 5}}, {k::uniform, {3, 0, 3, 4}}, {k::uniform, {2, 2, 1}},
      {k::uniform, {3, 4, 2, 3}}, {k::uniform, {0, 0}}}},
    {6,
     {{k::uniform, {6, 3, 1, 5}}, {k::uniform, {4, 3, 0, 3}}, {k::uniform, {0, 2, 6}},
      {k::coin, {3, 7}}, {k::adversary, {1, 3}}, {k::coin, {2, 7}, 1, 3}}},
    {4,
     {{k::coin, {2, 3}, 2, 4}, {k::adversary, {4, 0}}, {k::uniform, {1, 3}},
      {k::coin, {0, 2}, 2, 4}}},
  };
  for(std::size_t c = 0; c < chains.size(); c++)
  {
    SCOPED_TRACE("chain " + std::to_string(c));
    const auto &[n, places] = chains[c];
    const rationalt mass = chain_mass(n, places);
    std::ostringstream text;
    text << mass;
    EXPECT_EQ(check_loop(chain_body(n, places)).answer,
              "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + text.str() + "\n");
    // As quorvel's first check asks: a bound the largest mass may pass,
    // where the search that fails goes on to the largest all the same.
    EXPECT_EQ(check_loop(chain_body(n, places), rationalt(1, 2)).answer,
              std::string("status 0\nVERIFICATION ") +
                (mass > rationalt(1, 2) ? "FAILED" : "SUCCESSFUL") +
                "\n__quorvel::mass: " + text.str() + "\n");
  }
}

// A wide walk: each place's call meets only its two neighbours' calls, so
// the group's system is as narrow as the walk and is solved exactly.
TEST(call_summaries, a_wide_walk_gets_its_exact_mass)
{
  use_printer();
  EXPECT_EQ(check_loop(walk_body(200)).answer,
            "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + walk_mass(200) + "\n");
}

// The toggle's 1/3 is reached by no run, only approached: the bound
// assertion `mass <= b` holds in every run exactly when b is at least 1/3,
// and `mass < b` when b is at least 1/3 too, as every run of the loop's
// calls that gives the mass goes round the loop again with a positive
// probability. Where a run that meets no loop again gives the largest
// mass, a strict bound equal to it fails. A run of the instrumented
// program enumerates a tree of outcomes the adversary may cut anywhere,
// so a finite run sees less than a loop's limit.
TEST(call_summaries, a_limit_of_a_loop_decides_the_bound_exactly)
{
  use_printer();
  const std::string toggle = "  int x = 0;\n"
                             "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
                             "    x = !x;\n"
                             "  assert(x == 0);\n";
  // At x == 1 a round's heads may leave the loop with x = 2, which then
  // fails with the chance `p`; x == 0 and x == 1 alone pass and fail.
  const auto leave_at_one = [](const std::string &p) {
    return "  int x = 0;\n"
           "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
           "  {\n"
           "    if(x == 1 && nondet_bool())\n"
           "    {\n"
           "      x = 2;\n"
           "      break;\n"
           "    }\n"
           "    x = !x;\n"
           "  }\n"
           "  _Bool d = __ZANTHEK_prob_biased_coin(" + p + ");\n"
           "  assert(x == 0 || (x == 2 && !d));\n";
  };
  // The adversary skips the loop (failing with `p`) or toggles.
  const auto stop_or_toggle = [](const std::string &p) {
    return "  _Bool stop = nondet_bool();\n"
           "  int x = 0;\n"
           "  while(!stop && __ZANTHEK_prob_biased_coin(1, 2))\n"
           "    x = !x;\n"
           "  _Bool d = __ZANTHEK_prob_biased_coin(" + p + ");\n"
           "  assert(!(stop ? d : x == 1));\n";
  };
  const std::string holds = "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: ";
  const std::string fails = "status 0\nVERIFICATION FAILED\n__quorvel::mass: ";
  const struct
  {
    std::string body; // of main
    rationalt bound;
    bool strict;
    std::string answer;
  } cases[] = {
    {toggle, rationalt(1, 3), false, holds + "1/3\n"},
    {toggle, rationalt(33, 100), false, fails + "1/3\n"},
    {toggle, rationalt(34, 100), true, holds + "1/3\n"},
    {toggle, rationalt(1, 3), true, holds + "1/3\n"},
    {toggle, rationalt(33, 100), true, fails + "1/3\n"},
    // A coin read after a loop: every run that fails leaves the loop
    // first, so the failures of the finished runs add up to less than 1/2.
    {"  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    ;\n"
     "  assert(!c);\n",
     rationalt(1, 2), true, holds + "1/2\n"},
    // The run that fails before the loop (c heads) is checked with 1/2
    // at once; the loop adds nothing after it.
    {"  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(!c);\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    ;\n",
     rationalt(1, 2), true, fails + "1/2\n"},
    // The same with a loop that toggles and never fails: 1/3 before it.
    {"  int x = 0;\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 3);\n"
     "  assert(!c);\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    x = !x;\n"
     "  assert(x < 2);\n",
     rationalt(1, 3), true, fails + "1/3\n"},
    // Stopping at once fails with exactly 1/3, the toggle's limit.
    {stop_or_toggle("1, 3"), rationalt(1, 3), true, fails + "1/3\n"},
    // Stopping fails with 1/4 only: the largest is the toggle's limit.
    {stop_or_toggle("1, 4"), rationalt(1, 3), true, holds + "1/3\n"},
    // Leaving at the first x == 1 with heads: 1/2 (1/2 (2/3) + 1/2) =
    // 5/12 after two rounds at most, more than toggling on gives.
    {leave_at_one("2, 3"), rationalt(5, 12), true, fails + "5/12\n"},
    // With p = 1/3 leaving at x == 1 fails with 1/3, as much as toggling
    // on does in the limit from x == 0: the run that leaves at the first
    // chance reaches 1/2 (1/2 (1/3) + 1/2) = 1/3, the limit itself.
    {leave_at_one("1, 3"), rationalt(1, 3), true, fails + "1/3\n"},
    // With p = 1/4 leaving fails with less than toggling on (1/4 < 1/3):
    // the largest, 1/3, is the toggle's limit again.
    {leave_at_one("1, 4"), rationalt(1, 3), true, holds + "1/3\n"},
    // Two toggles one after the other fail together with 1/3 1/3 in the
    // limit; each finite run falls short in both.
    {"  int x = 0;\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    x = !x;\n"
     "  int y = 0;\n"
     "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    y = !y;\n"
     "  assert(x == 0 || y == 0);\n",
     rationalt(1, 9), true, holds + "1/9\n"},
    // An adversary may flip a coin for ever and stops once it shows
    // heads: every run that ends has flipped tails at least once.
    {"  _Bool won = 0;\n"
     "  while(!won && nondet_bool())\n"
     "    won = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(!won);\n",
     rationalt(1), true, holds + "1\n"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(check_loop(c.body, c.bound, c.strict).answer, c.answer)
      << c.body << c.bound << (c.strict ? " strict" : "");
}

// Calls searched apart under the policy of which calls pay: enough calls of
// one function that the policy gives up searching some of them apart (or
// keeps doing so) midway through the exploration. Whatever it decides, the
// verdict and mass are those of exploring every call where it is made.
TEST(call_summaries, the_policy_of_searching_apart_keeps_the_mass)
{
  use_printer();
  struct caset
  {
    std::string name;
    std::string body; // of main, after the coin's declaration
    std::string mass;
  };
  const std::vector<caset> cases{
    {"every return leaves the caller changed (coins as bits)",
     "  unsigned long heads = 0;\n"
     "  for(int i = 0; i < 8; i++)\n"
     "    heads = 2 * heads + __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(heads != 255);\n",
     "1/256"},
    {"returns leave the caller as found for the same count (coins counted)",
     "  unsigned long heads = 0;\n"
     "  for(int i = 0; i < 8; i++)\n"
     "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(heads < 7);\n",
     "9/256"},
    {"no run of the call returns (first heads ends the program)",
     "  for(int i = 0; i < 8; i++)\n"
     "    if(__ZANTHEK_prob_biased_coin(1, 2))\n"
     "    {\n"
     "      assert(i != 5);\n"
     "      return 0;\n"
     "    }\n",
     "1/64"},
    {"a walk the adversary may stop: the calls recurse and meet again",
     "  int x = 0;\n"
     "  for(int k = 0; k < 8 && x < 3 && x > -3; k++)\n"
     "  {\n"
     "    if(nondet_bool())\n"
     "      break;\n"
     "    x += __ZANTHEK_prob_biased_coin(2, 3) ? 1 : -1;\n"
     "  }\n"
     "  assert(x < 3);\n",
     ""},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string text = "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                             "_Bool nondet_bool(void);\n"
                             "int main(void)\n"
                             "{\n" +
                             c.body + "  return 0;\n}\n";
    reportt report[2];
    for(bool summarise : {false, true})
    {
      c_programt program;
      ASSERT_FALSE(program.compile(text)) << program.messages();
      report[summarise] = check_instrumented(program.context, program.functions, summarise);
    }
    EXPECT_EQ(report[1].answer, report[0].answer);
    if(!c.mass.empty())
      EXPECT_EQ(report[0].answer, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " + c.mass + "\n");
    else
      EXPECT_NE(report[0].answer.find("VERIFICATION SUCCESSFUL"), std::string::npos);
  }
}
}
