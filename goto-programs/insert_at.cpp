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
  // inserted code. The labels stay with the node at it.
  std::swap(*it, *first);
  it->labels.swap(first->labels);
  dest.instructions.splice(next, dest.instructions, first);
  return first;
}
