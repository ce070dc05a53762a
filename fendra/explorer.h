// Explores every execution of a goto program, depth first, where every
// nondeterministic choice is taken by an adversary, and computes the largest
// value that the bound assertion ever sees and whether any other assertion
// can fail.
//
// States are merged: an execution that reaches a state already explored
// reuses its result. When the mass is tracked apart from the state, the
// result of a state is a pair (A, B): from that state the largest value seen
// by the bound assertion is max(m + A, B) for the mass m on arrival (A for
// runs that only add to the mass, B for those that set it). This is what
// makes the enumeration of an instrumented program linear in its number of
// runs. Cost: one state copy per executed instruction at most, and one key
// per remembered point passed; memory grows with the number of distinct
// states and with the choices along the path, up to a budget.
//
// Executions can meet only where control flow joins (merge points), so
// only there is a state remembered. The targets of jumps back in a
// depth-first walk of each body are always remembered: every cycle of
// control flow passes one, and so does every cycle of states, in the frame
// lowest along it. So are the entries of calls that may be searched on
// their own, whose summaries need the entry. The other joins (forward
// joins and function entries) are remembered only while states are met
// again there: one keyed
// many times in a row with no state met again is passed by the
// straight-line runs without a node or a key, but is still tried now and
// then and taken back when a state is met again. This changes the states
// explored and the work, never the answer.
//
// Indexed arrays (the per-depth arrays of an enumeration written into the
// program) keep what deeper levels left behind; where a state is remembered
// those stale elements are dropped from it, so that executions that differ
// only in them merge. Should the program read a dropped element after all, the
// exploration is redone without dropping: the answer is always that of the
// program as written.
//
// The search keeps the path from the initial state to the current node on a
// stack. A node whose state is already on that stack closes a cycle: going
// round it again reaches nothing new (unless the mass grows along it, which
// makes the exploration incomplete), so the node delivers an empty result
// and its "low link" is the stack index of that ancestor. A deterministic
// stretch of the path (each node with one successor) keeps no node per
// step: of the always keyed points on it (anchors), those at counts 1, 2,
// 4, 8, ... from the stretch's start stay on the stack, and so does the
// latest; the nodes between are folded into the next anchor, their
// segments put in front of its own. A cycle along the stretch is closed at
// a kept anchor within about twice the steps it first takes, and one that
// comes back into the stretch replays it up to its latest anchor, so no
// cycle is missed; a state folded away is not remembered, so an execution
// that meets it again runs on to the next state kept (more work, the same
// answer). A stretch of n anchors keeps about log2(n) nodes and keys.
//
// Memory: the remembered states, the parts, and the nodes on the paths of
// all searches are counted against the budget, and the growth of the
// process's resident memory is looked at too (it covers what a state copied
// on a write, which the count cannot see). Beyond the budget every search
// ends, with the budget's reason; should the system refuse memory even so,
// the run ends with that reason instead.
//
// Calls: when the mass is tracked apart, a call is searched on its own,
// from the part of the state it can reach (its frame and those above, the
// globals, the dynamic objects, the variables of the frames below that
// the code it may run names before its own frames declare them, and those
// of the frames below that its values point to), up to its return. Its result is remembered
// by that part alone. Where every run that returns leaves that part as it
// found it (the mass aside), the call is a step that adds the largest mass
// any of them adds, and what the runs inside saw of the bound assertion
// counts as seen from the caller: exact, since what follows the return is
// the same for all of them. The caller's frames never differ in what the
// call reads, so executions that differ only below it (the paths that led
// there) share one search of it. A call whose run decides a choice drawn
// before it (an adversary's value the code reads only late) stops its
// search: the choice is decided before the call instead, one child per
// value, which changes no maximum (the value is the same wherever a run
// decides it, and the adversary's choices in between are maxima too), and
// each child's call is searched with it decided. From then on, the
// choices that the calls of the same function reach and that their
// caller's search drew are decided before each call, every value that
// can be enumerated, without a search thrown away first: a value of the
// adversary's kept in a variable for a later round of a loop is read in
// a call one round deeper each time. Each round of a loop's solving (see
// below) starts from the functions so marked when its search began, as it
// does from the calls searched apart then, so that its rounds meet the
// same calls. A call that leaves
// something changed, whose part holds a pointer into its own frames (or
// into ones above), that can call through a pointer, that narrows a choice drawn
// before it, or whose result goes into a variable is explored where it is
// made, as it always was. A search thrown away is work done twice, so a function's calls stop
// being searched apart after a few such failures in a row with no search
// of its calls reused in between (fewer when none ever stood). Which calls
// are searched apart changes the states explored, and the answer in one
// case only: a call of an enumeration whose runs never come back (they go
// round for ever) counts, searched apart, as coming back having added
// nothing, so the outcomes enumerated after it are runs of their own,
// while explored where it is made its runs never reach them. So where a
// cycle of states closes inside a call of an enumeration that is explored
// where it is made because its function was given up, the exploration is
// redone with every call of an enumeration searched apart. (A call of an
// enumeration explored in place for what it does, as one that leaves
// something changed, is not covered.)
// Searches of calls nest as deep as the calls do: a search waiting for the
// one of a call it makes keeps its place on a stack of searches, not on
// the machine's stack, so no depth of nesting is refused. Where the mass
// a call adds is proportional to a global (the path probability of an
// instrumented program, programt::scale_symbol), the call is searched and
// remembered with that global at 1 and its result multiplied by the value
// at the call, so that paths of different probabilities share it.
//
// Loops of calls: a call met again, by its key, while its own search is
// still open (a run that comes back to where it was, as the enumeration of
// a coin thrown in a loop does, one call deeper each round) is not
// searched again. Its result is a guess, taken with slope 1 in it; the
// results that depend on a guess are remembered for the round only, and
// say so (`open`).
// Each such result is the largest over runs of sums of masses found and of
// guesses times probabilities: a convex, piecewise linear function of the
// guesses. Within a round, a call whose search ended has the result that
// search found (for the round's guesses) wherever it is met again: on
// another path, or inside a caller explored where it is made after its
// own search was thrown away, so that a loop whose calls leave their
// caller changed is searched once a round, not once a path; so has a state
// whose result depends on the guesses, wherever the round meets it again
// (else each way to it explores it anew). Those results are dropped when
// a group they may depend on (from `open` out to `deepest` in) ends or
// starts a round.
// The search carries with every mass the slopes of the run that
// gives it (numt; of equal masses, the steeper), which draw a line
// below the function everywhere and on it at the guesses. A call of the
// group whose search ended is an unknown of its own: its line is its
// equation, and its callers take its result with a slope of 1 in it
// rather than the slopes it carries, so each equation names only the
// calls its search met (a walk's place its two neighbours), and the
// group's system is as sparse as the loop (solving it costs about its
// size, not its cube). When the
// outermost search of the group ends, the line's fixed point is solved
// exactly (a linear system over rationals) and becomes the next round's
// guesses: from guesses of nothing (no run returns, nothing is seen; in an
// enumeration, where the mass is proportional to the scale, returning runs
// that add nothing, since the enumeration goes on to the next outcome
// whether or not the runs of the one before ever end), the
// rounds rise through the runs that give the largest, never past the least
// solution, and stop when a round gives back its guesses (a round that
// finds a call below its guess, or seeing nothing yet, as where a group
// further in solved it from guesses as they were then, keeps that guess
// and is not the last: both are masses of some runs). That is the least
// solution: the largest mass the runs that end reach, in the limit
// (maximal reachability over the adversary's strategies), which may be
// reached by none of them (see checker.h). In the first round a call met
// again that is guessed to see nothing is taken to see zero, so that a
// check beyond it counts in that round rather than one call of the loop
// a round later (a walk would take a round a place); of what that round
// finds, only the lines of runs that see a check through lines kept in
// turn are kept, and it is never the last round. The group's results are then
// remembered; its unknowns are forgotten, and those of groups further out
// keep their numbers, which their lines name. A group that a result of a
// call of a group further out names (a call searched inside this one met
// a call of that one again) cannot be solved apart: it joins that group.
// A group that joins an outer one takes its results with it:
// they hang on the outer guesses until that group is solved, and a search
// left with a result that hangs on guesses no group will solve ends
// undecided rather than hand a guess up as a mass. Whether a check sees
// such a value itself is found in the
// last round (reacht): the guesses are taken as reached by none. A
// result that comes out reached is given by a run that meets no guess,
// so that run sees it. Where every guessed result comes out
// unreached, every run giving it goes round the loop again with a
// positive probability, and by induction on the depth of the calls no
// check sees the value itself. Otherwise the results not reached are
// unknown. Where the line's system is singular (its runs may go round
// for ever with probability 1), the next guesses are the results at the
// guesses themselves, which also lie at or below the least solution; so
// that such a class does not lag a round behind the lines that leave it,
// the system is also solved with the lines its calls had in an earlier
// round where they left it, and each guess is the larger of the two. A
// group that needs more than 10000 rounds ends the search undecided with
// its reason; a group given up so, or for the budget, hands up nothing it
// found from guesses (a round's values are no masses any run need
// reach). In one where a call leaves what it reaches changed (the
// continuation of an outcome of a uniform choice sets a variable of a
// frame below, which only the enumeration around it puts back), the
// outermost call is explored where it is made instead, and so are the
// calls that left something changed, wherever they are met again: the
// loop then closes at the calls that put it back, rather than being
// searched anew one call deeper without end. Which calls are explored
// where they are made changes the states explored, never the answer.
//
// Invariant behind the low link: the low link of a node on the stack is the
// smallest stack index of an ancestor that some execution below the node
// returned to, or the node's own index when there is none. A node whose low
// link is its own index (or above) has a result that depends only on states
// below it, so the result holds wherever the state is reached again and is
// remembered. A node whose low link is below its own index has a result
// that leaves out what the cut cycle would add through that ancestor: it is
// right only on this path, is not remembered, and its low link is handed up
// to its parent, until the ancestor itself completes. Such a node (a
// member of the cycles through that ancestor, their entry) waits in a list
// until the entry completes. Where no step between two
// nodes of those cycles adds to the mass or sets it, each member reaches
// the entry and is reached from it with the mass as it was, so its result
// is the entry's, and it is remembered with it. Until then, a member met
// again is met as a node on the stack is: an empty result, with the low
// link of the node where the path to it parts from the current one. So every way
// into a cycle of the adversary's choices explores it once, not once a
// path through it. Where a step of the cycles turns out to change the mass
// after a member was met again, the exploration is redone without meeting
// members.
#ifndef QUORVEL_FENDRA_EXPLORER_H
#define QUORVEL_FENDRA_EXPLORER_H

#include <fendra/machine.h>
#include <fendra/progress.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fendra
{
// What is known of whether a check of the bound assertion sees a mass
// itself, in the order of the knowledge a largest mass keeps: a sum is
// known reached where every part is, and unreached where one part is
// (its runs see at most each part's largest, so the sum only where they
// see every part's); the largest of equal masses is reached where one is
// (one run is enough), and unreached where all are.
enum class reacht : std::uint8_t
{
  unreached, // by no run: the limit of the masses of ever longer runs
  unknown,
  reached // by a run that sees it at a check
};

inline reacht reach_of_sum(reacht x, reacht y) { return std::min(x, y); }
inline reacht reach_of_largest(reacht x, reacht y) { return std::max(x, y); }

// A mass, with its slopes in the results of the calls of a group being
// solved (see above): sorted by number, none zero. A call of the group has
// two results (the mass its runs see, component 2u, and the mass returning
// runs add, 2u + 1); number 2c stands for the guess of component c, and
// 2c + 1 for what the search of the call found of it this round, so a
// caller names the calls it meets rather than what they met in turn. The
// last number, `steepness`, carries what the found results stand for in
// guesses (see slope_sum). Outside such a group, and in every result
// remembered or reported, there are no slopes.
struct numt
{
  static constexpr std::uint32_t steepness = UINT32_MAX;

  rationalt value;
  std::vector<std::pair<std::uint32_t, rationalt>> slopes;
  // Whether a check sees the value itself. Every mass a run meets is
  // reached; the guesses of a group are not, nor what was found from them
  // (see close_round in explorer.cpp).
  reacht reach = reacht::reached;

  numt() = default;
  explicit numt(rationalt v) : value(std::move(v)) {}
  numt &operator+=(const rationalt &d)
  {
    value += d;
    return *this;
  }
  numt &operator+=(const numt &d);
  numt &operator*=(const rationalt &f);
  // A zero not known to be reached is kept, so that a sum it enters is
  // not taken as reached.
  bool is_zero() const
  {
    return value.is_zero() && slopes.empty() && reach == reacht::reached;
  }
  // The sum of the slopes in guesses, a found result counting as the sum of
  // its own (which `steepness` carries): of two equal values, the one of
  // the larger sum is taken, so that a round's line rises as steeply as
  // the runs allow.
  rationalt slope_sum() const;
};

// By value alone.
inline bool operator<(const numt &x, const numt &y) { return x.value < y.value; }

// A mass or minus infinity (absent).
using extendedt = std::optional<numt>;

struct resultt
{
  extendedt relative; // A
  extendedt absolute; // B
  bool violation = false;
  // In the search of one call (see below): the largest mass that runs
  // returning from the call add, and the number of what they leave behind
  // of what the call can reach (0: no run returns; `mixed_returns`: runs
  // leave different things, or set the mass on the way).
  extendedt returned;
  std::uint32_t returns = 0;
  // The lowest nesting of an open search of a call whose guessed result
  // the result depends on (no_open: none); such a result holds only for
  // the guesses, and is never remembered.
  std::size_t open = SIZE_MAX;
  // The deepest nesting of such a search (0 for none): the result stands
  // while no group from `open` to there starts a round or ends.
  std::size_t deepest = 0;
};

constexpr std::size_t no_open = SIZE_MAX;

constexpr std::uint32_t mixed_returns = UINT32_MAX;

struct limitst
{
  std::size_t max_steps = 10000000; // instructions along one execution
  std::size_t max_states = SIZE_MAX; // merged states kept
  // Bytes the remembered states (their keys and results, with the table's
  // own share) and the paths being searched (their nodes, keys and the
  // frames of the deepest state) may take, and by which the process's
  // peak resident memory may grow; every search ends without a verdict
  // beyond it.
  std::size_t memory_budget = std::size_t(2) << 30;
  std::size_t max_choice_values = 1 << 16; // values one choice is enumerated over
  // Calls nested along one execution. The default instrumenter nests a call
  // or two per choice along a run, far below this.
  std::size_t max_call_depth = 10000;
  // Drop the stale elements of indexed arrays at merge points (see
  // programt::indexed_arrays); off, states differing there stay apart.
  bool drop_stale_elements = true;
  // Meet a remembered state that ended on a cycle whose entry is still on
  // the path as that entry is met (see explorer.h); off, every way into
  // the cycle explores it again.
  bool meet_cycle_members = true;
  // Explore a call once for every state it can reach, and reuse its effect
  // where it leaves that state as it found it; off, every call is
  // explored where it is made.
  bool summarise_calls = true;
  // Stop searching the calls of an enumeration apart once their searches
  // do not pay (see explorer.h); off, each is searched on its own.
  bool give_up_enumerations = true;
};

struct outcomet
{
  bool complete = true;
  std::string reason; // why not complete
  resultt result;
  std::size_t states = 0;
};

class explorert
{
public:
  // `progress`, when given, hears of the states explored as the search goes.
  explorert(machinet &machine, const programt &program, limitst limits,
            progresst *progress = nullptr)
    : machine(machine), program(program), limits(limits), progress(progress)
  {
  }

  // One exploration from `initial`; each call starts afresh.
  outcomet run(statet initial);

private:
  machinet &machine;
  const programt &program;
  limitst limits;
  progresst *progress;
};
}

#endif
