// c_typecastt: C's implicit conversions on expression trees. It converts an
// expression to a given type as an assignment would (pointer rules, null
// pointer constants, lost qualifiers), and brings one or two arithmetic
// operands to a common type by the rank of the C arithmetic types (integer
// promotion and the usual arithmetic conversions), decaying arrays to a
// pointer to their first element.
//
// It prints nothing and throws nothing of its own: refusals go into
// `errors` and doubtful conversions into `warnings`, which only grow, so a
// user that wants the texts of one conversion builds a fresh object. A
// refused conversion leaves the expression unchanged. "symbol" types are
// followed through the namespace; a missing one throws the namespace's
// standard string, which passes through.
//
// A conversion that casts a constant folds the cast at once through the
// simplifier and keeps the constant's "#c_sizeof_type" (the type a sizeof
// measured) on the folded result.
//
// Cost: one conversion touches the expression's top node and its type;
// following symbols costs one lookup per link.
#ifndef QUORVEL_ANSI_C_C_TYPECAST_H
#define QUORVEL_ANSI_C_C_TYPECAST_H

#include <list>
#include <string>

#include <util/expr.h>
#include <util/namespace.h>

class c_typecastt
{
public:
  explicit c_typecastt(const namespacet &_ns) : ns(_ns) {}
  virtual ~c_typecastt() {}

  std::list<std::string> errors;
  std::list<std::string> warnings;

  // Converts `expr` to `type` as an assignment would.
  virtual void implicit_typecast(exprt &expr, const typet &type);
  // Integer promotion of one operand, and the decay of an array operand.
  virtual void implicit_typecast_arithmetic(exprt &expr);
  // The usual arithmetic conversions of two operands.
  virtual void implicit_typecast_arithmetic(exprt &expr1, exprt &expr2);
  // The work of implicit_typecast on types that are already followed.
  virtual void implicit_typecast_followed(exprt &expr, const typet &src_type,
                                          const typet &dest_type);

  // The ranks of the usual arithmetic conversions: a greater value wins.
  enum c_typet
  {
    RANK_BOOL,
    RANK_CHAR,
    RANK_UNSIGNED_CHAR,
    RANK_INT,
    RANK_UNSIGNED_INT,
    RANK_LONG,
    RANK_UNSIGNED_LONG,
    RANK_LONG_LONG,
    RANK_UNSIGNED_LONG_LONG,
    RANK_INTEGER,
    RANK_FLOAT,
    RANK_DOUBLE,
    RANK_LONG_DOUBLE,
    RANK_RATIONAL,
    RANK_REAL,
    RANK_VOID_POINTER,
    RANK_POINTER,
    RANK_OTHER
  };

  c_typet get_c_type(const typet &type);

  // Converts `expr` to the type of a rank (at least RANK_INT).
  void implicit_typecast_arithmetic(exprt &expr, c_typet rank);

  // Decays an array, else casts `expr` to `type` unless it has that type.
  void do_typecast(exprt &expr, const typet &type);

  // A "symbol" type followed, carrying exactly the symbol node's own
  // qualifiers; any other type unchanged.
  typet follow_with_qualifiers(const typet &type);

protected:
  const namespacet &ns;

  // `expr`, an array, becomes the address of its element 0.
  static void decay_array(exprt &expr, const typet &array_type);
};

// true (refused, `expr` unchanged) when the conversion is not permitted.
bool c_implicit_typecast(exprt &expr, const typet &type, const namespacet &ns);

// The usual arithmetic conversions; true when an error was collected,
// which these conversions never do.
bool c_implicit_typecast_arithmetic(exprt &expr1, exprt &expr2, const namespacet &ns);

// The table of permitted conversions between followed types; true when
// refused.
bool check_c_implicit_typecast(const typet &src_type, const typet &dest_type);

// Whether an expression of `src_type` converts to `dest_type`, with the
// pointer rules; true when refused.
bool check_c_implicit_typecast(const typet &src_type, const typet &dest_type,
                               const namespacet &ns);

#endif
