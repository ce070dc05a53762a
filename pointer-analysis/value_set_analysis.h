// value_set_analysist: the flow-sensitive pointer analysis, the framework's
// fixpoint over value_set_domaint, answering value_setst queries.
//
// Every state gets an entry per pointer-holding part of each tracked
// variable: the globals (lvalue symbols with static lifetime in the
// namespace's first symbol table) everywhere, a function's locals (its
// DECL identifiers and named parameters) in that function's states. A
// struct yields one entry per pointer member (".p"), all elements of an
// array one entry ("[]").
//
// Use: construct over a namespace, apply to all goto functions, then query
// through get_values while the programs stay unchanged (states are keyed by
// instruction positions). A query at an instruction without a state throws
// "failed to find state".
//
// Cost: one state per instruction, each holding an entry per tracked part
// in scope; entries share their object maps (see value_set.h).
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SET_ANALYSIS_H

#include <list>
#include <string>

#include <goto-programs/static_analysis.h>
#include <pointer-analysis/value_set_domain.h>
#include <pointer-analysis/value_sets.h>
#include <util/ui_message.h>
#include <util/xml.h>

class value_set_analysist : public value_setst, public static_analysist<value_set_domaint>
{
public:
  explicit value_set_analysist(const namespacet &_ns) : static_analysist<value_set_domaint>(_ns)
  {
  }

  void get_values(goto_programt::const_targett l, const exprt &expr,
                  std::list<exprt> &dest) override;

  ~value_set_analysist() override;

  // The states, once, then the entries of the tracked variables, on every
  // call (only missing entries are added).
  void initialize(const goto_programt &goto_program) override;
  void initialize(const goto_functionst &goto_functions) override;

  void add_vars(const goto_functionst &goto_functions);
  void add_vars(const goto_programt &goto_program);

  // The entries of a variable: one per pointer-holding part.
  void get_entries(const symbolt &symbol, std::list<value_sett::entryt> &dest);
  void get_entries_rec(const irep_idt &identifier, const std::string &suffix, const typet &type,
                       std::list<value_sett::entryt> &dest);
  void get_globals(std::list<value_sett::entryt> &dest);

  // Whether values of the type hold pointers.
  bool check_type(const typet &type);

  // The instructions with a source file, each with its location and the
  // keys of its entries.
  void convert(const goto_programt &goto_program, const irep_idt &identifier,
               xmlt &dest) const;
};

void convert(const goto_functionst &goto_functions, const value_set_analysist &value_set_analysis,
             xmlt &dest);

void convert(const goto_programt &goto_program, const value_set_analysist &value_set_analysis,
             xmlt &dest);

// Plain: the framework's text; XML: the convert form; otherwise nothing.
void show_value_sets(ui_message_handlert::uit ui, const goto_programt &goto_program,
                     const value_set_analysist &value_set_analysis);

void show_value_sets(ui_message_handlert::uit ui, const goto_functionst &goto_functions,
                     const value_set_analysist &value_set_analysis);

#endif
