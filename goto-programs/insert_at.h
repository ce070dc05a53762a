// Inserting generated code in front of an instruction so that the code
// takes the instruction's place: jumps that led to the instruction, its
// labels, incoming edges and numbers belong to the first inserted
// instruction, and the instruction itself follows the inserted code.
// Passes that put checks or bookkeeping before an instruction use it, so
// that no jump skips what they insert.
//
// Guarantees: every other position stays valid and keeps its instruction;
// the inserted instructions keep their targets. No instruction of `code`
// may jump to its first instruction (that jump would reach the original
// instruction). The moved instruction and the rest of the inserted code
// get numbers only from the caller's renumbering. Cost: constant.
#ifndef QUORVEL_GOTO_PROGRAMS_INSERT_AT_H
#define QUORVEL_GOTO_PROGRAMS_INSERT_AT_H

#include <goto-programs/goto_program.h>

// Moves all instructions of code (left empty) in front of it; returns the
// position that now holds the instruction that was at it (it itself when
// code is empty).
goto_programt::targett insert_at(goto_programt &dest, goto_programt::targett it,
                                 goto_programt &code);

#endif
