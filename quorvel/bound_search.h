// The arithmetic of the bound search over exact rationals: moving a bound
// of the interval [l, u] after a checker verdict, and the stopping test.
//
// Guarantees: a bound only moves inwards and l <= u holds after every
// step, whatever value the checker reported (a value outside the interval,
// or on the wrong side of the candidate, is ignored); with a positive
// allowed error the stopping test is met after finitely many bisections,
// also while l = 0. Cost: a few rational operations per call.
#ifndef QUORVEL_QUORVEL_BOUND_SEARCH_H
#define QUORVEL_QUORVEL_BOUND_SEARCH_H

#include <iosfwd>

#include <util/rational.h>

// Whether the checker's value v improves on the candidate b for a verdict
// (`upper`: b is an upper bound) within [lower, upper_bound]:
// lower <= v < b for an upper bound, b < v <= upper_bound for a lower one.
bool value_is_tighter(bool upper, const rationalt &b, const rationalt &v,
                      const rationalt &lower, const rationalt &upper_bound);

// Moves u (upper) or l (lower) to b, or to v when `tighter` is set and v
// improves on b within [l, u].
void narrow_bounds(bool upper, const rationalt &b, bool tighter, const rationalt &v, rationalt &l,
                   rationalt &u);

// The stopping test for the allowed error e: u - l <= e with `absolute`;
// otherwise l = u, or (u - l)/l <= e when l != 0, or u - l <= e when l = 0.
bool error_met(const rationalt &l, const rationalt &u, const rationalt &e, bool absolute);

// The text of a rational (n, or n/d when d is not 1).
std::ostream &print_rational(std::ostream &out, const rationalt &r);

// The three summary lines: bounds, absolute error and relative error.
void write_bounds(std::ostream &out, const rationalt &lower, const rationalt &upper);

#endif
