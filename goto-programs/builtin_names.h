// The names that goto conversion recognises in a call by name: the built-ins
// it expands into instructions of their own instead of a call, and among
// them the choices (the biased coin, the uniform family, the nondet_
// family), which exist only where they are called by name. Full names
// ("c::..."), families matched by prefix. Costs one hash lookup and a few
// prefix comparisons.
#ifndef QUORVEL_GOTO_PROGRAMS_BUILTIN_NAMES_H
#define QUORVEL_GOTO_PROGRAMS_BUILTIN_NAMES_H

#include <util/irep.h>
#include <util/symbol.h>

// A call of the function by name becomes the built-in's own instructions.
bool is_builtin_function(const irep_idt &id);

// A call of the function by name becomes a probabilistic or
// nondeterministic choice.
bool is_builtin_choice(const irep_idt &id);

// A call of the function by name asserts, assumes or ends the run: a call
// through a pointer would do none of it.
bool is_builtin_check_or_end(const irep_idt &id);

// A function of the nondet_ family that the program defines: its body is
// the program's own code, so a call runs it as any other call (taken as a
// choice, the body would be lost and another program bounded).
bool is_defined_nondet(const symbolt &symbol);

#endif
