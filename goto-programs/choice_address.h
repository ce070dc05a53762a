// Refuses a program that takes the address of a built-in choice (the biased
// coin, a uniform choice, a nondet_ function without a body), also
// implicitly, as in `(*coin)(1, 2)` or a function pointer initialised with
// one, or of a built-in that asserts, assumes or ends the run (`assert`,
// `__ZANTHEK_assume`, `exit`, `abort`). Such a function exists only where
// it is called by name: a call through a pointer would reach a function
// without a body, and lose the choice or what the built-in does.
//
// Every symbol value of the table is searched (function bodies and initial
// values alike); each address taken is reported as an error at its place,
// in the order of the places. Costs one walk over every value.
#ifndef QUORVEL_GOTO_PROGRAMS_CHOICE_ADDRESS_H
#define QUORVEL_GOTO_PROGRAMS_CHOICE_ADDRESS_H

#include <util/context.h>
#include <util/message.h>

// True when some address of a built-in choice is taken (reported).
bool refuse_choice_addresses(const contextt &context, message_handlert &handler);

#endif
