// dfs_instrumentert: the base of the instrumenters that let the checker
// enumerate the runs of the program depth first. It finds the end points
// of a program (its probabilistic choices), finds the symbols that an
// assignment may change by following pointers through the value sets, and
// builds the target function `__quorvel::target`, which adds the path
// probability to the mass and asserts that the mass stays at or below the
// bound: the one assertion that the checker decides.
//
// Guarantees: find_written_symbols either lists every variable that a
// write may reach or throws instrumentation_errort naming the write (a
// write that may reach an unknown or invalid object cannot be saved and
// restored, and leaving it out would give a wrong mass). A write that may
// reach a dynamically allocated object lists `gen_dynamic_objects()`: all
// of them, saved and restored as one value, since which objects a pointer
// reaches is known only while the program runs; find_dynamic_changes lists
// it for the instructions that change them otherwise (free, allocation,
// a pointer conversion that gives bytes a type). A write through a pointer
// whose value set is empty is one that no run reaches, and writes nothing.
// A pointer read out of an object behind another pointer (head->next) is
// looked up in each object that other pointer may reach: the value sets
// call it unknown when that pointer may be null, but a run that reads
// through a null pointer never gets to the write. A write through an
// unknown pointer to a struct or union that no variable holds can reach
// only dynamic objects, and lists them.
// Cost: linear in the instructions, and in the size of the lvalue (or the
// instruction) times the value sets it reads; the first unknown pointer
// costs a walk over the types of the symbol table.
#ifndef QUORVEL_QUORVEL_DFS_INSTRUMENTER_H
#define QUORVEL_QUORVEL_DFS_INSTRUMENTER_H

#include <list>
#include <optional>
#include <set>
#include <vector>

#include <quorvel/quorvel_instrumenter.h>

class value_setst;

// All dynamically allocated objects as one variable: the checker reads them
// as one value and, assigned such a value, puts them back as they were
// (dropping the objects allocated since).
exprt gen_dynamic_objects();

class dfs_instrumentert : public quorvel_instrumentert
{
public:
  dfs_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                    message_handlert &_message_handler, goto_functionst &_goto_functions)
    : quorvel_instrumentert(_cmdline, _context, _message_handler, _goto_functions)
  {
  }

  // Appends the position of every probabilistic choice, in program order.
  virtual void get_end_points(goto_programt &program, std::list<targett> &end_points);

  // The symbol table entry and this bound's body of __quorvel::target.
  virtual void add_target_function(rationalt &bound);

  // A hook for derived instrumenters; does nothing.
  virtual void add_check_function(rationalt &bound);

  // Appends the symbol expressions of the variables that an assignment to
  // `lvalue` at `at` may change; `at` must be an instruction of the
  // analysed program.
  void find_written_symbols(const_targett at, const exprt &lvalue, value_setst &value_sets,
                            std::list<exprt> &written) const;

  // Appends `gen_dynamic_objects()` when the instruction at `at` changes
  // the dynamic objects other than by an assignment through a pointer: it
  // frees or allocates one, or converts a pointer that may reach one to a
  // pointer type (memory allocated as bytes takes the type of the first
  // pointer it becomes). `at` must be an instruction of the analysed
  // program.
  void find_dynamic_changes(const_targett at, value_setst &value_sets,
                            std::list<exprt> &written) const;

  // The variable that a listed written expression stands for, with the
  // name, base name and type its copy is made after: the symbol, or one
  // made up for the dynamic objects; none for any other expression.
  std::optional<symbolt> saved_variable(const exprt &written) const;

private:
  // The struct and union types that variables hold, as whole variables or
  // as parts: the tags, and the types written out in place.
  struct variable_typest
  {
    std::set<irep_idt> tags;
    std::vector<typet> unnamed;
  };
  mutable std::optional<variable_typest> variable_types;
  void collect_variable_types(const typet &type, bool named, variable_typest &types) const;

  // True when `type` is a struct or union tag that no variable holds (the
  // symbol table is looked at once): a pointer to it reaches dynamically
  // allocated objects only.
  bool only_dynamic_objects_have(const typet &type) const;

  // Appends what `pointer` may point to at `at`, as the value sets say,
  // but looked up object by object where the pointer is read through
  // another pointer that may be null or invalid.
  void pointer_targets(const_targett at, const exprt &pointer, value_setst &value_sets,
                       std::list<exprt> &values) const;
  void find_written_symbols_rec(const_targett at, const exprt &lvalue, const exprt &write,
                                value_setst &value_sets, std::list<exprt> &written) const;
  bool changes_dynamic_objects(const_targett at, const exprt &e, value_setst &value_sets) const;
  [[noreturn]] void unsaveable_write(const_targett at, const exprt &write,
                                     const char *what) const;
};

#endif
