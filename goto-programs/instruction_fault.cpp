/*
 * Builds the message piece by piece, leaving out the parts the instruction lacks.
 */
#include <goto-programs/instruction_fault.h>

std::string instruction_fault(const std::string &fault, const goto_programt::instructiont &instruction)
{
  std::string text = fault + " in instruction " + std::to_string(instruction.location_number);

  if(!instruction.function.empty())
    text += " of function " + instruction.function.as_string();

  // A nil location becomes an empty string, so the test below covers both cases.
  const std::string where = instruction.location.is_nil() ? "" : instruction.location.as_string();
  if(!where.empty())
    text += " (" + where + ")";

  return text;
}
