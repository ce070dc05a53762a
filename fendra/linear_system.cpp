#include <fendra/linear_system.h>

#include <util/invariant.h>

#include <utility>

namespace fendra
{
std::optional<std::vector<rationalt>> solve_linear_system(std::vector<std::vector<rationalt>> a)
{
  const std::size_t n = a.size();
  for(const auto &row : a)
    QUORVEL_ASSERT(row.size() == n + 1);
  for(std::size_t col = 0; col < n; col++)
  {
    std::size_t pivot = col;
    while(pivot < n && a[pivot][col].is_zero())
      pivot++;
    if(pivot == n)
      return std::nullopt;
    std::swap(a[pivot], a[col]);
    const rationalt inverse = rationalt(1) / a[col][col];
    for(std::size_t j = col; j <= n; j++)
      if(!a[col][j].is_zero())
        a[col][j] *= inverse;
    for(std::size_t i = 0; i < n; i++)
    {
      if(i == col || a[i][col].is_zero())
        continue;
      const rationalt factor = a[i][col];
      for(std::size_t j = col; j <= n; j++)
        if(!a[col][j].is_zero())
          a[i][j] -= factor * a[col][j];
    }
  }
  std::vector<rationalt> x(n);
  for(std::size_t i = 0; i < n; i++)
    x[i] = std::move(a[i][n]);
  return x;
}
}
