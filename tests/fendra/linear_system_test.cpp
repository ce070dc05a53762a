// The exact linear solver: answers with exact rationals where rounding
// would show, finds a pivot below a zero, and says when a system has no
// single solution instead of answering.
#include <fendra/linear_system.h>

#include <gtest/gtest.h>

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
  const auto none = solve_linear_system({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}
}
