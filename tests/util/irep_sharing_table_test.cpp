#include <util/irep.h>
#include <util/irep_sharing_table.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A tree of its own node for n: an id and a child whose id holds n.
irept numbered(unsigned n, const char *comment = nullptr)
{
  irept t("node");
  t.get_sub().push_back(irept(std::to_string(n)));
  if(comment != nullptr)
    t.add("#note") = irept(comment);
  return t;
}
}

TEST(irep_sharing_table, numbers_survive_the_tables_growth)
{
  // Enough trees to grow both arrays many times over; each is met first as
  // one node, then as an equal tree of other nodes, then as the same node.
  irep_sharing_tablet table;
  std::vector<irept> first;
  for(unsigned n = 0; n < 3000; n++)
  {
    first.push_back(numbered(n));
    const auto result = table.insert(first.back());
    EXPECT_TRUE(result.is_new);
    EXPECT_EQ(result.number, 2 * n);
    // hashing the tree saw the child, but numbers it only when it comes
    const auto child = table.insert(first.back().get_sub()[0]);
    EXPECT_TRUE(child.is_new);
    EXPECT_EQ(child.number, 2 * n + 1);
  }
  EXPECT_EQ(table.size(), 2 * 3000u);

  for(unsigned n = 0; n < 3000; n++)
  {
    const irept copy = numbered(n);
    ASSERT_NE(copy.node(), first[n].node());
    const auto equal = table.insert(copy);
    EXPECT_FALSE(equal.is_new);
    EXPECT_EQ(equal.number, 2 * n);
    EXPECT_EQ(table.insert(first[n]).number, 2 * n);
  }
}

TEST(irep_sharing_table, comments_and_the_empty_tree_count)
{
  irep_sharing_tablet table;
  const auto plain = table.insert(numbered(1));
  const auto noted = table.insert(numbered(1, "a"));
  EXPECT_TRUE(noted.is_new);
  EXPECT_NE(noted.number, plain.number);
  EXPECT_EQ(table.insert(numbered(1, "a")).number, noted.number);

  const auto empty = table.insert(irept());
  EXPECT_TRUE(empty.is_new);
  EXPECT_EQ(table.insert(irept()).number, empty.number);
  EXPECT_FALSE(table.insert(irept()).is_new);

  // a node of the empty id without children is equal to the empty tree
  irept empty_node;
  empty_node.id("");
  ASSERT_NE(empty_node.node(), nullptr);
  EXPECT_EQ(table.insert(empty_node).number, empty.number);

  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.insert(numbered(1)).number, 0u);
}

// Trees built and dropped one after the other reuse the addresses of the
// nodes before them; what is known of a node held once must not outlive
// its tree.
TEST(irep_sharing_table, dropped_trees_leave_nothing_behind)
{
  irep_sharing_tablet table;
  for(unsigned n = 0; n < 2000; n++)
  {
    // the first 14 are the 14 kinds: 7 ids, with and without the comment
    const irept t = numbered(n % 7, n % 2 == 0 ? "even" : nullptr);
    EXPECT_EQ(table.insert(t).is_new, n < 14) << n;
  }
  EXPECT_EQ(table.size(), 14u);
}

// The unshared size counts every occurrence of a node, shared or not, and
// saturates instead of overflowing.
TEST(irep_sharing_table, unshared_sizes)
{
  const auto doubling = [](unsigned height) {
    irept chain("leaf");
    for(unsigned level = 0; level < height; level++)
    {
      irept parent("twice");
      parent.get_sub().push_back(chain);
      parent.get_sub().push_back(chain);
      chain.swap(parent);
    }
    return chain;
  };
  irep_sharing_tablet table;
  EXPECT_EQ(table.insert(irept()).unshared_size, 1u);
  EXPECT_EQ(table.insert(numbered(3, "c")).unshared_size, 3u); // node, child, comment
  const irept small = doubling(5);
  EXPECT_EQ(table.insert(small).unshared_size, 63u);
  // met again: the number and the size come from the node's entry
  const auto again = table.insert(small);
  EXPECT_FALSE(again.is_new);
  EXPECT_EQ(again.unshared_size, 63u);
  EXPECT_EQ(table.insert_within(small.get_sub()[0]).unshared_size, 31u);
  EXPECT_EQ(table.insert(doubling(45)).unshared_size, irep_sharing_tablet::size_cap);
}
