// The exact linear solver: answers with exact rationals where rounding
// would show, finds a pivot below a zero, and says when a system has no
// single solution instead of answering.
#include <fendra/linear_system.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using fendra::solve_linear_system;

rationalt r(int n, int d = 1)
{
  return rationalt(mp_integer(n), mp_integer(d));
}

TEST(linear_system, solves_exactly_with_a_pivot_found_below_a_zero)
{
  // 3 x1 = 1 (the first row has no x0: its pivot is found below),
  // x0 + x1 = 3 x2, 7 x0 = 1: answers no floating point gives exactly.
  const auto x = solve_linear_system({{r(0), r(3), r(0), r(1)},
                                      {r(1), r(1), r(-3), r(0)},
                                      {r(7), r(0), r(0), r(1)}});
  ASSERT_TRUE(x);
  EXPECT_EQ(*x, (std::vector<rationalt>{r(1, 7), r(1, 3), r(10, 63)}));
}

TEST(linear_system, the_identity_as_right_hand_sides_gives_the_inverse)
{
  // The inverse of I - Q for a loop that stays with probability 1/2 and
  // goes to the other node with 1/4: the expected visits.
  const auto n = fendra::solve_linear_systems(
    {{r(1, 2), r(-1, 4), r(1), r(0)}, {r(-1, 4), r(1, 2), r(0), r(1)}}, 2);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, (std::vector<std::vector<rationalt>>{{r(8, 3), r(4, 3)}, {r(4, 3), r(8, 3)}}));
}

TEST(linear_system, a_system_without_one_solution_is_said_to_be_singular)
{
  // x = 1/2 x + 1/2 y, y = x: runs that go round for ever.
  EXPECT_FALSE(solve_linear_system({{r(1, 2), r(-1, 2), r(0)}, {r(1), r(-1), r(0)}}));
  // Two equations that contradict each other.
  EXPECT_FALSE(solve_linear_system({{r(1), r(1), r(1)}, {r(2), r(2), r(3)}}));
  const auto none = solve_linear_system(std::vector<std::vector<rationalt>>{});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(linear_system, a_long_sparse_system_is_solved_exactly)
{
  // A fair walk on 0..n+1 absorbed at both ends reaches n+1 from i with
  // probability i / (n+1): x_i = 1/2 x_(i-1) + 1/2 x_(i+1), x_0 = 0,
  // x_(n+1) = 1. The unknowns are numbered out of the walk's order (i
  // is unknown 7 i mod n), so that the pivots do not fall along it.
  const std::size_t n = 400;
  auto number = [&](std::size_t i) { return (7 * (i - 1)) % n; };
  std::vector<fendra::sparse_equationt> rows(n);
  for(std::size_t i = 1; i <= n; i++)
  {
    auto &row = rows[number(i)];
    row.terms.emplace_back(number(i), r(1));
    if(i > 1)
      row.terms.emplace_back(number(i - 1), r(-1, 2));
    if(i < n)
      row.terms.emplace_back(number(i + 1), r(-1, 2));
    else
      row.constant = r(1, 2);
    std::sort(row.terms.begin(), row.terms.end(),
              [](const auto &x, const auto &y) { return x.first < y.first; });
  }
  const auto x = solve_linear_system(std::move(rows));
  ASSERT_TRUE(x);
  for(std::size_t i = 1; i <= n; i++)
    ASSERT_EQ((*x)[number(i)], r(static_cast<int>(i), static_cast<int>(n + 1))) << i;
}
}
