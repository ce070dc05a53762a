// Substitution of whole subexpressions, in place: every subexpression equal
// to a key (tree equality, comments ignored) becomes a copy of its
// replacement, searched top first; replacements are not searched again and
// types are not searched. Result: false when something was replaced.
#ifndef QUORVEL_UTIL_REPLACE_EXPR_H
#define QUORVEL_UTIL_REPLACE_EXPR_H

#include <unordered_map>

#include <util/expr.h>

typedef std::unordered_map<exprt, exprt, irep_hash> replace_mapt;

bool replace_expr(const exprt &what, const exprt &by, exprt &dest);
bool replace_expr(const replace_mapt &what, exprt &dest);

#endif
