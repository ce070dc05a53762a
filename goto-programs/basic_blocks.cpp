/*
 * Collects the instructions that others point to, then walks the program once, growing a run from
 * each statement that has code. The run's code moves into a block held by its first instruction,
 * and the rest are erased before the walk resumes behind them.
 */
#include <goto-programs/basic_blocks.h>

#include <iterator>
#include <set>

namespace
{
bool is_statement(const goto_programt::instructiont &instruction)
{
  return instruction.is_other() || instruction.is_assign();
}
}

void basic_blocks(goto_programt &dest, unsigned block_limit)
{
  typedef goto_programt::targett targett;

  // Targets of every kind, START_THREAD's included: an instruction that
  // anything points to must not be merged away.
  std::set<targett> targets;
  for(const auto &instruction : dest.instructions)
    for(const auto &t : instruction.targets)
      if(t != dest.instructions.end())
        targets.insert(t);

  bool erased = false;

  for(targett it = dest.instructions.begin(); it != dest.instructions.end();)
  {
    QUORVEL_ASSERT_MSG(!it->is_no_instruction_type() && it->type <= LAST_INSTRUCTION_TYPE,
                       "false");

    // A statement with nil code starts no run, but one met inside a run is absorbed and adds
    // nothing to the block.
    if(!is_statement(*it) || it->code.is_nil())
    {
      ++it;
      continue;
    }

    const targett start = it;
    targett end = it;
    unsigned count = 0;

    while(true)
    {
      ++end;
      ++count;
      // The start counts too: with a limit of 2, it merges with one follower at most.
      if(block_limit != 0 && count >= block_limit)
        break;
      if(end == dest.instructions.end())
        break;
      if(!is_statement(*end) || targets.count(end) != 0)
        break;
    }

    code_blockt block;
    for(targett b = start; b != end; ++b)
      if(b->code.is_not_nil())
        block.move_to_operands(b->code);

    start->code = block;

    if(std::next(start) != end)
    {
      dest.instructions.erase(std::next(start), end);
      erased = true;
    }

    it = end;
  }

  // The merged instructions may still be named in incoming edges.
  if(erased)
    dest.compute_incoming_edges();
}
