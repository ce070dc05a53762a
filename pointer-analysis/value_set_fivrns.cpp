// Evaluation and the text of value_set_fivrnst.

#include <pointer-analysis/value_set_fivrns.h>

#include <pointer-analysis/value_set_fi_assign.h>
#include <pointer-analysis/value_set_fi_code.h>
#include <pointer-analysis/value_set_fi_evaluation.h>

// Runs assignment, statements, calls and evaluation through the helper templates with this class
// as their parameter, each helper living for one call and working on this object. Nothing here
// resolves references: output prints the object map of an entry directly, filtered at the from
// point. That point must therefore be set before printing.
template class value_set_fi_baset<value_set_fivrnst, value_set_validity_map_dt<value_set_fivrnst>>;

void value_set_fivrnst::assign(const exprt &lhs, const exprt &rhs, const namespacet &ns,
                         bool keep_old_values)
{
  value_set_fi_assignert<value_set_fivrnst>(*this, ns).assign(lhs, rhs, keep_old_values);
}

void value_set_fivrnst::assign_rec(const exprt &lhs, const object_mapt &values,
                       const std::string &suffix, const namespacet &ns,
                       bool keep_old_values)
{
  // The helper takes a guard that this method's own signature lacks. A new one per call means
  // nothing followed in one call blocks the next.
  value_set_fi_assignert<value_set_fivrnst>::guardt reference_guard;
  value_set_fi_assignert<value_set_fivrnst>(*this, ns)
    .assign_rec(lhs, values, suffix, reference_guard, keep_old_values);
}

void value_set_fivrnst::apply_code(const exprt &code, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrnst>(*this, ns).apply_code(code);
}

void value_set_fivrnst::do_function_call(const irep_idt &function,
                                   const exprt::operandst &arguments, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrnst>(*this, ns).do_function_call(function, arguments);
}

void value_set_fivrnst::do_end_function(const exprt &lhs, const namespacet &ns)
{
  value_set_fi_codet<value_set_fivrnst>(*this, ns).do_end_function(lhs);
}

void value_set_fivrnst::get_value_set_rec(const exprt &expr, object_mapt &dest,
                                          const std::string &suffix, const typet &requested_type,
                                          const namespacet &ns) const
{
  // Fills the helper's guard parameter; it starts empty and is dropped on return, so calls do not
  // affect one another through it.
  value_set_fi_evaluatort<value_set_fivrnst>::guardt unused;
  value_set_fi_evaluatort<value_set_fivrnst>(*this, ns)
    .value_set_rec(expr, dest, suffix, requested_type, unused);
}

void value_set_fivrnst::get_reference_set_rec(const exprt &expr, object_mapt &dest,
                                              const namespacet &ns) const
{
  value_set_fi_evaluatort<value_set_fivrnst>(*this, ns).reference_set_rec(expr, dest);
}

void value_set_fivrnst::output(const namespacet &ns, std::ostream &out) const
{
  // Entries still waiting in temporary_values are not printed; their objects show once handover
  // has merged them.
  for(const auto &v : values)
    output_entry(v.second, ns, out);
}

void value_set_fivrnst::output_entry(const entryt &e, const namespacet &ns,
                                     std::ostream &out) const
{
  // The true asks for the from-point filter. An entry with no object valid there still prints its
  // key and braces, so a block without objects does not mean an empty map.
  output_objects(e, e.object_map.read(), irep_idt(), true, false, ns, out);
}
