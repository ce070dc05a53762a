// value_set_fivrnst: the program-wide value set with validity ranges and no
// sharing: it holds no reference objects, so every entry's map lists its
// objects directly and queries need no flattening.
//
// Cost: as value_set_fivr_baset.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVRNS_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVRNS_H

#include <iosfwd>
#include <string>

#include <pointer-analysis/value_set_fivr_base.h>

class value_set_fivrnst : public value_set_fivr_baset<value_set_fivrnst>
{
public:
  static constexpr const char *class_name = "value_set_fivrnst";
  static constexpr bool keeps_validity = true;
  static constexpr bool has_references = false;

  // ---- evaluation (value_set_fivrns.cpp)

  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &requested_type, const namespacet &ns) const;
  void get_reference_set_rec(const exprt &expr, object_mapt &dest, const namespacet &ns) const;

  // ---- assignment, statements and calls (value_set_fivrns.cpp)

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool keep_old_values);
  void assign_rec(const exprt &lhs, const object_mapt &values, const std::string &suffix,
                  const namespacet &ns, bool keep_old_values);
  void apply_code(const exprt &code, const namespacet &ns);
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);
  void do_end_function(const exprt &lhs, const namespacet &ns);

  // ---- text (value_set_fivrns.cpp)

  // Every entry through output_entry, in key order.
  void output(const namespacet &ns, std::ostream &out) const;
  // One entry: its objects valid at the from point.
  void output_entry(const entryt &e, const namespacet &ns, std::ostream &out) const;
};

#endif
