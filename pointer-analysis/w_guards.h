// The write guards of the race instrumentation: one Boolean symbol per
// written object, named after the object followed by "$w_guard", raised
// while a write of the object is in progress. A guard symbol is made on
// first use (static lifetime, initially false) and moved into the symbol
// table; a symbol of that name made elsewhere is used as it is. The guards
// made here are remembered, in order, so that they can be set to false at
// the start of the entry program.
// Cost: one symbol-table look-up per request.
#ifndef QUORVEL_POINTER_ANALYSIS_W_GUARDS_H
#define QUORVEL_POINTER_ANALYSIS_W_GUARDS_H

#include <list>

#include <goto-programs/goto_program.h>
#include <pointer-analysis/rw_set.h>
#include <util/context.h>

class w_guardst
{
public:
  explicit w_guardst(contextt &_context) : context(_context) {}

  // The guards made by this object, in order of creation.
  std::list<irep_idt> guard_identifiers;
  contextt &context;

  exprt get_guard_symbol_expr(const irep_idt &object);

  // The guard of a written entry (the entry must be a write).
  exprt get_w_guard_expr(const rw_sett::entryt &entry);

  // Inserts, at the start of the program and in creation order, one
  // assignment of false per guard made here. A guard missing from the
  // symbol table throws "identifier X not found".
  void add_initialization(goto_programt &program) const;
};

#endif
