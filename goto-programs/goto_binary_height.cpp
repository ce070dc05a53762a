#include <goto-programs/goto_binary_height.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
template <typename visitt>
void for_each_child(const irept &tree, visitt visit)
{
  for(const irept &sub : tree.get_sub())
    visit(sub);
  for(const auto &named : tree.get_named_sub())
    visit(named.second);
  for(const auto &comment : tree.get_comments())
    visit(comment.second);
}

// Heights, computed bottom up with an explicit stack. A node held once is
// reached through its one parent only, so only nodes held more than once
// are remembered (unless `remember_all`): the table stays small and most
// nodes cost no lookup at all.
class tree_heightst
{
public:
  explicit tree_heightst(bool _remember_all = false) : remember_all(_remember_all) {}

  std::size_t of(const irept &tree)
  {
    std::size_t height;
    if(known(tree, height))
      return height;
    push(tree);
    while(true)
    {
      framet &frame = frames.back();
      if(frame.next < frame.end)
      {
        const irept &child = *pending[frame.next++];
        if(known(child, height))
          frame.highest = std::max(frame.highest, height);
        else
          push(child); // invalidates `frame`
        continue;
      }
      height = frame.highest + 1;
      if(remember_all || frame.tree->read().ref_count > 1)
        heights.emplace(frame.tree->node(), height);
      pending.resize(frame.first);
      frames.pop_back();
      if(frames.empty())
        return height;
      frames.back().highest = std::max(frames.back().highest, height);
    }
  }

  // Down the highest children, keeping the last location passed.
  locationt deepest_location(const irept &tree)
  {
    locationt location;
    location.make_nil();
    const irept *node = &tree;
    while(true)
    {
      const irept &here = node->find("#location");
      if(here.is_not_nil())
        location = static_cast<const locationt &>(here);
      const irept *highest = nullptr;
      std::size_t highest_height = 0;
      for_each_child(*node, [&](const irept &child) {
        const std::size_t height = of(child);
        if(highest == nullptr || height > highest_height)
        {
          highest = &child;
          highest_height = height;
        }
      });
      if(highest == nullptr)
        return location;
      node = highest;
    }
  }

private:
  // A node being measured: its children are pending[first, end), the
  // next to visit at `next`.
  struct framet
  {
    const irept *tree;
    std::size_t first, next, end;
    std::size_t highest;
  };

  const bool remember_all;
  std::vector<framet> frames;
  std::vector<const irept *> pending;
  std::unordered_map<const void *, std::size_t> heights;

  void push(const irept &tree)
  {
    const std::size_t first = pending.size();
    for_each_child(tree, [&](const irept &child) { pending.push_back(&child); });
    frames.push_back({&tree, first, first, pending.size(), 0});
  }

  // Whether the height is at hand without a walk: a node without children
  // or one measured before.
  bool known(const irept &tree, std::size_t &height) const
  {
    const irept::dt &d = tree.read();
    if(d.sub.empty() && d.named_sub.empty() && d.comments.empty())
    {
      height = 1;
      return true;
    }
    if(!remember_all && d.ref_count == 1)
      return false;
    auto it = heights.find(tree.node());
    if(it == heights.end())
      return false;
    height = it->second;
    return true;
  }
};
}

bool find_too_high_tree(const contextt &context, const goto_functionst &functions,
                        std::size_t limit, too_high_treet &found)
{
  tree_heightst heights;
  auto too_high = [&](const irept &tree) {
    const std::size_t height = heights.of(tree);
    if(height <= limit)
      return false;
    found.height = height;
    // once, on failure: remembering every node keeps the descent linear
    tree_heightst all_heights(true);
    found.location = all_heights.deepest_location(tree);
    return true;
  };

  for(const auto &entry : functions.function_map)
    for(const auto &instruction : entry.second.body.instructions)
      if(too_high(instruction.code) || too_high(instruction.guard) ||
         too_high(instruction.location))
        return true;

  for(const auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;
    if(too_high(symbol.type) || too_high(symbol.value) || too_high(symbol.location))
      return true;
  }
  return false;
}
