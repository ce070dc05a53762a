// guardt: the condition under which a piece of code runs, a conjunction held
// as a list of Boolean conjuncts in the order they were added (the empty
// list is true). Guards of nested branches share their leading conjuncts;
// `-=` and `|=` work on that common leading part. Operations are linear in
// the number of conjuncts; conjuncts are shared trees, so copies are cheap.
#ifndef QUORVEL_UTIL_GUARD_H
#define QUORVEL_UTIL_GUARD_H

#include <iosfwd>
#include <list>

#include <util/expr.h>

class guardt : public std::list<exprt>
{
public:
  // Adds one condition: a Boolean "and" adds its operands, the constant true
  // adds nothing, anything else is appended.
  void add(const exprt &expr);

  // The conjunction of the conjuncts from `from` to the end: true when there
  // are none, the conjunct itself when there is one. Throws the C string
  // "guard is expected to be Boolean" when two or more are taken and one is
  // not Boolean.
  exprt as_expr(const_iterator from) const;
  exprt as_expr() const { return as_expr(begin()); }

  // Makes `dest` conditional on the guard: unchanged for the empty guard,
  // "not" of the guard for the constant false, guard "=>" dest otherwise.
  void guard_expr(exprt &dest) const;

  // Some conjunct is the constant false.
  bool is_false() const;

  // Removes from g1 the leading conjuncts it shares with g2.
  friend guardt &operator-=(guardt &g1, const guardt &g2);

  // g1 becomes a guard equivalent to g1 or g2, keeping the common leading
  // conjuncts as they are.
  friend guardt &operator|=(guardt &g1, const guardt &g2);
};

// One line per conjunct: "*** " and the conjunct's indented tree text.
std::ostream &operator<<(std::ostream &out, const guardt &guard);

#endif
