// The split of a converted program into thread programs. The body of "main"
// becomes thread 0; every START_THREAD met in it becomes a SYNC on the event
// "start_thread_<n>", and the code the started thread runs (from the
// instruction after the start up to its target) moves into program n, which
// begins with a SYNC on the same event. Threads started inside a thread are
// split before the walk of the starting program goes on, so they get their
// numbers first. Calls are inlined on the way (the function map they live
// in is dropped afterwards): a call of a function without a body becomes a
// nondeterministic result with a warning, and a recursive call, which the
// inliner can only drop, is refused, as is a start whose target does not
// follow it in the same program.
//
// Failures are reported through the handler, then the integer 0 is thrown.
//
// Cost: the whole-program conversion, plus the size of the inlined program
// (exponential in the depth of the call graph at worst).
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_THREADS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_THREADS_H

#include <list>
#include <ostream>

#include <goto-programs/goto_functions.h>
#include <goto-programs/goto_inline.h>
#include <util/context.h>
#include <util/message.h>
#include <util/namespace.h>
#include <util/options.h>

// The thread programs, thread 0 first. A list: the split appends while it
// holds references to programs already in it.
class goto_threadst : public std::list<goto_programt>
{
public:
  // For each thread i: "******** THREAD: <i>", its instructions, an empty
  // line.
  void output(const namespacet &ns, std::ostream &out) const;
};

class goto_thread_convertt : public goto_inlinet
{
public:
  goto_thread_convertt(const goto_functionst &_goto_functions, const namespacet &_ns,
                       message_handlert &_message_handler, goto_threadst &_threads)
    : goto_inlinet(_goto_functions, _ns, _message_handler), threads(_threads)
  {
  }

  // Splits the program, and the threads it starts, recursively; then removes
  // skips and numbers the program from 0.
  void goto_convert(goto_programt &program);

protected:
  goto_threadst &threads;
};

// Converts the symbol table and fills the thread list (one empty program
// when there is no "main").
void goto_convert(contextt &context, const optionst &options, goto_threadst &threads,
                  message_handlert &message_handler);

#endif
