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
    for(std::size_t i = 0; i < n; i++)
    {
      if(i == col || a[i][col].is_zero())
        continue;
      const rationalt factor = a[i][col];
      for(std::size_t j = col; j < width; j++)
        if(!a[col][j].is_zero())
          a[i][j] -= factor * a[col][j];
    }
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
