// Expressions and types as C text: the system's one textual form of them,
// shown in messages, stored in the comments of written goto binaries and
// used as object identity by the invariant sets, so every character counts.
//
// Guarantees: any tree, however malformed, prints; what has no C form prints
// as irep("...") around the escaped s-expression of the whole node. The
// only exception that leaves is the namespace's, when a type symbol that
// must be followed is missing. Nothing carries over between calls.
// Cost: linear in the size of the tree plus one symbol lookup per symbol;
// recursion one level per level of the tree.
#ifndef QUORVEL_ANSI_C_EXPR2C_H
#define QUORVEL_ANSI_C_EXPR2C_H

#include <string>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/type.h>

// The expression as C; symbols print by their base names unless two
// different symbols of the expression share one.
std::string expr2c(const exprt &expr, const namespacet &ns);

// The type as C; every symbol inside prints by its base name.
std::string type2c(const typet &type, const namespacet &ns);

#endif
