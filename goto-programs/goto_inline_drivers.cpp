/*
 * Applies the inliner to whole programs in three ways: everything into "main", a fully inlined
 * copy of "main" into a separate program, or selected calls within each function. The work goes
 * through run_protected, which turns the inliner's exceptions into messages and leaves callers a
 * single failure signal, the integer 0.
 */
#include <goto-programs/goto_inline_drivers.h>

#include <string>

#include <goto-programs/goto_inline.h>

namespace
{
// Runs work and reports the failure that ends it, if any; then throws the
// integer 0 when an error was reported.
template <class Work>
void run_protected(goto_inlinet &inliner, Work work)
{
  try
  {
    work();
  }
  catch(int)
  {
    // The integer has no text of its own; the message was collected in message_text before the
    // throw.
    inliner.error();
  }
  catch(const char *e)
  {
    inliner.send_msg(1, std::string(e));
  }
  catch(const std::string &e)
  {
    inliner.send_msg(1, e);
  }

  if(inliner.error_flag)
    throw 0;
}
}

void goto_inline(goto_functionst &goto_functions, const namespacet &ns,
                 message_handlert &message_handler)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);

  const auto main_it = goto_functions.function_map.find(QUORVEL_ID("main"));
  if(main_it == goto_functions.function_map.end())
    return;

  // Callee bodies are copied from the map during this step, so they can be cleared only
  // afterwards. A failure throws here and leaves them in place.
  run_protected(inliner, [&] { inliner.goto_inline(main_it->second.body); });

  // Everything now lives in "main".
  for(auto &entry : goto_functions.function_map)
  {
    if(entry.first == "main")
      continue;
    entry.second.body_available = false;
    entry.second.body.instructions.clear();
  }
}

void goto_inline(const goto_functionst &goto_functions, const namespacet &ns,
                 goto_programt &dest, message_handlert &message_handler)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);

  const auto main_it = goto_functions.function_map.find(QUORVEL_ID("main"));
  if(main_it == goto_functions.function_map.end())
  {
    dest.instructions.clear();
    return;
  }

  run_protected(inliner, [&] {
    // Working on a copy keeps the map's "main" unchanged.
    dest.copy_from(main_it->second.body);
    inliner.goto_inline(dest);
  });
}

void goto_partial_inline(goto_functionst &goto_functions, const namespacet &ns,
                         message_handlert &message_handler, unsigned limit)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);
  inliner.inline_size_limit = limit;

  run_protected(inliner, [&] {
    // Functions earlier in map order are already expanded when later ones copy them, and the size
    // limit measures those grown bodies.
    for(auto &entry : goto_functions.function_map)
      if(entry.second.body_available)
        inliner.goto_inline_rec(entry.second.body, false);
  });
}
