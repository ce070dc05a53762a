// Reading and writing the values of constant expressions as mp_integer.
//
// A "constant" keeps its value as text in "value", in a form fixed by its
// type: decimal for "integer", "natural" and "c_enum"; exactly "width"
// binary digits, most significant first, for "unsignedbv" and "signedbv"
// (two's complement); "NULL" for the null pointer.
//
// Guarantees: to_integer returns true on failure and then leaves its target
// unchanged; a value text that is not well formed for its type is a
// failure. from_integer returns the nil expression for a value or type it
// cannot represent; bit vectors wrap silently to their width.
//
// Cost: linear in the length of the value text.
#ifndef QUORVEL_UTIL_ARITH_TOOLS_H
#define QUORVEL_UTIL_ARITH_TOOLS_H

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/type.h>

// The value of a constant expression; true on failure.
bool to_integer(const exprt &expr, mp_integer &int_value);

// A constant of the given type with the value; nil when not representable.
exprt from_integer(const mp_integer &int_value, const typet &type);

#endif
