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

namespace
{
// The numbers a writer must give: the first tree of each content (full_eq)
// gets the next number, in the order the trees are met.
struct numbering_modelt
{
  std::vector<irept> seen;

  std::pair<std::uint64_t, bool> enter(const irept &tree)
  {
    for(std::size_t i = 0; i < seen.size(); i++)
      if(full_eq(seen[i], tree))
        return {i, false};
    seen.push_back(tree);
    return {seen.size() - 1, true};
  }
};

// Enters the tree as a writer does (its children only when it is new) and
// checks every answer against the model.
void enter_as_written(irep_sharing_tablet &table, numbering_modelt &model, const irept &tree,
                      bool top)
{
  const auto got = top ? table.insert(tree) : table.insert_within(tree);
  const auto expected = model.enter(tree);
  ASSERT_EQ(got.number, expected.first);
  ASSERT_EQ(got.is_new, expected.second);
  if(!got.is_new)
    return;
  for(const irept &sub : tree.get_sub())
    enter_as_written(table, model, sub, false);
  for(const auto &named : tree.get_named_sub())
    enter_as_written(table, model, named.second, false);
  for(const auto &comment : tree.get_comments())
    enter_as_written(table, model, comment.second, false);
}
} // namespace

// Trees made of pieces of every size, shared between the trees or equal
// without being shared: small shared nodes are found by their content and
// large ones by their address, and both must get the numbers that content
// alone gives, in the order met.
TEST(irep_sharing_table, shared_pieces_of_every_size_number_by_content)
{
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  // a chain of `length` nodes below a node with `width` leaf children:
  // shared, it is small or large to hash depending on both
  const auto piece = [](unsigned width, unsigned length, unsigned tag) {
    irept p("piece");
    for(unsigned i = 0; i < width; i++)
      p.get_sub().push_back(irept(std::to_string(tag + i)));
    irept link("link");
    for(unsigned i = 0; i < length; i++)
    {
      irept up("link");
      up.get_sub().push_back(link);
      up.add("#line") = irept(std::to_string(i % 3));
      link.swap(up);
    }
    p.add("chain") = link;
    return p;
  };
  struct shapet
  {
    unsigned width, length, tag;
  };
  std::vector<shapet> shapes;
  std::vector<irept> pieces;
  for(unsigned width : {0u, 2u, 5u, 20u})
    for(unsigned length : {0u, 3u, 8u, 30u})
      for(unsigned tag : {0u, 1u})
      {
        shapes.push_back({width, length, tag});
        pieces.push_back(piece(width, length, tag));
      }

  irep_sharing_tablet table;
  numbering_modelt model;
  std::vector<irept> held;
  for(unsigned n = 0; n < 400; n++)
  {
    irept tree("tree");
    const unsigned parts = 1 + next(4);
    for(unsigned k = 0; k < parts; k++)
    {
      const std::size_t i = next(static_cast<std::uint32_t>(pieces.size()));
      // a share of a piece, or an equal piece of nodes of its own
      if(next(3) == 0)
        tree.get_sub().push_back(piece(shapes[i].width, shapes[i].length, shapes[i].tag));
      else
        tree.get_sub().push_back(pieces[i]);
    }
    if(next(2) == 0)
      tree.add("#location") = pieces[next(static_cast<std::uint32_t>(pieces.size()))];
    held.push_back(tree);
    enter_as_written(table, model, held.back(), true);
    if(HasFatalFailure())
      return;
  }
  EXPECT_EQ(table.size(), model.seen.size());
}
