#include <fendra/linear_system.h>

#include <util/invariant.h>

#include <utility>

namespace fendra
{
std::optional<std::vector<std::vector<rationalt>>> solve_linear_systems(
  std::vector<std::vector<rationalt>> a, std::size_t sides)
{
  const std::size_t n = a.size();
  const std::size_t width = n + sides;
  for(const auto &row : a)
    QUORVEL_ASSERT(row.size() == width);
  // Elimination below the pivots only, then substitution from the last
  // row up: a system of few entries per row (a loop's) keeps few in its
  // upper triangle, where eliminating above the pivots too would fill it.
  for(std::size_t col = 0; col < n; col++)
  {
    std::size_t pivot = col;
    while(pivot < n && a[pivot][col].is_zero())
      pivot++;
    if(pivot == n)
      return std::nullopt;
    std::swap(a[pivot], a[col]);
    const rationalt inverse = rationalt(1) / a[col][col];
    for(std::size_t j = col; j < width; j++)
      if(!a[col][j].is_zero())
        a[col][j] *= inverse;
    for(std::size_t i = col + 1; i < n; i++)
    {
      if(a[i][col].is_zero())
        continue;
      const rationalt factor = a[i][col];
      for(std::size_t j = col; j < width; j++)
        if(!a[col][j].is_zero())
          a[i][j] -= factor * a[col][j];
    }
  }
  for(std::size_t i = n; i-- > 0;)
    for(std::size_t j = i + 1; j < n; j++)
    {
      if(a[i][j].is_zero())
        continue;
      const rationalt factor = a[i][j];
      for(std::size_t s = n; s < width; s++)
        if(!a[j][s].is_zero())
          a[i][s] -= factor * a[j][s];
    }
  std::vector<std::vector<rationalt>> x(n);
  for(std::size_t i = 0; i < n; i++)
    x[i].assign(std::make_move_iterator(a[i].begin() + n), std::make_move_iterator(a[i].end()));
  return x;
}

std::optional<std::vector<rationalt>> solve_linear_system(std::vector<std::vector<rationalt>> a)
{
  auto solved = solve_linear_systems(std::move(a), 1);
  if(!solved)
    return std::nullopt;
  std::vector<rationalt> x;
  x.reserve(solved->size());
  for(auto &row : *solved)
    x.push_back(std::move(row.front()));
  return x;
}
}
