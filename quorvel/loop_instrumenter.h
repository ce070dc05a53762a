// loop_instrumentert: the "loop" instrumenter. It inlines everything into
// "main" and turns main into one loop whose passes are the runs of the
// program, enumerated one after another in the order of the outcomes of the
// probabilistic choices. Every choice records the outcome it took in this run
// and compares it with the last run: while a run still follows the last run,
// no choice may take a smaller outcome, so every run comes after the one
// before it. A run that reaches a failing user assertion adds its
// probability to `quorvel::__ZANTHEK_path_prob_sum` and jumps back to the
// restart point, which asserts that this mass is at most the bound. The
// checker therefore decides the bound by exploring the program's runs in
// sequence.
//
// Nondeterministic choices (assignments of "nondet" and declarations) read
// recorded values, except those of values made of pointers only, which stay
// as they are (a pointer holds only addresses the program gives it); the
// model given with --ndet-model ("uif", "partial", "record", "full" =
// default) decides whether a record is one value for all runs, one per
// visit, drawn while a run differs from the last one, or indexed by the
// history of the probabilistic outcomes.
//
// Guarantees: generated identifiers depend only on the program (choices are
// numbered from 0 in every call), so every iteration of the bound search
// generates the same names. Every uniform choice multiplies the run's
// probability by 1/(upper - lower + 1). A malformed probabilistic choice or
// an unknown model makes `instrument` fail with a message instead of
// producing a wrong program.
//
// Under "full" the index of a record encodes the whole history that led to
// the visit: every visit and every probabilistic outcome appends one digit
// (idx := idx * base + digit, digits from 1 to base - 1, so no two
// histories share an index).
//
// Cost: the cycle analysis is linear in main's instructions and edges
// (times a logarithm for looking positions up); the walk is one pass over
// main; under "full" every probabilistic choice adds one index update per
// nondeterministic choice of main, so the program grows with the product
// of the two counts.
#ifndef QUORVEL_QUORVEL_LOOP_INSTRUMENTER_H
#define QUORVEL_QUORVEL_LOOP_INSTRUMENTER_H

#include <cstdint>
#include <map>
#include <string>

#include <quorvel/quorvel_instrumenter.h>
#include <util/mp_arith.h>

class loop_instrumentert : public quorvel_instrumentert
{
public:
  enum ndet_modelt : std::uint32_t
  {
    NDET_UIF = 0,
    NDET_PARTIAL = 1,
    NDET_RECORD = 2,
    NDET_FULL = 3
  };

  loop_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                     message_handlert &_message_handler, goto_functionst &_goto_functions);
  ~loop_instrumentert() override = default;

  // Whether `value` names a model of --ndet-model ("uif", "partial",
  // "record", "full"; letter case counts).
  static bool is_ndet_model(const std::string &value);
  // The message for a --ndet-model value that names no model.
  static std::string ndet_model_error(const std::string &value);

  // Instruments main for one bound; true means failure.
  bool instrument(rationalt &bound) override;
  // Instruments one program (main's body); true means failure.
  virtual bool instrument(goto_programt &program, rationalt &bound);

  // Refreshes the program's derived data and fills in_cycle_map.
  void compute_successors(goto_programt &program);
  bool is_cycle(targett it) const;

  using quorvel_instrumentert::add_symbols;
  // The generated symbols and the role maps of the program's instructions.
  bool add_symbols(goto_programt &program);
  // The prologue in front of the program; sets restart_target.
  bool add_initialisation(goto_programt &program, rationalt &bound);

  // The rewrites of a target, a nondeterministic and a probabilistic choice.
  // On return `it` denotes the last instruction of the rewrite; true means
  // failure.
  bool replace_target(goto_programt &program, targett &it);
  bool replace_ndet(goto_programt &program, targett &it);
  using quorvel_instrumentert::replace_prob;
  bool replace_prob(goto_programt &program, targett &it);
  bool replace_prob_coin(goto_programt &program, targett &it);
  bool replace_prob_uniform(goto_programt &program, targett &it);

  typedef std::map<targett, symbolt> symbol_mapt;
  typedef std::map<targett, bool> flag_mapt;

  ndet_modelt ndet_model;
  symbol_mapt ndres;
  symbol_mapt ndres_index;
  symbol_mapt prres_this_run;
  symbol_mapt prres_last_run;
  symbol_mapt prres_index;
  symbolt is_same_run;
  symbolt is_first_run;
  // The probability of one outcome of each uniform choice (1/n).
  std::map<targett, exprt> probability_map;
  // Under "full": the base of the history digits, one more than the largest
  // digit (1 for a visit, 2 + the outcome's offset for a probabilistic
  // outcome).
  mp_integer history_base = 4;
  targett restart_target;
  flag_mapt in_cycle_map;
  flag_mapt is_ndet_map;
  flag_mapt is_prob_map;
  flag_mapt is_target_map;

  // False when --ndet-model named no model: instrument then fails.
  bool ndet_model_known = true;

protected:
  // The first malformed probabilistic choice of the program, described in
  // `problem`; false when there is none.
  bool find_malformed_choice(const goto_programt &program, std::string &problem) const;

  // This instrumenter's assignments carry the guard true, unlike the
  // base's (a nil guard); everything else is the base's form.
  goto_programt::instructiont make_assign(const exprt &lhs, const exprt &rhs) const;

  // The record of a choice read at this visit: the symbol, or the symbol
  // indexed by `index` when there is an index symbol.
  static exprt record_expr(const symbolt &record, const symbolt *index, const typet &type);
  // "not" of type "bool" over op, not simplified.
  static exprt not_expr(const exprt &op);

  // idx := idx * history_base + digit, the full model's step of a
  // history index.
  goto_programt::instructiont make_history_step(const symbolt &index, const exprt &digit) const;

  // The index updates of the full model after a probabilistic choice: every
  // nondeterministic choice's index appends `digit`, inserted before
  // `before` in program order of the choices.
  void add_ndres_index_updates(goto_programt &program, targett before, const exprt &digit);
};

#endif
