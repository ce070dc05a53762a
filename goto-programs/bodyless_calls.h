// Tells the user about the functions a program calls that have no body:
// such a call is the adversary's, whatever the function's name, and is
// taken to write nothing through its pointer arguments or to globals. A
// forgotten file or a misspelt built-in would otherwise pass unnoticed.
//
// Looks at the calls by name of the converted functions (a call through a
// pointer never reaches a function without a body). Exempt are the nondet_
// functions and the other built-ins that conversion expands, the prelude's
// declarations and the functions the library models. One warning per other
// function, at its first call in the order of the places, and for `rand',
// `random' and `drand48' a word on how chance is written. A function whose
// name has the reserved prefix "__ZANTHEK_" and that is no built-in is an
// error instead. Costs one walk over the instructions.
#ifndef QUORVEL_GOTO_PROGRAMS_BODYLESS_CALLS_H
#define QUORVEL_GOTO_PROGRAMS_BODYLESS_CALLS_H

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message.h>

// True when a reserved name that is no built-in is called (reported); the
// warnings do not make it fail.
bool report_bodyless_calls(const contextt &context, const goto_functionst &functions,
                           message_handlert &handler);

#endif
