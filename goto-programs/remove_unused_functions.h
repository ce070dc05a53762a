// Drops from a function map every function that no chain of direct calls
// from "main" reaches, and reports how many went. Calls through pointers
// must have been removed first: a reached call whose function is not a
// plain symbol breaks an invariant. Cost: linear in the instructions of the
// reached bodies, times a logarithm for the set of used identifiers.
#ifndef QUORVEL_GOTO_PROGRAMS_REMOVE_UNUSED_FUNCTIONS_H
#define QUORVEL_GOTO_PROGRAMS_REMOVE_UNUSED_FUNCTIONS_H

#include <set>

#include <goto-programs/goto_functions.h>
#include <util/message.h>

// Adds name and every identifier that it reaches through direct calls. A
// called name without an entry in the map still counts as used.
void find_used_functions(const irep_idt &name, goto_functionst &functions,
                         std::set<irep_idt> &used);

// Erases the entries that "main" does not reach; when there are any, says
// "Dropping N of M functions (K used)" at level 8 first.
void remove_unused_functions(goto_functionst &functions, message_handlert &handler);

#endif
