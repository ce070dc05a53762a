#include <fendra/witness_solve.h>

#include <fendra/linear_system.h>
#include <fendra/program.h>

#include <util/invariant.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace fendra
{
std::vector<std::vector<std::size_t>> witness_components(const witnesst &w)
{
  // Tarjan's algorithm with a stack of its own: a run may make thousands of
  // choices, too deep for the machine's stack.
  const std::size_t n = w.nodes.size();
  constexpr std::size_t unvisited = SIZE_MAX;
  std::vector<std::size_t> index(n, unvisited), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::size_t> stack;
  std::vector<std::pair<std::size_t, std::size_t>> calls; // node, next edge
  std::vector<std::vector<std::size_t>> components;
  std::size_t counter = 0;
  for(std::size_t start = 0; start < n; start++)
  {
    if(index[start] != unvisited)
      continue;
    calls.emplace_back(start, 0);
    while(!calls.empty())
    {
      auto &[v, next] = calls.back();
      if(next == 0 && index[v] == unvisited)
      {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack[v] = true;
      }
      const auto &edges = w.nodes[v].edges;
      if(next < edges.size())
      {
        const std::size_t to = edges[next++].to;
        if(index[to] == unvisited)
          calls.emplace_back(to, 0);
        else if(on_stack[to])
          low[v] = std::min(low[v], index[to]);
        continue;
      }
      const std::size_t done = v;
      calls.pop_back();
      if(!calls.empty())
        low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if(low[done] != index[done])
        continue;
      components.emplace_back();
      std::size_t x;
      do
      {
        x = stack.back();
        stack.pop_back();
        on_stack[x] = false;
        components.back().push_back(x);
      } while(x != done);
    }
  }
  return components;
}

bool is_loop(const witnesst &w, const std::vector<std::size_t> &component)
{
  if(component.size() != 1)
    return true;
  const std::size_t v = component.front();
  return std::any_of(w.nodes[v].edges.begin(), w.nodes[v].edges.end(),
                     [&](const witness_edget &e) { return e.to == v; });
}

namespace
{
using kindt = witness_nodet::kindt;

// The first edge of the largest value, given the value of each target.
template <typename valuest>
std::size_t best_edge(const witness_nodet &node, valuest value)
{
  std::size_t best = 0;
  for(std::size_t e = 1; e < node.edges.size(); e++)
    if(value(node.edges[best].to) < value(node.edges[e].to))
      best = e;
  return best;
}

// One loop: policy iteration over the adversary's picks inside it, the
// values of the nodes it leads out to known.
class loop_solvert
{
public:
  loop_solvert(witnesst &w, const std::vector<std::size_t> &nodes) : w(w), nodes(nodes)
  {
    for(std::size_t i = 0; i < nodes.size(); i++)
      position.emplace(nodes[i], i);
    x.assign(nodes.size(), rationalt());
    pick.assign(nodes.size(), 0);
  }

  void solve()
  {
    // The first strategy plays for what leaves the loop at once.
    improve();
    do
      evaluate();
    while(improve());
    for(std::size_t i = 0; i < nodes.size(); i++)
      w.nodes[nodes[i]].value = x[i];
  }

  // The pick of the adversary's node `i` of the loop.
  std::size_t picked(std::size_t i) const { return pick[i]; }

private:
  witnesst &w;
  const std::vector<std::size_t> &nodes;
  std::unordered_map<std::size_t, std::size_t> position;
  std::vector<rationalt> x;       // the values under the current strategy
  std::vector<std::size_t> pick;  // per adversary node: its edge

  std::optional<std::size_t> inside(std::size_t node) const
  {
    auto it = position.find(node);
    return it == position.end() ? std::nullopt : std::optional<std::size_t>(it->second);
  }

  rationalt value_of(std::size_t node) const
  {
    const auto i = inside(node);
    return i ? x[*i] : w.nodes[node].value;
  }

  // The edges the current strategy follows from the loop's node `i`.
  template <typename visitt>
  void followed(std::size_t i, visitt visit) const
  {
    const witness_nodet &n = w.nodes[nodes[i]];
    if(n.kind == kindt::adversary)
    {
      if(!n.edges.empty())
        visit(n.edges[pick[i]]);
    }
    else
      for(const witness_edget &e : n.edges)
        visit(e);
  }

  // The values of the current strategy: 0 where it reaches no failing
  // assertion (runs that stay in the loop for ever), elsewhere the
  // solution of x = P x + c, which is unique there since every such node
  // leaves the loop with positive probability.
  void evaluate()
  {
    const std::size_t k = nodes.size();
    std::vector<rationalt> constant(k);
    std::vector<std::vector<std::size_t>> preceding(k);
    std::vector<std::size_t> positive;
    std::vector<bool> is_positive(k, false);
    for(std::size_t i = 0; i < k; i++)
    {
      followed(i, [&](const witness_edget &e) {
        if(const auto j = inside(e.to))
          preceding[*j].push_back(i);
        else
          constant[i] += e.probability * w.nodes[e.to].value;
      });
      if(rationalt(0) < constant[i])
      {
        is_positive[i] = true;
        positive.push_back(i);
      }
    }
    for(std::size_t next = 0; next < positive.size(); next++)
      for(std::size_t i : preceding[positive[next]])
        if(!is_positive[i])
        {
          is_positive[i] = true;
          positive.push_back(i);
        }
    std::vector<std::size_t> row(k, SIZE_MAX);
    for(std::size_t r = 0; r < positive.size(); r++)
      row[positive[r]] = r;
    const std::size_t m = positive.size();
    std::vector<std::vector<rationalt>> a(m, std::vector<rationalt>(m + 1));
    for(std::size_t r = 0; r < m; r++)
    {
      const std::size_t i = positive[r];
      a[r][r] += rationalt(1);
      a[r][m] = constant[i];
      followed(i, [&](const witness_edget &e) {
        const auto j = inside(e.to);
        if(j && row[*j] != SIZE_MAX)
          a[r][row[*j]] -= e.probability;
      });
    }
    const auto solved = solve_linear_system(std::move(a));
    QUORVEL_ASSERT_MSG(solved, "a loop whose runs can fail leaves it");
    for(std::size_t i = 0; i < k; i++)
      x[i] = row[i] == SIZE_MAX ? rationalt() : (*solved)[row[i]];
  }

  // Moves each pick of the adversary to the first of the best values where
  // that is strictly more than the pick's: whether any moved.
  bool improve()
  {
    bool moved = false;
    for(std::size_t i = 0; i < nodes.size(); i++)
    {
      const witness_nodet &n = w.nodes[nodes[i]];
      if(n.kind != kindt::adversary || n.edges.empty())
        continue;
      const std::size_t best = best_edge(n, [&](std::size_t to) { return value_of(to); });
      if(value_of(n.edges[pick[i]].to) < value_of(n.edges[best].to))
      {
        pick[i] = best;
        moved = true;
      }
    }
    return moved;
  }
};

// Keeps only the edge `e` of the adversary's node.
void keep_edge(witness_nodet &n, std::size_t e)
{
  if(n.edges.empty())
    return;
  witness_edget kept = std::move(n.edges[e]);
  n.edges.clear();
  n.edges.push_back(std::move(kept));
}
}

void solve_strategy(witnesst &w)
{
  for(const std::vector<std::size_t> &component : witness_components(w))
  {
    if(!is_loop(w, component))
    {
      witness_nodet &n = w.nodes[component.front()];
      if(n.kind == kindt::chance)
      {
        n.value = rationalt();
        for(const witness_edget &e : n.edges)
          n.value += e.probability * w.nodes[e.to].value;
      }
      else if(n.kind == kindt::adversary && !n.edges.empty())
      {
        keep_edge(n, best_edge(n, [&](std::size_t to) { return w.nodes[to].value; }));
        n.value = w.nodes[n.edges.front().to].value;
      }
      continue;
    }
    if(component.size() > max_loop_nodes)
      throw undecidedt("a loop of more than " + std::to_string(max_loop_nodes) +
                       " choice points is too large to solve");
    loop_solvert loop(w, component);
    loop.solve();
    for(std::size_t i = 0; i < component.size(); i++)
      if(w.nodes[component[i]].kind == kindt::adversary)
        keep_edge(w.nodes[component[i]], loop.picked(i));
  }
}
}
