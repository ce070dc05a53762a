// Which expressions one instruction reads and writes, and which objects
// (symbols and dereferences) lie behind them: plain lists of expression
// copies in a fixed order, duplicates kept. The instruction's statement and
// guard must be well formed; a wrong operand count stops the program.
// Linear in the size of the expressions.
#ifndef QUORVEL_GOTO_PROGRAMS_INSTRUCTION_RW_H
#define QUORVEL_GOTO_PROGRAMS_INSTRUCTION_RW_H

#include <list>

#include <goto-programs/goto_program.h>

// ASSIGN: the left side; FUNCTION_CALL: the left side unless nil.
std::list<exprt> expressions_written(const goto_programt::instructiont &instruction);

// Guards of GOTO, ASSUME and ASSERT; the value of RETURN; the right side and
// the reads of the left side of ASSIGN; the arguments and the reads of the
// left side of FUNCTION_CALL (not the function itself).
std::list<exprt> expressions_read(const goto_programt::instructiont &instruction);

// Appends what is evaluated to locate the object an assignment to lhs
// changes: pointers of dereferences, indices, conditions of "if".
void parse_lhs_read(const exprt &lhs, std::list<exprt> &dest);

// The objects written through src: both branches of an "if", else src.
void objects_written(const exprt &src, std::list<exprt> &dest);
std::list<exprt> objects_written(const goto_programt::instructiont &instruction);

// The symbols and dereferences that evaluating src reads; taking an address
// reads nothing.
void objects_read(const exprt &src, std::list<exprt> &dest);
std::list<exprt> objects_read(const goto_programt::instructiont &instruction);

#endif
