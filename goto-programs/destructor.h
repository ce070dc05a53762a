// The destructor of a struct type: the first component of code type that
// returns "destructor" and takes exactly one pointer to the struct itself.
// Symbol types are followed through the namespace (a missing identifier
// throws as namespacet::follow does). Cost: one pass over the components.
#ifndef QUORVEL_GOTO_PROGRAMS_DESTRUCTOR_H
#define QUORVEL_GOTO_PROGRAMS_DESTRUCTOR_H

#include <util/namespace.h>
#include <util/std_code.h>

// A "function_call" of the destructor without result and without
// arguments (the caller adds the object's address), or nil.
codet get_destructor(const namespacet &ns, const typet &type);

#endif
