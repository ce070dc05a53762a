// irep_sharing_tablet: the writer's table of the trees written to one
// binary stream. It numbers trees 0, 1, 2, ... in the order in which they
// are entered and gives a tree that is equal (comments included, full_eq)
// to one entered before that tree's number instead of a new one.
//
// Two open-addressed arrays, probed linearly, hold everything: one by node
// address (each node's hash and, once known, its number), one by content
// (the numbers entered, by hash and full_eq of the tree under the number).
// Entering a tree allocates nothing but the arrays' own growth, 16 bytes a
// node and 16 a tree. Every entry holds a share of its node, so an address
// stands for one node as long as the table lives. Numbers are 32-bit, as
// the stream writes them.
//
// Cost: each node is hashed once, from its children's kept hashes; a node
// met again costs one probe; a node equal to an earlier one without being
// shared with it costs one more probe and one full_eq.
#ifndef QUORVEL_UTIL_IREP_SHARING_TABLE_H
#define QUORVEL_UTIL_IREP_SHARING_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <util/irep.h>

class irep_sharing_tablet
{
public:
  struct resultt
  {
    std::uint64_t number;
    // the tree got a new number: its body is still to be written
    bool is_new;
  };

  resultt insert(const irept &irep);

  // The number of trees entered under numbers of their own.
  std::size_t size() const { return written.size(); }

  void clear();

  // The hash of a tree, comments included, mixed so that distinct trees
  // spread over the array (the trees' own XOR hash takes few distinct
  // values on large programs). Kept per node.
  std::uint32_t hash(const irept &irep);

private:
  // A node's entry: a share of the node (its address is the key; a null
  // share marks a free slot), its hash, and its number plus one (0: none
  // yet).
  struct node_entryt
  {
    irept share;
    std::uint32_t hash = 0;
    std::uint32_t number = 0;
  };

  // A tree entry: the tree is written[number]; 0 marks a free slot.
  struct tree_entryt
  {
    std::uint32_t hash = 0;
    std::uint32_t number_plus_one = 0;
  };

  std::vector<node_entryt> nodes;
  std::size_t node_count = 0;
  std::vector<tree_entryt> trees;
  // tree number -> the tree entered under it
  std::vector<irept> written;

  // The slot of the node, or the free slot where it would go.
  std::size_t node_slot(const irept::dt *node) const;
  void grow_nodes();
  void grow_trees();
  std::uint32_t content_hash(const irept::dt &d);
  resultt insert_tree(const irept &irep, std::uint32_t hash);
};

#endif
