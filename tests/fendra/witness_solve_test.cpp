// The loops of a strategy solved: on small random graphs full of loops,
// every node's value is the best the adversary can do, checked against all
// its memoryless strategies (which suffice for the largest probability of
// reaching a target), each valued by plain iteration from 0, which rises
// to the least solution; and the strategy kept reaches that value. The
// graph drawn of it says, for every node it shows, the probability of
// reaching it, and for every summary the mass of the runs that fail after
// the edges it stands for, each checked by iteration too.
#include <fendra/program.h>
#include <fendra/witness_output.h>
#include <fendra/witness_solve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using fendra::witness_edget;
using fendra::witness_nodet;
using fendra::witnesst;
using kindt = witness_nodet::kindt;

double to_double(const rationalt &r)
{
  return std::stod(integer2string(r.get_numerator())) /
         std::stod(integer2string(r.get_denominator()));
}

// Nodes 0..n-1 choice points, then a failing assertion and the runs that
// pass; edges go anywhere, so loops of every shape are common.
witnesst random_graph(std::mt19937 &random, std::size_t n)
{
  witnesst w;
  w.nodes.resize(n + 2);
  w.nodes[n].kind = kindt::fails;
  w.nodes[n].value = rationalt(1);
  w.nodes[n + 1].kind = kindt::passes;
  auto target = [&] { return std::uniform_int_distribution<std::size_t>(0, n + 1)(random); };
  for(std::size_t i = 0; i < n; i++)
  {
    witness_nodet &node = w.nodes[i];
    node.kind = random() % 2 ? kindt::adversary : kindt::chance;
    const std::size_t edges = 1 + random() % 3;
    for(std::size_t e = 0; e < edges; e++)
    {
      // Chance: 1/2, 1/4, ... and the rest to the last outcome.
      rationalt p(1);
      if(node.kind == kindt::chance && edges > 1)
        p = e + 1 < edges ? rationalt(mp_integer(1), mp_integer(2 << e))
                          : rationalt(mp_integer(1), mp_integer(1 << e));
      node.edges.push_back(witness_edget{target(), "", p});
    }
  }
  return w;
}

// The values of the strategy that takes edge `pick[i]` at each adversary
// node, by iteration from 0.
std::vector<double> iterate(const witnesst &w, const std::vector<std::size_t> &pick)
{
  std::vector<double> x(w.nodes.size(), 0.0);
  for(std::size_t i = 0; i < w.nodes.size(); i++)
    if(w.nodes[i].kind == kindt::fails)
      x[i] = 1;
  // With six nodes and outcomes of at least 1/4, what runs on past 500
  // rounds is far below the tolerance.
  for(int round = 0; round < 500; round++)
  {
    std::vector<double> next = x;
    for(std::size_t i = 0; i < w.nodes.size(); i++)
    {
      const witness_nodet &n = w.nodes[i];
      if(n.kind == kindt::adversary)
        next[i] = x[n.edges[pick[i]].to];
      else if(n.kind == kindt::chance)
      {
        next[i] = 0;
        for(const witness_edget &e : n.edges)
          next[i] += to_double(e.probability) * x[e.to];
      }
    }
    x = std::move(next);
  }
  return x;
}

TEST(witness_solve, loops_get_the_best_value_over_all_strategies)
{
  std::mt19937 random(7);
  for(int graph = 0; graph < 60; graph++)
  {
    SCOPED_TRACE(graph);
    const witnesst original = random_graph(random, 6);
    witnesst solved = original;
    fendra::solve_strategy(solved);

    // Every memoryless strategy, the best value of each node over them.
    std::vector<std::size_t> adversary;
    for(std::size_t i = 0; i < original.nodes.size(); i++)
      if(original.nodes[i].kind == kindt::adversary)
        adversary.push_back(i);
    std::vector<std::size_t> pick(original.nodes.size(), 0);
    std::vector<double> best(original.nodes.size(), 0.0);
    while(true)
    {
      const std::vector<double> x = iterate(original, pick);
      for(std::size_t i = 0; i < x.size(); i++)
        best[i] = std::max(best[i], x[i]);
      std::size_t a = 0;
      while(a < adversary.size() &&
            ++pick[adversary[a]] == original.nodes[adversary[a]].edges.size())
        pick[adversary[a++]] = 0;
      if(a == adversary.size())
        break;
    }

    // The strategy kept: one edge per adversary node, and its values are
    // those the solving gave.
    std::vector<std::size_t> kept(original.nodes.size(), 0);
    for(std::size_t i : adversary)
    {
      ASSERT_EQ(solved.nodes[i].edges.size(), 1u);
      const auto &edges = original.nodes[i].edges;
      kept[i] = std::find_if(edges.begin(), edges.end(),
                             [&](const witness_edget &e) {
                               return e.to == solved.nodes[i].edges.front().to;
                             }) -
                edges.begin();
    }
    const std::vector<double> reached = iterate(original, kept);
    for(std::size_t i = 0; i < original.nodes.size(); i++)
    {
      EXPECT_NEAR(to_double(solved.nodes[i].value), best[i], 1e-9) << i;
      EXPECT_NEAR(reached[i], best[i], 1e-9) << i;
    }
  }
}

// A loop as long as a walk over n places is solved exactly, however long;
// what limits it is the memory its system takes, and beyond the budget it
// is refused with the reason, never answered with a guess.
TEST(witness_solve, a_long_loop_is_solved_within_the_memory_budget_or_refused)
{
  // Places 1..n of a fair walk; 0 passes, n + 1 fails.
  const std::size_t n = 3000;
  witnesst w;
  w.nodes.resize(n + 2);
  w.nodes[0].kind = kindt::passes;
  w.nodes[n + 1].kind = kindt::fails;
  w.nodes[n + 1].value = rationalt(1);
  const rationalt half(mp_integer(1), mp_integer(2));
  for(std::size_t i = 1; i <= n; i++)
  {
    w.nodes[i].kind = kindt::chance;
    w.nodes[i].edges = {witness_edget{i - 1, "0", half}, witness_edget{i + 1, "1", half}};
  }
  witnesst solved = w;
  fendra::solve_strategy(solved, std::size_t(4) << 20);
  for(std::size_t i : {std::size_t(1), std::size_t(1500), n})
    EXPECT_EQ(solved.nodes[i].value, rationalt(mp_integer(i), mp_integer(n + 1))) << i;
  try
  {
    fendra::solve_strategy(w, std::size_t(1) << 20);
    ADD_FAILURE() << "solved in 1 MB";
  }
  catch(const fendra::undecidedt &e)
  {
    EXPECT_EQ(std::string(e.what()),
              "a loop of 3000 choice points needs more than the memory budget of 1 MB to solve");
  }
}

double fraction(const std::string &text)
{
  const std::size_t slash = text.find('/');
  if(slash == std::string::npos)
    return std::stod(text);
  return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

// The least solution of x = f(x) from 0, by iteration: with six nodes and
// outcomes of at least 1/4, far within the tolerance after 500 rounds.
template <typename stept>
std::vector<double> least_fixed_point(std::size_t size, stept step)
{
  std::vector<double> x(size, 0.0);
  for(int round = 0; round < 500; round++)
    x = step(x);
  return x;
}

// The probability that a run of the solved `w` from its root ever reaches
// node `n`.
double reach_of(const witnesst &w, std::size_t n)
{
  return least_fixed_point(w.nodes.size(), [&](const std::vector<double> &x) {
    std::vector<double> next(x.size(), 0.0);
    for(std::size_t i = 0; i < x.size(); i++)
      if(i == n)
        next[i] = 1;
      else
        for(const witness_edget &e : w.nodes[i].edges)
          next[i] += to_double(e.probability) * x[e.to];
    return next;
  })[w.root];
}

// The probability that a run of the solved `w` takes one of the edges of
// `n` from its `from`-th on at some time and then ends at a failing
// assertion: over pairs of a node and whether it has taken one (2 i + 1).
double failing_through(const witnesst &w, std::size_t n, std::size_t from)
{
  return least_fixed_point(2 * w.nodes.size(), [&](const std::vector<double> &x) {
    std::vector<double> next(x.size(), 0.0);
    for(std::size_t i = 0; i < w.nodes.size(); i++)
    {
      next[2 * i + 1] = w.nodes[i].kind == kindt::fails ? 1 : 0;
      for(std::size_t taken = 0; taken < 2; taken++)
        for(std::size_t k = 0; k < w.nodes[i].edges.size(); k++)
        {
          const witness_edget &e = w.nodes[i].edges[k];
          const bool takes = taken == 1 || (i == n && k >= from);
          next[2 * i + taken] += to_double(e.probability) * x[2 * e.to + (takes ? 1 : 0)];
        }
    }
    return next;
  })[2 * w.root];
}

TEST(witness_solve, the_graph_drawn_says_exact_reach_and_summary_masses_on_loops)
{
  std::mt19937 random(11);
  std::size_t checked_boxes = 0;
  for(int graph = 0; graph < 100; graph++)
  {
    SCOPED_TRACE(graph);
    witnesst w = random_graph(random, 6);
    fendra::solve_strategy(w);
    std::ostringstream out;
    // Small enough that most graphs fold somewhere.
    fendra::write_witness_dot(w, out, 4 + graph % 5);
    const std::string dot = out.str();
    std::map<std::string, std::string> folded; // by the node it hangs from
    const std::regex node(R"re(^  n([0-9]+) \[.*(reached with|mass) ([0-9/]+)"\];$)re");
    const std::regex box(R"re(^  n([0-9]+) -> f[0-9]+ \[.*label="([0-9]+) more)re");
    const std::regex box_mass(R"re(^  f([0-9]+) \[.*failing mass ([0-9/]+)"\];$)re");
    std::map<std::size_t, std::size_t> more;
    std::map<std::size_t, double> mass;
    std::istringstream lines(dot);
    for(std::string line; std::getline(lines, line);)
    {
      std::smatch m;
      if(std::regex_match(line, m, node))
      {
        const std::size_t n = std::stoul(m[1]);
        EXPECT_NEAR(fraction(m[3]), reach_of(w, n), 1e-9) << line;
      }
      else if(std::regex_search(line, m, box))
        more[std::stoul(m[1])] = std::stoul(m[2]);
      else if(std::regex_match(line, m, box_mass))
        mass[std::stoul(m[1])] = fraction(m[2]);
    }
    ASSERT_EQ(more.size(), mass.size()) << dot;
    for(const auto &[n, count] : more)
    {
      const std::size_t from = w.nodes[n].edges.size() - count;
      EXPECT_NEAR(mass[n], failing_through(w, n, from), 1e-9) << n << "\n" << dot;
      checked_boxes++;
    }
  }
  // The seed gives summaries to check; a change that drew none would
  // check nothing.
  EXPECT_GT(checked_boxes, 20u);
}
}
