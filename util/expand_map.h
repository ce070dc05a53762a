// A small functional vocabulary of trees: lambda expressions over mapping
// types, their application ("map"), tuples and their components.
// expand_map applies a lambda to its argument by substitution (beta
// reduction); tuple_component selects one component of a tuple-valued
// expression; mapping_to_lambda builds the lambda skeleton of a mapping
// type. Malformed input throws a C string and leaves the target as it was
// (tuple_component empties it). Costs are linear in the trees involved.
#ifndef QUORVEL_UTIL_EXPAND_MAP_H
#define QUORVEL_UTIL_EXPAND_MAP_H

#include <util/expr.h>

// Component i of `expr`: operand i of a "tuple" (throws "tuple has not
// enough components" when there is none), otherwise a "member" selection
// with "component" i and no type.
void tuple_component(const exprt &expr, unsigned i, exprt &dest);

// Replaces a "map" of a lambda and an argument by the lambda's body with
// the bound variables replaced by the argument (or by its components, for a
// tuple of bound variables).
void expand_map(exprt &expr);

// `dest` becomes a "lambda" of the mapping type: a bound variable of the
// domain type ("quant_symbol", or a "tuple" of them for a tuple domain)
// and a body with an empty id of the range type.
void mapping_to_lambda(const typet &type, exprt &dest);

#endif
