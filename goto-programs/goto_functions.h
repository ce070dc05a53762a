// goto_functionst: the function map of a whole program over goto_programt,
// and the local identifiers of one function (its DECL identifiers and named
// parameters).
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_FUNCTIONS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_FUNCTIONS_H

#include <set>

#include <goto-programs/goto_functions_template.h>
#include <goto-programs/goto_program.h>

class goto_functionst : public goto_functions_templatet<goto_programt>
{
};

// Adds the identifiers that the body declares, then the non-empty
// "#identifier" of every parameter of the function's type, in order.
// Nothing is removed from the set first.
void get_local_identifiers(const goto_function_templatet<goto_programt> &function,
                           std::set<irep_idt> &identifiers);

#endif
