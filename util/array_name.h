// The text that names an array in messages and claim comments: "array `a'"
// for a symbol a, the name of the array operand followed by "[]" for an
// element, "string" for a string constant and "array" for anything else.
// Cost: one symbol look-up.
#ifndef QUORVEL_UTIL_ARRAY_NAME_H
#define QUORVEL_UTIL_ARRAY_NAME_H

#include <string>

#include <util/namespace.h>

// Throws the C string "index takes two operands" for an "index" without
// exactly two operands, and the standard string "identifier X not found"
// for a symbol that `ns` does not have.
std::string array_name(const namespacet &ns, const exprt &expr);

#endif
