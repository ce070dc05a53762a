// The text a pass throws when an instruction it was handed is malformed
// (a node with the wrong number of operands, a call that is no call): the
// fault followed by where the instruction stands, so that a user who fed
// a broken goto binary can find it. Programs read from files are outside
// input, so such faults are reported, never asserted.
// Cost: formats one location.
#ifndef QUORVEL_GOTO_PROGRAMS_INSTRUCTION_FAULT_H
#define QUORVEL_GOTO_PROGRAMS_INSTRUCTION_FAULT_H

#include <string>

#include <goto-programs/goto_program.h>

// fault + " in instruction " + location number, then " of function F"
// when the instruction names its function and " (" + location + ")" when
// it has a location.
std::string instruction_fault(const std::string &fault, const goto_programt::instructiont &instruction);

#endif
