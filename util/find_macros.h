// The macro symbols an expression depends on, directly or through the
// definitions of other macros. The walk uses an explicit stack of pointers
// into the expression and the macros' values (never copied); a macro already
// in the result is not followed again, which also ends the walk for macros
// defined in terms of each other. Cost: linear in the expression plus the
// definitions of the macros newly found.
#ifndef QUORVEL_UTIL_FIND_MACROS_H
#define QUORVEL_UTIL_FIND_MACROS_H

#include <util/find_symbols.h>
#include <util/namespace.h>

// Inserts the identifiers of the macros that `src` uses into `dest`.
// Throws "identifier X not found" for the first symbol that `ns` does not
// have; what was inserted before stays.
void find_macros(const exprt &src, const namespacet &ns, find_symbols_sett &dest);

#endif
