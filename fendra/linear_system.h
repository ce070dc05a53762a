// A square system of linear equations solved exactly over rationals: the
// one solver of linear equations the checker has, used wherever a cycle of
// runs is solved (the loops of calls of the exploration, the loops of the
// strategy drawn by the log).
//
// Guarantees: the solution is exact (no rounding: every value is a
// rational), and a system without exactly one solution is said to be so,
// never answered with a guess.
//
// Cost: Gaussian elimination and back substitution, about n^2 (n + m)
// products of rationals for n unknowns and m right-hand sides at worst;
// a zero is skipped without arithmetic, so a system of few entries per
// row near its diagonal (a loop's) costs about n (n + m) times those
// entries. The rationals grow with the system: it is meant for the
// unknowns of a cycle, not for many thousands.
#ifndef QUORVEL_FENDRA_LINEAR_SYSTEM_H
#define QUORVEL_FENDRA_LINEAR_SYSTEM_H

#include <util/rational.h>

#include <optional>
#include <vector>

namespace fendra
{
// `rows` holds n equations over n unknowns, each as its n coefficients
// followed by its constant (a_i0 x_0 + ... + a_i(n-1) x_(n-1) = a_in).
// The unknowns, or none where the system is singular.
std::optional<std::vector<rationalt>> solve_linear_system(
  std::vector<std::vector<rationalt>> rows);

// The same for `sides` right-hand sides at once: each row holds its n
// coefficients followed by one constant per side. The solution of each
// side, by unknown (x[i][s] is unknown i of side s), or none where the
// system is singular. With the sides of the identity it is the inverse.
std::optional<std::vector<std::vector<rationalt>>> solve_linear_systems(
  std::vector<std::vector<rationalt>> rows, std::size_t sides);
}

#endif
