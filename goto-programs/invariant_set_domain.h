// invariant_set_domaint: the abstract state of invariant propagation at one
// instruction, an invariant set, with its transfer function per instruction
// kind: jumps and assumptions learn their condition on the edge taken,
// assertions teach nothing (a run goes on past a failed one), assignments
// and declarations forget and learn, a call edge into a callee keeps only
// bounds, a thread start forgets everything.
//
// A FUNCTION_CALL reaches transform only on the edge into a callee; the
// effect of a call on the caller is the propagation's business.
//
// Cost: one copy of the set per edge (plain containers of numbers).
#ifndef QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_DOMAIN_H
#define QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_DOMAIN_H

#include <goto-programs/invariant_set.h>
#include <goto-programs/static_analysis.h>

class invariant_set_domaint : public domain_baset
{
public:
  invariant_sett invariant_set;

  // True; the bounds are not touched.
  void initialize(const namespacet &ns, positiont l) override;

  void transform(const namespacet &ns, positiont from, positiont to) override;

  ~invariant_set_domaint() override;

  void output(const namespacet &ns, std::ostream &out) const override;

  // Join; true when this state changed.
  virtual bool merge(const invariant_set_domaint &other)
  {
    return invariant_set.make_union(other.invariant_set);
  }
};

#endif
