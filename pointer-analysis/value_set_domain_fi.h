// The domains of the three flow-insensitive value-set analyses: each holds
// one program-wide value set and applies an instruction to it edge by
// edge. A transform sets the value set's from point and to point from the
// two instructions of the edge (function numbers handed out in order of
// first sight, from before to), then dispatches on the kind of the from
// instruction: statements of OTHER, RETURN and ASSIGN, the binding of
// arguments on a call edge, the return value on the edge out of
// END_FUNCTION, and a DECL that carries an initial value as the assignment
// of that value. The range-keeping sets end every transform with the
// hand-over, whatever the instruction.
//
// Guarantees: the result is true exactly when the state changed. A
// FUNCTION_CALL whose code is no function call is refused with a thrown
// text.
//
// Cost: the cost of the value-set operation of the instruction, plus, for
// the range-keeping sets, a hand-over over what became valid at the from
// point since the edge was last taken: the domain's value set records
// where objects become valid from its construction on, so it must change
// only through transform.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FI_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_DOMAIN_FI_H

#include <ostream>

#include <goto-programs/flow_insensitive_analysis.h>
#include <pointer-analysis/value_set_fi.h>
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>
#include <util/std_code.h>

template <class value_setT>
class value_set_domain_fi_templatet : public flow_insensitive_abstract_domain_baset
{
public:
  typedef value_setT value_sett;

  value_sett value_set;

  value_set_domain_fi_templatet() { empty(); }

  void initialize(const namespacet &) override { empty(); }

  bool transform(const namespacet &ns, positiont from, positiont to) override
  {
    if constexpr(!value_sett::keeps_validity)
      value_set.changed = false;

    value_set.from_location = from->location_number;
    value_set.from_function = value_sett::function_numbering.number(from->function);
    value_set.to_location = to->location_number;
    value_set.to_function = value_sett::function_numbering.number(to->function);

    switch(from->type)
    {
    case OTHER:
    case RETURN:
    case ASSIGN:
      value_set.apply_code(from->code, ns);
      break;

    case DECL:
      // a declaration with its initial value assigns it
      if(from->code.operands().size() == 2)
        assign(from->code.op0(), from->code.op1(), ns);
      break;

    case END_FUNCTION:
      value_set.do_end_function(get_return_lhs(to), ns);
      break;

    case FUNCTION_CALL:
      if(from->code.get_statement() != "function_call" || from->code.operands().size() != 3)
        throw "FUNCTION_CALL instruction in function " + from->function.as_string() +
          " without a function call";
      value_set.do_function_call(to->function, to_code_function_call(from->code).arguments(), ns);
      break;

    default:
      break;
    }

    if constexpr(value_sett::keeps_validity)
      return value_set.handover();
    else
      return value_set.changed;
  }

  void output(const namespacet &ns, std::ostream &out) const override
  {
    value_set.output(ns, out);
  }

  void get_reference_set(const namespacet &ns, const exprt &expr, expr_sett &dest) override
  {
    value_set.get_reference_set(expr, dest, ns);
  }

  // Evaluated with both points at l, as a query at l is.
  void get_reference_set_at(const namespacet &ns, positiont l, const exprt &expr,
                            expr_sett &dest) override
  {
    value_set.from_function = value_sett::function_numbering.number(l->function);
    value_set.to_function = value_set.from_function;
    value_set.from_location = value_set.to_location = l->location_number;
    get_reference_set(ns, expr, dest);
  }

  void clear() override { empty(); }

private:
  // Empties values; the range-keeping sets record from here on what
  // becomes valid where, which keeps each hand-over to what is new.
  void empty()
  {
    if constexpr(value_sett::keeps_validity)
      value_set.start_logging();
    else
      value_set.values.clear();
  }

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns)
  {
    if constexpr(value_sett::keeps_validity)
      value_set.assign(lhs, rhs, ns, false);
    else
      value_set.assign(lhs, rhs, ns);
  }
};

class value_set_domain_fit : public value_set_domain_fi_templatet<value_set_fit>
{
};

class value_set_domain_fivrt : public value_set_domain_fi_templatet<value_set_fivrt>
{
};

class value_set_domain_fivrnst : public value_set_domain_fi_templatet<value_set_fivrnst>
{
};

#endif
