// A square system of linear equations solved exactly over rationals: the
// one solver of linear equations the checker has, used wherever a cycle of
// runs is solved (the loops of calls of the exploration, the loops of the
// strategy drawn by the log).
//
// Guarantees: the solution is exact (no rounding: every value is a
// rational), and a system without exactly one solution is said to be so,
// never answered with a guess.
//
// Cost: Gaussian elimination over sparse rows, the unknown held by the
// fewest rows first, its pivot the shortest row that holds it, then
// substitution back, for every right-hand side at once. A system of n
// unknowns whose rows each name a few others in a chain or a ladder, as
// the rounds of a loop make (a walk's place names its two neighbours),
// fills in little whatever the numbering and takes about n times the
// products of a row (n log n for the bookkeeping); a dense one takes about
// n^2 (n / 3 + m) products for m right-hand sides. The rationals grow with
// the system.
#ifndef QUORVEL_FENDRA_LINEAR_SYSTEM_H
#define QUORVEL_FENDRA_LINEAR_SYSTEM_H

#include <util/rational.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace fendra
{
// One equation: its coefficients that are not zero, by the number of their
// unknown (sorted, each once), and its constant.
struct sparse_equationt
{
  std::vector<std::pair<std::size_t, rationalt>> terms;
  rationalt constant;
};

// n equations over the unknowns 0 .. n - 1 (n = `rows.size()`). The
// unknowns, or none where the system is singular.
std::optional<std::vector<rationalt>> solve_linear_system(std::vector<sparse_equationt> rows);

// The same, giving up once the rows come to hold more than `max_terms`
// terms between them (what the elimination fills in counted), which bounds
// the memory a system takes: the unknowns, or none where the system is
// singular or (`too_large`) where it gave up.
struct bounded_solutiont
{
  std::optional<std::vector<rationalt>> x;
  bool too_large = false;
};
bounded_solutiont solve_linear_system(std::vector<sparse_equationt> rows, std::size_t max_terms);

// The same for `sides` right-hand sides at once: each equation's terms and
// its constant of each side. Each row's constants count as `sides` terms
// of the bound. The solution of each side, by unknown (x[i][s] is unknown
// i of side s).
struct sparse_sidest
{
  std::vector<std::pair<std::size_t, rationalt>> terms;
  std::vector<rationalt> constants;
};
struct bounded_solutionst
{
  std::optional<std::vector<std::vector<rationalt>>> x;
  bool too_large = false;
};
bounded_solutionst solve_linear_systems(std::vector<sparse_sidest> rows, std::size_t sides,
                                        std::size_t max_terms);

// The same with each equation as its n coefficients followed by its
// constant (a_i0 x_0 + ... + a_i(n-1) x_(n-1) = a_in).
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
