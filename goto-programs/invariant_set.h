// Invariant sets: the abstract states of invariant propagation.
//
// An object is a scalar part of a variable (a symbol, or a chain of members
// of a symbol), a constant, or the address of a constant location. The
// object store gives every object a dense number through its identity, a
// string built from the expression's structure; one store serves all the
// sets of one propagation and only grows.
//
// An invariant set is a conjunction of facts over object numbers: classes
// of equal objects (a union-find), pairs with a <= b and pairs with a != b
// (stored for every member pair of the two classes, so queries are single
// look-ups), and integer bounds per object; or the fact that the program
// point is unreachable (is_false), which implies everything. Facts are
// learnt from conditions (strengthen), decided (implies, three-valued),
// changed by statements (assignment, apply_code, modifies) and joined
// (make_union, which keeps only what both sides agree on; no widening).
//
// Guarantees: every fact kept holds on every run that reaches the point.
// Expressions that are no objects are no failure: a fact about them is not
// learnt and a question about them is answered UNKNOWN. A malformed
// expression (a wrong operand count) throws the text of the violated
// condition as a std::string; it never stops the program.
//
// Cost: queries are look-ups; adding an equality rewrites the relation
// sets; facts about an object are found through its class, never by a walk
// over all objects. Copies of a set share its containers, and a change
// copies only the part it touches, so the sets of a whole program cost
// little more than their differences; the join skips what both sides
// share. Not thread-safe: the shared store grows while sets are queried
// (constants are numbered on first use), and sharing is counted.
#ifndef QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_H
#define QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <goto-programs/interval_template.h>
#include <goto-programs/invariant_set_shared.h>
#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/std_types.h>
#include <util/threeval.h>

// The points-to query of the program; the sets only carry it.
class value_setst;

// Fails on a malformed expression from the input with the condition's text.
inline void invariant_set_shape(bool ok, const char *condition)
{
  if(!ok)
    throw std::string(condition);
}

class inv_object_storet
{
public:
  explicit inv_object_storet(const namespacet &_ns) : ns(_ns) {}

  // The number of the expression's object; new objects are numbered now.
  // The expression must be an object (non-empty canonical string).
  unsigned add(const exprt &expr);

  // false with n set when the expression is a known object, or a constant
  // or constant address (numbered on demand); true when it is no object.
  bool get(const exprt &expr, unsigned &n);

  bool is_constant(unsigned n) const;
  bool is_constant(const exprt &expr) const;

  static bool is_constant_address(const exprt &expr);

  // Whether the constant objects a and b certainly have different values.
  bool distinct_values(unsigned a, unsigned b) const;

  const exprt &get_expr(unsigned n) const;

  // The text of object n for messages; the identifier is not used.
  std::string to_string(unsigned n, const irep_idt &identifier) const;

  // The identity of the expression's object, "" when it is no object. It is
  // built from the expression's structure (identifiers, component names,
  // values), never from comments, locations or the printer: two
  // expressions share it exactly when they denote one object.
  std::string build_string(const exprt &expr) const;

  // The expression without the casts that keep every value.
  static const exprt &strip_value_casts(const exprt &expr);

  // "STORE n: string" per object.
  void output(std::ostream &out) const;

  struct entryt
  {
    bool is_constant;
    exprt expr;       // the first expression numbered under the identity
    std::string text; // expr as messages show it
  };

protected:
  const namespacet &ns;
  // by identity; kept here rather than in the program-wide string table,
  // which would keep every identity for the rest of the run
  std::unordered_map<std::string, unsigned> map;
  std::vector<entryt> entries;

  static bool is_constant_address_rec(const exprt &expr);

  // add with the identity already built
  unsigned add(const std::string &identity, const exprt &expr);

  // The readable text of an object: identifiers, members joined by ".",
  // values in decimal, constant addresses as printed.
  std::string build_text(const exprt &expr) const;
};

class invariant_sett
{
public:
  typedef std::pair<unsigned, unsigned> ineqt;
  typedef shared_pair_sett ineq_sett;
  typedef interval<mp_integer> boundst;
  typedef shared_bounds_mapt bounds_mapt;

  // Copies share their containers until one of them changes a part.
  equality_classest eq_set;
  ineq_sett le_set; // (a, b): a <= b
  ineq_sett ne_set; // (a, b): a != b, not stored symmetrically
  bounds_mapt bounds_map;
  bool threaded;
  bool is_false;
  value_setst *value_sets;
  inv_object_storet *object_store;
  const namespacet *ns;

  // The true state of an unconfigured set.
  invariant_sett()
    : threaded(false), is_false(false), value_sets(nullptr), object_store(nullptr), ns(nullptr)
  {
  }

  // No equalities or relations (bounds stay).
  void make_true();
  // Unreachable (bounds stay).
  void make_false();
  // After a thread start: no facts at all, and joins into it change
  // nothing.
  void make_threaded();
  // A write that may reach any object: every fact goes, bounds included;
  // the state is reachable.
  void forget_all();

  void add_eq(const ineqt &eq);
  void add(const ineqt &p, ineq_sett &dest);
  // true when a pair was added
  bool add_eq(ineq_sett &dest, const ineqt &eq, const ineqt &rel);

  tvt is_eq(ineqt p) const;
  tvt is_le(ineqt p) const;

  // true when the expression is no object.
  bool get_object(const exprt &expr, unsigned &n) const;

  void get_bounds(unsigned a, boundst &bounds) const;
  // Intersects a's bounds with the interval.
  void add_bounds(unsigned a, const boundst &bound);
  // Bounds of expr from a value of type `type` that it equals.
  void add_type_bounds(const exprt &expr, const typet &type);

  // The constant that the facts give expr, nil when none.
  exprt get_constant(const exprt &expr) const;
  // Replaces symbols and members by their known constants.
  void simplify(exprt &expr) const;

  // Forgets everything about object a.
  void modifies(unsigned a);

  // Join; true when this changed.
  bool make_union(const invariant_sett &other);
  bool make_union_bounds_map(const bounds_mapt &other);

  void output(const irep_idt &identifier, std::ostream &out) const;
  std::string to_string(unsigned n, const irep_idt &identifier) const;

  // Negation normal form over "<=", "<", "=" and "notequal".
  static void nnf(exprt &expr, bool negate);

  // Learns the facts of a condition.
  void strengthen(const exprt &expr);
  void strengthen_rec(const exprt &expr);

  // Whether every state with these facts satisfies the condition.
  tvt implies(const exprt &expr) const;
  tvt implies_rec(const exprt &expr) const;

  // The effect of lhs := rhs.
  void assignment(const exprt &lhs, const exprt &rhs);
  // The effect of a statement.
  void apply_code(const codet &code);
  // Forgets what a write to lhs may change.
  void modifies(const exprt &lhs);

protected:
  // Whether the value of a "bitand" is known to be at most each operand.
  bool bitand_below_operands(const exprt &bit_and) const;

  // The cases of strengthen_rec, by relation. A relation whose right side
  // is a "bitand" below its operands holds against each operand.
  void strengthen_below_bitand(const exprt &expr, const irep_idt &relation);
  void strengthen_inequality(const exprt &expr);
  void strengthen_equality(const exprt &expr);
  void strengthen_struct_equality(const exprt &expr, const struct_typet &type);
  void strengthen_notequal(const exprt &expr);

  // Member-wise modifies of an aggregate that is no object itself.
  void modifies_components(const exprt &lhs);
};

#endif
