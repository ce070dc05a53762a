/*
 * Checks the union-find on plain numbers and the variant over values, which numbers each value
 * first. The helper joined() builds a structure from pairs and classes() turns one into a
 * partition that no longer shows which member is the root. Where the root matters, the tests read
 * nodes directly, because later steps such as isolate and re_root behave differently for a root
 * and for another member.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <util/dstring.h>
#include <util/union_find.h>

namespace
{
// The classes as sets of members, for comparison.
std::set<std::set<unsigned>> classes(const unsigned_union_find &uf)
{
  // Roots are element numbers themselves, so one slot per element is enough; the slots of
  // non-roots stay empty and are dropped below.
  std::vector<std::set<unsigned>> by_root(uf.size());
  for(unsigned i = 0; i < uf.size(); i++)
    by_root[uf.find(i)].insert(i);
  std::set<std::set<unsigned>> result;
  for(const auto &c : by_root)
    if(!c.empty())
      result.insert(c);
  return result;
}

// The order of the pairs matters: between classes of equal size the root of the first argument
// stays root.
unsigned_union_find joined(unsigned size, std::initializer_list<std::pair<unsigned, unsigned>> pairs)
{
  unsigned_union_find uf;
  uf.resize(size);
  for(const auto &p : pairs)
    uf.make_union(p.first, p.second);
  return uf;
}
} // namespace

TEST(union_find, find_and_growth)
{
  unsigned_union_find uf;
  // Looking up a number past the end gives the number itself and adds nothing.
  EXPECT_EQ(uf.find(7), 7u);
  EXPECT_EQ(uf.size(), 0u);
  // Grows the structure to hold 5, which makes six classes of one.
  uf.make_union(5, 5);
  EXPECT_EQ(uf.size(), 6u);
  EXPECT_EQ(uf.count_roots(), 6u);
  EXPECT_DEATH(uf.resize(3), "new_size >= size");
}

TEST(union_find, union_by_size)
{
  unsigned_union_find uf;
  uf.resize(3);
  // One member against one: the tie leaves 0 as root.
  uf.make_union(0, 1);
  EXPECT_TRUE(uf.nodes[0].root);
  EXPECT_EQ(uf.nodes[1].parent, 0u);
  // Here size decides, not argument order: {0, 1} outweighs {2}, so 2 goes below 0 and the count
  // becomes 2 + 1 = 3.
  uf.make_union(2, 1);
  EXPECT_FALSE(uf.nodes[2].root);
  EXPECT_EQ(uf.nodes[2].parent, 0u);
  EXPECT_EQ(uf.nodes[0].count, 3u);
  EXPECT_EQ(uf.nodes[1].count, 0u);
  EXPECT_EQ(uf.count(2), 3u);
  EXPECT_TRUE(uf.same_set(1, 2));

  // joining within one class changes nothing
  std::vector<unsigned_union_find::nodet> before = uf.nodes;
  uf.make_union(1, 2);
  EXPECT_EQ(uf.nodes[0].count, 3u);
  EXPECT_EQ(classes(uf), (std::set<std::set<unsigned>>{{0, 1, 2}}));
}

TEST(union_find, isolate)
{
  // 3 was joined to 2 before 2 went below 0, so 3 must stay with 0 when 2 leaves.
  unsigned_union_find uf = joined(4, {{0, 1}, {2, 3}, {0, 2}});
  EXPECT_EQ(uf.nodes[2].parent, 0u);

  uf.isolate(2);
  EXPECT_EQ(classes(uf), (std::set<std::set<unsigned>>{{0, 1, 3}, {2}}));
  EXPECT_EQ(uf.nodes[uf.find(0)].count, 3u);
  EXPECT_EQ(uf.nodes[2].count, 1u);

  // Now the root itself leaves, and the remaining {1, 3} needs a new one, which is 1.
  uf.isolate(0);
  EXPECT_EQ(classes(uf), (std::set<std::set<unsigned>>{{1, 3}, {0}, {2}}));
  EXPECT_EQ(uf.find(3), 1u);
  EXPECT_EQ(uf.nodes[1].count, 2u);
  EXPECT_TRUE(uf.nodes[0].root);
  EXPECT_EQ(uf.nodes[0].parent, 0u);

  unsigned_union_find single = joined(3, {});
  single.isolate(1);
  EXPECT_EQ(classes(single), (std::set<std::set<unsigned>>{{0}, {1}, {2}}));
  single.isolate(9); // grows
  EXPECT_EQ(single.size(), 10u);
}

TEST(union_find, re_root_and_get_other)
{
  unsigned_union_find uf = joined(4, {{0, 1}, {0, 2}, {0, 3}});
  EXPECT_EQ(uf.get_other(0), 1u);
  // The argument itself can come back: 1 is not the root, so it is the answer for 1 as well.
  EXPECT_EQ(uf.get_other(1), 1u);
  uf.re_root(0, 2);
  EXPECT_EQ(uf.find(0), 2u);
  for(unsigned i : {0u, 1u, 3u})
    EXPECT_EQ(uf.nodes[i].parent, 2u);
  EXPECT_EQ(uf.nodes[2].count, 4u);

  unsigned_union_find lone = joined(2, {});
  EXPECT_DEATH(lone.get_other(0), "count >= 2");
  // The expected text is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(lone.re_root(0, 1), "find\\(new_root\\) == old_root");
}

TEST(union_find, intersection)
{
  unsigned_union_find rooted0 = joined(3, {{0, 1}, {0, 2}});
  unsigned_union_find other = joined(3, {{0, 1}});
  rooted0.intersection(other);
  EXPECT_EQ(classes(rooted0), (std::set<std::set<unsigned>>{{0, 1}, {2}}));

  // The same class as in rooted0, but 2 wins the first tie and is the root.
  unsigned_union_find rooted2 = joined(3, {{2, 0}, {2, 1}});
  EXPECT_EQ(rooted2.find(0), 2u);
  rooted2.intersection(other);
  EXPECT_EQ(classes(rooted2), (std::set<std::set<unsigned>>{{0}, {1}, {2}}));

  unsigned_union_find small = joined(2, {{0, 1}});
  unsigned_union_find large = joined(5, {{0, 1}, {3, 4}});
  // 3 and 4 are joined in large alone, so they arrive in small as separate classes.
  small.intersection(large);
  EXPECT_EQ(small.size(), 5u);
  EXPECT_EQ(classes(small), (std::set<std::set<unsigned>>{{0, 1}, {2}, {3}, {4}}));
}

TEST(union_find, over_values)
{
  union_find<irep_idt> uf;
  EXPECT_EQ(uf.number("a"), 0u);
  EXPECT_EQ(uf.number("b"), 1u);
  EXPECT_EQ(uf.uuf.size(), 2u);
  // "c" is new and gets the next number, 2, on the way.
  uf.make_union("a", "c");
  EXPECT_EQ(uf.uuf.size(), 3u);
  EXPECT_TRUE(uf.same_set("c", "a"));
  EXPECT_FALSE(uf.same_set("b", "a"));
  EXPECT_EQ(uf[2], "c");

  // Clearing drops the numbering together with the classes, so numbers start at 0 again.
  uf.clear();
  EXPECT_EQ(uf.number("z"), 0u);
  EXPECT_EQ(uf.uuf.size(), 1u);
  EXPECT_EQ(uf.uuf.count(0), 1u);
}
