// The expression simplifier's entry point: rewrites an expression tree in
// place into an equivalent, simpler one (constant folding, neutral elements,
// flattened and ordered associative operators, reads of constant aggregates).
// It never changes the value of the expression, reports nothing, throws
// nothing of its own and leaves malformed nodes as they are.
// Cost: one bottom-up pass over the tree; nodes are unshared only where they
// change.
#ifndef QUORVEL_UTIL_SIMPLIFY_EXPR_H
#define QUORVEL_UTIL_SIMPLIFY_EXPR_H

class exprt;
class namespacet;

// Simplifies `expr` over `ns`; true when nothing changed anywhere in it.
bool simplify(exprt &expr, const namespacet &ns);

#endif
