// The adversary's best strategy in a probabilistic program, as a graph a
// person can follow: why the largest probability of a failing assertion is
// what it is.
//
// The program is the one the instrumenters start from: its probabilistic
// choices (`prob_coin`, `prob_uniform`) are still assignments of their own,
// and every other undecided value is the adversary's. From the initial
// state the search runs to each choice point: at a probabilistic choice
// every outcome with its probability, at the adversary's choice every value
// it may pick, keeping the one that makes an assertion fail most likely.
// A run ends at its first failing assertion, at the end of `main`, or at an
// assumption that does not hold. The adversary sees what happened before
// it picks, and nothing after: an undecided value the rest of the run can
// still read is picked before the next probabilistic choice.
//
// Choice points reached in the same state are one node, so outcomes that
// lead to the same place share what follows ("folded"), and a run that
// comes back to a state it was in (a loop of the program) goes back to
// that state's node: the graph is a directed graph whose loops are the
// program's, and whose leaves are the failing assertions (one per
// assertion), the runs that pass, and the runs an assumption ends. The
// values and the adversary's picks are those of maximal reachability,
// solved exactly over the whole graph (witness_solve.h): a run that never
// ends fails nothing.
//
// Cost: one state key per choice point and one exploration of each distinct
// choice point, as the checker's own search without the merging of masses,
// then the solving of its loops. Only computed when the log is asked for.
#ifndef QUORVEL_FENDRA_WITNESS_H
#define QUORVEL_FENDRA_WITNESS_H

#include <fendra/explorer.h>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/rational.h>

#include <string>
#include <vector>

namespace fendra
{
struct witness_edget
{
  std::size_t to = 0;
  std::string value;     // what the choice sets, as C prints it
  rationalt probability; // of a probabilistic outcome; 1 for the adversary
};

struct witness_nodet
{
  enum class kindt
  {
    adversary, // a value the adversary picks
    chance,    // a probabilistic choice
    fails,     // a failing assertion
    passes,    // runs that end without a failing assertion
    blocked    // runs an assumption ends
  };
  kindt kind = kindt::passes;
  // Where the choice is made, or the assertion; empty when unknown.
  std::string file, line;
  // For a choice inside a called function: where each call that led to it
  // is (its file, as `file` names it, and line), the innermost first.
  struct callt
  {
    std::string file, line;
  };
  std::vector<callt> calls;
  // What the choice sets, as C names it (`x`, `g.pick`, `p->car`,
  // `plan[2]`); for an assertion, its condition as the program's text has
  // it (when known).
  std::string variable;
  // The adversary's pick, or every outcome of positive probability; an edge
  // may go back to a node the run passed (a loop).
  std::vector<witness_edget> edges;
  // The largest probability of a failing assertion from here.
  rationalt value;
  std::size_t values = 0; // adversary: how many values it could pick

  bool is_leaf() const { return kind != kindt::adversary && kind != kindt::chance; }
};

struct witnesst
{
  std::vector<witness_nodet> nodes;
  std::size_t root = 0;
};

// What a node and a witness take in memory, about.
std::size_t bytes_of(const witness_nodet &n);
std::size_t bytes_of(const witnesst &w);

// The best strategy from the initial state of `functions`. Throws
// undecidedt, with the reason, for what it cannot follow: what the checker
// cannot execute, a value too wide to enumerate, more than 2^20 choice
// points (or `limits.max_states`), a run of more than 32768 choices (500
// where the system gives the search no thread with a stack of its own), a
// graph (with the states' keys) or a loop's system that needs more than
// `limits.memory_budget`. A run deeper than 500 choices costs a second
// search, on a thread of its own.
witnesst find_witness(const contextt &context, const goto_functionst &functions,
                      const limitst &limits);
}

#endif
