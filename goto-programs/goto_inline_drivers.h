// The inliner put to work on whole programs. goto_inline on a function map
// inlines everything into "main" and then drops every other body; the
// second goto_inline builds the inlined "main" as a separate program and
// leaves the map alone; goto_partial_inline expands only small or
// "#inlined" callees in every function. Each builds one inliner for the
// call; a failure is reported as an error message (level 1) and then the
// integer 0 is thrown, leaving the programs being worked on partly
// rewritten (in the in-place goto_inline the other functions keep their
// bodies). Warnings do not make a driver fail.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_INLINE_DRIVERS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_INLINE_DRIVERS_H

class goto_functionst;
class goto_programt;
class namespacet;
class message_handlert;

// Without a "main" entry nothing changes and nothing is reported.
void goto_inline(goto_functionst &goto_functions, const namespacet &ns,
                 message_handlert &message_handler);

// dest becomes the inlined body of "main" (empty when there is none).
void goto_inline(const goto_functionst &goto_functions, const namespacet &ns,
                 goto_programt &dest, message_handlert &message_handler);

// Partial inlining in every function with a body, in map order; a failure
// leaves the functions after the failing one as they were.
void goto_partial_inline(goto_functionst &goto_functions, const namespacet &ns,
                         message_handlert &message_handler, unsigned limit);

#endif
