/*
 * Selection takes two passes over the same programs: one only checks that the requested names
 * exist, the other disables the asserts not requested. Names depend on running counters, so both
 * passes start with empty counters and visit the programs in the same order.
 */
#include <goto-programs/set_claims.h>

#include <vector>

void set_claims(goto_programt &goto_program, claim_counterst &counters, claim_selectiont &claims)
{
  for(auto &instruction : goto_program.instructions)
  {
    if(!instruction.is_assert())
      continue;

    // Computed for every assert, kept or not: leaving one out could shift the names of later
    // claims.
    const std::string name = claim_name(instruction.location, counters);

    if(claims.erase(name) == 0)
      instruction.type = SKIP;
  }
}

namespace
{
// Selects in the programs, in order, after checking that every listed name
// names one of their claims; a missing name throws before anything changed.
void select_claims(const std::vector<goto_programt *> &programs, const std::list<std::string> &claims)
{
  claim_selectiont missing(claims.begin(), claims.end());
  {
    claim_counterst counters;
    for(const goto_programt *program : programs)
      for(const auto &instruction : program->instructions)
        if(instruction.is_assert())
          missing.erase(claim_name(instruction.location, counters));
  }

  // What is left matched no claim; if several names remain, the unordered set decides which one is
  // reported.
  if(!missing.empty())
    throw "claim " + *missing.begin() + " not found";

  claim_selectiont selection(claims.begin(), claims.end());
  claim_counterst counters;
  for(goto_programt *program : programs)
    set_claims(*program, counters, selection);
}
} // namespace

void set_claims(goto_programt &goto_program, const std::list<std::string> &claims)
{
  select_claims({&goto_program}, claims);
}

void set_claims(goto_functionst &goto_functions, const std::list<std::string> &claims)
{
  std::vector<goto_programt *> programs;
  for(auto &entry : goto_functions.function_map)
    if(!entry.second.type.get_bool(QUORVEL_ID("#inlined")))
      programs.push_back(&entry.second.body);

  select_claims(programs, claims);
}
