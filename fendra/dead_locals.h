// Which local variables are dead where: per function and instruction, the
// sorted numbers of the names that no longer belong to a frame's future
// there. A state's key reads a frame's list once and walks it beside the
// frame's locals (both sorted), so leaving the dead out costs no call and
// no search per variable. One flat table for the whole program: a range
// per instruction (8 bytes) and the names, 4 bytes each; instructions in a
// row with the same dead names share one list, so a function with many
// variables dead almost everywhere costs its variables once, not once per
// instruction.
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
    const ranget &r = lists[std::min(first + pc, end - 1)];
    return std::span<const unsigned>(names.data() + r.begin, r.end - r.begin);
  }

  // The least number of a name private to `function` (0 when it has
  // none): a key writes its frames' names from there, in fewer bytes.
  unsigned first_name(std::size_t function) const
  {
    return function < first_names.size() ? first_names[function] : 0;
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
    begin_function();
    for(const auto &d : per_pc)
      add_list(d);
  }

  // Adds the next function, whose lists follow one per pc: add_list with
  // the sorted dead names, or add_same for the same names as the pc
  // before.
  void begin_function(unsigned first_name = 0)
  {
    if(functions.empty())
      functions.push_back(0);
    functions.push_back(static_cast<std::uint32_t>(lists.size()));
    first_names.push_back(first_name);
  }
  void add_list(std::span<const unsigned> dead)
  {
    const auto begin = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), dead.begin(), dead.end());
    lists.push_back({begin, static_cast<std::uint32_t>(names.size())});
    functions.back() = static_cast<std::uint32_t>(lists.size());
  }
  void add_same()
  {
    if(functions.back() == functions[functions.size() - 2])
      add_list({});
    else
    {
      lists.push_back(lists.back());
      functions.back() = static_cast<std::uint32_t>(lists.size());
    }
  }

private:
  struct ranget
  {
    std::uint32_t begin, end;
  };
  // Per function, where its lists start in `lists`, and one more entry.
  std::vector<std::uint32_t> functions;
  // Per pc of every function, its names in `names`.
  std::vector<ranget> lists;
  std::vector<unsigned> names;
  std::vector<unsigned> first_names; // per function
};
}

#endif
