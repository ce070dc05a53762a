// Lists the loops of goto programs on standard output: every GOTO with a
// target at or before itself (by location number), with its loop number
// and source location, as plain text or as XML. Cost: linear in
// instructions and targets.
#ifndef QUORVEL_GOTO_PROGRAMS_LOOP_NUMBERS_H
#define QUORVEL_GOTO_PROGRAMS_LOOP_NUMBERS_H

#include <goto-programs/goto_functions.h>
#include <util/ui_message.h>

void show_loop_numbers(ui_message_handlert::uit ui, const goto_programt &program);

// Every body in map order, one after the other.
void show_loop_numbers(ui_message_handlert::uit ui, const goto_functionst &functions);

#endif
