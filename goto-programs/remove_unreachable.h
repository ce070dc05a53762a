// Turns every instruction that no path from the first instruction reaches
// into a SKIP (END_FUNCTION excepted). Nothing is erased, so every position
// and target stays valid; incoming edges and target numbers are left as
// they were. Cost: linear in instructions and successors, times a logarithm
// for the set of reached positions.
#ifndef QUORVEL_GOTO_PROGRAMS_REMOVE_UNREACHABLE_H
#define QUORVEL_GOTO_PROGRAMS_REMOVE_UNREACHABLE_H

#include <goto-programs/goto_program.h>

void remove_unreachable(goto_programt &program);

#endif
