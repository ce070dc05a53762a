// goto_program_dereferencet: the dereferencer applied to goto programs. It
// walks every instruction, finds the pointer dereferences in what the
// instruction evaluates ("*p", "p[i]" on a pointer), and either replaces
// them by their case split over the pointer's points-to set (remove
// pointers) or only checks them (pointer checks). Every failure becomes an
// ASSERT of the negated guard in front of the instruction, its location
// carrying the property and the comment "dereference failure: " + message;
// the first assertion takes the instruction's place (labels, incoming
// jumps, numbers), the instruction follows the last one. The program is
// not renumbered.
//
// Options, absent meaning off: "pointer-check", "bounds-check" (read by the
// dereferencer) and "simplify" (simplifies the asserted conditions and
// drops those that become true). Points-to sets come from any value_setst,
// asked at the instruction being processed, so the analysis must have run
// over the programs as they are when the pass starts.
//
// Guarantees: within one instruction each guard is asserted once. `&*p`
// becomes p without a dereference; guards of "and", "or" and "if" operands
// say when they are evaluated. A free statement is checked, never changed.
// Every failure, a shape of a program read from a file included, is a
// thrown std::string that ends naming the instruction; the instructions
// before it keep their changes.
//
// Cost: linear in the size of the instructions' expressions times the size
// of the points-to sets.
#ifndef QUORVEL_POINTER_ANALYSIS_GOTO_PROGRAM_DEREFERENCE_H
#define QUORVEL_POINTER_ANALYSIS_GOTO_PROGRAM_DEREFERENCE_H

#include <set>

#include <goto-programs/goto_functions.h>
#include <goto-programs/goto_program.h>
#include <pointer-analysis/dereference.h>
#include <pointer-analysis/value_sets.h>
#include <util/context.h>
#include <util/location.h>
#include <util/namespace.h>
#include <util/options.h>

class goto_program_dereferencet : protected dereference_callbackt
{
public:
  // The context receives the invalid objects; nothing is owned.
  goto_program_dereferencet(const namespacet &_ns, contextt &_context, const optionst &_options,
                            value_setst &_value_sets)
    : options(_options), ns(_ns), value_sets(_value_sets),
      dereferencer(_ns, _context, _options, *this)
  {
  }

  ~goto_program_dereferencet() override {}

  // checks_only: assertions are inserted, expressions stay as they are.
  void dereference_program(goto_programt &program, bool checks_only = false);
  void dereference_program(goto_functionst &functions, bool checks_only = false);

  void pointer_checks(goto_programt &program);
  void pointer_checks(goto_functionst &functions);

  // Replaces the dereferences in one expression as at the instruction.
  void dereference_expression(goto_programt::const_targett target, exprt &expr);

protected:
  const optionst &options;
  const namespacet &ns;
  value_setst &value_sets;
  dereferencet dereferencer;

  locationt failure_location;
  goto_programt::const_targett current_instruction;
  std::set<exprt> asserted_guards;
  goto_programt new_assertions;

  void dereference_instruction(goto_programt::targett target, bool checks_only);
  void dereference_instruction_code(goto_programt::targett target, bool checks_only);
  void dereference_expr(exprt &expr, bool checks_only, dereferencet::modet mode);
  void dereference_rec(exprt &expr, guardt &guard, dereferencet::modet mode);
  void dereference_pointer(exprt &pointer, const exprt &where, guardt &guard,
                           dereferencet::modet mode);

  // Puts the new assertions in front of the instruction; returns the
  // instruction's new position.
  goto_programt::targett insert_assertions(goto_programt &program, goto_programt::targett target);

  // Runs the work; a thrown text leaves it naming the current instruction
  // (`instruction_fault`).
  template <class F>
  void naming_instruction(F work);

  bool is_valid_object(const irep_idt &identifier) override;
  void dereference_failure(const std::string &property, const std::string &msg,
                           const guardt &guard) override;
  void get_value_set(const exprt &expr, std::list<exprt> &dest) override;
  bool has_failed_symbol(const exprt &expr, const symbolt *&symbol) override;
};

// Replaces the dereferences of every function (map order) or of one
// program; invalid objects are added to the context.
void remove_pointers(goto_functionst &functions, contextt &context, const optionst &options,
                     value_setst &value_sets);
void remove_pointers(goto_programt &program, contextt &context, const optionst &options,
                     value_setst &value_sets);

// Only inserts the assertions; invalid objects go to a scratch table.
void pointer_checks(goto_programt &program, const namespacet &ns, const optionst &options,
                    value_setst &value_sets);
void pointer_checks(goto_functionst &functions, const namespacet &ns, const optionst &options,
                    value_setst &value_sets);

// Replaces the dereferences in expr as at the instruction `target`, with no
// option set: nothing is checked, invalid objects go to a scratch table.
// A "dereference" expression becomes the case split of its pointer's
// targets (or a failure symbol or an invalid object).
void dereference(goto_programt::const_targett target, exprt &expr, const namespacet &ns,
                 value_setst &value_sets);

#endif
