#include <fendra/witness_solve.h>

#include <fendra/linear_system.h>
#include <fendra/program.h>
#include <fendra/strong_components.h>

#include <util/invariant.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace fendra
{
std::vector<std::vector<std::size_t>> witness_components(const witnesst &w)
{
  return strong_components(
    w.nodes.size(), [&](std::size_t v) { return w.nodes[v].edges.size(); },
    [&](std::size_t v, std::size_t k) { return w.nodes[v].edges[k].to; });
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
  loop_solvert(witnesst &w, const std::vector<std::size_t> &nodes, std::size_t memory_budget)
    : w(w), nodes(nodes), memory_budget(memory_budget)
  {
    for(std::size_t i = 0; i < nodes.size(); i++)
      position.emplace(nodes[i], i);
    x.assign(nodes.size(), rationalt());
    pick.assign(nodes.size(), 0);
  }

  void solve()
  {
    // The first strategy plays for what leaves the loop at once, and is
    // valued everywhere; after that only the nodes whose runs can reach a
    // pick that moved can change their value, and only they are solved
    // again (the others' runs are those they were).
    improve();
    std::vector<std::size_t> all(nodes.size());
    for(std::size_t i = 0; i < all.size(); i++)
      all[i] = i;
    evaluate(all);
    for(std::vector<std::size_t> moved = improve(); !moved.empty(); moved = improve())
      evaluate(reaching(moved));
    for(std::size_t i = 0; i < nodes.size(); i++)
      w.nodes[nodes[i]].value = x[i];
  }

  // The pick of the adversary's node `i` of the loop.
  std::size_t picked(std::size_t i) const { return pick[i]; }

private:
  witnesst &w;
  const std::vector<std::size_t> &nodes;
  const std::size_t memory_budget;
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

  // The loop's nodes from which the current strategy can reach one of
  // `moved`.
  std::vector<std::size_t> reaching(const std::vector<std::size_t> &moved) const
  {
    std::vector<std::vector<std::size_t>> preceding(nodes.size());
    for(std::size_t i = 0; i < nodes.size(); i++)
      followed(i, [&](const witness_edget &e) {
        if(const auto j = inside(e.to))
          preceding[*j].push_back(i);
      });
    std::vector<bool> seen(nodes.size(), false);
    std::vector<std::size_t> found;
    for(std::size_t i : moved)
      if(!seen[i])
      {
        seen[i] = true;
        found.push_back(i);
      }
    for(std::size_t next = 0; next < found.size(); next++)
      for(std::size_t i : preceding[found[next]])
        if(!seen[i])
        {
          seen[i] = true;
          found.push_back(i);
        }
    return found;
  }

  // The values of the current strategy at the loop's nodes `part`, those
  // of the others known: 0 where it reaches no failing assertion (runs
  // that stay in `part` for ever or reach only what is worth 0), elsewhere
  // the solution of x = P x + c, which is unique there since every such
  // node leaves `part` with positive probability. The unknowns are
  // numbered outwards from where the value comes in, so that a loop that
  // is a chain (a walk) is eliminated along it, with no fill-in.
  void evaluate(const std::vector<std::size_t> &part)
  {
    const std::size_t k = part.size();
    constexpr std::size_t outside = SIZE_MAX;
    std::vector<std::size_t> local(nodes.size(), outside);
    for(std::size_t r = 0; r < k; r++)
      local[part[r]] = r;
    std::vector<rationalt> constant(k);
    std::vector<std::vector<std::size_t>> preceding(k);
    std::vector<std::size_t> positive;
    std::vector<std::size_t> row(k, outside);
    for(std::size_t r = 0; r < k; r++)
    {
      followed(part[r], [&](const witness_edget &e) {
        const auto j = inside(e.to);
        if(j && local[*j] != outside)
          preceding[local[*j]].push_back(r);
        else
          constant[r] += e.probability * value_of(e.to);
      });
      if(rationalt(0) < constant[r])
      {
        row[r] = positive.size();
        positive.push_back(r);
      }
    }
    for(std::size_t next = 0; next < positive.size(); next++)
      for(std::size_t r : preceding[positive[next]])
        if(row[r] == outside)
        {
          row[r] = positive.size();
          positive.push_back(r);
        }
    std::vector<sparse_equationt> equations(positive.size());
    for(std::size_t q = 0; q < positive.size(); q++)
    {
      const std::size_t r = positive[q];
      sparse_equationt &eq = equations[q];
      eq.terms.emplace_back(q, rationalt(1));
      eq.constant = std::move(constant[r]);
      followed(part[r], [&](const witness_edget &e) {
        const auto j = inside(e.to);
        if(j && local[*j] != outside && row[local[*j]] != outside)
          eq.terms.emplace_back(row[local[*j]], rationalt() - e.probability);
      });
      merge_terms(eq.terms);
    }
    const std::vector<rationalt> solved =
      solve_loop_system(std::move(equations), nodes.size(), memory_budget);
    for(std::size_t r = 0; r < k; r++)
      x[part[r]] = row[r] == outside ? rationalt() : solved[row[r]];
  }

  // Moves each pick of the adversary to the first of the best values where
  // that is strictly more than the pick's: the nodes whose pick moved.
  std::vector<std::size_t> improve()
  {
    std::vector<std::size_t> moved;
    for(std::size_t i = 0; i < nodes.size(); i++)
    {
      const witness_nodet &n = w.nodes[nodes[i]];
      if(n.kind != kindt::adversary || n.edges.empty())
        continue;
      const std::size_t best = best_edge(n, [&](std::size_t to) { return value_of(to); });
      if(value_of(n.edges[pick[i]].to) < value_of(n.edges[best].to))
      {
        pick[i] = best;
        moved.push_back(i);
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

void merge_terms(std::vector<std::pair<std::size_t, rationalt>> &terms)
{
  std::sort(terms.begin(), terms.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  std::size_t kept = 0;
  for(std::size_t t = 0; t < terms.size(); t++)
  {
    if(kept > 0 && terms[kept - 1].first == terms[t].first)
      terms[kept - 1].second += terms[t].second;
    else
      terms[kept++] = std::move(terms[t]);
  }
  terms.resize(kept);
  terms.erase(std::remove_if(terms.begin(), terms.end(),
                             [](const auto &t) { return t.second.is_zero(); }),
              terms.end());
}

std::string loop_too_large(std::size_t loop_nodes, std::size_t memory_budget)
{
  return "a loop of " + std::to_string(loop_nodes) +
         " choice points needs more than the memory budget of " +
         std::to_string(memory_budget >> 20) + " MB to solve";
}

std::vector<rationalt> solve_loop_system(std::vector<sparse_equationt> equations,
                                         std::size_t loop_nodes, std::size_t memory_budget)
{
  bounded_solutiont solved =
    solve_linear_system(std::move(equations), memory_budget / bytes_per_term);
  if(solved.too_large)
    throw undecidedt(loop_too_large(loop_nodes, memory_budget));
  QUORVEL_ASSERT_MSG(solved.x, "a loop whose runs can fail leaves it");
  return std::move(*solved.x);
}

void solve_strategy(witnesst &w, std::size_t memory_budget)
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
    loop_solvert loop(w, component, memory_budget);
    loop.solve();
    for(std::size_t i = 0; i < component.size(); i++)
      if(w.nodes[component[i]].kind == kindt::adversary)
        keep_edge(w.nodes[component[i]], loop.picked(i));
  }
}
}
