// value_set_fit: the program-wide value set whose entries may share other
// entries' objects through reference objects, for the flow-insensitive
// analysis. One such set holds, for every tracked pointer part of the whole
// program, the objects it may point to, each with a known or unknown offset.
//
// Insertion merges offsets (equal known offsets stay, anything else becomes
// unknown), so the result of a sequence of insertions does not depend on
// their order. Reference objects are resolved by flatten, which follows
// chains to their end, adds offsets along the way and cuts cycles where
// they close (the objects reached then lose their offsets).
//
// Cost: an insertion takes write access to its map, so a map shared with
// another holder is copied on the first insertion; flattening visits every
// entry reachable through references once per path.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_FI_H

#include <iosfwd>
#include <set>
#include <string>
#include <unordered_set>

#include <pointer-analysis/value_set_fi_base.h>
#include <util/namespace.h>

class value_set_fit
  : public value_set_fi_baset<value_set_fit, value_set_fi_object_map_dt<value_set_fit>>
{
public:
  value_set_fit() : changed(false) {}

  static constexpr const char *class_name = "value_set_fit";
  static constexpr bool keeps_validity = false;
  static constexpr bool has_references = true;
  typedef std::unordered_set<irep_idt, dstring_hash> reference_guardt;

  // Set when a step changed the set; cleared by the domain before a step.
  bool changed;

  // ---- data (value_set_fi.cpp)

  // Merges one object into the map; true when the map changed.
  bool insert(object_mapt &dest, unsigned n, const objectt &object) const;
  // The expression, numbered, with an unknown offset.
  bool insert(object_mapt &dest, const exprt &expr) const;

  // Every object of src into dest; true when dest changed.
  bool make_union(object_mapt &dest, const object_mapt &src) const;

  // Adds to dest what e stands for, every reference object resolved.
  void flatten(const entryt &e, object_mapt &dest) const;
  void flatten_rec(const entryt &e, object_mapt &dest, std::set<irep_idt> &seen) const;
  void flatten_rec(const entryt &e, object_mapt &dest, std::set<irep_idt> &seen,
                   value_set_flatten_patht &path) const;

  // ---- evaluation (value_set_fi.cpp)

  // reference_guard holds the entries being followed on the current path.
  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &requested_type, const namespacet &ns,
                         reference_guardt &reference_guard) const;
  void get_reference_set_sharing_rec(const exprt &expr, object_mapt &dest,
                                     const namespacet &ns) const;
  // The reference set with reference objects as they are.
  void get_reference_set_sharing(const exprt &expr, expr_sett &dest, const namespacet &ns) const;

  // ---- assignment, statements and calls (value_set_fi.cpp); stores only
  // add objects and set `changed`

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns);
  void assign_rec(const exprt &lhs, const object_mapt &values, const std::string &suffix,
                  const namespacet &ns, reference_guardt &reference_guard);
  void apply_code(const exprt &code, const namespacet &ns);
  // The arguments of a call of `function` bound to its parameters.
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);
  // The returning function's value stored in lhs (nil: nothing).
  void do_end_function(const exprt &lhs, const namespacet &ns);

  // ---- text (value_set_fi.cpp)

  void output(const namespacet &ns, std::ostream &out) const;
};

#endif
