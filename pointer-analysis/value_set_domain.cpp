/*
 * Keeps the value-set state of one program point and delegates the work to points_to. initialize
 * has to run before transform, because allocations take their instance number from the location it
 * stores. transform then changes the state in place by the kind of the from instruction, and merge
 * joins in another state.
 */
#include <pointer-analysis/value_set_domain.h>

#include <util/std_code.h>

void value_set_domaint::initialize(const namespacet &, positiont l)
{
  points_to.clear();
  points_to.location_number = l->location_number;
}

void value_set_domaint::transform(const namespacet &ns, positiont from, positiont to)
{
  switch(from->type)
  {
  case OTHER:
  case RETURN:
  case ASSIGN:
    points_to.apply_code(from->code, ns);
    break;

  case END_FUNCTION:
    points_to.do_end_function(static_analysis_baset::get_return_lhs(to), ns);
    break;

  case FUNCTION_CALL:
  {
    // `to` is the callee's first instruction
    const code_function_callt &code = to_code_function_call(from->code);
    points_to.do_function_call(to->function, code.arguments(), ns);
    break;
  }

  // Other kinds of instruction pass the state on unchanged.
  default:
    break;
  }
}

value_set_domaint::~value_set_domaint() = default;

void value_set_domaint::output(const namespacet &ns, std::ostream &out) const
{
  points_to.output(ns, out);
}

void value_set_domaint::get_reference_set(const namespacet &ns, const exprt &expr,
                                          std::list<exprt> &dest)
{
  points_to.get_reference_set(expr, dest, ns);
}

bool value_set_domaint::merge(const value_set_domaint &other)
{
  return points_to.make_union(other.points_to.entry_map);
}
