/*
 * Renders one instruction as text and gathers declared names. Printing only reads the program: the
 * label column and the jump destinations both come from target_number, so they match the program
 * only if renumber or compute_target_numbers has run since the last edit. The base class's output
 * calls output_instruction for one instruction after another with nothing in between, so a call
 * has to end its own last line.
 */
#include <goto-programs/goto_program.h>

#include <iomanip>
#include <ostream>

#include <language/language_util.h>
#include <util/std_expr.h>

std::ostream &goto_programt::output_instruction(const namespacet &ns, const irep_idt &identifier,
                                                std::ostream &out, const_targett it) const
{
  const instructiont &instruction = *it;

  out << "        // " << instruction.location_number << " ";
  if(instruction.location.is_not_nil())
    out << instruction.location.as_string();
  else
    out << "no location";
  out << "\n";

  if(!instruction.labels.empty())
  {
    out << "        // Labels:";
    for(const auto &label : instruction.labels)
      out << " " << label;
    out << std::endl;
  }

  // Both branches fill eight columns so that instructions line up: target number 3 prints as five
  // spaces, "3" and ": ". The width applies to the number alone, as setw lasts for one output.
  if(instruction.target_number == NO_TARGET_NUMBER)
    out << "        ";
  else
    out << std::setw(6) << instruction.target_number << ": ";

  // Prints the number of one target; the end position has none.
  auto output_target = [&](targett t) {
    if(t == instructions.end())
      out << "end";
    else
      out << t->target_number;
  };

  switch(instruction.type)
  {
  case NO_INSTRUCTION_TYPE:
    out << "NO INSTRUCTION TYPE SET" << std::endl;
    break;

  case GOTO:
    // A true guard is left out, so an unconditional jump prints as "GOTO 3" and a guarded one as
    // "IF c THEN GOTO 3".
    if(!instruction.guard.is_true())
      out << "IF " << from_expr(ns, identifier, instruction.guard) << " THEN ";
    out << "GOTO ";
    for(auto t_it = instruction.targets.begin(); t_it != instruction.targets.end(); ++t_it)
    {
      if(t_it != instruction.targets.begin())
        out << ", ";
      output_target(*t_it);
    }
    out << std::endl;
    break;

  case ASSUME:
  case ASSERT:
  {
    out << (instruction.type == ASSUME ? "ASSUME " : "ASSERT ")
        << from_expr(ns, identifier, instruction.guard);
    const irep_idt &comment = instruction.location.get("comment");
    if(!comment.empty())
      out << " // " << comment;
    out << std::endl;
    break;
  }

  case OTHER:
  case RETURN:
  case ASSIGN:
  case DECL:
  case FUNCTION_CALL:
    // These kinds are shown by their statement alone; guard and targets do not appear.
    out << from_expr(ns, identifier, instruction.code) << std::endl;
    break;

  case SYNC:
    out << "SYNC " << instruction.event << std::endl;
    break;

  case SKIP:
    out << "SKIP" << std::endl;
    break;

  case START_THREAD:
    out << "START THREAD ";
    // The destination is printed only when there is exactly one; otherwise the line ends after the
    // keyword.
    if(instruction.targets.size() == 1)
      output_target(instruction.targets.front());
    out << std::endl;
    break;

  case END_THREAD:
    out << "END THREAD" << std::endl;
    break;

  case LOCATION:
    out << "LOCATION" << std::endl;
    break;

  case END_FUNCTION:
    out << "END_FUNCTION" << std::endl;
    break;

  case ATOMIC_BEGIN:
    out << "ATOMIC_BEGIN" << std::endl;
    break;

  case ATOMIC_END:
    out << "ATOMIC_END" << std::endl;
    break;

  default:
    throw "unknown statement";
  }

  return out;
}

// Adds to what the caller's set already holds and does not clear it; a name declared twice appears
// once.
void goto_programt::get_decl_identifiers(std::set<irep_idt> &identifiers) const
{
  for(const_targett it = instructions.begin(); it != instructions.end(); ++it)
  {
    if(!it->is_decl())
      continue;

    QUORVEL_ASSERT_MSG(it->code.get_statement() == "decl", "it->code.get_statement()==\"decl\"");
    // A declaration may carry its initial value as a second operand; the
    // declared symbol is the first either way.
    QUORVEL_ASSERT_MSG(it->code.operands().size() == 1 || it->code.operands().size() == 2,
                       "it->code.operands().size()==1 || it->code.operands().size()==2");
    const symbol_exprt &symbol_expr = to_symbol_expr(it->code.op0());
    identifiers.insert(symbol_expr.get_identifier());
  }
}
