/*
 * Marks functions by recursion over direct calls from one root name, then erases the map entries
 * left unmarked. The used set is both the result and the visited mark. Marking finishes before
 * anything is erased, so the walk sees the complete map.
 */
#include <goto-programs/remove_unused_functions.h>

#include <list>

#include <util/message_stream.h>
#include <util/std_code.h>

void find_used_functions(const irep_idt &name, goto_functionst &functions,
                         std::set<irep_idt> &used)
{
  // A name enters the set before its body is walked, so direct and mutual recursion stop here.
  if(!used.insert(name).second)
    return;

  auto f_it = functions.function_map.find(name);
  if(f_it == functions.function_map.end())
    return;

  for(const auto &instruction : f_it->second.body.instructions)
  {
    if(!instruction.is_function_call())
      continue;

    const code_function_callt &call = to_code_function_call(to_code(instruction.code));

    QUORVEL_ASSERT_MSG(call.function().id() == "symbol",
                       "call.function().id()==\"symbol\"");

    find_used_functions(call.function().get(QUORVEL_ID("identifier")), functions, used);
  }
}

void remove_unused_functions(goto_functionst &functions, message_handlert &handler)
{
  std::set<irep_idt> used;
  find_used_functions(QUORVEL_ID("main"), functions, used);

  std::list<goto_functionst::function_mapt::iterator> unused;
  for(auto it = functions.function_map.begin(); it != functions.function_map.end(); ++it)
    if(used.count(it->first) == 0)
      unused.push_back(it);

  if(!unused.empty())
  {
    // Counted before erasing. If the map holds main, f and g, and main calls f and an h without an
    // entry, this reports 1 of 3 dropped with 3 used: the counts need not add up to the map's
    // size.
    message_streamt message(handler);
    message.message_text << "Dropping " << unused.size() << " of "
                         << functions.function_map.size() << " functions (" << used.size()
                         << " used)";
    message.send_msg(8, message.message_text.str());
  }

  for(const auto &it : unused)
    functions.function_map.erase(it);
}
