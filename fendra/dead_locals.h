// Which local variables are dead where: per function and instruction, the
// sorted numbers of the names that no longer belong to a frame's future
// there. A state's key reads a frame's list once and walks it beside the
// frame's locals (both sorted), so leaving the dead out costs no call and
// no search per variable. One flat table for the whole program: an index
// per instruction and the names, 4 bytes each.
#ifndef QUORVEL_FENDRA_DEAD_LOCALS_H
#define QUORVEL_FENDRA_DEAD_LOCALS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fendra
{
class dead_localst
{
public:
  // The names dead at `pc` of function `function`, sorted. A pc past the
  // last one given for the function reads the last list; a function not
  // added has none dead.
  std::span<const unsigned> at(std::size_t function, std::size_t pc) const
  {
    if(function + 1 >= functions.size())
      return {};
    const std::size_t first = functions[function], end = functions[function + 1];
    if(first == end)
      return {};
    const std::size_t place = std::min(first + pc, end - 1);
    return std::span<const unsigned>(names.data() + places[place],
                                     places[place + 1] - places[place]);
  }

  // Whether `name` is dead at `pc` of `function`.
  bool dead(std::size_t function, std::size_t pc, unsigned name) const
  {
    const auto d = at(function, pc);
    return std::binary_search(d.begin(), d.end(), name);
  }

  // Adds the next function: per pc, its sorted dead names (none: none dead
  // anywhere in it).
  void add(const std::vector<std::vector<unsigned>> &per_pc)
  {
    if(functions.empty())
      functions.push_back(0);
    for(const auto &d : per_pc)
    {
      names.insert(names.end(), d.begin(), d.end());
      places.push_back(static_cast<std::uint32_t>(names.size()));
    }
    functions.push_back(static_cast<std::uint32_t>(places.size() - 1));
  }

private:
  // Per function, where its lists start in `places`, and one more entry.
  std::vector<std::uint32_t> functions;
  // Per list, where it starts in `names`, and one more entry.
  std::vector<std::uint32_t> places{0};
  std::vector<unsigned> names;
};
}

#endif
