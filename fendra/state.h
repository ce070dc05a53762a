// The state of one execution of a goto program: the call stack with the
// variables of every frame, the global variables, and the nondeterministic
// choices that were drawn but not decided yet with the range they may still
// take. A state can be turned into a canonical byte key, so that executions
// that reach the same state are explored once.
#ifndef QUORVEL_FENDRA_STATE_H
#define QUORVEL_FENDRA_STATE_H

#include "value.h"

#include <util/type.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fendra
{
// An undecided choice: its type and, for numbers, the bounds the execution's
// assumptions have narrowed it to (absent = unbounded on that side).
struct choicet
{
  enum class kindt : std::uint8_t { boolean, integer, rational };
  kindt kind = kindt::integer;
  std::optional<mp_integer> lower, upper;   // integers
  std::optional<rationalt> rlower, rupper;  // rationals (closed bounds)
  bool operator==(const choicet &o) const
  {
    return kind == o.kind && lower == o.lower && upper == o.upper &&
           rlower == o.rlower && rupper == o.rupper;
  }
};

struct framet
{
  std::size_t function = 0; // index into the compiled program
  std::size_t pc = 0;
  std::map<irep_idt, valuet> locals;
  // Where the caller wants the return value, if anywhere.
  std::optional<objreft> return_to;
  valuet return_value;
};

class statet
{
public:
  std::vector<framet> stack;
  std::map<irep_idt, valuet> globals;
  std::map<std::uint32_t, choicet> choices;
  std::uint32_t next_choice = 0;

  // A fresh undecided choice.
  valuet draw(const choicet &c)
  {
    std::uint32_t id = next_choice++;
    choices.emplace(id, c);
    return valuet(lazyt{id});
  }

  // Fixes choice `id` to `v` everywhere in the state.
  void decide(std::uint32_t id, const valuet &v);

  // A canonical key of everything that decides the future of the execution,
  // leaving out the global `skip` (the accumulated mass when it is tracked
  // apart). Choice numbers are renumbered by first appearance, so two states
  // that differ only in how their choices were numbered get the same key.
  // `dead(frame, name)` tells which local variables no longer matter.
  using deadt = std::function<bool(const framet &, const irep_idt &)>;
  std::string key(const irep_idt &skip, const deadt &dead) const;
};
}

#endif
