// value_sett: the abstract state of the flow-sensitive pointer analysis at
// one instruction. For every tracked variable part (an identifier plus a
// suffix such as ".next" or "[]") it holds the set of objects the part may
// point to, each with a byte offset that is known or unknown.
//
// Objects are numbered once, process-wide, in object_numbering (expressions
// equal as trees, comments ignored, share a number; numbers are never
// reused), so object maps are small ordered maps of integers and joins never
// compare expressions. Object maps are shared copy-on-write between entries,
// states and copies; a map that was never written reads as the shared
// static empty map. An offset only ever goes from known to unknown, so the
// result of a sequence of inserts does not depend on their order.
//
// The operations are split by concern: the data, the join and the text form
// (value_set.cpp); evaluation of expressions to value and reference sets
// (value_set_evaluation.cpp); assignments, calls, returns and free
// (value_set_assign.cpp).
//
// Cost: copying a state copies its entry map only; a join costs one insert
// per object of the other state whose map is not shared with this one.
// Single-threaded: the numbering and the empty map are unsynchronised
// process-wide state.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_H

#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <pointer-analysis/value_set_entry.h>
#include <util/expr.h>
#include <util/irep.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/numbering.h>
#include <util/reference_counting.h>
#include <util/std_code.h>

class value_sett
{
public:
  value_sett() : location_number(0) {}

  typedef hash_numbering<exprt, irep_hash> object_numberingt;
  static object_numberingt object_numbering;

  // A default object has an unknown offset.
  typedef value_set_objectt objectt;

  // Object number -> offset information.
  class object_map_dt : public std::map<unsigned, objectt>
  {
  public:
    static const object_map_dt empty;
  };

  typedef reference_counting<object_map_dt> object_mapt;

  typedef value_set_entryt<object_mapt> entryt;

  // Keyed by the interned identifier followed by the suffix.
  typedef std::map<irep_idt, entryt> entry_mapt;

  // The instruction whose state this is; instance number of what an
  // allocation here creates.
  unsigned location_number;
  entry_mapt entry_map;

  // ---- data model and join (value_set.cpp)

  // Merges one object into the map; true when the map changed.
  bool insert(object_mapt &dest, unsigned n, const objectt &object) const;
  // The expression with an unknown offset, or with a known one.
  bool insert(object_mapt &dest, const exprt &src) const;
  bool insert(object_mapt &dest, const exprt &src, const mp_integer &offset) const;

  // Every object of src into dest; true when dest changed.
  bool make_union(object_mapt &dest, const object_mapt &src) const;
  // The join with another state's entries; true when this state changed.
  bool make_union(const entry_mapt &new_entries);

  // The entry of the part; created empty when absent.
  entryt &get_entry(const irep_idt &identifier, const std::string &suffix);

  // Creates the listed entries that are missing; existing ones keep their
  // objects.
  void add_vars(const std::list<entryt> &vars);

  // The object as a query answer: "unknown" and "invalid" as they are,
  // anything else as an "object_descriptor" of object and offset.
  exprt to_expr(object_map_dt::const_iterator it) const;

  void output(const namespacet &ns, std::ostream &out) const;

  void clear() { entry_map.clear(); }

  // ---- evaluation (value_set_evaluation.cpp)

  // The objects that expr may point to; expr is simplified first.
  void get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const;
  // The same, appended to dest as expressions in object-number order.
  void get_value_set(const exprt &expr, std::list<exprt> &dest, const namespacet &ns) const;

  // The objects that the lvalue expr may denote, appended to dest.
  void get_reference_set(const exprt &expr, std::list<exprt> &dest, const namespacet &ns) const;

  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &fallback_type, const namespacet &ns) const;
  // The cases of get_value_set_rec that take more than a line: the objects
  // of an entry (a variable, a dynamic object) by its key, of a value read
  // through a pointer, of pointer arithmetic, of an allocation and of an
  // update.
  void entry_value_set(const irep_idt &key, object_mapt &dest, const typet &fallback_type) const;
  void dereferenced_value_set(const exprt &expr, object_mapt &dest, const std::string &suffix,
                              const typet &fallback_type, const namespacet &ns) const;
  void pointer_arithmetic_value_set(const exprt &expr, object_mapt &dest,
                                    const typet &fallback_type, const namespacet &ns) const;
  void sideeffect_value_set(const exprt &expr, object_mapt &dest, const std::string &suffix,
                            const typet &fallback_type) const;
  void with_value_set(const exprt &expr, object_mapt &dest, const std::string &suffix,
                      const typet &fallback_type, const namespacet &ns) const;

  void get_reference_set_rec(const exprt &expr, object_mapt &dest, const namespacet &ns) const;

  // The array an "index" reads from and the struct or union a "member"
  // reads from. A goto binary can hold any tree: a wrong operand count, or
  // an operand that is no array (no struct or union), throws a text naming
  // it instead of being trusted.
  static const exprt &indexed_array(const exprt &index, const namespacet &ns);
  static const exprt &selected_compound(const exprt &member, const namespacet &ns);

  // The value of one component of a struct or union value.
  exprt make_member(const exprt &src, const irep_idt &component_name, const namespacet &ns);

  // Strips pointer typecasts.
  void dereference_rec(const exprt &src, exprt &dest) const;

  // ---- assignment and calls (value_set_assign.cpp)

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool accumulate);

  void assign_rec(const exprt &lhs, const object_mapt &values, const std::string &suffix,
                  const namespacet &ns, bool accumulate);

  void do_free(const exprt &op, const namespacet &ns);

  // Passes the actual arguments to the parameters of the function.
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);

  // Copies the return value to the caller's lhs (nothing when it is nil).
  void do_end_function(const exprt &lhs, const namespacet &ns);

  void apply_code(const codet &code, const namespacet &ns);
};

#endif
