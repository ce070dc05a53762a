// invariant_propagationt: invariant sets before every instruction of every
// function, and the discharge of the assertions that they imply (their
// guard becomes true).
//
// Every function is analysed from its own entry state without facts; a
// call edge adds none. After a call the caller keeps only the bounds that
// both its own state and the callee's final state give (the hull), and
// forgets the call's left-hand side. A call whose effect is not analysed -
// a function without body, a recursive call (the callee can reach the
// caller, so its final state may not be complete yet), a call through a
// pointer or of anything but a function symbol, every call of a program
// analysed on its own - forgets every fact.
//
// Use: construct over the namespace and the program's value sets (carried,
// not read), run over all functions with operator(), then simplify. The
// instructions must not change in between: states are keyed by position.
//
// Cost: one invariant set per instruction, but the sets of neighbouring
// instructions share everything the instruction between them leaves
// unchanged, so a straight-line run costs time and memory per instruction
// for the objects it changes only. The store numbers the scalar parts of
// the globals once and the locals of each body, constants as they are met.
#ifndef QUORVEL_POINTER_ANALYSIS_INVARIANT_PROPAGATION_H
#define QUORVEL_POINTER_ANALYSIS_INVARIANT_PROPAGATION_H

#include <list>
#include <map>

#include <goto-programs/invariant_set_domain.h>
#include <goto-programs/static_analysis.h>
#include <pointer-analysis/value_sets.h>
#include <util/symbol.h>

class invariant_propagationt : public static_analysist<invariant_set_domaint>
{
public:
  invariant_propagationt(const namespacet &_ns, value_setst &_value_sets);

  ~invariant_propagationt() override;

  // States (once), entry true and everything else false, the sets pointed
  // at the store, the objects of the globals and locals numbered.
  void initialize(const goto_programt &goto_program) override;
  void initialize(const goto_functionst &goto_functions) override;

  // Discharges the assertions that the invariants imply.
  void simplify(goto_functionst &goto_functions);
  void simplify(goto_programt &goto_program);

  void add_objects(const goto_programt &goto_program);
  void add_objects(const goto_functionst &goto_functions);
  void get_objects(const symbolt &symbol, std::list<unsigned> &dest);
  void get_objects_rec(const exprt &expr, std::list<exprt> &dest);
  void get_globals(std::list<unsigned> &dest);
  bool check_type(const typet &type) const;

  void make_all_true();
  void make_all_false();

  void clear() override;

  // The copy for the edge out of a call already carries what the call may
  // change: its left-hand side, or everything for a call that is not
  // analysed.
  domain_baset *make_temporary_state(domain_baset &s) override;

  value_setst &value_sets;
  inv_object_storet object_store;

protected:
  struct call_effectt
  {
    exprt lhs;
    bool opaque;
  };

  // By the stored state of the FUNCTION_CALL instruction.
  std::map<const domain_baset *, call_effectt> call_effects;

  void configure(invariant_sett &invariant_set);

  // The states of one body, the objects of its locals, its calls; the
  // globals are numbered before.
  void initialize_body(const goto_programt &goto_program);
  void add_locals(const goto_programt &goto_program);

  // Records the calls of a program; all opaque unless the function map
  // says otherwise.
  void record_calls(const goto_programt &goto_program);
  void classify_calls(const goto_functionst &goto_functions);
};

#endif
