// Generated property checks: for every instruction, the expressions it
// evaluates are walked and, for each check the options switch on, a
// Boolean claim is built (array index within bounds, divisor not zero, no
// signed overflow, no NaN result, both sides of a pointer comparison in the
// same object). Each claim becomes an ASSERT placed in front of the
// instruction it guards; the first claim takes over the instruction's list
// position, so jumps to the instruction and its labels reach the claims
// first. Claims inside the right operand of "and"/"or" and inside the
// branches of "if" are implied by the path condition that leads there.
//
// Options (absent means off): "bounds-check", "div-by-zero-check",
// "overflow-check", "nan-check", "pointer-check"; "simplify" simplifies
// each claim first, "all-claims" keeps claims that are, or simplify to,
// true. Claims are generated bottom-up (operands before the node) and
// added once per instruction; every claim's location carries "comment" and
// "property", and a claim about a node without a location gets the
// instruction's location.
//
// Guarantees: only insertions; positions stay valid; numbers, targets and
// incoming edges are not recomputed (callers renumber). Every failure,
// malformed programs included, is thrown: fixed texts as C strings, texts
// with a name or tree in them as standard strings; claims placed before the
// failing instruction stay.
// Cost: linear in the size of the expressions walked, times a logarithm
// for the per-instruction set of claims, plus simplification when asked.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_CHECK_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_CHECK_H

#include <set>
#include <string>

#include <goto-programs/goto_functions.h>
#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>

class goto_checkt
{
public:
  goto_checkt(const namespacet &_ns, const optionst &_options) : ns(_ns), options(_options) {}

  // Checks every instruction of the program that was in it when the pass
  // started.
  void goto_check(goto_programt &goto_program);

protected:
  const namespacet &ns;
  const optionst &options;
  // The claims of the instruction in progress, in order of generation.
  goto_programt new_checks;
  // Guarded claims already made for the instruction in progress; comments
  // such as locations are ignored, so claims differing only there are one.
  std::set<exprt> added_claims;
  // The instruction in progress, named in the texts of malformed nodes.
  const goto_programt::instructiont *current = nullptr;

  void check(const exprt &expr);
  // address: the walk is inside an operand whose address is taken.
  void check_rec(const exprt &expr, guardt &guard, bool address);

  void bounds_check(const exprt &expr, const guardt &guard);
  void div_by_zero_check(const exprt &expr, const guardt &guard);
  void overflow_check(const exprt &expr, const guardt &guard);
  void nan_check(const exprt &expr, const guardt &guard);
  void pointer_rel_check(const exprt &expr, const guardt &guard);

  void add_guarded_claim(const exprt &claim, const std::string &comment, const std::string &property,
                         const locationt &location, const guardt &guard);

  std::string array_name(const exprt &expr);

  // Throws the fault with the place of the instruction in progress.
  [[noreturn]] void malformed(const std::string &fault) const;
};

// Every function body in function-map order; functions without a body have
// an empty program and get nothing.
void goto_check(const namespacet &ns, const optionst &options, goto_functionst &goto_functions);

void goto_check(const namespacet &ns, const optionst &options, goto_programt &goto_program);

#endif
