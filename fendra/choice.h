// What an undecided integer choice may still be as assumptions narrow it:
// an interval, or a few disjoint intervals once a disjunction limits it
// (`x == 1 || x == 5 || (10 <= x && x < 13)`).
//
// The operations keep a choice canonical: its intervals sorted, disjoint and
// not adjacent, inside [lower, upper] with lower and upper their hull, and
// no list at all when one interval is the whole set; an empty set has
// lower > upper. Equal sets therefore give equal state keys. Cost: linear in
// the number of intervals (after sorting the new ones).
#ifndef QUORVEL_FENDRA_CHOICE_H
#define QUORVEL_FENDRA_CHOICE_H

#include <fendra/value.h>

#include <optional>
#include <vector>

namespace fendra
{
// Leaves of `c` only the values in [lo, hi] (absent: unbounded there).
void restrict_choice(choicet &c, const std::optional<mp_integer> &lo,
                     const std::optional<mp_integer> &hi);

// Leaves of `c` only the values in the union of `allowed` (closed intervals,
// in any order, overlapping or not).
void restrict_choice(choicet &c, std::vector<choicet::intervalt> allowed);

// Whether no value is left.
bool is_empty(const choicet &c);

// The values `c` may still take as closed intervals, in increasing order;
// nullopt when it is unbounded on a side.
std::optional<std::vector<choicet::intervalt>> intervals_of(const choicet &c);

// The number of values `c` may still take; nullopt when unbounded.
std::optional<mp_integer> value_count(const choicet &c);
}

#endif
