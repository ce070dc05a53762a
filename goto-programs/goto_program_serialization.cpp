/*
 * Moves goto programs through a stream as trees; reading stops at the irept, which the caller
 * turns into a program with the free convert.
 */
#include <goto-programs/goto_program_serialization.h>

#include <goto-programs/goto_program_irep.h>

void goto_program_serializationt::convert(const goto_programt &program, std::ostream &out)
{
  // A list does not move its elements, so trees written earlier keep their addresses.
  irep_list.push_back(irept());
  ::convert(program, irep_list.back());
  irepconverter.reference_convert(irep_list.back(), out);
}

void goto_program_serializationt::convert(std::istream &in, irept &irep)
{
  irepconverter.reference_convert(in, irep);
}

void goto_function_serializationt::convert(const goto_function_templatet<goto_programt> &function,
                                           std::ostream &out)
{
  // Nothing in the stream marks a missing body, so a reader must know beforehand whether to read
  // one.
  if(function.body_available)
    gpconverter.convert(function.body, out);
}

void goto_function_serializationt::convert(std::istream &in, irept &irep)
{
  gpconverter.convert(in, irep);
}
