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

class tree_heightst
{
public:
  std::size_t of(const irept &tree)
  {
    if(tree.node() == nullptr)
      return 1;
    // Post order with an explicit stack: a node is finished once all its
    // children are.
    std::vector<std::pair<const irept *, bool>> stack{{&tree, false}};
    while(!stack.empty())
    {
      auto &[node, expanded] = stack.back();
      if(known(*node))
      {
        stack.pop_back();
        continue;
      }
      if(!expanded)
      {
        expanded = true;
        const irept &parent = *node;
        for_each_child(parent, [&](const irept &child) {
          if(!known(child))
            stack.push_back({&child, false});
        });
        continue;
      }
      std::size_t highest = 0;
      for_each_child(*node, [&](const irept &child) { highest = std::max(highest, get(child)); });
      heights.emplace(node->node(), highest + 1);
      stack.pop_back();
    }
    return get(tree);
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
      for_each_child(*node, [&](const irept &child) {
        if(highest == nullptr || get(child) > get(*highest))
          highest = &child;
      });
      if(highest == nullptr)
        return location;
      node = highest;
    }
  }

private:
  std::unordered_map<const void *, std::size_t> heights;

  bool known(const irept &tree) const
  {
    return tree.node() == nullptr || heights.count(tree.node()) != 0;
  }

  std::size_t get(const irept &tree) const
  {
    return tree.node() == nullptr ? 1 : heights.at(tree.node());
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
    found.location = heights.deepest_location(tree);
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
