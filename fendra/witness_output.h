// A witness (see witness.h) for a person: the strategy as a Graphviz graph,
// and the most probable failing runs under it as text.
//
// The graph: a box per choice of the adversary with the one value it picks,
// an ellipse per probabilistic choice with every outcome and its
// probability, each labelled with the file and line of the choice and the
// variable it sets; an octagon per failing assertion and a leaf for the runs
// that pass and for those an assumption ends, each with the probability
// mass that reaches it. A loop of the program is drawn as one: an edge
// back to a node the runs passed, and each node of it says the probability
// of reaching it at all (the runs entering the loop weighed by the
// probability that each reaches it, through the linear solver). Beyond
// `max_nodes` nodes the choice points least likely reached are folded:
// into a summary node per choice point that cannot show all it leads to,
// saying how many runs it holds and with what mass they fail (on a loop:
// the failing runs that pass through what it stands for, each once however
// often it comes round), so the file stays small however many runs there
// are.
//
// The runs: the failing runs in the order of their probability (best
// first, so finding the first k costs about k times the length of a run
// and the outcomes beside it, and at most a million steps where runs are
// long), each with its choices and their lines.
//
// Cost: linear in the size of the witness for the masses and the counts of
// runs, plus a sparse linear system per loop for what leaves it, and one
// with a right-hand side per node drawn (the nearest solved together) for
// the probabilities of reaching them: a loop of k nodes costs about k
// times the nodes drawn in exact products (a walk of 3000 places, 200
// nodes drawn: about two seconds); the graph is at most `max_nodes` nodes. Runs through a loop are infinitely many, and
// are said to be.
#ifndef QUORVEL_FENDRA_WITNESS_OUTPUT_H
#define QUORVEL_FENDRA_WITNESS_OUTPUT_H

#include <fendra/witness.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace fendra
{
// Throws undecidedt, writing nothing, where a loop needs more than
// `memory_budget` bytes to solve.
void write_witness_dot(const witnesst &witness, std::ostream &out, std::size_t max_nodes = 200,
                       std::size_t memory_budget = SIZE_MAX);

// A graph of one node saying why there is no strategy to draw.
void write_no_witness_dot(const std::string &why, std::ostream &out);

// At most `max_runs` failing runs, most probable first.
void write_failing_runs(const witnesst &witness, std::ostream &out, std::size_t max_runs = 20);
}

#endif
