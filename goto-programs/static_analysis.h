// Abstract interpretation over goto programs: one abstract state per
// instruction, the state that holds before the instruction runs.
//
// static_analysis_baset is the fixpoint engine. It knows states only
// through its virtual operations, which static_analysist<T> implements with
// a map from position to T. The work list of one program always takes the
// instruction with the smallest location number, so location numbers must
// be unique within a program. A call analyses the callee's body in a
// fixpoint of its own (run to completion before the caller goes on) and
// joins the callee's END_FUNCTION state, carried over the return edge, back
// into the state after the call. There is no widening: termination rests on
// the domain's joins, which only ever lose facts.
//
// Guarantees: every instruction that control flow reaches is visited at
// least once; unreachable instructions keep their initial state. Nothing
// is caught here: the failure texts below leave the analysis with the
// states computed so far.
//
// Cost: one heap copy of the source state per edge visited (domains keep
// copies cheap by sharing), plus a logarithmic work-list step per visit.
#ifndef QUORVEL_GOTO_PROGRAMS_STATIC_ANALYSIS_H
#define QUORVEL_GOTO_PROGRAMS_STATIC_ANALYSIS_H

#include <iosfwd>
#include <list>
#include <map>
#include <set>

#include <goto-programs/goto_functions.h>
#include <util/expr.h>
#include <util/namespace.h>

// One abstract state.
class domain_baset
{
public:
  typedef goto_programt::const_targett positiont;

  domain_baset() : seen(false) {}

  // Set by the fixpoint when it visits this state's instruction.
  bool seen;

  virtual void initialize(const namespacet &ns, positiont l);

  // Applies instruction `from`, on the edge to `to`, to this state.
  virtual void transform(const namespacet &ns, positiont from, positiont to) = 0;

  virtual ~domain_baset();

  // Prints nothing unless the domain says otherwise.
  virtual void output(const namespacet &ns, std::ostream &out) const;

  // The objects that an lvalue may denote; the default knows none and
  // empties the list.
  virtual void get_reference_set(const namespacet &ns, const exprt &expr, std::list<exprt> &dest);
};

class static_analysis_baset
{
public:
  typedef domain_baset::positiont positiont;
  // Location number -> position: the smallest number comes out first.
  typedef std::map<unsigned, positiont> working_sett;

  explicit static_analysis_baset(const namespacet &_ns) : ns(_ns), initialized(false) {}

  virtual void initialize(const goto_programt &goto_program);
  virtual void initialize(const goto_functionst &goto_functions);

  // Gives instructions added after the run a state, joined from the
  // instruction before them.
  virtual void update(const goto_programt &goto_program);
  virtual void update(const goto_functionst &goto_functions);

  // One program on its own: calls have no effect.
  virtual void operator()(const goto_programt &goto_program);
  // All functions; the entry point of the instrumenters.
  virtual void operator()(const goto_functionst &goto_functions);

  virtual ~static_analysis_baset();

  virtual void clear() { initialized = false; }

  virtual void output(const goto_functionst &goto_functions, std::ostream &out) const;

  virtual bool has_location(positiont l) const = 0;

  virtual void output(const goto_programt &goto_program, const irep_idt &identifier,
                      std::ostream &out) const;

  // true when a changed
  virtual bool merge(domain_baset &a, const domain_baset &b) = 0;
  virtual void generate_state(positiont l) = 0;
  // Throw "failed to find state" when l has none.
  virtual domain_baset &get_state(positiont l) = 0;
  virtual const domain_baset &get_state(positiont l) const = 0;
  // A heap copy that the caller owns.
  virtual domain_baset *make_temporary_state(domain_baset &s) = 0;
  virtual void get_reference_set(positiont l, const exprt &expr, std::list<exprt> &dest) = 0;

  // Control passes from `from` to `to` under this condition.
  static exprt get_guard(positiont from, positiont to);

  // The left-hand side of the call that `to` follows; nil after an
  // END_FUNCTION.
  static exprt get_return_lhs(positiont to);

  // Takes out the entry with the smallest location number.
  static positiont get_next(working_sett &working_set);

  // Every function not analysed yet, in map order.
  void fixedpoint(const goto_functionst &goto_functions);
  bool fixedpoint(goto_functionst::function_mapt::const_iterator it,
                  const goto_functionst &goto_functions);
  // The work list over one program; true when any state changed.
  bool fixedpoint(const goto_programt &goto_program, const goto_functionst &goto_functions);

protected:
  const namespacet &ns;
  std::set<irep_idt> functions_done;
  std::set<irep_idt> call_chain;
  bool initialized;

  void generate_states(const goto_programt &goto_program);
  void generate_states(const goto_functionst &goto_functions);

  bool visit(positiont l, working_sett &working_set, const goto_programt &goto_program,
             const goto_functionst &goto_functions);

  void do_function_call_rec(positiont l_call, const exprt &function,
                            const exprt::operandst &arguments, domain_baset &new_state,
                            const goto_functionst &goto_functions);

  void do_function_call(positiont l_call, const goto_functionst &goto_functions,
                        goto_functionst::function_mapt::const_iterator f_it,
                        const exprt::operandst &arguments, domain_baset &new_state);
};

// The engine over one domain type T: T derives from domain_baset, is
// default-constructible and copyable, and has bool merge(const T &).
template <typename T>
class static_analysist : public static_analysis_baset
{
public:
  typedef std::map<positiont, T> state_mapt;

  explicit static_analysist(const namespacet &_ns) : static_analysis_baset(_ns) {}

  T &operator[](positiont l)
  {
    typename state_mapt::iterator it = state_map.find(l);
    if(it == state_map.end())
      throw "failed to find state";
    return it->second;
  }

  const T &operator[](positiont l) const
  {
    typename state_mapt::const_iterator it = state_map.find(l);
    if(it == state_map.end())
      throw "failed to find state";
    return it->second;
  }

  void clear() override
  {
    state_map.clear();
    static_analysis_baset::clear();
  }

  bool has_location(positiont l) const override { return state_map.count(l) != 0; }

  bool merge(domain_baset &a, const domain_baset &b) override
  {
    return static_cast<T &>(a).merge(static_cast<const T &>(b));
  }

  void generate_state(positiont l) override { state_map[l].initialize(ns, l); }

  domain_baset &get_state(positiont l) override { return (*this)[l]; }
  const domain_baset &get_state(positiont l) const override { return (*this)[l]; }

  domain_baset *make_temporary_state(domain_baset &s) override
  {
    return new T(static_cast<T &>(s));
  }

  void get_reference_set(positiont l, const exprt &expr, std::list<exprt> &dest) override
  {
    state_map[l].get_reference_set(ns, expr, dest);
  }

protected:
  state_mapt state_map;
};

#endif
