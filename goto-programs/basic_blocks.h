// Merges each run of straight-line statements (OTHER and ASSIGN
// instructions) into its first instruction, whose code becomes a "block"
// statement holding the run's statements in order; block_limit bounds the
// number of instructions merged into one block (0: no bound). A jump target
// always starts a new block, so every target survives. Incoming edges are
// rebuilt (the merged instructions are gone); target and location numbers
// are left as they were. Cost: linear in instructions and targets, times a
// logarithm for the set of targets.
#ifndef QUORVEL_GOTO_PROGRAMS_BASIC_BLOCKS_H
#define QUORVEL_GOTO_PROGRAMS_BASIC_BLOCKS_H

#include <goto-programs/goto_program.h>

void basic_blocks(goto_programt &dest, unsigned block_limit);

#endif
