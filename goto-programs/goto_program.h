// goto_programt: the goto program of the system, a goto_program_templatet
// over statements (codet) and guard expressions (exprt). It adds the text
// form of one instruction and the identifiers that DECL instructions
// declare. Copy programs only with copy_from, which re-points targets.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_PROGRAM_H

#include <iosfwd>
#include <set>

#include <goto-programs/goto_program_template.h>
#include <util/expr.h>
#include <util/std_code.h>

class goto_programt : public goto_program_templatet<codet, exprt>
{
public:
  // Prints the location line, the labels line (when there are labels) and
  // the instruction line; expressions print through from_expr in the
  // language of the symbol named by identifier. A kind outside the
  // enumeration throws "unknown statement" after the first parts.
  std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                   std::ostream &out, const_targett it) const override;

  // Inserts the declared identifier of every DECL instruction; a DECL that
  // does not declare one plain symbol breaks an invariant.
  void get_decl_identifiers(std::set<irep_idt> &identifiers) const;
};

#endif
