// Replaces every call through a function pointer by an explicit case split:
// one test of the pointer against the address of each candidate, one direct
// call per candidate, and a common exit. The candidates are the functions
// with a body whose code type equals the type of the dereferenced pointer
// (tree equality, so parameter names and locations do not matter), in
// function-map order; no points-to information is used, except that the
// entry function "c::main" is a candidate only where some body takes its
// address (the initialisation of static objects included), so that a
// pointer of main's type does not make main look recursive. A pointer that
// matches none of them falls through the tests into the first candidate's
// call. The dereference stays behind as an evaluated expression statement,
// so checks on the pointer keep something to check.
// Cost: per rewritten call, linear in the number of functions; once per
// call of the entry points, a walk over every instruction.
#ifndef QUORVEL_GOTO_PROGRAMS_REMOVE_FUNCTION_POINTERS_H
#define QUORVEL_GOTO_PROGRAMS_REMOVE_FUNCTION_POINTERS_H

#include <set>

#include <goto-programs/goto_functions.h>

// Every body; when any changed, location numbers run on through all bodies
// in map order.
void remove_function_pointers(goto_functionst &functions);

// One program, candidates from functions; true when a call was rewritten
// (then skips are removed and the program is renumbered from 0).
bool remove_function_pointers(goto_functionst &functions, goto_programt &program);

// The call through a pointer at target.
void remove_function_pointer(goto_functionst &functions, goto_programt &program,
                             goto_programt::targett target);

// Visit every instruction and add nothing: the set stays as passed.
void compute_address_taken(const goto_programt &program, std::set<irep_idt> &taken);
void compute_address_taken(const goto_functionst &functions, std::set<irep_idt> &taken);

#endif
