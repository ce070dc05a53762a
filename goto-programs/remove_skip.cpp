#include <goto-programs/remove_skip.h>

#include <iterator>
#include <list>
#include <map>
#include <vector>

bool is_skip(goto_programt::const_targett it)
{
  switch(it->type)
  {
  case SKIP:
    return !it->code.get_bool(QUORVEL_ID("explicit"));

  case GOTO:
    if(it->guard.is_false())
      return true;
    // A jump to the next instruction goes where falling through goes.
    return it->targets.size() == 1 && it->targets.front() == std::next(it);

  case OTHER:
    return it->code.is_nil() || it->code.get_statement() == "skip";

  default:
    return false;
  }
}

void remove_skip(goto_programt &program)
{
  typedef goto_programt::targett targett;
  goto_programt::instructionst &instructions = program.instructions;

  if(instructions.empty())
    return;

  // The instructions of a run map to the instruction that ends the run.
  // They are erased only after every target was re-pointed, so no position
  // that is compared or followed ever names a freed instruction.
  std::map<const goto_programt::instructiont *, targett> new_targets;
  std::vector<targett> to_erase;

  const targett last = std::prev(instructions.end());

  for(targett it = instructions.begin(); it != instructions.end();)
  {
    const targett run_start = it;
    std::list<irep_idt> labels;

    // The last instruction never belongs to a run.
    while(it != last && is_skip(it))
    {
      labels.splice(labels.end(), it->labels);
      ++it;
    }

    const targett new_target = it;
    new_target->labels.splice(new_target->labels.begin(), labels);

    if(new_target == run_start)
    {
      ++it;
      continue;
    }

    for(targett r = run_start; r != new_target; ++r)
    {
      new_targets[&*r] = new_target;
      to_erase.push_back(r);
    }

    // The new target starts no run: the next round moves past it.
    it = new_target;
  }

  // Jumps of every kind are re-pointed, not only GOTO and START_THREAD:
  // a target of any other instruction would otherwise dangle.
  for(auto &instruction : instructions)
    for(auto &t : instruction.targets)
    {
      if(t == instructions.end())
        continue;
      auto m = new_targets.find(&*t);
      if(m != new_targets.end())
        t = m->second;
    }

  for(const auto &r : to_erase)
    instructions.erase(r);

  if(!instructions.empty())
  {
    const targett final = std::prev(instructions.end());

    if(is_skip(final))
    {
      bool is_target = final->target_number != NO_TARGET_NUMBER;

      for(const auto &instruction : instructions)
      {
        if(is_target)
          break;
        for(const auto &t : instruction.targets)
          if(t == final)
          {
            is_target = true;
            break;
          }
      }

      if(!is_target)
        instructions.erase(final);
    }
  }

  program.compute_incoming_edges();
}

void remove_skip(goto_functionst &functions)
{
  for(auto &entry : functions.function_map)
    remove_skip(entry.second.body);
}
