#include <goto-programs/insert_at.h>

#include <utility>

goto_programt::targett insert_at(goto_programt &dest, goto_programt::targett it,
                                 goto_programt &code)
{
  if(code.instructions.empty())
    return it;

  const goto_programt::targett next = std::next(it);
  const goto_programt::targett first = code.instructions.begin();
  dest.instructions.splice(next, code.instructions);

  // The node at it takes the first inserted instruction, and the first
  // inserted node, now holding the original instruction, moves behind the
  // inserted code. What belongs to the position rather than to the
  // instruction stays with the node at it: labels, incoming edges and
  // numbers.
  std::swap(*it, *first);
  it->labels.swap(first->labels);
  it->incoming_edges.swap(first->incoming_edges);
  std::swap(it->location_number, first->location_number);
  std::swap(it->loop_number, first->loop_number);
  std::swap(it->target_number, first->target_number);
  dest.instructions.splice(next, dest.instructions, first);
  return first;
}
