// irep_sharing_tablet: the writer's table of the trees written to one
// binary stream. It numbers trees 0, 1, 2, ... in the order in which they
// are entered and gives a tree that is equal (comments included, full_eq)
// to one entered before that tree's number instead of a new one.
//
// Open-addressed arrays, probed linearly, hold everything: one by node
// address for nodes with children held more than once whose hashing takes
// more than `walk_limit` steps (each node's hash and, once known, its
// number and unshared size), one by content (the numbers entered, by hash
// and full_eq of the tree under the number), and one by address for the
// nodes held once inside the tree being entered, kept only until the next
// tree is entered. A node held once is reached through its one holder
// only, so it is met at most once as a subtree of the trees entered, and
// remembering it beyond its own tree would only cost memory. A leaf, and a
// small shared node (most are: locations, plain types), is hashed again
// wherever it is met and found by content, without an entry of its own,
// which keeps hashing linear (at most `walk_limit` steps per occurrence):
// 24 bytes for each large node with children held more than once, 8 for
// each tree numbered, and 24 for each node of the largest tree entered.
// An entry for a shared node holds a share of it, so its address stands
// for one node as long as the table lives. Numbers are 32-bit, as the
// stream writes them.
//
// Hashing a node also counts its unshared size, from its children's kept
// sizes, as the goto-binary writer bounds it.
//
// Cost: each node is hashed once per tree it is entered with (a large
// shared node once in all), from its children's hashes; a node met again
// costs one probe, or a walk of at most `walk_limit` steps and a probe by
// content; a node equal to an earlier one without being shared with it
// costs one more probe and one full_eq. Large arrays are mapped from the
// system on their own, so an array replaced by a larger one goes back at
// once instead of staying resident beside it, and the trees numbered are
// kept in blocks that never move, so that they are never copied over.
#ifndef QUORVEL_UTIL_IREP_SHARING_TABLE_H
#define QUORVEL_UTIL_IREP_SHARING_TABLE_H

#include <algorithm>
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
    // the tree's nodes, each counted at every one of its occurrences (an
    // empty tree counts 1), at most `size_cap`
    std::uint64_t unshared_size;
  };

  // Unshared sizes saturate here, so that sums of them cannot overflow.
  static constexpr std::uint64_t size_cap = std::uint64_t(1) << 40;

  // Enters a tree.
  resultt insert(const irept &irep);

  // Enters a subtree of the tree last entered with `insert`, which must
  // still be held: the hashes of its nodes held once are still known.
  resultt insert_within(const irept &irep);

  // The number of trees entered under numbers of their own.
  std::size_t size() const { return written.size(); }

  void clear();

  // The hash of a tree, comments included, mixed so that distinct trees
  // spread over the array (the trees' own XOR hash takes few distinct
  // values on large programs). Kept per node while the node is known.
  std::uint32_t hash(const irept &irep) { return measure(irep).hash; }

private:
  // Steps of hashing beyond which a shared node gets an entry.
  static constexpr std::uint32_t walk_limit = 16;

  // `steps`: what hashing the node again would take (1 where it is looked
  // up), at most walk_limit + 1.
  struct measuret
  {
    std::uint32_t hash;
    std::uint32_t steps;
    std::uint64_t size;
  };
  // A shared node's entry: a share of the node (its address is the key; a
  // null share marks a free slot), its hash, and its number plus one (0:
  // none yet).
  struct node_entryt
  {
    irept share;
    std::uint32_t hash = 0;
    std::uint32_t number = 0;
    std::uint64_t size = 0;
  };

  // A node held once, of the tree being entered: free unless its stamp is
  // the current one.
  struct once_entryt
  {
    const void *node = nullptr;
    std::uint32_t hash = 0;
    std::uint32_t stamp = 0;
    std::uint64_t size = 0;
  };

  // A tree entry: the tree is written[number]; 0 marks a free slot.
  struct tree_entryt
  {
    std::uint32_t hash = 0;
    std::uint32_t number_plus_one = 0;
  };

  // A fixed number of default entries; one of at least a megabyte is
  // mapped from the system.
  template <typename T>
  class slotst
  {
  public:
    slotst() = default;
    explicit slotst(std::size_t count);
    slotst(const slotst &) = delete;
    slotst &operator=(const slotst &) = delete;
    slotst(slotst &&other) noexcept : data(other.data), count(other.count), mapped(other.mapped)
    {
      other.data = nullptr;
      other.count = 0;
      other.mapped = false;
    }
    slotst &operator=(slotst &&other) noexcept;
    ~slotst() { release(); }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T &operator[](std::size_t i) { return data[i]; }
    const T &operator[](std::size_t i) const { return data[i]; }
    T *begin() { return data; }
    T *end() { return data + count; }

  private:
    T *data = nullptr;
    std::size_t count = 0;
    bool mapped = false;

    void release() noexcept;
  };

  // The trees numbered, in blocks of `block_size` that never move.
  class numberedt
  {
  public:
    std::size_t size() const { return count; }
    const irept &operator[](std::size_t n) const { return blocks[n / block_size][n % block_size]; }
    void push_back(const irept &irep);
    void clear();

  private:
    static constexpr std::size_t block_size = std::size_t(1) << 15;
    std::vector<std::vector<irept>> blocks;
    std::size_t count = 0;
  };

  slotst<node_entryt> nodes;
  std::size_t node_count = 0;
  slotst<once_entryt> once;
  std::size_t once_count = 0;
  std::uint32_t stamp = 1;
  slotst<tree_entryt> trees;
  // tree number -> the tree entered under it
  numberedt written;

  // The slot of the node, or the free slot where it would go.
  std::size_t node_slot(const irept::dt *node) const;
  std::size_t once_slot(const void *node) const;
  void grow_nodes();
  void grow_once();
  void grow_trees();
  void forget_once();
  measuret measure(const irept &irep);
  // Adds a child's steps and size to `sum`; the child's hash.
  static std::uint32_t add_child(measuret &sum, const measuret &child)
  {
    sum.steps = std::min(walk_limit + 1, sum.steps + child.steps);
    sum.size = std::min(size_cap, sum.size + child.size);
    return child.hash;
  }
  resultt insert_tree(const irept &irep, const measuret &measured);
};

#endif
