// Race instrumentation of multi-threaded goto programs. Every assignment
// that touches shared objects (see rw_set.h) is rewritten to
//   guard(o) := path condition    for each written object o
//   the assignment itself
//   guard(o) := false              for each written object o
//   ASSERT !guard(o)               for each accessed object o
// where guard(o) is the object's write guard (w_guards.h). The assertion's
// comment names the race: "W/W data race on O" for a written object,
// "R/W data race on O" for one only read. A thread that reaches such an
// assertion while another thread's write of O is in progress violates it.
// Jumps to a rewritten assignment and its labels reach its first inserted
// instruction; the guards are set to false at the start of the entry
// program.
//
// Guarantees: assignments without shared objects and every other
// instruction stay as they are; malformed assignments throw a text naming
// the instruction; failures of dereferencing propagate.
// Cost: linear in the instructions and the size of their assignments, plus
// the dereferences.
#ifndef QUORVEL_POINTER_ANALYSIS_ADD_RACE_ASSERTIONS_H
#define QUORVEL_POINTER_ANALYSIS_ADD_RACE_ASSERTIONS_H

#include <goto-programs/goto_functions.h>
#include <pointer-analysis/value_sets.h>
#include <pointer-analysis/w_guards.h>
#include <util/context.h>

// The rewrite of one program with the given write guards; no
// initialisation, no renumbering.
void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &program,
                         w_guardst &w_guards);

// One program with write guards of its own, set to false at its start;
// the program is renumbered.
void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &program);

// Every function in function-map order with one set of write guards, set
// to false at the start of "main" (never, when there is no "main"); all
// bodies are renumbered with one running location counter.
void add_race_assertions(value_setst &value_sets, contextt &context, goto_functionst &functions);

#endif
