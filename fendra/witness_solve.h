// The values of a witness (see witness.h) whose graph has loops, and the
// adversary's best strategy in it.
//
// A node's value is the largest probability, over the adversary's
// strategies, that a run from it ends at a failing assertion (maximal
// reachability): a run that never ends fails nothing, so a node from which
// no failing assertion can be reached is worth 0. The graph is solved one
// strongly connected component at a time, those a component leads to
// first: a node on no loop takes the sum of its outcomes or its best
// value directly; a loop is solved by policy iteration, each strategy of
// the adversary in it valued exactly by the linear solver
// (fendra/linear_system.h), and improved where a pick is strictly worth
// more, until none is. Of picks worth the same, the first is kept, so the
// strategy of a graph without loops is the one the values alone give.
//
// Cost: linear in the graph outside loops; per loop of k choice points, a
// sparse linear system of k unknowns, then per round of the iteration
// one of the nodes whose runs can reach a pick that moved; rounds are
// bounded by the strategies (in practice a few). A chain of choice points
// (a walk) is solved in time and memory linear in its length; memory is
// what bounds the size of a loop: a system whose elimination would hold
// more than the memory budget is given up, with the reason.
#ifndef QUORVEL_FENDRA_WITNESS_SOLVE_H
#define QUORVEL_FENDRA_WITNESS_SOLVE_H

#include <fendra/linear_system.h>
#include <fendra/witness.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fendra
{
// What a term of a loop's linear system is counted as against the memory
// budget: the term, its place in the solver's index of rows, and digits
// beyond a machine word that the rationals grow to.
constexpr std::size_t bytes_per_term = 160;

// The strongly connected components of the graph of `w` over every edge it
// holds, each after every component it leads to.
std::vector<std::vector<std::size_t>> witness_components(const witnesst &w);

// Whether `component` holds a loop: more than one node, or an edge of its
// node to itself.
bool is_loop(const witnesst &w, const std::vector<std::size_t> &component);

// Sorts the terms of an equation by unknown, adding those of one unknown
// (outcomes that lead to the same place) and dropping zeros.
void merge_terms(std::vector<std::pair<std::size_t, rationalt>> &terms);

// Why a loop of `loop_nodes` choice points is not solved.
std::string loop_too_large(std::size_t loop_nodes, std::size_t memory_budget);

// The solution of the system of a loop of `loop_nodes` choice points,
// which must have one. Throws undecidedt, with the reason, where solving
// it would take more than `memory_budget` bytes.
std::vector<rationalt> solve_loop_system(std::vector<sparse_equationt> equations,
                                         std::size_t loop_nodes, std::size_t memory_budget);

// Sets the value of every node, and leaves each node of the adversary only
// the edge of its best pick. Throws undecidedt for a loop that needs more
// than `memory_budget` bytes to solve.
void solve_strategy(witnesst &w, std::size_t memory_budget = SIZE_MAX);
}

#endif
