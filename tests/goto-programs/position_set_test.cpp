#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "goto_test_util.h"

using namespace goto_test;

namespace
{
typedef goto_programt::incoming_edgest edgest;

std::vector<goto_programt::targett> held(const edgest &s)
{
  return std::vector<goto_programt::targett>(s.begin(), s.end());
}

std::vector<goto_programt::targett> model(const std::set<goto_programt::targett> &s)
{
  return std::vector<goto_programt::targett>(s.begin(), s.end());
}
} // namespace

// Inserting and erasing in several orders, across the one position kept in
// place and the array, against the ordered set it stands for.
TEST(position_set, agrees_with_an_ordered_set)
{
  goto_programt p;
  for(int i = 0; i < 12; i++)
    p.add_instruction(SKIP);
  const auto pos = positions(p);
  const std::vector<std::vector<int>> orders{
    {0}, {3, 3}, {5, 1}, {1, 5, 1}, {11, 0, 6, 2, 9, 2, 4, 7, 8, 10, 3, 1, 5}, {7, 6, 5, 4, 3}};
  for(const auto &order : orders)
  {
    edgest s;
    std::set<goto_programt::targett> m;
    for(int i : order)
    {
      EXPECT_EQ(s.insert(pos[i]), m.insert(pos[i]).second);
      EXPECT_EQ(held(s), model(m));
    }
    for(int i = 0; i < 12; i++)
      EXPECT_EQ(s.count(pos[i]), m.count(pos[i])) << i;
    // erase from the middle, then everything in the order inserted
    const int middle = order[order.size() / 2];
    EXPECT_EQ(s.erase(pos[middle]), m.erase(pos[middle]));
    EXPECT_EQ(s.erase(pos[middle]), 0u);
    EXPECT_EQ(held(s), model(m));
    for(int i : order)
    {
      EXPECT_EQ(s.erase(pos[i]), m.erase(pos[i]));
      EXPECT_EQ(held(s), model(m));
    }
    EXPECT_TRUE(s.empty());
  }
}

// Copies, moves and swaps leave each set with its own positions.
TEST(position_set, copies_are_independent)
{
  goto_programt p;
  for(int i = 0; i < 6; i++)
    p.add_instruction(SKIP);
  const auto pos = positions(p);
  for(std::size_t n : {1u, 2u, 6u})
  {
    edgest a;
    for(std::size_t i = 0; i < n; i++)
      a.insert(pos[i]);
    edgest b(a);
    edgest c;
    c = a;
    b.insert(pos[5]);
    c.clear();
    EXPECT_EQ(a.size(), n);
    EXPECT_EQ(b.size(), n == 6 ? 6u : n + 1);
    EXPECT_TRUE(c.empty());
    edgest d(std::move(b));
    EXPECT_TRUE(b.empty());
    d.swap(a);
    EXPECT_EQ(d.size(), n);
    EXPECT_EQ(a.count(pos[5]), 1u);
    EXPECT_EQ(d.count(pos[0]), 1u);
    b = a;
    EXPECT_EQ(b, a);
  }
}
