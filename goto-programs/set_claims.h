// Restricts goto programs to chosen claims: every ASSERT whose name (see
// claim_name.h) is not selected becomes a SKIP; nothing else of it changes
// (guard, code and location stay), so the claim can be listed again.
//
// Guarantees: the forms over a list check every name before they change
// anything; a name that matches no claim throws "claim NAME not found"
// (std::string) and leaves the programs as they were. Names listed twice
// are needed once.
// Cost: two passes over the instructions, one map look-up per claim.
#ifndef QUORVEL_GOTO_PROGRAMS_SET_CLAIMS_H
#define QUORVEL_GOTO_PROGRAMS_SET_CLAIMS_H

#include <list>
#include <string>
#include <unordered_set>

#include <goto-programs/claim_name.h>
#include <goto-programs/goto_functions.h>

typedef std::unordered_set<std::string> claim_selectiont;

// The selection step over one program, continuing the counters: a selected
// claim is kept and its name removed from `claims`; any other becomes SKIP.
void set_claims(goto_programt &goto_program, claim_counterst &counters, claim_selectiont &claims);

void set_claims(goto_programt &goto_program, const std::list<std::string> &claims);

// Every function in function-map order with one counter map; functions
// whose type is flagged "#inlined" are not visited.
void set_claims(goto_functionst &goto_functions, const std::list<std::string> &claims);

#endif
