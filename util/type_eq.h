// Shallow type equality: two types are equal when they are equal trees
// (comments ignored) after following symbol types at the top only; nothing
// below the top level is followed. Throws the standard strings
// "identifier X not found" and "symbol X is not a type" for a symbol type
// that cannot be followed. Cost: one tree comparison per symbol followed.
#ifndef QUORVEL_UTIL_TYPE_EQ_H
#define QUORVEL_UTIL_TYPE_EQ_H

#include <util/namespace.h>

bool type_eq(const typet &type1, const typet &type2, const namespacet &ns);

#endif
