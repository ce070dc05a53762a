// A value of every tree computed bottom up: 1 for a node without children
// (and for the empty tree), otherwise 1 folded with each child's value by
// `combinet::combine(so_far, child)`, children first, then named children,
// then comments, as a goto binary holds them. The heights and the unshared
// sizes of the trees a goto binary carries are such values.
//
// Guarantees: no recursion, so any height is measured safely. Cost: linear
// in the distinct nodes measured; a node held once is reached through its
// one holder only, so only nodes held more than once are remembered (unless
// `remember_all`): most nodes cost no look-up at all.
#ifndef QUORVEL_GOTO_PROGRAMS_TREE_FOLD_H
#define QUORVEL_GOTO_PROGRAMS_TREE_FOLD_H

#include <cstdint>
#include <unordered_map>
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
          frame.value = combinet::combine(frame.value, value);
        else
          push(child); // invalidates `frame`
        continue;
      }
      value = frame.value;
      if(remember_all || frame.tree->read().ref_count > 1)
        values.emplace(frame.tree->node(), value);
      pending.resize(frame.first);
      frames.pop_back();
      if(frames.empty())
        return value;
      frames.back().value = combinet::combine(frames.back().value, value);
    }
  }

private:
  // A node being measured: its children are pending[first, end), the next
  // to visit at `next`; `value` has folded the children done.
  struct framet
  {
    const irept *tree;
    std::size_t first, next, end;
    std::uint64_t value;
  };

  const bool remember_all;
  std::vector<framet> frames;
  std::vector<const irept *> pending;
  std::unordered_map<const void *, std::uint64_t> values;

  void push(const irept &tree)
  {
    const std::size_t first = pending.size();
    for_each_child(tree, [&](const irept &child) { pending.push_back(&child); });
    frames.push_back({&tree, first, first, pending.size(), 1});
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
    if(!remember_all && d.ref_count == 1)
      return false;
    auto it = values.find(tree.node());
    if(it == values.end())
      return false;
    value = it->second;
    return true;
  }
};

#endif
