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

// The same with sparse rows, within a bound that counts every constant:
// two equations hold four terms and four constants.
TEST(linear_system, sparse_rows_with_several_sides_give_the_inverse_within_a_bound)
{
  const std::vector<fendra::sparse_sidest> rows = {
    {{{0, r(1, 2)}, {1, r(-1, 4)}}, {r(1), r(0)}}, {{{0, r(-1, 4)}, {1, r(1, 2)}}, {r(0), r(1)}}};
  const auto n = fendra::solve_linear_systems(rows, 2, 8);
  EXPECT_FALSE(n.too_large);
  ASSERT_TRUE(n.x);
  EXPECT_EQ(*n.x, (std::vector<std::vector<rationalt>>{{r(8, 3), r(4, 3)}, {r(4, 3), r(8, 3)}}));
  const auto cramped = fendra::solve_linear_systems(rows, 2, 7);
  EXPECT_TRUE(cramped.too_large);
  EXPECT_FALSE(cramped.x);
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

// The walk below, over n places numbered out of its order.
std::vector<fendra::sparse_equationt> scrambled_walk(std::size_t n,
                                                     std::size_t (*number)(std::size_t,
                                                                           std::size_t))
{
  std::vector<fendra::sparse_equationt> rows(n);
  for(std::size_t i = 1; i <= n; i++)
  {
    auto &row = rows[number(i, n)];
    row.terms.emplace_back(number(i, n), r(1));
    if(i > 1)
      row.terms.emplace_back(number(i - 1, n), r(-1, 2));
    if(i < n)
      row.terms.emplace_back(number(i + 1, n), r(-1, 2));
    else
      row.constant = r(1, 2);
    std::sort(row.terms.begin(), row.terms.end(),
              [](const auto &x, const auto &y) { return x.first < y.first; });
  }
  return rows;
}

std::size_t sevenths(std::size_t i, std::size_t n)
{
  return (7 * (i - 1)) % n;
}

TEST(linear_system, a_long_sparse_system_is_solved_exactly)
{
  // A fair walk on 0..n+1 absorbed at both ends reaches n+1 from i with
  // probability i / (n+1): x_i = 1/2 x_(i-1) + 1/2 x_(i+1), x_0 = 0,
  // x_(n+1) = 1. The unknowns are numbered out of the walk's order (i
  // is unknown 7 i mod n), so that the pivots do not fall along it.
  const std::size_t n = 400;
  auto number = [&](std::size_t i) { return sevenths(i, n); };
  std::vector<fendra::sparse_equationt> rows = scrambled_walk(n, sevenths);
  const auto x = solve_linear_system(std::move(rows));
  ASSERT_TRUE(x);
  for(std::size_t i = 1; i <= n; i++)
    ASSERT_EQ((*x)[number(i)], r(static_cast<int>(i), static_cast<int>(n + 1))) << i;
}

// A bound on the terms the rows may hold bounds the memory: a system whose
// elimination fills in beyond it is given up, and said to be, never
// mistaken for a singular one; within the bound the answer is the same.
TEST(linear_system, a_system_that_fills_beyond_its_bound_is_given_up)
{
  // Dense: nine terms to start with.
  std::vector<fendra::sparse_equationt> dense(3);
  for(std::size_t i = 0; i < 3; i++)
  {
    for(std::size_t j = 0; j < 3; j++)
      dense[i].terms.emplace_back(j, i == j ? r(2) : r(-1, 2));
    dense[i].constant = r(1);
  }
  const auto given_up = solve_linear_system(dense, 8);
  EXPECT_TRUE(given_up.too_large);
  EXPECT_FALSE(given_up.x);
  const auto solved = solve_linear_system(dense, 9);
  EXPECT_FALSE(solved.too_large);
  ASSERT_TRUE(solved.x);
  EXPECT_EQ(*solved.x, (std::vector<rationalt>{r(1), r(1), r(1)}));

  // The scrambled walk, however its unknowns are numbered, is eliminated
  // without holding more terms than the 3 n - 2 it starts with.
  const std::size_t n = 400;
  EXPECT_TRUE(solve_linear_system(scrambled_walk(n, sevenths), 3 * n - 3).too_large);
  const auto walk = solve_linear_system(scrambled_walk(n, sevenths), 3 * n - 2);
  EXPECT_FALSE(walk.too_large);
  ASSERT_TRUE(walk.x);
  EXPECT_EQ((*walk.x)[sevenths(n, n)], r(static_cast<int>(n), static_cast<int>(n + 1)));
  // A singular system within its bound is singular, not too large.
  const auto singular = solve_linear_system(
    {{{{0, r(1, 2)}, {1, r(-1, 2)}}, r(0)}, {{{0, r(1)}, {1, r(-1)}}, r(0)}}, 100);
  EXPECT_FALSE(singular.too_large);
  EXPECT_FALSE(singular.x);
}
}
