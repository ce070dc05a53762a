// Writing and reading whole goto programs, and functions, as one tree
// reference each in the sharing tree encoding. The serializers share the
// sharing tables of one file; the program serializer keeps every tree it
// wrote for its own lifetime.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_SERIALIZATION_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_SERIALIZATION_H

#include <iosfwd>
#include <list>

#include <goto-programs/goto_functions.h>
#include <util/irep_serialization.h>

class goto_program_serializationt
{
public:
  explicit goto_program_serializationt(irep_serializationt::ireps_containert &ireps_container)
    : irepconverter(ireps_container)
  {
  }

  // Converts the program to its tree form and writes it as a tree reference.
  void convert(const goto_programt &program, std::ostream &out);

  // Reads one tree reference.
  void convert(std::istream &in, irept &irep);

protected:
  irep_serializationt irepconverter;
  std::list<irept> irep_list;
};

class goto_function_serializationt
{
public:
  explicit goto_function_serializationt(irep_serializationt::ireps_containert &ireps_container)
    : gpconverter(ireps_container)
  {
  }

  // The body as a tree reference; a function without a body writes nothing.
  void convert(const goto_function_templatet<goto_programt> &function, std::ostream &out);

  void convert(std::istream &in, irept &irep);

protected:
  goto_program_serializationt gpconverter;
};

#endif
