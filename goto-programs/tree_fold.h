// A value of every tree computed bottom up: 1 for a node without children
// (and for the empty tree), otherwise 1 folded with each child's value by
// `combinet::combine(so_far, child)`, children first, then named children,
// then comments, as a goto binary holds them. The heights and the unshared
// sizes of the trees a goto binary carries are such values.
//
// Guarantees: no recursion, so any height is measured safely. Cost: linear
// in the nodes measured, counting a node at each of its occurrences, times
// at most `walk_limit`. A node held once is reached through its one holder
// only, so it is never remembered (unless `remember_all`); a node held more
// than once is remembered only where walking it again would take more than
// `walk_limit` steps (a node met, or a remembered one looked up), so the
// many small shared trees (locations, plain types) cost no entry. Entries
// sit in one open-addressed array of 16-byte slots, at most three quarters
// full.
#ifndef QUORVEL_GOTO_PROGRAMS_TREE_FOLD_H
#define QUORVEL_GOTO_PROGRAMS_TREE_FOLD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <util/irep.h>

template <typename combinet>
class tree_foldt
{
public:
  explicit tree_foldt(bool _remember_all = false) : remember_all(_remember_all) {}

  // The children in the order folded.
  template <typename visitt>
  static void for_each_child(const irept &tree, visitt visit)
  {
    for(const irept &sub : tree.get_sub())
      visit(sub);
    for(const auto &named : tree.get_named_sub())
      visit(named.second);
    for(const auto &comment : tree.get_comments())
      visit(comment.second);
  }

  // Steps of a walk beyond which a shared node is remembered.
  static constexpr std::uint64_t walk_limit = 8;

  std::uint64_t of(const irept &tree)
  {
    std::uint64_t value;
    if(known(tree, value))
      return value;
    push(tree);
    while(true)
    {
      framet &frame = frames.back();
      if(frame.next < frame.end)
      {
        const irept &child = *pending[frame.next++];
        if(known(child, value))
        {
          frame.value = combinet::combine(frame.value, value);
          frame.steps++;
        }
        else
          push(child); // invalidates `frame`
        continue;
      }
      value = frame.value;
      std::uint64_t steps = frame.steps;
      if(remember_all || (frame.tree->read().ref_count > 1 && steps > walk_limit))
      {
        remember(frame.tree->node(), value);
        steps = 1; // met again, it is looked up
      }
      pending.resize(frame.first);
      frames.pop_back();
      if(frames.empty())
        return value;
      framet &parent = frames.back();
      parent.value = combinet::combine(parent.value, value);
      parent.steps += steps;
    }
  }

private:
  // A node being measured: its children are pending[first, end), the next
  // to visit at `next`; `value` has folded the children done, `steps`
  // counts what walking them took, the node itself included.
  struct framet
  {
    const irept *tree;
    std::size_t first, next, end;
    std::uint64_t value;
    std::uint64_t steps;
  };

  // A remembered node and its value; a null node marks a free slot.
  struct slott
  {
    const void *node = nullptr;
    std::uint64_t value = 0;
  };

  const bool remember_all;
  std::vector<framet> frames;
  std::vector<const irept *> pending;
  std::vector<slott> slots;
  std::size_t remembered = 0;

  void push(const irept &tree)
  {
    const std::size_t first = pending.size();
    for_each_child(tree, [&](const irept &child) { pending.push_back(&child); });
    frames.push_back({&tree, first, first, pending.size(), 1, 1});
  }

  // The slot of the node, or the free slot where it would go.
  static std::size_t slot_of(const std::vector<slott> &in, const void *node)
  {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(node);
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ull;
    const std::size_t mask = in.size() - 1;
    std::size_t i = static_cast<std::size_t>(h ^ (h >> 32)) & mask;
    while(in[i].node != nullptr && in[i].node != node)
      i = (i + 1) & mask;
    return i;
  }

  void remember(const void *node, std::uint64_t value)
  {
    if(4 * (remembered + 1) > 3 * slots.size())
    {
      std::vector<slott> bigger(slots.empty() ? 64 : 2 * slots.size());
      for(const slott &slot : slots)
        if(slot.node != nullptr)
          bigger[slot_of(bigger, slot.node)] = slot;
      slots.swap(bigger);
    }
    slott &slot = slots[slot_of(slots, node)];
    if(slot.node == nullptr)
      remembered++;
    slot.node = node;
    slot.value = value;
  }

  // Whether the value is at hand without a walk: a node without children
  // or one measured before.
  bool known(const irept &tree, std::uint64_t &value) const
  {
    const irept::dt &d = tree.read();
    if(d.sub.empty() && d.named_sub.empty() && d.comments.empty())
    {
      value = 1;
      return true;
    }
    if((!remember_all && d.ref_count == 1) || slots.empty())
      return false;
    const slott &slot = slots[slot_of(slots, tree.node())];
    if(slot.node == nullptr)
      return false;
    value = slot.value;
    return true;
  }
};

#endif
