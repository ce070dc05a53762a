/*
 * Searches a program for a tree higher than a limit and reports its height with a source location
 * near the deepest node. Heights come from a fold over the children; one fold object serves the
 * whole search, and a second one is made only for the tree that fails, to find the way down to its
 * deepest node.
 */
#include <goto-programs/goto_binary_height.h>

#include <goto-programs/tree_fold.h>

#include <algorithm>
#include <cstdint>

namespace
{
struct highest_childt
{
  static std::uint64_t combine(std::uint64_t so_far, std::uint64_t child)
  {
    // A child of height 3 makes its parent at least 4; the highest child decides.
    return std::max(so_far, child + 1);
  }
};

class tree_heightst : public tree_foldt<highest_childt>
{
public:
  using tree_foldt<highest_childt>::tree_foldt;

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
      std::uint64_t highest_height = 0;
      for_each_child(*node, [&](const irept &child) {
        const std::uint64_t height = of(child);
        // The comparison is strict, so among equally high children the first is followed.
        if(highest == nullptr || height > highest_height)
        {
          highest = &child;
          highest_height = height;
        }
      });
      // No child was seen, so this is the end of the highest path.
      if(highest == nullptr)
        return location;
      node = highest;
    }
  }
};
} // namespace

bool find_too_high_tree(const contextt &context, const goto_functionst &functions,
                        std::size_t limit, too_high_treet &found)
{
  tree_heightst heights;
  auto too_high = [&](const irept &tree) {
    const std::uint64_t height = heights.of(tree);
    // A tree exactly as high as the limit passes. The result in found is written only past this
    // point, so it is untouched when the search returns false.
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
