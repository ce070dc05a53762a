// value_set_domaint: the abstract state of the value-set analysis at one
// instruction, one value_sett (points_to). The transfer applies the code
// of OTHER, RETURN and ASSIGN instructions, passes arguments on the edge
// into a callee, and copies the return value back on the edge out of it;
// guards do not refine the sets and a DECL does not reset its variable.
// The join is value_sett::make_union; there is no widening.
//
// Cost: a copy shares all object maps; see value_set.h.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_DOMAIN_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_DOMAIN_H

#include <goto-programs/static_analysis.h>
#include <pointer-analysis/value_set.h>

class value_set_domaint : public domain_baset
{
public:
  value_sett points_to;

  // Empties the set; the instance number of allocations becomes l's
  // location number.
  void initialize(const namespacet &ns, positiont l) override;

  void transform(const namespacet &ns, positiont from, positiont to) override;

  ~value_set_domaint() override;

  void output(const namespacet &ns, std::ostream &out) const override;

  void get_reference_set(const namespacet &ns, const exprt &expr,
                         std::list<exprt> &dest) override;

  // true when this state changed
  virtual bool merge(const value_set_domaint &other);
};

#endif
