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
// of reaching it at all (its expected visits over its visits from itself,
// through the linear solver). Beyond `max_nodes` nodes the choice points least
// likely reached are folded: into a summary node per choice point that
// cannot show all it leads to, saying how many runs it holds and with what
// mass they fail, so the file stays small however many runs there are.
//
// The runs: the failing runs in the order of their probability (best
// first, so finding the first k costs about k times the length of a run
// and the outcomes beside it, and at most a million steps where runs are
// long), each with its choices and their lines.
//
// Cost: linear in the size of the witness for the masses and the counts of
// runs, plus a linear system per loop with as many right-hand sides as it
// has nodes (a walk of 900 places: about a second); the graph is at most
// `max_nodes` nodes. Runs through a loop are infinitely many, and are
// said to be.
#ifndef QUORVEL_FENDRA_WITNESS_OUTPUT_H
#define QUORVEL_FENDRA_WITNESS_OUTPUT_H

#include <fendra/witness.h>

#include <iosfwd>
#include <string>

namespace fendra
{
void write_witness_dot(const witnesst &witness, std::ostream &out, std::size_t max_nodes = 200);

// A graph of one node saying why there is no strategy to draw.
void write_no_witness_dot(const std::string &why, std::ostream &out);

// At most `max_runs` failing runs, most probable first.
void write_failing_runs(const witnesst &witness, std::ostream &out, std::size_t max_runs = 20);
}

#endif
