// value_set_fivrt: the program-wide value set that records, for every
// object of every entry, the program points at which the entry may point to
// it, and whose entries may share other entries' objects through reference
// objects. Queries read the objects valid at the step's from point: a
// flow-sensitive reading of a flow-insensitive state.
//
// flatten resolves reference objects under validity: only objects valid at
// the from point are followed, a reference is followed once per range of
// the from function in which it is valid, and a cycle is cut where it
// closes (the objects reached lose their offsets and take the validity of
// the closing references).
//
// Cost: as value_set_fivr_baset; flattening visits every entry reachable
// through valid references once per path and range.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVR_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FIVR_H

#include <iosfwd>
#include <string>
#include <unordered_set>

#include <pointer-analysis/value_set_fivr_base.h>

class value_set_fivrt : public value_set_fivr_baset<value_set_fivrt>
{
public:
  typedef std::unordered_set<irep_idt, dstring_hash> id_sett;
  typedef id_sett reference_guardt;

  static constexpr const char *class_name = "value_set_fivrt";
  static constexpr bool keeps_validity = true;
  static constexpr bool has_references = true;

  // ---- evaluation (value_set_fivr.cpp)

  // reference_guard holds the entries being followed on the current path.
  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &requested_type, const namespacet &ns,
                         reference_guardt &reference_guard) const;
  void get_reference_set_sharing_rec(const exprt &expr, object_mapt &dest,
                                     const namespacet &ns) const;
  // The reference set with reference objects as they are.
  void get_reference_set_sharing(const exprt &expr, expr_sett &dest, const namespacet &ns) const;

  // ---- assignment, statements and calls (value_set_fivr.cpp); stores go
  // to temporary_values, keep_old_values makes them weak

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool keep_old_values);
  void assign_rec(const exprt &lhs, const object_mapt &values, const std::string &suffix,
                  const namespacet &ns, reference_guardt &reference_guard, bool keep_old_values);
  void apply_code(const exprt &code, const namespacet &ns);
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);
  void do_end_function(const exprt &lhs, const namespacet &ns);

  // ---- data (value_set_fivr.cpp)

  // Whether the objects of map, following reference objects through values,
  // include the symbol `identifier`.
  bool recursive_find(const irep_idt &identifier, const object_mapt &map, id_sett &seen) const;

  // Adds to dest what e stands for at the from point, reference objects
  // resolved, valid in dest at the from point.
  void flatten(const entryt &e, object_mapt &dest) const;
  void flatten_rec(const entryt &e, object_mapt &dest, id_sett &seen, unsigned f) const;
  void flatten_rec(const entryt &e, object_mapt &dest, id_sett &seen, unsigned f,
                   value_set_flatten_patht &path) const;

  // ---- text (value_set_fivr.cpp)

  void output(const namespacet &ns, std::ostream &out) const;
};

#endif
