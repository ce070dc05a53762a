/*
 * Prints an instruction kind by name, using the kind number as index into a table.
 */
#include <goto-programs/goto_program_template.h>

#include <ostream>

std::ostream &operator<<(std::ostream &out, goto_program_instruction_typet kind)
{
  // Entries must follow the enumeration's order without gaps: 1 gives "GOTO", 16 gives
  // "FUNCTION_CALL", and 17 falls through to "?".
  static const char *const names[] = {
    "NO_INSTRUCTION_TYPE", "GOTO",         "ASSUME",     "ASSERT",       "OTHER",  "SYNC",
    "SKIP",                "START_THREAD", "END_THREAD", "LOCATION",     "END_FUNCTION",
    "ATOMIC_BEGIN",        "ATOMIC_END",   "RETURN",     "ASSIGN",       "DECL",   "FUNCTION_CALL"};

  if(kind <= LAST_INSTRUCTION_TYPE)
    out << names[kind];
  else
    out << "?";
  return out;
}
