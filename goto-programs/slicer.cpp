/*
 * Cuts programs down to the instructions that can lead to an assert or to anything reachable from
 * a thread start. The slicer functions enter the edges of the instructions in the graph, close
 * forwards from thread starts, close backwards from asserts and thread-reachable instructions, and
 * last rewrite the program from the resulting flags. The order matters, as each step reads what
 * the earlier ones stored.
 */
#include <goto-programs/slicer.h>

#include <stack>

#include <goto-programs/remove_skip.h>
#include <goto-programs/remove_unreachable.h>

namespace
{
typedef cfgt<slicert::slicer_entryt> grapht;

// Sets `flag` on every instruction reachable from the work stack along
// `edges` (successors or predecessors), the start instructions included.
void close(grapht &graph, std::stack<grapht::positiont> &working, bool slicert::slicer_entryt::*flag,
           grapht::positionst grapht::entryt::*edges)
{
  while(!working.empty())
  {
    const grapht::positiont position = working.top();
    working.pop();

    grapht::entryt &node = graph[position];
    // The flag doubles as the visited mark: cycles end, and an instruction pushed by several
    // neighbours is expanded once.
    if(node.data.*flag)
      continue;
    node.data.*flag = true;

    for(const auto &next : node.*edges)
      working.push(next);
  }
}
} // namespace

void slicert::fixedpoint_threads()
{
  std::stack<grapht::positiont> working;

  for(const auto &entry : cfg.entries)
    if(entry.first->is_start_thread())
      working.push(entry.first);

  close(cfg, working, &slicer_entryt::thread_reachable, &grapht::entryt::successors);
}

void slicert::fixedpoint_assertions()
{
  std::stack<grapht::positiont> working;

  // Thread-reachable code is kept whether or not a claim follows it, so fixedpoint_threads must
  // have run before this.
  for(const auto &entry : cfg.entries)
    if(entry.first->is_assert() || entry.second.data.thread_reachable)
      working.push(entry.first);

  close(cfg, working, &slicer_entryt::reaches_claim, &grapht::entryt::predecessors);
}

void slicert::slice(goto_functionst &goto_functions)
{
  for(auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;

    goto_programt &body = entry.second.body;
    for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
    {
      if(it->is_end_function() || cfg[it].data.reaches_claim)
        continue;

      exprt always;
      always.make_true();
      // A jump to itself leads nowhere else, so what follows it can fall out of reach. With A and
      // B between the last assert and END_FUNCTION, both become self-jumps; B is then unreachable
      // and is removed, while A stays, since its target is not the next instruction and
      // remove_skip keeps it.
      it->make_goto(it, always);
    }

    remove_unreachable(body);
  }

  // Erasing waits until the last look-up in cfg, whose keys are positions of these instructions.
  remove_skip(goto_functions);
  goto_functions.renumber();
}

void slicert::slice(goto_programt &goto_program)
{
  for(auto it = goto_program.instructions.begin(); it != goto_program.instructions.end(); ++it)
  {
    if(cfg[it].data.reaches_claim)
      continue;

    // Where the function-map form loops in place, this one blocks the path with a false
    // assumption.
    exprt never;
    never.make_false();
    it->make_assumption(never);
  }

  remove_unreachable(goto_program);
  remove_skip(goto_program);
  goto_program.renumber();
}

void slicer(goto_functionst &goto_functions)
{
  slicert slicer;

  for(const auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;

    const goto_programt &body = entry.second.body;
    for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
      slicer.cfg.compute_edges(goto_functions, body, it);
  }

  slicer.fixedpoint_threads();
  slicer.fixedpoint_assertions();
  slicer.slice(goto_functions);
}

void slicer(goto_programt &goto_program)
{
  slicert slicer;
  const goto_functionst no_functions;

  for(auto it = goto_program.instructions.cbegin(); it != goto_program.instructions.cend(); ++it)
    slicer.cfg.compute_edges(no_functions, goto_program, it);

  slicer.fixedpoint_threads();
  slicer.fixedpoint_assertions();
  slicer.slice(goto_program);
}
