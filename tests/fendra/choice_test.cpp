// The sets of values an undecided integer keeps as assumptions narrow it:
// unions and intersections land in one canonical form, so that equal sets
// are equal choices.
#include <fendra/choice.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using fendra::choicet;

// The set as text: "[1,3] [5,5]", "-" for empty, "..." for an open side.
std::string text(const choicet &c)
{
  if(fendra::is_empty(c))
    return "-";
  auto set = fendra::intervals_of(c);
  if(!set)
    return (c.lower ? integer2string(*c.lower) : "...") + ".." +
           (c.upper ? integer2string(*c.upper) : "...");
  std::string out;
  for(const auto &i : *set)
    out += (out.empty() ? "[" : " [") + integer2string(i.first) + "," +
           integer2string(i.second) + "]";
  return out;
}

choicet range(long lo, long hi)
{
  choicet c;
  c.lower = mp_integer(lo);
  c.upper = mp_integer(hi);
  return c;
}

TEST(choice, unions_are_merged_clipped_and_intersected)
{
  struct caset
  {
    choicet start;
    std::vector<choicet::intervalt> allowed;
    const char *expected;
  };
  const auto iv = [](long a, long b) { return choicet::intervalt{mp_integer(a), mp_integer(b)}; };
  const std::vector<caset> cases = {
    // Overlapping and adjacent intervals merge; order does not matter.
    {range(-100, 100), {iv(7, 9), iv(1, 1), iv(2, 3), iv(8, 12)}, "[1,3] [7,12]"},
    // One interval left is a plain range.
    {range(-100, 100), {iv(5, 5), iv(4, 4)}, "[4,5]"},
    {range(0, 10), {iv(-5, 2), iv(8, 20)}, "[0,2] [8,10]"},
    {range(0, 10), {iv(11, 12), iv(3, 2)}, "-"},
    // Open on one side: only the allowed values stay.
    {choicet{}, {iv(3, 4), iv(-2, -1)}, "[-2,-1] [3,4]"},
  };
  for(const caset &c : cases)
  {
    choicet x = c.start;
    fendra::restrict_choice(x, c.allowed);
    EXPECT_EQ(text(x), c.expected) << c.expected;
  }

  // A second union intersects with the first.
  choicet x = range(0, 100);
  fendra::restrict_choice(x, {iv(1, 1), iv(5, 9), iv(20, 30)});
  fendra::restrict_choice(x, {iv(0, 6), iv(25, 40)});
  EXPECT_EQ(text(x), "[1,1] [5,6] [25,30]");
  EXPECT_EQ(fendra::value_count(x), mp_integer(9));
}

TEST(choice, bounds_clip_the_intervals_to_a_canonical_form)
{
  const auto iv = [](long a, long b) { return choicet::intervalt{mp_integer(a), mp_integer(b)}; };
  choicet x = range(0, 100);
  fendra::restrict_choice(x, {iv(1, 1), iv(5, 9), iv(20, 30)});
  fendra::restrict_choice(x, mp_integer(2), std::nullopt);
  EXPECT_EQ(text(x), "[5,9] [20,30]");
  EXPECT_EQ(*x.lower, 5);
  fendra::restrict_choice(x, std::nullopt, mp_integer(19));
  // One interval: the same choice as a plain range, so the same state key.
  EXPECT_TRUE(x.ranges.empty());
  EXPECT_EQ(text(x), "[5,9]");
  fendra::restrict_choice(x, mp_integer(10), std::nullopt);
  EXPECT_TRUE(fendra::is_empty(x));
  EXPECT_EQ(fendra::value_count(x), mp_integer(0));
  EXPECT_EQ(fendra::value_count(choicet{}), std::nullopt);
}
}
