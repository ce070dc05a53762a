// func_dfs_instrumentert: the default instrumenter, "dfs-functions". For one
// candidate bound it rewrites the goto functions so that a checker that
// explores every path of the result in effect enumerates the runs of the
// probabilistic program depth first and adds up the probability of those
// that violate a user assertion:
//   - "main" keeps only the code reachable from its start before the first
//     probabilistic choices;
//   - choice k becomes a call of `__quorvel::prob<k>_loop`, which walks the
//     outcomes of the choice; for each outcome that the checker does not
//     skip it saves what the rest of the run may write and a later outcome
//     may read, multiplies the path probability by the outcome's
//     probability, calls `__quorvel::prob<k>` (the rest of the run, with
//     the outcome assigned, itself cut at the next choices), divides back
//     and restores; the numbers no later outcome reads are set to zero
//     before the call and before it returns (func_dfs_kept.cpp);
//   - a violated user assertion calls `__quorvel::target`;
//   - "main" starts with mass := 0 and probability := 1.
// The passes run in the order of `instrument`: move_decls, pass 1 (symbols
// per choice), pass 2 (the two functions per choice), pass 3 (trimming),
// pass 4 (choices become calls), the target function, pass 5 (the ends of
// each piece).
//
// Guarantees: a malformed choice, a write that cannot be saved and
// restored, or --no-restore where skipping the restoring could change the
// answer, makes `instrument` print why and return true. Only the bound
// assertion of `__quorvel::target` stays an assertion. Generated names are
// numbered by the process-wide `prob_ctr`, which is never reset, so every
// bound of a run gets fresh names. Cost: the size of the program times the
// number of its choices, plus one value-set analysis.
#ifndef QUORVEL_QUORVEL_FUNC_DFS_INSTRUMENTER_H
#define QUORVEL_QUORVEL_FUNC_DFS_INSTRUMENTER_H

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>

#include <quorvel/dfs_instrumenter.h>

class func_dfs_instrumentert : public dfs_instrumentert
{
public:
  func_dfs_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                         message_handlert &_message_handler, goto_functionst &_goto_functions)
    : dfs_instrumentert(_cmdline, _context, _message_handler, _goto_functions)
  {
  }

  // Positions, in one copied body, of the former END_FUNCTION instructions,
  // of the copied choices where copying stopped, of the copied user
  // assertions and of the copied assumptions.
  struct end_targetst
  {
    std::list<targett> end_functions;
    std::list<targett> end_points;
    std::list<targett> user_assertions;
    std::list<targett> assumptions;
  };

  // Everything generated for one probabilistic choice.
  struct prob_infot
  {
    irep_idt prob_function;
    irep_idt loop_function;
    end_targetst end_targets;
    symbolt result_symbol;
    symbolt index_symbol;
    symbolt skip_symbol;
    std::list<exprt> written;
  };

  // The two functions of the choice that a copied choice stands for.
  struct prob_idst
  {
    irep_idt prob_function;
    irep_idt loop_function;
  };

  // (function, position of a choice or of a copy of one).
  typedef std::pair<irep_idt, targett> prob_keyt;
  typedef std::map<prob_keyt, prob_infot> prob_call_mapt;
  typedef std::map<prob_keyt, prob_idst> prob_ids_mapt;
  typedef std::map<irep_idt, end_targetst> end_targets_mapt;
  typedef std::set<irep_idt> functions_with_bodyt;
  typedef std::map<targett, targett> from_to_mapt;

  // Numbers the generated names; never reset.
  static std::int64_t prob_ctr;

  bool instrument(rationalt &bound) override;
  // Not supported: stops the program.
  virtual bool instrument(goto_programt &program, rationalt &bound);

  virtual bool move_decls();
  virtual bool instrument_first_pass(prob_call_mapt &prob_call_map);
  virtual bool instrument_second_pass(prob_call_mapt &prob_call_map,
                                      prob_ids_mapt &prob_ids_map, value_setst &value_sets);
  virtual bool instrument_third_pass(functions_with_bodyt &functions_with_body,
                                     const prob_call_mapt &prob_call_map,
                                     prob_ids_mapt &prob_ids_map, value_setst &value_sets,
                                     end_targets_mapt &end_targets_map);
  virtual bool instrument_fourth_pass(const prob_call_mapt &prob_call_map,
                                      prob_ids_mapt &prob_ids_map);
  virtual bool instrument_fifth_pass(functions_with_bodyt &functions_with_body,
                                     const prob_call_mapt &prob_call_map,
                                     prob_ids_mapt &prob_ids_map,
                                     end_targets_mapt &end_targets_map);

  virtual bool add_quorvel_function(const prob_keyt &choice, prob_call_mapt &prob_call_map,
                                    prob_ids_mapt &prob_ids_map, value_setst &value_sets);
  virtual bool add_quorvel_loop_function(const prob_keyt &choice,
                                         const prob_call_mapt &prob_call_map);

  // Copies, depth first, what can be reached from `start` without passing
  // an end point, appending it to `to_function`, and appends to `written`
  // what the copied instructions may write (unless collect_written is
  // false).
  virtual void copy_function_body(goto_programt &from_function, targett start,
                                  std::list<targett> end_points, goto_programt &to_function,
                                  from_to_mapt &from_to_map, value_setst &value_sets,
                                  std::list<exprt> &written, end_targetst &end_targets);

  virtual bool instrument_function_end_points(const irep_idt &function,
                                              const prob_call_mapt &prob_call_map,
                                              const prob_ids_mapt &prob_ids_map,
                                              const end_targetst &end_targets,
                                              bool continuation);

protected:
  // False while pass 3 trims: what runs before the first choices is never
  // restored, so its writes are not looked for.
  bool collect_written = true;

  // The instructions that trimming replaced. The choice records keep their
  // positions as keys, so they stay allocated (and never reused) until the
  // instrumenter goes.
  std::list<goto_programt::instructionst> trimmed_away;

  // __quorvel::stop: whether the checker stops a run at an assumption
  // (without skipping only); added on first use.
  const symbolt &stop_symbol();
  static constexpr const char *stop_symbol_name = "__quorvel::stop";

  // What each choice of "main" must keep across its outcomes (see
  // func_dfs_kept.cpp). With --no-restore, an outcome starts from what the
  // previous outcomes of the choice left behind: throws
  // instrumentation_errort, naming the variable and the choice, when "main"
  // writes a variable after a choice (other than by the choice itself)
  // that the choice's next outcome may read before writing it again.
  void analyse_kept(value_setst &value_sets);
  // Whether the enumeration of `choice` (a position in "main") saves and
  // restores `written`: false only where no outcome it returns into reads
  // it before writing it.
  bool must_keep(targett choice, const exprt &written) const;
  // The variables `choice` resets instead of keeping them: set to zero
  // before its enumeration is called and before it returns.
  const std::vector<exprt> &reset_at(targett choice) const;
  // Per choice of "main": the variables written after some choice that it
  // resets.
  std::map<targett, std::vector<exprt>> kept;
  // The choice each enumeration function stands for.
  std::map<irep_idt, targett> choice_of_loop;
  // Where a choice's place became the first of its resets (pass 4): the
  // call of its enumeration, which the end of the piece follows.
  std::map<targett, targett> call_after_resets;

  // The outcome under enumeration: prres<k>, or prres<k>_array[prres<k>_index].
  exprt outcome_expr(const prob_infot &info) const;

  // The parts of the loop function of a choice, in the order they are
  // appended: the head (the outcome set to the first; unless --no-skip, a
  // nondeterministic skip; the test for an outcome of probability zero),
  // whose jumps to the test at the end go to `to_test`; the copies of what
  // a pass writes (unless --no-restore); after the call, their restoring;
  // the tail (the test for the last outcome, the step to the next, the way
  // back to the head, the return).
  typedef std::map<exprt, symbolt> copiest;
  targett step_choice_index(goto_programt &body, const prob_infot &info, const char *op);
  targett add_loop_head(goto_programt &body, const prob_infot &info, targett choice,
                        const exprt &outcome, const exprt &first, std::list<targett> &to_test);
  copiest save_written(goto_programt &body, const prob_infot &info, targett choice);
  void restore_written(goto_programt &body, const prob_infot &info, const copiest &copies);
  void add_loop_tail(goto_programt &body, const prob_infot &info, targett choice,
                     const exprt &outcome, const exprt &last, const code_assignt &next,
                     targett head, const std::list<targett> &to_test);
};

#endif
