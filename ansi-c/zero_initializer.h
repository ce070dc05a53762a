// The zero value of a C type, as a static object without an initializer
// holds it: false, the constant 0 of a number, enumeration or pointer type,
// an "array_of" the element's zero (for a sized or an unbounded array), a
// "struct" of its members' zeros, a "union" whose first member is zero.
// "symbol" types are followed through the namespace. A function type has no
// value and leaves `value` as it was.
//
// False on success; true when the type has no zero value (an empty union,
// an array whose size is not a non-negative constant, a type that is no C
// object type), and `value` is then unspecified.
//
// Cost: linear in the size of the type tree (an array's zero is one
// element, not one per index); one lookup per symbol link.
#ifndef QUORVEL_ANSI_C_ZERO_INITIALIZER_H
#define QUORVEL_ANSI_C_ZERO_INITIALIZER_H

#include <util/expr.h>
#include <util/namespace.h>

bool zero_initializer(exprt &value, const typet &type, const namespacet &ns);

#endif
