// Explores every execution of a goto program, depth first, where every
// nondeterministic choice is taken by an adversary, and computes the largest
// value that the bound assertion ever sees and whether any other assertion
// can fail.
//
// States are merged: an execution that reaches a state already explored
// reuses its result. When the mass is tracked apart from the state, the
// result of a state is a pair (A, B): from that state the largest value seen
// by the bound assertion is max(m + A, B) for the mass m on arrival (A for
// runs that only add to the mass, B for those that set it). This is what
// makes the enumeration of an instrumented program linear in its number of
// runs. Cost: one state copy per executed instruction at most, and one key
// per merge point; memory grows with the number of distinct states.
#ifndef QUORVEL_FENDRA_EXPLORER_H
#define QUORVEL_FENDRA_EXPLORER_H

#include "machine.h"

#include <optional>
#include <string>

namespace fendra
{
// A rational or minus infinity (absent).
using extendedt = std::optional<rationalt>;

struct resultt
{
  extendedt relative; // A
  extendedt absolute; // B
  bool violation = false;
};

struct limitst
{
  std::size_t max_steps = 10000000; // instructions along one execution
  std::size_t max_states = 4000000; // merged states kept
};

struct outcomet
{
  bool complete = true;
  std::string reason; // why not complete
  resultt result;
  std::size_t states = 0;
};

class explorert
{
public:
  explorert(machinet &machine, const programt &program, limitst limits)
    : machine(machine), program(program), limits(limits)
  {
  }

  outcomet run(statet initial);

private:
  machinet &machine;
  const programt &program;
  limitst limits;
};
}

#endif
