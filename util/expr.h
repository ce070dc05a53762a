// exprt: an expression, a view of irept that adds no data. The id is the
// operator, the named child "type" its type, the unnamed children of the
// named child "operands" its operands, and the comment "#location" its
// source location (so locations never affect ==, compare or hash).
// Moves exchange node pointers; copies share nodes.
#ifndef QUORVEL_UTIL_EXPR_H
#define QUORVEL_UTIL_EXPR_H

#include <vector>

#include <util/location.h>
#include <util/type.h>

class expr_visitort;
class const_expr_visitort;

class exprt : public irept
{
public:
  typedef std::vector<exprt> operandst;

  exprt() {}
  explicit exprt(const irep_idt &_id) : irept(_id) {}
  exprt(const irep_idt &_id, const typet &_type) : irept(_id) { add(QUORVEL_ID("type")) = _type; }

  const typet &type() const { return static_cast<const typet &>(find(QUORVEL_ID("type"))); }
  typet &type() { return static_cast<typet &>(add(QUORVEL_ID("type"))); }

  // exprt adds no data, so a vector of irept is a vector of exprt.
  const operandst &operands() const
  {
    return reinterpret_cast<const operandst &>(find(QUORVEL_ID("operands")).get_sub());
  }
  operandst &operands()
  {
    return reinterpret_cast<operandst &>(add(QUORVEL_ID("operands")).get_sub());
  }

  // The "operands" child exists (possibly holding no operand).
  bool has_operands() const { return find(QUORVEL_ID("operands")).is_not_nil(); }

  // The caller guarantees that the operand exists.
  exprt &op0() { return operands()[0]; }
  exprt &op1() { return operands()[1]; }
  exprt &op2() { return operands()[2]; }
  exprt &op3() { return operands()[3]; }
  const exprt &op0() const { return operands()[0]; }
  const exprt &op1() const { return operands()[1]; }
  const exprt &op2() const { return operands()[2]; }
  const exprt &op3() const { return operands()[3]; }

  const locationt &location() const
  {
    return static_cast<const locationt &>(find(QUORVEL_ID("#location")));
  }
  locationt &location() { return static_cast<locationt &>(add(QUORVEL_ID("#location"))); }

  // The own location, else the first one found depth first, left to right
  // in the operands; nil when there is none.
  const locationt &find_location() const;

  void copy_to_operands(const exprt &expr);
  void copy_to_operands(const exprt &e1, const exprt &e2);
  void copy_to_operands(const exprt &e1, const exprt &e2, const exprt &e3);

  // The arguments' trees move without a copy; each argument is left nil.
  void move_to_operands(exprt &expr);
  void move_to_operands(exprt &e1, exprt &e2);
  void move_to_operands(exprt &e1, exprt &e2, exprt &e3);

  // This expression becomes a "typecast" to the type whose operand is the
  // previous expression.
  void make_typecast(const typet &_type);

  // The expression becomes the Boolean constant, one tree shared by all
  // (whatever it held before is released).
  void make_true();
  void make_false();
  void make_bool(bool value);

  // Negation in place: true and false swap, a double negation is dropped,
  // anything else is wrapped in "not".
  void make_not();

  bool is_constant() const { return id() == "constant"; }
  bool is_boolean() const { return type().id() == "bool"; }
  bool is_true() const;
  bool is_false() const;

  // Arithmetic on constants; the folds return true on failure (defined with
  // the constant arithmetic).
  void negate();
  bool sum(const exprt &expr);
  bool subtract(const exprt &expr);
  bool mul(const exprt &expr);
  bool is_zero() const;
  bool is_one() const;

  // Calls the visitor with every subexpression: a node before its operands,
  // the operands last to first. The writable form may change the nodes.
  void visit(expr_visitort &visitor);
  void visit(const_expr_visitort &visitor) const;
};

class expr_visitort
{
public:
  virtual ~expr_visitort() {}
  virtual void operator()(exprt &expr) = 0;
};

class const_expr_visitort
{
public:
  virtual ~const_expr_visitort() {}
  virtual void operator()(const exprt &expr) = 0;
};

inline bool operator<(const exprt &e1, const exprt &e2)
{
  return static_cast<const irept &>(e1) < static_cast<const irept &>(e2);
}

// Loops over the operands. The writable form makes the nodes private only
// when there are operands, so it never adds an "operands" child.
#define forall_operands(it, expr)                                                                  \
  for(exprt::operandst::const_iterator it = static_cast<const exprt &>(expr).operands().begin(),  \
                                       it##_end = static_cast<const exprt &>(expr).operands().end(); \
      it != it##_end;                                                                              \
      ++it)

#define Forall_operands(it, expr)                                                                  \
  for(exprt::operandst *it##_ops = (expr).has_operands() ? &(expr).operands() : nullptr;          \
      it##_ops != nullptr;                                                                         \
      it##_ops = nullptr)                                                                          \
    for(exprt::operandst::iterator it = it##_ops->begin(); it != it##_ops->end(); ++it)

#endif
