// Flow-insensitive analysis: one abstract state for a whole program.
//
// flow_insensitive_analysis_baset is the fixpoint engine. It walks goto
// programs with a work list of positions and, for every control-flow edge
// it follows, lets the one state absorb the effect of the edge's source
// instruction (the domain's transform). Calls are followed into the callee's
// body, or into a RETURN/END_FUNCTION substitute for a function without a
// body, so the state sees the whole program; calls through pointers are
// resolved with the state's reference set of the dereference at the call.
//
// Guarantees: the work list takes the pending position with the smallest
// (function name, location number) first, and calls through a pointer run
// in the order of the callees' names, so the same program gives the same
// state in every run and every process. A recursive call binds its
// arguments and its return value like any other call but does not enter the
// body again; when it changed the state, the body is analysed once more
// after the outer call. Failures are thrown (texts below) and leave the
// state with what was reached; the sets of calls in progress are restored
// on every exit. Ill-formed bodies are refused with a text naming the
// function.
//
// Cost: one transform per edge visit; a position is visited again only when
// a transform into it changed the state; a logarithmic work-list step per
// visit.
#ifndef QUORVEL_GOTO_PROGRAMS_FLOW_INSENSITIVE_ANALYSIS_H
#define QUORVEL_GOTO_PROGRAMS_FLOW_INSENSITIVE_ANALYSIS_H

#include <iosfwd>
#include <map>
#include <queue>
#include <set>
#include <unordered_set>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/expr.h>
#include <util/namespace.h>

// The one abstract state of a flow-insensitive analysis.
class flow_insensitive_abstract_domain_baset
{
public:
  typedef goto_programt::const_targett positiont;
  typedef std::unordered_set<exprt, irep_hash> expr_sett;

  virtual void initialize(const namespacet &ns) = 0;

  // Applies instruction `from` on the way to `to`; true when the state
  // changed.
  virtual bool transform(const namespacet &ns, positiont from, positiont to) = 0;

  virtual ~flow_insensitive_abstract_domain_baset();

  // Prints nothing unless the domain says otherwise.
  virtual void output(const namespacet &ns, std::ostream &out) const;

  // The objects that an lvalue may denote; the default knows none.
  virtual void get_reference_set(const namespacet &ns, const exprt &expr, expr_sett &dest);

  // The same as at instruction l, for a state that tells program points
  // apart; the default does not.
  virtual void get_reference_set_at(const namespacet &ns, positiont l, const exprt &expr,
                                    expr_sett &dest)
  {
    (void)l;
    get_reference_set(ns, expr, dest);
  }

  virtual void clear() = 0;

  // The condition under which control passes from `from` to `to`.
  exprt get_guard(positiont from, positiont to) const;

  // The left-hand side of the call that the return edge into `to` ends
  // (nil when it assigns nothing); nil after an END_FUNCTION. Any other
  // instruction before `to` throws a text naming its function.
  exprt get_return_lhs(positiont to) const;
};

class flow_insensitive_analysis_baset
{
public:
  typedef flow_insensitive_abstract_domain_baset::positiont positiont;
  typedef flow_insensitive_abstract_domain_baset::expr_sett expr_sett;

  // The top of the work list is the position with the smallest (function
  // name, location number); equal keys leave in the order the heap gives,
  // which depends only on the order of the pushes.
  struct position_ordert
  {
    bool operator()(positiont a, positiont b) const;
  };
  typedef std::priority_queue<positiont, std::vector<positiont>, position_ordert> working_sett;

  explicit flow_insensitive_analysis_baset(const namespacet &_ns)
    : ns(_ns), is_initialized(false)
  {
  }

  virtual void initialize(const goto_programt &goto_program);
  virtual void initialize(const goto_functionst &goto_functions);
  virtual void update(const goto_programt &goto_program);
  virtual void update(const goto_functionst &goto_functions);

  // One program on its own: a call by name fails, its function map being
  // empty.
  virtual void operator()(const goto_programt &goto_program);
  // The whole program; the main entry.
  virtual void operator()(const goto_functionst &goto_functions);

  virtual ~flow_insensitive_analysis_baset();

  // Forgets everything, so that a later run analyses every body again.
  virtual void clear();

  // Per function: a header of "////" lines, then the state.
  virtual void output(const goto_functionst &goto_functions, std::ostream &out) const;
  // The state; the program and identifier are not looked at.
  virtual void output(const goto_programt &goto_program, const irep_idt &identifier,
                      std::ostream &out) const;

  virtual flow_insensitive_abstract_domain_baset &get_state() = 0;
  virtual const flow_insensitive_abstract_domain_baset &get_state() const = 0;
  virtual void get_reference_set(const exprt &expr, expr_sett &dest) = 0;
  // The same at instruction l; calls through pointers are resolved at the
  // call.
  virtual void get_reference_set(positiont l, const exprt &expr, expr_sett &dest)
  {
    get_state().get_reference_set_at(ns, l, expr, dest);
  }

  // Every function not analysed yet, in map order.
  void fixedpoint(const goto_functionst &goto_functions);
  bool fixedpoint(goto_functionst::function_mapt::const_iterator it,
                  const goto_functionst &goto_functions);
  // The work list over one program; true when any visit queued a position.
  bool fixedpoint(const goto_programt &goto_program, const goto_functionst &goto_functions);

  static positiont get_next(working_sett &working_set);

protected:
  std::set<positiont> visited_positions;
  const namespacet &ns;
  std::set<irep_idt> analysed_functions;
  std::set<irep_idt> calls_in_progress;
  // Functions whose recursive call changed the state while a call of them
  // was handled: their body is analysed again.
  std::set<irep_idt> recursion_changed;
  // The calls of each function made while its body was being analysed,
  // which bound the return before the body was done.
  std::map<irep_idt, std::vector<positiont>> recursive_calls;
  bool is_initialized;

  bool visit(positiont l, working_sett &working_set, const goto_programt &goto_program,
             const goto_functionst &goto_functions);

  bool do_function_call_rec(positiont l_call, const exprt &function,
                            const exprt::operandst &arguments,
                            flow_insensitive_abstract_domain_baset &state,
                            const goto_functionst &goto_functions);

  // enter_body is false for a recursive call: its edges are transformed
  // but the body is not analysed.
  bool do_function_call(positiont l_call, const goto_functionst &goto_functions,
                        goto_functionst::function_mapt::const_iterator f_it,
                        const exprt::operandst &arguments,
                        flow_insensitive_abstract_domain_baset &state, bool enter_body = true);

private:
  // Goes on from l through the rest of its function's body.
  void resume(positiont l, const goto_functionst &goto_functions);

  bool call_without_body(positiont l_call, goto_functionst::function_mapt::const_iterator f_it,
                         flow_insensitive_abstract_domain_baset &state);
};

// The engine over one domain type T, derived from
// flow_insensitive_abstract_domain_baset and default-constructible.
template <typename T>
class flow_insensitive_analysist : public flow_insensitive_analysis_baset
{
public:
  explicit flow_insensitive_analysist(const namespacet &_ns) : flow_insensitive_analysis_baset(_ns)
  {
  }

  flow_insensitive_abstract_domain_baset &get_state() override { return state; }
  const flow_insensitive_abstract_domain_baset &get_state() const override { return state; }

  using flow_insensitive_analysis_baset::get_reference_set;

  void get_reference_set(const exprt &expr, expr_sett &dest) override
  {
    state.get_reference_set(ns, expr, dest);
  }

  void clear() override
  {
    state.clear();
    flow_insensitive_analysis_baset::clear();
  }

protected:
  T state;
};

#endif
