// The function map of a whole program: from function identifier to the
// function's body, its code type and whether a body is available. The map
// is ordered by the identifiers' interning numbers, not alphabetically, and
// every walk over all functions follows that order. Indexing a missing
// identifier inserts a default entry (empty body, type "code", no body).
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_FUNCTIONS_TEMPLATE_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_FUNCTIONS_TEMPLATE_H

#include <map>
#include <ostream>
#include <string>

#include <util/namespace.h>
#include <util/std_types.h>
#include <util/symbol.h>

template <class bodyT>
class goto_function_templatet
{
public:
  // Destroyed in reverse: the type is released before the body.
  bodyT body;
  code_typet type;
  bool body_available;

  goto_function_templatet() : body_available(false) { type = code_type_default(); }

private:
  // A bare tree with id "code", shared by all default entries.
  static const code_typet &code_type_default()
  {
    static const code_typet t = [] {
      code_typet tmp;
      static_cast<irept &>(tmp) = irept("code");
      return tmp;
    }();
    return t;
  }
};

template <class bodyT>
class goto_functions_templatet
{
public:
  typedef goto_function_templatet<bodyT> goto_functiont;
  typedef std::map<irep_idt, goto_functiont> function_mapt;

  function_mapt function_map;

  // Renumbers every body in map order with one running location counter
  // from 0 (see goto_program_templatet::renumber).
  void renumber()
  {
    unsigned location_number = 0;
    for(auto &entry : function_map)
      location_number = entry.second.body.renumber(location_number);
  }

  // Prints every function that has a body, in map order: a rule of 44 '^',
  // an empty line, the symbol's pretty name (or name) and ':', then the
  // body. A function without a symbol in ns throws "identifier ... not found"
  // (std::string) after the functions before it were printed.
  void output(const namespacet &ns, std::ostream &out) const
  {
    for(const auto &entry : function_map)
    {
      if(!entry.second.body_available)
        continue;

      out << "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^" << std::endl;
      out << std::endl;

      const symbolt &symbol = ns.lookup(entry.first);

      if(symbol.pretty_name.empty())
        out << symbol.name << ":" << std::endl;
      else
        out << symbol.pretty_name << ":" << std::endl;

      entry.second.body.output(ns, symbol.name, out);
    }
  }
};

#endif
