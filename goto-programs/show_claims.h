// Lists the claims (ASSERT instructions) of goto programs on standard
// output, each with its name, location, description (the location's
// "comment", or "assertion" when it has none), property and condition
// printed in the language of the function's symbol.
//
// Plain form (also used for UI_OLD_GUI): "Claim NAME:", then, indented by
// two blanks, the location, the description and the condition, and an
// empty line. XML form: one "claim" element per claim with the children
// number, name, location (the location's tree form, then line, file and
// function), description, property (always present, empty when the
// location has none) and expression; every text in it is escaped.
//
// Guarantees: names agree with set_claims over the same programs; the
// programs are not changed. Failures of printing a condition propagate.
// Cost: linear in the instructions, plus printing each condition.
#ifndef QUORVEL_GOTO_PROGRAMS_SHOW_CLAIMS_H
#define QUORVEL_GOTO_PROGRAMS_SHOW_CLAIMS_H

#include <goto-programs/claim_name.h>
#include <goto-programs/goto_functions.h>
#include <util/namespace.h>
#include <util/ui_message.h>

// One program; conditions print in the language of `identifier`'s symbol;
// the counters go on from where they stand.
void show_claims(const namespacet &ns, const irep_idt &identifier, ui_message_handlert::uit ui,
                 const goto_programt &goto_program, claim_counterst &counters);

// Every function in function-map order with one counter map, each under its
// own identifier; functions whose type is flagged "#inlined" are skipped.
void show_claims(const namespacet &ns, ui_message_handlert::uit ui, const goto_functionst &goto_functions);

// One program, with an empty identifier and fresh counters.
void show_claims(const namespacet &ns, ui_message_handlert::uit ui, const goto_programt &goto_program);

#endif
