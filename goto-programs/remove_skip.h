// Removal of instructions that do nothing. A skip is a SKIP without the
// "explicit" flag, a GOTO that can never jump or only jumps to the next
// instruction, or an OTHER whose statement is empty or "skip". Runs of skips
// are erased; their labels move to the first instruction after the run, and
// every jump into the run is re-pointed there, so no target dangles. The
// last instruction is erased only when it is a skip that nothing jumps to.
// Incoming edges are rebuilt; target numbers are not, so callers renumber.
// Cost: linear in instructions and targets, times a logarithm for the map.
#ifndef QUORVEL_GOTO_PROGRAMS_REMOVE_SKIP_H
#define QUORVEL_GOTO_PROGRAMS_REMOVE_SKIP_H

#include <goto-programs/goto_functions.h>

// Whether the instruction at the position does nothing.
bool is_skip(goto_programt::const_targett it);

void remove_skip(goto_programt &program);

// Every body in map order, with or without an available body.
void remove_skip(goto_functionst &functions);

#endif
