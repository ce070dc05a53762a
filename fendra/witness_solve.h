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
// Cost: linear in the graph outside loops; per loop of k choice points,
// a linear system of k unknowns per round, and rounds bounded by the
// strategies (in practice a few). A loop of more than `max_loop_nodes`
// choice points is refused.
#ifndef QUORVEL_FENDRA_WITNESS_SOLVE_H
#define QUORVEL_FENDRA_WITNESS_SOLVE_H

#include <fendra/witness.h>

#include <vector>

namespace fendra
{
constexpr std::size_t max_loop_nodes = 1000;

// The strongly connected components of the graph of `w` over every edge it
// holds, each after every component it leads to.
std::vector<std::vector<std::size_t>> witness_components(const witnesst &w);

// Whether `component` holds a loop: more than one node, or an edge of its
// node to itself.
bool is_loop(const witnesst &w, const std::vector<std::size_t> &component);

// Sets the value of every node, and leaves each node of the adversary only
// the edge of its best pick. Throws undecidedt for a loop too large.
void solve_strategy(witnesst &w);
}

#endif
