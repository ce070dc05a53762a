// The arithmetic of the bound search over exact rationals: moving a bound
// of the interval [l, u] after a checker verdict, recognising answers that
// contradict each other, and the stopping test.
//
// Guarantees: an answer is used only when it is consistent with the
// interval so far, so l <= u holds after every step; an answer that
// contradicts it is named, never dropped. With a positive allowed error the
// stopping test is met after finitely many bisections, also while l = 0.
// Cost: a few rational operations per call.
#ifndef QUORVEL_QUORVEL_BOUND_SEARCH_H
#define QUORVEL_QUORVEL_BOUND_SEARCH_H

#include <iosfwd>
#include <string>

#include <util/rational.h>

// The text that says why one checker answer contradicts itself: the
// candidate b reported as an upper bound (`upper`) with a mass v above it,
// or as a lower bound with a mass below it. Empty when it does not (or
// when the answer carries no value).
std::string answer_contradiction(bool upper, const rationalt &b, bool has_value,
                                 const rationalt &v);

// The text that says why an answer contradicts the interval [l, u] that
// earlier answers gave: an upper bound below l or a lower bound above u
// (the answer's bound is v when `tighter` is set, else b; a candidate b
// reported as a lower bound must lie below u). Empty when it does not.
std::string interval_contradiction(bool upper, const rationalt &b, bool tighter,
                                   const rationalt &v, const rationalt &l, const rationalt &u);

// Moves u (upper) or l (lower) to v when `tighter` is set, else to b. The
// answer must have been found consistent first.
void narrow_bounds(bool upper, const rationalt &b, bool tighter, const rationalt &v, rationalt &l,
                   rationalt &u);

// Whether the relative search has given up on a positive lower bound: l = 0
// and u <= e * 2^-40. A checker that reports no value for a maximum of 0
// leaves bisection only this way out.
bool no_positive_lower_bound(const rationalt &l, const rationalt &u, const rationalt &e);

// The stopping test for the allowed error e: u - l <= e with `absolute`;
// otherwise l = u, or (u - l)/l <= e when l != 0, or
// no_positive_lower_bound when l = 0.
bool error_met(const rationalt &l, const rationalt &u, const rationalt &e, bool absolute);

// The text of a rational (n, or n/d when d is not 1).
std::ostream &print_rational(std::ostream &out, const rationalt &r);

// The three summary lines: bounds, absolute error and relative error.
void write_bounds(std::ostream &out, const rationalt &lower, const rationalt &upper);

#endif
