// Turning a list of actual parameters into the substitution tables of a
// replace_symbolt: each "actual" operand names a formal parameter in its
// "identifier" and holds the value (an expression, or a tree with id "type"
// whose "type" child is a type). Linear in the number of parameters.
#ifndef QUORVEL_UTIL_GET_ACTUAL_MAP_H
#define QUORVEL_UTIL_GET_ACTUAL_MAP_H

#include <util/replace_symbol.h>

// Adds an entry for every operand of `expr` to map.type_map (types) or
// map.expr_map (expressions); a parameter already in a table keeps its
// first entry. Throws the C string "expected actual" at an operand that is
// not an "actual" with exactly one operand; earlier entries stay.
void get_actual_map(const exprt &expr, replace_symbolt &map);

#endif
