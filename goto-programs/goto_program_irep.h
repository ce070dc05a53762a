// Goto programs as one tree, so a program can travel wherever trees do.
// An instruction is a tree with empty id and the keys "code", "type" and
// "guard" always, "function", "location", "event", "targets" and "labels"
// only when set; a program is a tree "goto-program" whose unnamed children
// are its instructions. Targets are stored as the location numbers of the
// target instructions and resolved by position on reading, so the form
// keeps target links only for programs numbered 0, 1, 2, ... when they
// are converted. Linear in the size of the program.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_IREP_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_IREP_H

#include <goto-programs/goto_program.h>

// Writes the keys of the instruction at `instruction` of `program` into
// irep, which starts empty. The program is needed for a target that is its
// end position: that target is stored as the number of instructions, as
// the whole-program form stores it.
void convert(const goto_programt &program, goto_programt::const_targett instruction, irept &irep);

// Reads every key except "targets"; targets and numbers stay as they were.
void convert(const irept &irep, goto_programt::instructiont &instruction);

void convert(const goto_programt &program, irept &irep);

// Replaces the program by the tree's instructions and links the targets.
// A target that names no instruction prints a warning on standard output
// and throws the integer 0, leaving what was built so far.
void convert(const irept &irep, goto_programt &program);

#endif
