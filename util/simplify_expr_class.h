// The simplifier object: one bottom-up walk (`simplify_rec`), a dispatcher
// that sends each node to the one rule for its operator (`simplify_node`),
// the flattening and ordering of associative operators (`sort_and_join`) and
// the rules themselves, grouped by family in simplify_expr_*.cpp.
//
// Guarantees: every operation returns true exactly when it left the
// expression unchanged; results combine with AND. A rule rewrites a node only
// into an expression of the same value; a node whose shape, types or
// constants a rule cannot handle is left as it is, never stopping the
// program, also for malformed trees read from a file (widths, shift
// distances and formats above sane caps leave the node alone).
// Cost: the walk visits each node once; rules work on one node and its
// operands, except where a rule re-simplifies the parts it builds.
#ifndef QUORVEL_UTIL_SIMPLIFY_EXPR_CLASS_H
#define QUORVEL_UTIL_SIMPLIFY_EXPR_CLASS_H

#include <set>
#include <vector>

#include <bigint/bigint.h>
#include <util/expr.h>
#include <util/std_expr.h>
#include <util/threeval.h>

class namespacet;

class simplify_exprt
{
public:
  explicit simplify_exprt(const namespacet &_ns) : rewrite_boolean_ifs(true), ns(_ns) {}
  virtual ~simplify_exprt() {}

  bool rewrite_boolean_ifs;
  const namespacet &ns;

  typedef enum
  {
    MODE_NORMAL = 0,
    MODE_ADDRESS_OF = 1
  } modet;

  virtual bool simplify_node(exprt &expr, modet mode);
  virtual bool simplify_rec(exprt &expr, modet mode);
  virtual bool simplify(exprt &expr);

  bool sort_and_join(exprt &expr);
  // Flattens a left-nested chain of one joined operator, or of subtractions
  // over types whose sums are joined, into one node before its operands are
  // walked, so that a chain of depth n costs n log n, not n^2.
  bool flatten_chain(exprt &expr);

  // Nodes without a rule.
  bool simplify_lambda(exprt &) { return true; }
  bool simplify_switch(exprt &) { return true; }

  // Type conversions.
  bool simplify_typecast(exprt &expr, modet mode);

  // Arithmetic.
  bool simplify_addition(exprt &expr, modet mode);
  bool simplify_subtraction(exprt &expr, modet mode);
  bool simplify_multiplication(exprt &expr);
  bool simplify_division(exprt &expr);
  bool simplify_modulo(exprt &expr);
  bool simplify_unary_minus(exprt &expr);

  // Bit level.
  bool simplify_bitnot(exprt &expr);
  bool simplify_bitwise(exprt &expr);
  bool simplify_shifts(exprt &expr);
  bool simplify_extractbit(exprt &expr);
  bool simplify_extractbits(exprt &expr);
  bool simplify_concatenation(exprt &expr);

  // Boolean connectives and conditionals.
  bool simplify_boolean(exprt &expr, modet mode);
  bool simplify_not(exprt &expr, modet mode);
  bool simplify_if(exprt &expr);
  bool simplify_if_implies(exprt &expr, const exprt &cond, bool truth, bool &value);
  bool simplify_if_recursive(exprt &expr, const exprt &cond, bool truth);
  bool simplify_if_conj(exprt &expr, const exprt &cond);
  bool simplify_if_disj(exprt &expr, const exprt &cond);
  bool simplify_if_branch(exprt &trueexpr, exprt &falseexpr, const exprt &cond, modet mode);
  bool simplify_if_cond(exprt &expr, modet mode);

  // Relations.
  bool simplify_relation(exprt &expr, modet mode);
  bool simplify_inequality(exprt &expr, modet mode);
  bool simplify_inequality_constant(exprt &expr, modet mode);
  bool simplify_inequality_not_constant(exprt &expr, modet mode);
  bool eliminate_common_addends(exprt &op0, exprt &op1);
  bool get_values(const exprt &expr, std::set<BigInt> &values);
  bool simplify_ieee_float_relation(exprt &expr);

  // Pointers and objects.
  bool simplify_address_of(exprt &expr);
  bool simplify_dereference(exprt &expr);
  exprt pointer_offset(const exprt &expr, const typet &type);
  bool simplify_pointer_offset(exprt &expr);
  bool simplify_object(exprt &expr);
  tvt objects_equal(const exprt &a, const exprt &b);
  tvt objects_equal_address_of(const exprt &a, const exprt &b);
  bool simplify_same_object(exprt &expr);

  // Arrays, updates and members.
  bool simplify_index(index_exprt &expr, modet mode);
  bool simplify_with(exprt &expr);
  bool simplify_member(member_exprt &expr);

  // Limits that keep malformed input from exhausting time or memory: a
  // bit-vector type wider than `max_width` bits, a floating-point format
  // with more than `max_float_exponent_bits` exponent bits, or a shift of an
  // unbounded integer by more than `max_width` places is not folded.
  static constexpr unsigned max_width = 1u << 16;
  static constexpr unsigned max_float_exponent_bits = 16;

  // Whether constants of this type can be read and built safely: bit-vector
  // kinds need a width in 1..max_width, fixed-point and floating-point types
  // a valid format. Types of other kinds always pass.
  static bool is_sane_type(const typet &type);

protected:
  // A constant that the number readers can take: its type passes
  // `is_sane_type`.
  static bool is_sane_constant(const exprt &expr);
  // `is_zero` and `is_one` that answer false for constants of a malformed
  // fixed-point or floating-point type instead of stopping.
  static bool safe_is_zero(const exprt &expr);
  static bool safe_is_one(const exprt &expr);
  // A floating-point constant of a sane type whose value is zero with the
  // sign bit set.
  static bool is_negative_float_zero(const exprt &expr);
  // Follows symbol types through the namespace without throwing or
  // stopping: nullptr when a name is missing, is not a type symbol, or the
  // chain loops.
  const typet *follow_type(const typet &type) const;
  // Whether `pointer_offset_size` and `member_offset` can run on the type:
  // every symbol type reachable through arrays and components resolves, and
  // no structure contains itself.
  bool sizes_computable(const typet &type) const;
  bool sizes_computable_rec(const typet &type, std::vector<dstring> &path,
                            std::set<dstring> &done) const;
  // `to_integer` that refuses value texts longer than any sane constant.
  static bool read_integer(const exprt &expr, BigInt &value);
  // Replaces `expr` by a (shared) copy of `what`, which may lie inside it.
  static void replace_by(exprt &expr, const exprt &what);
  // 2^k, computed by squaring.
  static BigInt power_of_two(unsigned k);
};

// True when (operator id, type id) is a pair of the join table of
// associative operators whose operands are flattened and sorted.
bool sort_and_join(const dstring &id, const dstring &type);

// Sorts operands into ascending tree order (stable, so the result is
// deterministic); true when the list was already in order.
bool sort_operands(std::vector<exprt> &operands);

#endif
