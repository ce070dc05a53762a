#include <fendra/linear_system.h>

#include <util/invariant.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

namespace fendra
{
namespace
{
using termst = std::vector<std::pair<std::size_t, rationalt>>;

struct rowt
{
  termst terms;
  std::vector<rationalt> sides;
};

// `into` - factor * `pivot`, both sorted by unknown; zeros are dropped.
// `added` and `dropped` get the unknowns that appear and vanish.
termst subtract(const termst &into, const rationalt &factor, const termst &pivot,
                std::vector<std::size_t> &added, std::vector<std::size_t> &dropped)
{
  termst out;
  out.reserve(into.size() + pivot.size());
  auto i = into.begin();
  auto j = pivot.begin();
  while(i != into.end() || j != pivot.end())
  {
    if(j == pivot.end() || (i != into.end() && i->first < j->first))
      out.push_back(*i++);
    else if(i == into.end() || j->first < i->first)
    {
      added.push_back(j->first);
      out.emplace_back(j->first, rationalt() - factor * j->second);
      ++j;
    }
    else
    {
      rationalt v = i->second - factor * j->second;
      if(v.is_zero())
        dropped.push_back(i->first);
      else
        out.emplace_back(i->first, std::move(v));
      ++i;
      ++j;
    }
  }
  return out;
}

const rationalt &coefficient(const termst &terms, std::size_t unknown)
{
  auto at = std::lower_bound(terms.begin(), terms.end(), unknown,
                             [](const auto &t, std::size_t u) { return t.first < u; });
  QUORVEL_ASSERT(at != terms.end() && at->first == unknown);
  return at->second;
}

// The unknowns of every side (x[i][s]), or none where the system is
// singular or where its rows come to hold more than `max_terms` terms
// between them (then `too_large` is set). The unknowns are eliminated
// fewest holders first: a column held by few rows fills in few others, so
// a system shaped as a chain or a ladder (a loop's places and the rungs
// between what they see and what they return) stays as sparse as it was,
// in whatever order it numbers its unknowns. Any order gives the same
// exact solution.
std::optional<std::vector<std::vector<rationalt>>> eliminate(std::vector<rowt> rows,
                                                             std::size_t sides,
                                                             std::size_t max_terms = SIZE_MAX,
                                                             bool *too_large = nullptr)
{
  const std::size_t n = rows.size();
  std::size_t terms = 0;
  // The rows not yet pivots that hold each unknown, and the unknowns not
  // yet eliminated by the number of those rows.
  std::vector<std::set<std::size_t>> holders(n);
  for(std::size_t r = 0; r < n; r++)
  {
    QUORVEL_ASSERT(rows[r].sides.size() == sides);
    for(const auto &[u, c] : rows[r].terms)
    {
      QUORVEL_ASSERT(u < n && !c.is_zero());
      holders[u].insert(r);
    }
    terms += rows[r].terms.size();
  }
  if(terms > max_terms)
  {
    if(too_large)
      *too_large = true;
    return std::nullopt;
  }
  std::set<std::pair<std::size_t, std::size_t>> by_holders;
  for(std::size_t u = 0; u < n; u++)
    by_holders.emplace(holders[u].size(), u);
  std::vector<bool> eliminated(n, false);
  const auto hold = [&](std::size_t u, std::size_t r, bool add) {
    if(eliminated[u])
      return;
    by_holders.erase({holders[u].size(), u});
    if(add)
      holders[u].insert(r);
    else
      holders[u].erase(r);
    by_holders.emplace(holders[u].size(), u);
  };
  std::vector<std::size_t> order; // the unknowns in the order eliminated
  order.reserve(n);
  std::vector<std::size_t> pivot_of(n);
  std::vector<std::size_t> added, dropped;
  while(!by_holders.empty())
  {
    const std::size_t col = by_holders.begin()->second;
    by_holders.erase(by_holders.begin());
    eliminated[col] = true;
    order.push_back(col);
    if(holders[col].empty())
      return std::nullopt;
    const std::size_t p = *std::min_element(
      holders[col].begin(), holders[col].end(),
      [&](std::size_t x, std::size_t y) { return rows[x].terms.size() < rows[y].terms.size(); });
    pivot_of[col] = p;
    rowt &pivot = rows[p];
    for(const auto &t : pivot.terms)
      if(t.first != col)
        hold(t.first, p, false);
    holders[col].erase(p);
    const rationalt inverse = rationalt(1) / coefficient(pivot.terms, col);
    for(auto &t : pivot.terms)
      t.second *= inverse;
    for(auto &side : pivot.sides)
      if(!side.is_zero())
        side *= inverse;
    const std::vector<std::size_t> others(holders[col].begin(), holders[col].end());
    for(std::size_t r : others)
    {
      const rationalt factor = coefficient(rows[r].terms, col);
      added.clear();
      dropped.clear();
      rows[r].terms = subtract(rows[r].terms, factor, pivot.terms, added, dropped);
      terms += added.size();
      terms -= dropped.size();
      if(terms > max_terms)
      {
        if(too_large)
          *too_large = true;
        return std::nullopt;
      }
      for(std::size_t s = 0; s < sides; s++)
        if(!pivot.sides[s].is_zero())
          rows[r].sides[s] -= factor * pivot.sides[s];
      for(std::size_t u : added)
        hold(u, r, true);
      for(std::size_t u : dropped)
        hold(u, r, false);
    }
  }
  // Each pivot row names, besides its own unknown, only unknowns
  // eliminated after it.
  std::vector<std::vector<rationalt>> x(n);
  for(std::size_t i = n; i-- > 0;)
  {
    const std::size_t col = order[i];
    rowt &row = rows[pivot_of[col]];
    x[col] = std::move(row.sides);
    for(const auto &[u, c] : row.terms)
      if(u != col)
        for(std::size_t s = 0; s < sides; s++)
          if(!x[u][s].is_zero())
            x[col][s] -= c * x[u][s];
  }
  return x;
}

// The unknowns of a system of one side.
std::optional<std::vector<rationalt>> only_side(
  std::optional<std::vector<std::vector<rationalt>>> solved)
{
  if(!solved)
    return std::nullopt;
  std::vector<rationalt> x;
  x.reserve(solved->size());
  for(auto &row : *solved)
    x.push_back(std::move(row.front()));
  return x;
}
}

bounded_solutiont solve_linear_system(std::vector<sparse_equationt> equations,
                                      std::size_t max_terms)
{
  std::vector<rowt> rows(equations.size());
  for(std::size_t i = 0; i < equations.size(); i++)
  {
    rows[i].terms = std::move(equations[i].terms);
    rows[i].sides.push_back(std::move(equations[i].constant));
  }
  bounded_solutiont out;
  out.x = only_side(eliminate(std::move(rows), 1, max_terms, &out.too_large));
  return out;
}

bounded_solutionst solve_linear_systems(std::vector<sparse_sidest> equations, std::size_t sides,
                                        std::size_t max_terms)
{
  bounded_solutionst out;
  const std::size_t n = equations.size();
  // Every row holds a constant of each side.
  if(sides != 0 && n > max_terms / sides)
  {
    out.too_large = true;
    return out;
  }
  std::vector<rowt> rows(n);
  for(std::size_t i = 0; i < n; i++)
  {
    rows[i].terms = std::move(equations[i].terms);
    rows[i].sides = std::move(equations[i].constants);
  }
  out.x = eliminate(std::move(rows), sides, max_terms - n * sides, &out.too_large);
  return out;
}

std::optional<std::vector<rationalt>> solve_linear_system(std::vector<sparse_equationt> equations)
{
  return solve_linear_system(std::move(equations), SIZE_MAX).x;
}

std::optional<std::vector<std::vector<rationalt>>> solve_linear_systems(
  std::vector<std::vector<rationalt>> a, std::size_t sides)
{
  const std::size_t n = a.size();
  std::vector<rowt> rows(n);
  for(std::size_t i = 0; i < n; i++)
  {
    QUORVEL_ASSERT(a[i].size() == n + sides);
    for(std::size_t j = 0; j < n; j++)
      if(!a[i][j].is_zero())
        rows[i].terms.emplace_back(j, std::move(a[i][j]));
    rows[i].sides.assign(std::make_move_iterator(a[i].begin() + n),
                         std::make_move_iterator(a[i].end()));
  }
  return eliminate(std::move(rows), sides);
}

std::optional<std::vector<rationalt>> solve_linear_system(std::vector<std::vector<rationalt>> a)
{
  return only_side(solve_linear_systems(std::move(a), 1));
}
}
