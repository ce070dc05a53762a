// Claim names: every ASSERT of a goto program is a claim, named after the
// function that its location names and its number among the claims of that
// function seen so far: F.n, or just n when the location names no
// function. Listing and selecting claims share one counter map per call,
// so, run over the same programs in the same order, they agree on names.
// Cost: one map look-up per claim.
#ifndef QUORVEL_GOTO_PROGRAMS_CLAIM_NAME_H
#define QUORVEL_GOTO_PROGRAMS_CLAIM_NAME_H

#include <map>
#include <string>

#include <util/dstring.h>
#include <util/location.h>

// Claims seen so far per function name; a missing entry counts as 0.
typedef std::map<irep_idt, unsigned> claim_counterst;

// Counts the claim located at `location` and returns its name.
std::string claim_name(const locationt &location, claim_counterst &counters);

#endif
