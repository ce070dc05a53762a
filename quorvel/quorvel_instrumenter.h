// quorvel_instrumentert: what every instrumenter of the tool works on and
// the small operations they share. An instrumenter rewrites the goto
// functions of one iteration of the bound search so that the probability
// mass of the runs that reach a failing user assertion is accumulated in
// `__quorvel::mass` and compared with the candidate bound.
//
// The base recognises the instructions that matter (probabilistic choices
// "prob_coin" and "prob_uniform", nondeterministic choices, user
// assertions), adds the bookkeeping symbols, produces the outcomes of a
// choice from first to last, replaces a choice by one of its outcomes,
// stamps generated bodies with their function, and builds the update of the
// path probability at a choice (prob_update.cpp).
//
// Guarantees: recognisers and builders never stop the program on malformed
// input: they answer "not applicable" (true) instead, and
// check_prob_choice names what is wrong with a choice so that an
// instrumenter can refuse it with a clear message. Failures that an
// instrumenter cannot express through a result (a write that cannot be
// saved and restored) are thrown as instrumentation_errort, which
// `instrument` catches and reports. Every operation here is linear in the
// size of the instruction it looks at.
#ifndef QUORVEL_QUORVEL_QUORVEL_INSTRUMENTER_H
#define QUORVEL_QUORVEL_QUORVEL_INSTRUMENTER_H

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>

#include <goto-programs/goto_functions.h>
#include <util/cmdline.h>
#include <util/context.h>
#include <util/message.h>
#include <util/namespace.h>
#include <util/rational.h>
#include <util/std_code.h>
#include <util/symbol.h>

// A reason why a program cannot be instrumented, for the message that ends
// the instrumentation. Thrown only where no result can carry the failure.
class instrumentation_errort : public std::runtime_error
{
public:
  explicit instrumentation_errort(const std::string &what) : std::runtime_error(what) {}
};

class quorvel_instrumentert : public messaget
{
public:
  typedef goto_programt::targett targett;
  typedef goto_programt::const_targett const_targett;

  quorvel_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                        message_handlert &_message_handler, goto_functionst &_goto_functions);
  ~quorvel_instrumentert() override = default;

  // Instruments all goto functions for one bound; true means failure.
  virtual bool instrument(rationalt &bound) = 0;

  // __quorvel::probability, __quorvel::mass and __quorvel::i; a name that
  // the table already holds keeps its entry.
  virtual void add_symbols();

  // Recognisers: true iff the instruction is of the kind; then `type` is the
  // type of the assigned (or declared) object, otherwise it is untouched.
  bool is_prob_coin(const_targett it, typet &type) const;
  bool is_prob_uniform(const_targett it, typet &type) const;
  bool is_prob(const_targett it, typet &type) const;
  bool is_ndet(const_targett it, typet &type) const;
  // An assertion that the user wrote: its location says "user-provided".
  bool is_target(const_targett it) const;

  // True when the probabilistic choice at `it` cannot be instrumented, with
  // the reason in `problem`: operand counts, types of the bounds and of the
  // side effect, constant bounds in order and at most max_uniform_outcomes
  // apart, a coin probability in [0, 1]. Any other instruction is not
  // malformed.
  bool check_prob_choice(const_targett it, std::string &problem) const;
  static constexpr unsigned long max_uniform_outcomes = 1ul << 16;

  // Outcomes of a choice: coin false then true, uniform from the lower to
  // the upper bound. True (and the output untouched) when `it` is no
  // well-formed probabilistic choice.
  bool make_first_expr(const_targett it, exprt &expr) const;
  bool make_last_expr(const_targett it, exprt &expr) const;
  bool make_next_assignment(const_targett it, const exprt &current, code_assignt &assignment) const;

  // The choice's right side becomes `replacement`. True (nothing changed)
  // when rhs is no side effect or the types differ.
  bool replace_prob(exprt &rhs, const exprt &replacement) const;

  // Sets the function of every instruction and the "identifier" of every
  // END_FUNCTION's code.
  void fix_function_body(goto_programt &program, const irep_idt &identifier) const;

  // Inserts, directly after `position`, the update of the path probability
  // for the outcome held in `outcome` of the choice (its reciprocal with
  // `inverse`). True, inserting nothing, when the choice's probability
  // cannot be expressed.
  bool make_prob_update_code(const_targett choice, const exprt &outcome, bool inverse,
                             goto_programt &program, targett &position);

  // The probability that the choice gives the outcome held in `symbol`.
  bool make_prob_expr(const std::pair<irep_idt, const_targett> &choice, const symbolt &symbol,
                      exprt &expr);

  // Instructions as the instrumenters generate them: stamped with the
  // instrumenter location and without a function (fix_function_body sets
  // it); labels, incoming edges and numbers are left to the caller.
  // A fresh instruction of the kind: guard true, no targets, default code.
  goto_programt::instructiont make_instruction(goto_program_instruction_typet type) const;
  // ASSIGN lhs := rhs in the form of make_assignment (a nil guard).
  goto_programt::instructiont make_assign(const exprt &lhs, const exprt &rhs) const;
  // The same with the assignment's code as given (an "assign" statement).
  goto_programt::instructiont make_assign(const codet &code) const;
  // GOTO guarded by `guard`, code nil; without a target the caller adds it
  // once the instruction it jumps to exists.
  goto_programt::instructiont make_goto(const exprt &guard) const;
  goto_programt::instructiont make_goto(targett target, const exprt &guard) const;
  // ASSUME in the form of make_assumption (code nil).
  goto_programt::instructiont make_assume(const exprt &guard) const;
  // A call of the function without arguments and without a left side.
  goto_programt::instructiont make_call(const symbolt &function) const;
  // DECL of the symbol, without an initial value.
  goto_programt::instructiont make_decl(const exprt &symbol) const;
  // RETURN without a value (return_without_value).
  goto_programt::instructiont make_return() const;

  // Appends the instruction to the program; its position.
  static targett append(goto_programt &program, const goto_programt::instructiont &instruction);
  // Gives the instruction at `at` the form of `form` (kind, code, guard,
  // targets, event, location, function), keeping its labels, incoming
  // edges and numbers, so that jumps to it still arrive.
  static void replace_in_place(goto_programt::instructiont &at,
                               const goto_programt::instructiont &form);

  // The code of a generated RETURN: a "return" statement without a value
  // whose operand list exists and is empty. Generated returns have always
  // been written to goto binaries in that form, and the form is kept.
  static codet return_without_value();

  // Outcomes of probability zero add nothing to the mass, and the path
  // probability could not be divided back after one, so the enumerations
  // pass over them. The condition, on the outcome held in `outcome`, under
  // which the coin at `choice` has given an outcome of probability zero;
  // nil for a uniform choice and for a constant probability strictly
  // between 0 and 1. `constant` is false only for a coin whose probability
  // is no rational constant.
  exprt zero_probability_test(const_targett choice, const exprt &outcome, bool &constant) const;

  // The text of an expression for messages: in the registered language, or
  // as C when no language is registered.
  std::string expr_text(const exprt &expr) const;

  // Prints the goto functions in the text form. A symbol whose mode names
  // no registered language prints as a tree, so printing never fails for
  // want of a language. Cost: one copy per such symbol.
  void print_program(std::ostream &out) const;

protected:
  // " (" + location + ")" for a location that is not nil, else "".
  static std::string location_suffix(const locationt &location);

  // Removes function pointers and inlines, saying so before each step.
  // True, with the reason printed and nothing inlined, when "main" reaches
  // a recursive call (see refuse_recursion).
  bool remove_function_pointers_and_inline();

  // Inlines every call reachable from "main" into it. True when the inliner
  // failed on a call it cannot expand (too few arguments, a malformed or
  // mismatched argument type, as a goto binary can hold); the inliner has
  // printed the reason then.
  bool inline_into_main();

  // Inlining replaces a recursive call by a SKIP, which changes what the
  // program does; the bound would then be that of another program. True,
  // with a message naming a function on the cycle, when "main" reaches a
  // function that calls itself directly or through others.
  bool refuse_recursion();

  // A goto binary is outside input: the shapes that the normalisation, the
  // analyses and the rewrites rely on are checked before any of them runs.
  // True, with a message naming what is malformed and where, when a
  // function with a body does not end in END_FUNCTION, or an assignment,
  // call or declaration lacks its operands (an assigned lvalue is checked
  // down to its symbols).
  bool refuse_malformed_program();

  // Every ASSERT that the user did not write becomes a SKIP: only user
  // assertions are targets, and a failing generated check must not decide
  // the verdict on the bound.
  void drop_other_assertions(goto_programt &program) const;

  // The body of "main"; nullptr, with the reason printed, when there is no
  // "main" or it has no body.
  goto_programt *find_main_body();

  // Incoming edges and target numbers of every function, then location
  // numbers counted over all functions in the order of the function map.
  void compute_all_numbers();

public:

  const cmdlinet &cmdline;
  namespacet ns;
  contextt &context;
  goto_functionst &goto_functions;
  locationt instrumenter_location;
  symbolt probability_symbol;
  symbolt mass_symbol;
  irep_idt target_function_id;
};

#endif
