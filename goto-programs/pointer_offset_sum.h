// The sum of two pointer offsets, where "unknown" absorbs everything and a
// constant zero adds nothing. Pure; the result shares its operands' trees.
#ifndef QUORVEL_GOTO_PROGRAMS_POINTER_OFFSET_SUM_H
#define QUORVEL_GOTO_PROGRAMS_POINTER_OFFSET_SUM_H

#include <util/expr.h>

// a when a is "unknown"; b when b is "unknown" or a is zero; a when b is
// zero; otherwise a "+" of a's type, b cast to it when its type differs.
exprt pointer_offset_sum(const exprt &a, const exprt &b);

#endif
