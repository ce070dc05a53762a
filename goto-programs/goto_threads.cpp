/*
 * Walks a program from front to back, inlining calls and cutting the code of each started thread
 * out into a program of its own, which is walked the same way before the outer walk resumes. One
 * converter serves the whole recursion, so its thread list and its record of dropped recursive
 * calls cover all threads. The entry function moves the body of main in first, then starts this
 * walk.
 */
#include <goto-programs/goto_threads.h>

#include <iterator>
#include <string>

#include <goto-programs/goto_convert.h>
#include <goto-programs/goto_convert_functions.h>
#include <goto-programs/remove_skip.h>

void goto_threadst::output(const namespacet &ns, std::ostream &out) const
{
  unsigned number = 0;
  for(const goto_programt &program : *this)
  {
    out << "******** THREAD: " << number++ << std::endl;
    program.output(ns, irep_idt(), out);
    out << std::endl;
  }
}

void goto_thread_convertt::goto_convert(goto_programt &program)
{
  goto_programt::targett it = program.instructions.begin();

  while(it != program.instructions.end())
  {
    if(it->is_function_call() || it->is_other())
    {
      // The inliner leaves `it` on the expanded code, which is walked too.
      if(!inline_instruction(program, true, it))
        ++it;
      continue;
    }

    if(!it->is_start_thread())
    {
      ++it;
      continue;
    }

    QUORVEL_ASSERT_MSG(it->targets.size() == 1, "start_thread with one target");
    const goto_programt::targett target = it->targets.front();

    // The thread's code is what lies between the start and its target: a
    // target elsewhere (a label before the start, or in another function)
    // leaves no code to move.
    goto_programt::targett end_of_code = std::next(it);
    // A target right after the start ends the search at once; the range is then empty and the
    // thread holds only its SYNC.
    while(end_of_code != program.instructions.end() && end_of_code != target)
      ++end_of_code;
    if(end_of_code == program.instructions.end())
    {
      saved_location = it->location;
      throw std::string("start_thread: the thread's code must follow the start in the same "
                        "function");
    }

    // The size is read before the append, so the number equals the position in the list: with only
    // main present it is 1, and start_thread_1 names the program at index 1.
    const irep_idt event = "start_thread_" + std::to_string(threads.size());
    goto_programt &thread = threads.emplace_back();

    it->targets.clear();
    it->type = SYNC;
    it->event = event;

    goto_programt::targett sync = thread.add_instruction(SYNC);
    sync->event = event;
    sync->location = it->location;

    // Splicing relinks the nodes without copying them, so jumps within the moved code stay valid.
    // The target is outside the range and remains in this program.
    thread.instructions.splice(thread.instructions.end(), program.instructions, std::next(it),
                               target);

    goto_convert(thread);
    // The target now directly follows the start and has not been examined yet; it may itself be a
    // call or another start.
    it = target;
  }

  remove_skip(program);
  program.renumber();
}

void goto_convert(contextt &context, const optionst &options, goto_threadst &threads,
                  message_handlert &message_handler)
{
  goto_functionst functions;
  goto_convert(context, options, functions, message_handler);

  goto_programt &main_thread = threads.emplace_back();

  const auto main_it = functions.function_map.find("main");
  if(main_it == functions.function_map.end())
    return;

  main_thread.instructions.splice(main_thread.instructions.end(),
                                  main_it->second.body.instructions);

  const namespacet ns(context);
  goto_thread_convertt converter(functions, ns, message_handler, threads);

  goto_convert_reporting(converter, [&] {
    converter.goto_convert(main_thread);

    // Dropping a recursive call changes what the thread does.
    if(!converter.ignored_recursion.empty())
    {
      const auto &first = *converter.ignored_recursion.begin();
      converter.saved_location = first.second;
      throw "recursive call of function `" + first.first.as_string() +
        "' cannot be inlined into a thread program";
    }
  });
}
