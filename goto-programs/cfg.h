// A control-flow graph over the instructions of one or several goto
// programs: a map from instruction position to an entry holding the user's
// record T, the successor positions and the predecessor positions. The map
// is ordered by instruction identity (storage address), not by program
// order; looking a position up creates its entry (T default-built, no
// edges). Edge lists keep insertion order and may repeat a position.
//
// compute_edges adds the outgoing edges of one instruction: fall-through,
// jump and thread-start targets, and calls into the bodies of the given
// function map, with an edge from the callee's last instruction back to
// the instruction after the call (calling contexts are not told apart).
// The end of a program is never a node. A call whose code is not a call
// throws a text naming the instruction.
// Cost: a map look-up per edge.
#ifndef QUORVEL_GOTO_PROGRAMS_CFG_H
#define QUORVEL_GOTO_PROGRAMS_CFG_H

#include <iterator>
#include <list>
#include <map>

#include <goto-programs/goto_functions.h>
#include <goto-programs/instruction_fault.h>

template <class T>
class cfgt
{
public:
  typedef goto_programt::const_targett positiont;
  typedef std::list<positiont> positionst;

  struct entryt
  {
    T data;
    positionst successors;
    positionst predecessors;
  };

  typedef std::map<positiont, entryt> entriest;
  entriest entries;

  entryt &operator[](positiont position) { return entries[position]; }

  void compute_edges(const goto_functionst &functions, const goto_programt &program, positiont it);
};

template <class T>
void cfgt<T>::compute_edges(const goto_functionst &functions, const goto_programt &program,
                            positiont it)
{
  const goto_programt::instructiont &instruction = *it;
  const positiont end = program.instructions.end();
  const positiont next = std::next(it);

  positionst &successors = entries[it].successors;
  positionst added;

  switch(instruction.type)
  {
  case GOTO:
    if(next != end && !instruction.guard.is_true())
      added.push_back(next);
    for(const auto &t : instruction.targets)
      if(t != end)
        added.push_back(t);
    break;

  case START_THREAD:
    if(next != end)
      added.push_back(next);
    for(const auto &t : instruction.targets)
      if(t != end)
        added.push_back(t);
    break;

  case FUNCTION_CALL:
  {
    const codet &code = instruction.code;
    if(code.id() != "code" || code.get_statement() != "function_call" || code.operands().size() != 3)
      throw instruction_fault("function call expected", instruction);

    const exprt &function = code.op1();
    if(function.id() != "symbol")
      break; // a call through a pointer: no known successor

    if(function.has_operands() && !function.operands().empty())
      throw instruction_fault("function symbol takes no operands", instruction);

    const irep_idt &identifier = function.get(QUORVEL_ID("identifier"));
    const auto f = functions.function_map.find(identifier);

    if(f != functions.function_map.end() && f->second.body_available &&
       !f->second.body.instructions.empty())
    {
      const goto_programt &body = f->second.body;
      added.push_back(body.instructions.begin());

      if(next != end)
      {
        const positiont last = std::prev(body.instructions.end());
        entries[last].successors.push_back(next);
        entries[next].predecessors.push_back(last);
      }
    }
    else if(next != end)
      added.push_back(next);
    break;
  }

  default:
    if(next != end)
      added.push_back(next);
  }

  for(const auto &s : added)
  {
    successors.push_back(s);
    entries[s].predecessors.push_back(it);
  }
}

#endif
