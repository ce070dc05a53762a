/*
 * Gathers one function's local names from two sources into the same set, so a name found in both
 * is kept once.
 */
#include <goto-programs/goto_functions.h>

void get_local_identifiers(const goto_function_templatet<goto_programt> &function,
                           std::set<irep_idt> &identifiers)
{
  function.body.get_decl_identifiers(identifiers);

  for(const auto &argument : function.type.find("arguments").get_sub())
  {
    const irep_idt &identifier = argument.get("#identifier");
    if(!identifier.empty())
      identifiers.insert(identifier);
  }
}
