// Bringing a Boolean expression closer to a conjunction of clauses, in
// place: negations are pushed down to the atoms (implications, "nor" and
// "nand" are removed on the way), then nested associative connectives are
// flattened into one n-ary node. "or" is not distributed over "and", so the
// result is a negation normal form with flat connectives; each pass is
// linear in the size of the tree.
#ifndef QUORVEL_UTIL_CNF_SIMPLIFY_H
#define QUORVEL_UTIL_CNF_SIMPLIFY_H

#include <vector>

#include <util/expr.h>

// cnf_propagate_not, then cnf_join_binary.
void cnf_simplify(exprt &expr);

// Removes "not" above connectives, "nor", "nand" and "=>" throughout the tree.
void cnf_propagate_not(exprt &expr);

// Replaces `expr` by its negation, moving the negation inwards.
void propagate_not(exprt &expr);

// Flattens nested "and", "or", "xor", "bitand", "bitor" and "bitxor".
void cnf_join_binary(exprt &expr);

// Moves the operands of `expr` to `dest`, collecting in place of each
// operand with the same id and type its own operands, recursively.
void cnf_join_binary_collect(exprt &expr, std::vector<exprt> &dest);

#endif
