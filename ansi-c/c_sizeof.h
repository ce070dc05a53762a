// c_sizeoft: the size in bytes of a C type as an expression, for sizeof and
// offsetof. A known size is a constant of `uint_type()`; an array whose
// size is not constant gives the product "*"(size, element size) with both
// operands converted to `uint_type()`; a type without a size gives the nil
// tree, and so does a size that does not fit `uint_type()` (it is never a
// wrapped number). No padding or alignment is added: a structure is the
// plain sum of its members, a union its largest member; a bit-field takes
// the whole bytes its width needs. Member functions (members of type
// "code") take no room.
//
// Nothing is reported and nothing is thrown of its own; a "symbol" type
// that the namespace lacks throws the namespace's standard string. Every
// recursion goes through the virtual `sizeof_rec`, so a derived class can
// change the size of any kind of type.
//
// Cost: linear in the size of the type tree; one lookup per symbol link.
#ifndef QUORVEL_ANSI_C_C_SIZEOF_H
#define QUORVEL_ANSI_C_C_SIZEOF_H

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>

class c_sizeoft
{
public:
  explicit c_sizeoft(const namespacet &_ns) : ns(_ns) {}
  virtual ~c_sizeoft() {}

  // The size of `type`, or nil when it has none.
  virtual exprt sizeof_rec(const typet &type);

protected:
  const namespacet &ns;

  exprt sizeof_array(const typet &type);
  // The sum of the members' sizes, or with `is_union` their maximum.
  exprt sizeof_members(const typet &type, bool is_union);

  // A constant of uint_type(); nil when the value does not fit.
  static exprt size_constant(const mp_integer &value);
};

#endif
