/*
 * A depth-first walk from the first instruction collects the positions it reaches, and a second
 * pass blanks the rest.
 */
#include <goto-programs/remove_unreachable.h>

#include <list>
#include <set>
#include <stack>

void remove_unreachable(goto_programt &program)
{
  typedef goto_programt::targett targett;

  std::set<targett> reached;
  std::stack<targett> working;
  working.push(program.instructions.begin());

  std::list<targett> successors;

  while(!working.empty())
  {
    const targett t = working.top();
    working.pop();

    // The end position is never dereferenced, which also covers an empty program; a position
    // already reached is dropped, so loops terminate.
    if(t == program.instructions.end() || reached.count(t) != 0)
      continue;

    reached.insert(t);

    program.get_successors(t, successors);
    for(const auto &s : successors)
      working.push(s);
  }

  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(reached.count(it) == 0 && !it->is_end_function())
      it->make_skip();
}
