#include <fendra/witness_output.h>

#include <fendra/linear_system.h>
#include <fendra/witness_solve.h>

#include <util/mp_arith.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <queue>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace fendra
{
namespace
{
using kindt = witness_nodet::kindt;

std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// A number of runs; none: infinitely many (a loop on the way that runs can
// leave for a leaf).
using countt = std::optional<mp_integer>;

void add(countt &into, const countt &c)
{
  if(into && c)
    *into += *c;
  else
    into.reset();
}

bool is_zero(const countt &c)
{
  return c && *c == 0;
}

std::string runs_text(const countt &c)
{
  return c ? integer2string(*c) : "infinitely many";
}

// The probability of reaching each node, and the runs from it: computed
// one strongly connected component at a time (witness_solve.h), a loop
// through the linear solver. On a loop, the probability of reaching a node
// (and what runs do after it) costs a linear system of its own, so it is
// only solved for the nodes asked about (those drawn).
class measurest
{
public:
  std::vector<countt> runs;         // runs from the node to a leaf
  std::vector<countt> failing_runs; // those that end at a failing assertion

  // The probabilities of reaching the nodes, which cost linear systems on
  // loops, only where `reaches` asks for them, within `memory_budget`
  // bytes for each system.
  measurest(const witnesst &w, bool reaches, std::size_t memory_budget = SIZE_MAX,
            std::size_t batch = 1)
    : runs(w.nodes.size()),
      failing_runs(w.nodes.size()),
      w(w),
      memory_budget(memory_budget),
      reached(w.nodes.size()),
      known(w.nodes.size(), false),
      loop_of(w.nodes.size(), none),
      batch(batch)
  {
    if(w.nodes.empty())
      return;
    const auto components = witness_components(w);
    // What a component leads to comes before it: the runs first, then the
    // reach from the root down, components in the other order.
    for(const auto &c : components)
      count_runs(c);
    if(!reaches)
      return;
    // The expected number of times a node is entered from outside its
    // component; a node on no loop is entered at most once.
    inflow.assign(w.nodes.size(), rationalt());
    inflow[w.root] = rationalt(1);
    for(auto c = components.rbegin(); c != components.rend(); ++c)
    {
      if(!is_loop(w, *c))
      {
        const std::size_t v = c->front();
        reached[v] = inflow[v];
        known[v] = true;
        for(const witness_edget &e : w.nodes[v].edges)
          inflow[e.to] += reached[v] * e.probability;
      }
      else
        leave_loop(*c);
    }
  }

  // The probability of reaching node `n`.
  const rationalt &reach(std::size_t n)
  {
    if(!known[n])
      solve_returns(n);
    return reached[n];
  }

  // The mass with which runs fail after they take one of the edges of `n`
  // from its `from`-th on: those that reach `n` and leave it through one
  // of them at some visit, then fail (so each failing run counts once,
  // however often it comes back to `n`). A run comes back to `n` through
  // its other edges with some probability r, so it leaves through them at
  // its first visit with p, at its second with (r) p, and so on:
  // reach * p / (1 - r) over all visits, each then failing with the value
  // of where it went.
  rationalt failing_through(std::size_t n, std::size_t from)
  {
    const rationalt &r = reach(n);
    const witness_nodet &node = w.nodes[n];
    rationalt through, back(1);
    for(std::size_t k = 0; k < node.edges.size(); k++)
    {
      const witness_edget &e = node.edges[k];
      if(k >= from)
        through += e.probability * w.nodes[e.to].value;
      else if(const rationalt *h = coming_back(n, k))
        back -= e.probability * *h;
    }
    return r * through / back;
  }

private:
  static constexpr std::size_t none = SIZE_MAX;
  const witnesst &w;
  const std::size_t memory_budget;
  std::vector<rationalt> reached;
  std::vector<bool> known;
  std::vector<rationalt> inflow;
  // Per node on a loop: its loop, by number, the loops' nodes, and where
  // each is in its loop.
  std::vector<std::size_t> loop_of;
  std::vector<std::vector<std::size_t>> loops;
  std::unordered_map<std::size_t, std::size_t> in_loop;
  // Per node of a loop whose returns were solved: for each of its edges,
  // the probability that a run from the edge's target comes back to it.
  std::unordered_map<std::size_t, std::vector<rationalt>> returns;
  std::vector<bool> leaving; // per loop: whether an edge leaves it
  const std::size_t batch;   // nodes of a loop solved at once

  void count_runs(const std::vector<std::size_t> &c)
  {
    if(!is_loop(w, c))
    {
      const std::size_t v = c.front();
      const witness_nodet &n = w.nodes[v];
      runs[v] = n.is_leaf() ? 1 : 0;
      failing_runs[v] = n.kind == kindt::fails ? 1 : 0;
      for(const witness_edget &e : n.edges)
      {
        add(runs[v], runs[e.to]);
        add(failing_runs[v], failing_runs[e.to]);
      }
      return;
    }
    // Runs may go round the loop any number of times before they leave it
    // (an edge inside it counts none here).
    for(std::size_t v : c)
      runs[v] = failing_runs[v] = 0;
    bool leaves = false, fails = false;
    for(std::size_t v : c)
      for(const witness_edget &e : w.nodes[v].edges)
      {
        leaves = leaves || !is_zero(runs[e.to]);
        fails = fails || !is_zero(failing_runs[e.to]);
      }
    for(std::size_t v : c)
    {
      runs[v] = leaves ? countt() : countt(0);
      failing_runs[v] = fails ? countt() : countt(0);
    }
  }

  // What runs take out of a loop: with the expected visits v of its nodes,
  // v = inflow + v Q over the loop's edges Q, each edge out of it carries
  // its node's visits times its probability. A loop that no edge leaves
  // keeps its runs for ever.
  void leave_loop(const std::vector<std::size_t> &c)
  {
    const std::size_t number = loops.size();
    loops.push_back(c);
    for(std::size_t i = 0; i < c.size(); i++)
    {
      loop_of[c[i]] = number;
      in_loop.emplace(c[i], i);
    }
    std::vector<std::vector<std::pair<std::size_t, rationalt>>> preceding(c.size());
    bool leaves = false;
    for(std::size_t i = 0; i < c.size(); i++)
      for(const witness_edget &e : w.nodes[c[i]].edges)
      {
        if(loop_of[e.to] == number)
          preceding[in_loop.at(e.to)].emplace_back(i, e.probability);
        else
          leaves = true;
      }
    leaving.push_back(leaves);
    if(!leaves)
      return;
    // The unknowns outwards from where runs enter, so that a chain is
    // eliminated along it.
    const std::vector<std::size_t> order = outwards(c, [&](std::size_t i, auto visit) {
      for(const witness_edget &e : w.nodes[c[i]].edges)
        if(loop_of[e.to] == number)
          visit(in_loop.at(e.to));
    }, [&](std::size_t i) { return !inflow[c[i]].is_zero(); });
    std::vector<std::size_t> unknown(c.size());
    for(std::size_t u = 0; u < order.size(); u++)
      unknown[order[u]] = u;
    std::vector<sparse_equationt> equations(c.size());
    for(std::size_t i = 0; i < c.size(); i++)
    {
      sparse_equationt &eq = equations[unknown[i]];
      eq.terms.emplace_back(unknown[i], rationalt(1));
      for(const auto &[from, p] : preceding[i])
        eq.terms.emplace_back(unknown[from], rationalt() - p);
      merge_terms(eq.terms);
      eq.constant = inflow[c[i]];
    }
    const std::vector<rationalt> visits =
      solve_loop_system(std::move(equations), c.size(), memory_budget);
    for(std::size_t i = 0; i < c.size(); i++)
      for(const witness_edget &e : w.nodes[c[i]].edges)
        if(loop_of[e.to] != number)
          inflow[e.to] += visits[unknown[i]] * e.probability;
  }

  // The loop's positions in breadth-first order from those `first` holds,
  // following `next`; those it does not reach after them.
  template <typename nextt, typename firstt>
  static std::vector<std::size_t> outwards(const std::vector<std::size_t> &c, nextt next,
                                           firstt first)
  {
    std::vector<bool> seen(c.size(), false);
    std::vector<std::size_t> order;
    for(std::size_t i = 0; i < c.size(); i++)
      if(first(i))
      {
        seen[i] = true;
        order.push_back(i);
      }
    for(std::size_t from = 0;; from++)
    {
      if(from == order.size())
      {
        std::size_t i = 0;
        while(i < c.size() && seen[i])
          i++;
        if(i == c.size())
          break;
        seen[i] = true;
        order.push_back(i);
      }
      next(order[from], [&](std::size_t j) {
        if(!seen[j])
        {
          seen[j] = true;
          order.push_back(j);
        }
      });
    }
    return order;
  }

  // The probability that a run from the target of `n`'s edge `k` comes
  // (back) to `n`; none where it cannot (the edge leaves the loop).
  const rationalt *coming_back(std::size_t n, std::size_t k)
  {
    if(loop_of[n] == none || loop_of[w.nodes[n].edges[k].to] != loop_of[n])
      return nullptr;
    reach(n);
    return &returns.at(n)[k];
  }

  // For node `m` of a loop, with N = (I - Q)^-1 over the loop's edges Q,
  // N(i, m) is the expected visits of `m` from i, and h(i) = N(i, m) /
  // N(m, m) the probability that a run from i reaches `m`. The probability
  // of reaching `m` is then the inflow into the loop weighed by h, and what
  // comes back to `m` after each of its edges is h of the edge's target.
  // One elimination gives the columns of N for a batch of nodes: `n` and
  // those after it that the drawing is likely to ask about next (the
  // nearest, as many as it draws), as many as `batch_values` and the
  // memory budget take. A loop that no edge leaves keeps its runs, which
  // then reach every node of it.
  static constexpr std::size_t batch_values = std::size_t(1) << 17;

  void solve_returns(std::size_t n)
  {
    const std::size_t number = loop_of[n];
    const std::vector<std::size_t> &c = loops[number];
    const std::size_t k = c.size();
    auto edges_in = [&](std::size_t i, auto visit) {
      for(const witness_edget &e : w.nodes[c[i]].edges)
        if(loop_of[e.to] == number)
          visit(in_loop.at(e.to));
    };
    if(!leaving[number])
    {
      rationalt entered;
      for(std::size_t v : c)
        entered += inflow[v];
      for(std::size_t v : c)
      {
        reached[v] = entered;
        known[v] = true;
        std::vector<rationalt> back;
        for(const witness_edget &e : w.nodes[v].edges)
          back.push_back(loop_of[e.to] == number ? rationalt(1) : rationalt());
        returns.emplace(v, std::move(back));
      }
      return;
    }
    const std::size_t start = in_loop.at(n);
    // Each side is a column of k values: a few hundred thousand of them at
    // once cost about what as many systems of one side would, in less time.
    const std::size_t room = std::min(memory_budget / bytes_per_term / 2, batch_values) / k;
    const std::size_t sides = std::max<std::size_t>(1, std::min(batch, room));
    std::vector<std::size_t> asked;
    for(std::size_t i : outwards(c, edges_in, [&](std::size_t i) { return i == start; }))
      if(asked.size() < sides && (i == start || !known[c[i]]))
        asked.push_back(i);
    // Unknowns outwards from `n` against the edges: the nodes that reach it
    // in one step first.
    std::vector<std::vector<std::size_t>> preceding(k);
    for(std::size_t i = 0; i < k; i++)
      edges_in(i, [&](std::size_t j) { preceding[j].push_back(i); });
    const std::vector<std::size_t> order = outwards(
      c,
      [&](std::size_t i, auto visit) {
        for(std::size_t j : preceding[i])
          visit(j);
      },
      [&](std::size_t i) { return i == start; });
    std::vector<std::size_t> unknown(k);
    for(std::size_t u = 0; u < k; u++)
      unknown[order[u]] = u;
    std::vector<sparse_sidest> equations(k);
    for(std::size_t i = 0; i < k; i++)
    {
      sparse_sidest &eq = equations[unknown[i]];
      eq.terms.emplace_back(unknown[i], rationalt(1));
      for(const witness_edget &e : w.nodes[c[i]].edges)
        if(loop_of[e.to] == number)
          eq.terms.emplace_back(unknown[in_loop.at(e.to)], rationalt() - e.probability);
      merge_terms(eq.terms);
      eq.constants.resize(asked.size());
    }
    for(std::size_t b = 0; b < asked.size(); b++)
      equations[unknown[asked[b]]].constants[b] = rationalt(1);
    bounded_solutionst solved =
      solve_linear_systems(std::move(equations), asked.size(), memory_budget / bytes_per_term);
    if(solved.too_large)
      throw undecidedt(loop_too_large(k, memory_budget));
    QUORVEL_ASSERT_MSG(solved.x, "a loop that runs leave has one solution");
    const auto &x = *solved.x;
    for(std::size_t b = 0; b < asked.size(); b++)
    {
      const std::size_t m = c[asked[b]];
      const rationalt &visits_from_m = x[unknown[asked[b]]][b];
      rationalt r;
      for(std::size_t i = 0; i < k; i++)
        if(!inflow[c[i]].is_zero())
          r += inflow[c[i]] * x[unknown[i]][b];
      reached[m] = r / visits_from_m;
      known[m] = true;
      std::vector<rationalt> back;
      for(const witness_edget &e : w.nodes[m].edges)
        back.push_back(loop_of[e.to] == number ? x[unknown[in_loop.at(e.to)]][b] / visits_from_m
                                               : rationalt());
      returns.insert_or_assign(m, std::move(back));
    }
  }
};

// A text inside a double-quoted Graphviz string, lines kept apart.
std::string quoted(const std::string &text)
{
  std::string out = "\"";
  for(char c : text)
  {
    if(c == '"' || c == '\\')
      out += '\\';
    if(c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + '"';
}

// The calls that led to a choice inside a function, the innermost first:
// ", called at line 31", ", called at lines 8, 31", or with the file of a
// call in another file than the choice.
std::string calls_of(const witness_nodet &n)
{
  if(n.calls.empty())
    return "";
  const bool same_file = std::all_of(n.calls.begin(), n.calls.end(),
                                     [&](const witness_nodet::callt &c) { return c.file == n.file; });
  std::string text = same_file ? (n.calls.size() == 1 ? "line " : "lines ") : "";
  for(std::size_t i = 0; i < n.calls.size(); i++)
    text += (i == 0 ? "" : ", ") + (same_file ? "" : n.calls[i].file + ":") + n.calls[i].line;
  return ", called at " + text;
}

std::string place_of(const witness_nodet &n)
{
  if(n.file.empty())
    return "";
  return n.file + (n.line.empty() ? "" : ":" + n.line) + calls_of(n);
}

std::string name_of(const witness_nodet &n)
{
  return n.variable.empty() ? "a value" : n.variable;
}

std::string node_label(const witness_nodet &n, const rationalt &reach)
{
  const std::string place = place_of(n);
  switch(n.kind)
  {
  case kindt::adversary:
    return place + "\nthe adversary sets " + name_of(n) + "\nreached with " + text_of(reach);
  case kindt::chance:
    return place + "\nchance sets " + name_of(n) + "\nreached with " + text_of(reach);
  case kindt::fails:
    return "assertion fails\n" + place + (n.variable.empty() ? "" : "\n" + n.variable) +
           "\nmass " + text_of(reach);
  case kindt::passes:
    return "runs that pass\nmass " + text_of(reach);
  case kindt::blocked:
    return "an assumption ends the run\nmass " + text_of(reach);
  }
  return "";
}

const char *node_style(kindt kind)
{
  switch(kind)
  {
  case kindt::adversary:
    return "shape=box, style=filled, fillcolor=\"#dbe8ff\"";
  case kindt::chance:
    return "shape=ellipse";
  case kindt::fails:
    return "shape=octagon, style=filled, fillcolor=\"#ffd0d0\"";
  case kindt::passes:
    return "shape=box, style=\"rounded,filled\", fillcolor=\"#d8f5d0\"";
  case kindt::blocked:
    return "shape=box, style=\"rounded,filled\", fillcolor=\"#e8e8e8\"";
  }
  return "";
}

std::string edge_label(const witness_nodet &from, const witness_edget &e)
{
  const std::string set = (from.variable.empty() ? "" : from.variable + " = ") + e.value;
  if(from.kind == kindt::chance)
    return set + "\n" + text_of(e.probability);
  return set;
}

// Which choice points the graph shows, and which of their edges: the
// likeliest first, until the budget of nodes is spent.
struct foldingt
{
  std::vector<bool> drawn;
  std::vector<std::size_t> shown_edges; // per node: its first edges shown

  // Every choice point drawn keeps room for the summary of what it cannot
  // show, given back once it shows all its edges.
  foldingt(const witnesst &w, measurest &m, std::size_t max_nodes)
    : drawn(w.nodes.size(), false), shown_edges(w.nodes.size(), 0)
  {
    std::size_t count = 0;
    for(std::size_t i = 0; i < w.nodes.size(); i++)
      if(w.nodes[i].is_leaf() && m.reach(i) > rationalt(0))
      {
        drawn[i] = true;
        count++;
      }
    auto less_likely = [&](std::size_t a, std::size_t b) {
      return m.reach(a) < m.reach(b) || (m.reach(a) == m.reach(b) && a < b);
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(less_likely)> queue(
      less_likely);
    drawn[w.root] = true;
    count += w.nodes[w.root].is_leaf() ? 1 : 2;
    queue.push(w.root);
    while(!queue.empty())
    {
      const std::size_t n = queue.top();
      queue.pop();
      const auto &edges = w.nodes[n].edges;
      std::size_t shown = 0;
      for(; shown < edges.size(); shown++)
      {
        const std::size_t to = edges[shown].to;
        if(drawn[to])
          continue;
        if(count + 2 > max_nodes)
          break;
        drawn[to] = true;
        count += 2;
        queue.push(to);
      }
      shown_edges[n] = shown;
      if(shown == edges.size())
        count--;
    }
  }
};

// Outcomes that lead to the same place are one edge, with every value and
// their probabilities summed.
void write_edges(const witness_nodet &node, std::size_t n, std::size_t shown, std::ostream &out)
{
  std::vector<bool> done(shown, false);
  for(std::size_t k = 0; k < shown; k++)
  {
    if(done[k])
      continue;
    const std::size_t to = node.edges[k].to;
    witness_edget joined = node.edges[k];
    for(std::size_t j = k + 1; j < shown; j++)
      if(node.edges[j].to == to)
      {
        done[j] = true;
        joined.value += ", " + node.edges[j].value;
        joined.probability += node.edges[j].probability;
      }
    out << "  n" << n << " -> n" << to << " [label=" << quoted(edge_label(node, joined))
        << "];\n";
  }
}

void write_folded(const witnesst &w, measurest &m, std::size_t n, std::size_t from,
                  std::ostream &out)
{
  const witness_nodet &node = w.nodes[n];
  countt runs = 0;
  for(std::size_t k = from; k < node.edges.size(); k++)
    add(runs, m.runs[node.edges[k].to]);
  const rationalt failing = m.failing_through(n, from);
  const std::string more =
    node.edges.size() - from == 1 ? "1 more" : std::to_string(node.edges.size() - from) + " more";
  out << "  f" << n << " [shape=note, style=dashed, label="
      << quoted("folded: " + runs_text(runs) + (runs && *runs == 1 ? " run" : " runs") +
                "\nfailing mass " + text_of(failing))
      << "];\n";
  out << "  n" << n << " -> f" << n << " [style=dashed, label="
      << quoted(node.kind == kindt::chance ? more + " outcomes" : more) << "];\n";
}
}

void write_witness_dot(const witnesst &w, std::ostream &out, std::size_t max_nodes,
                       std::size_t memory_budget)
{
  // The drawing asks for the probability of reaching at most a node per
  // node it draws.
  measurest m(w, true, memory_budget, max_nodes);
  const foldingt folding(w, m, max_nodes);
  // Whole or not at all: a loop's system may still be given up.
  std::ostringstream graph;
  graph << "digraph strategy {\n";
  graph << "  fontname=\"Helvetica\";\n  label="
        << quoted("the adversary's best strategy: an assertion fails with probability " +
                  text_of(w.nodes[w.root].value))
        << ";\n  labelloc=t;\n  node [fontname=\"Helvetica\"];\n  edge "
           "[fontname=\"Helvetica\"];\n";
  for(std::size_t n = 0; n < w.nodes.size(); n++)
  {
    if(!folding.drawn[n])
      continue;
    const witness_nodet &node = w.nodes[n];
    graph << "  n" << n << " [" << node_style(node.kind)
          << ", label=" << quoted(node_label(node, m.reach(n))) << "];\n";
    const std::size_t shown = folding.shown_edges[n];
    write_edges(node, n, shown, graph);
    if(shown < node.edges.size())
      write_folded(w, m, n, shown, graph);
  }
  graph << "}\n";
  out << graph.str();
}

void write_no_witness_dot(const std::string &why, std::ostream &out)
{
  out << "digraph strategy {\n  n0 [shape=box, label=" << quoted("no strategy drawn: " + why)
      << "];\n}\n";
}

namespace
{
// One step of a run in the search for the likeliest failing runs.
struct stept
{
  std::size_t parent; // npos at the root
  std::size_t node;
  std::size_t edge; // of the parent's node
};

constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::string step_line(const witness_nodet &from, const witness_edget &e)
{
  std::string line = "  " + (from.file.empty() ? std::string("?") : from.file) +
                     (from.line.empty() ? "" : " line " + from.line) + calls_of(from) + ": ";
  const std::string set = name_of(from) + " = " + e.value;
  if(from.kind == kindt::adversary)
    return line + "the adversary sets " + set;
  return line + set + " (probability " + text_of(e.probability) + ")";
}
}

void write_failing_runs(const witnesst &w, std::ostream &out, std::size_t max_runs)
{
  measurest m(w, false);
  const countt &total = m.failing_runs[w.root];
  out << "failing runs under the adversary's best strategy: " << runs_text(total)
      << ", failing with probability " << w.nodes[w.root].value << '\n';
  if(is_zero(total))
    return;
  struct entryt
  {
    rationalt probability;
    std::size_t step;
    std::size_t order;
  };
  auto less_likely = [](const entryt &a, const entryt &b) {
    return a.probability < b.probability || (a.probability == b.probability && a.order > b.order);
  };
  std::priority_queue<entryt, std::vector<entryt>, decltype(less_likely)> queue(less_likely);
  std::vector<stept> steps{{npos, w.root, 0}};
  queue.push({rationalt(1), 0, 0});
  std::size_t listed = 0, order = 1;
  // A run's probability only falls along it: runs leave the queue in the
  // order of their probability.
  while(!queue.empty() && listed < max_runs && steps.size() < 1000000)
  {
    const entryt top = queue.top();
    queue.pop();
    const std::size_t n = steps[top.step].node;
    const witness_nodet &node = w.nodes[n];
    if(node.kind == kindt::fails)
    {
      out << "failing run " << ++listed << ", probability " << top.probability << ":\n";
      std::vector<std::size_t> path;
      for(std::size_t s = top.step; steps[s].parent != npos; s = steps[s].parent)
        path.push_back(s);
      for(auto it = path.rbegin(); it != path.rend(); ++it)
      {
        const witness_nodet &from = w.nodes[steps[steps[*it].parent].node];
        out << step_line(from, from.edges[steps[*it].edge]) << '\n';
      }
      out << "  " << (node.file.empty() ? std::string("?") : node.file)
          << (node.line.empty() ? "" : " line " + node.line) << ": the assertion fails"
          << (node.variable.empty() ? "" : " (" + node.variable + ")") << '\n';
      continue;
    }
    for(std::size_t k = 0; k < node.edges.size(); k++)
    {
      const witness_edget &e = node.edges[k];
      if(is_zero(m.failing_runs[e.to]))
        continue;
      steps.push_back({top.step, e.to, k});
      queue.push({top.probability * e.probability, steps.size() - 1, order++});
    }
  }
}
}
