// An interactive interpreter of whole goto programs. Before each
// instruction it shows the instruction about to run; an input line asks for
// one step, a line beginning with q or Q (or the end of input) ends the run.
// Every value lives in a flat array of cells, each holding one unbounded
// integer: objects are runs of consecutive cells, a pointer is a cell index,
// cell 0 is the null object and every function has a cell of its own, so
// that function pointers work. Each write is traced as
// "** assigning ID[offset]:=value"; an expression that cannot be evaluated
// prints a line beginning "!! " and has no value, and the run goes on.
//
// Guarantees: the program and the input come from outside, and neither can
// crash the interpreter, make it touch memory outside its cells or grow
// without bound: objects and memory are limited to `max_cells` cells,
// values to `max_value_bits` bits, and malformed trees end the run with a
// thrown text, as every fatal problem does (C strings and std::strings).
// Identifiers from the program are printed with non-printable bytes
// escaped. Cost per step: linear in the size of the instruction's
// expressions and of the objects they read or write, plus the printing of
// the instruction the first time it is shown; a call also sets the callee's
// locals to 0.
#ifndef QUORVEL_GOTO_PROGRAMS_INTERPRETER_H
#define QUORVEL_GOTO_PROGRAMS_INTERPRETER_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/mp_arith.h>
#include <util/namespace.h>

class interpretert
{
public:
  interpretert(const contextt &_context, const goto_functionst &_goto_functions,
               std::istream &_in, std::ostream &_out);

  // The run: lays out the globals, then shows, reads a command and steps
  // from the first instruction of "main" until done. Throws "main not
  // found" and "main has no body" before anything is printed.
  void operator()();

  // Reads one line; end of input or a line beginning with q or Q ends the
  // run, any other line (the empty one too) asks for one step.
  void command();
  // An empty line, 52 '-', the instruction at PC (or "End of function
  // `ID'" at the end of the body), an empty line.
  void show_state();
  // Executes the instruction at PC, or returns to the caller at the end of
  // a body; the end of the entry function ends the run.
  void step();

  // Cell 0 is the null object, then the globals in symbol-table order: one
  // cell per function, get_size cells per other static object.
  void build_memory_map();

  // The number of cells of an object of the type. Throws "object too large
  // to interpret" above max_cells, also for a structure that contains
  // itself.
  unsigned get_size(const typet &type) const;

  // Writes the values to consecutive cells from the address, tracing each.
  // Throws "NULL pointer dereference" for address 0 and "invalid address"
  // when any cell lies outside memory; then nothing is written.
  void assign(const mp_integer &address, const std::vector<mp_integer> &values);
  // Fills dest (sized by the caller) from consecutive cells; true, with
  // dest untouched, when any of them lies outside memory.
  bool read(const mp_integer &address, std::vector<mp_integer> &dest) const;

  // Appends the values of the expression to dest (an empty dest afterwards
  // means: no value). Never changes memory.
  void evaluate(const exprt &expr, std::vector<mp_integer> &dest) const;
  // The first cell of the object the expression denotes; 0 after a failure
  // (which printed its line).
  mp_integer evaluate_address(const exprt &expr) const;

  // Limits that keep hostile programs from exhausting memory or time: the
  // cells of memory, the bits of one value, and the cells that one step may
  // read (beyond it the step throws "object too large to interpret").
  // A step may copy the largest object and compare two of them.
  static constexpr unsigned max_cells = 1u << 18;
  static constexpr unsigned max_value_bits = 1u << 16;
  static constexpr std::uint64_t max_step_reads = 2 * std::uint64_t(max_cells);

  struct memory_cellt
  {
    irep_idt identifier;
    unsigned offset = 0;
    mp_integer value;
  };

  typedef goto_functionst::function_mapt::const_iterator function_positiont;

  struct stack_framet
  {
    goto_programt::const_targett return_PC;
    function_positiont return_function;
    // Where RETURN stores its value, and how many cells it must have; only
    // when the call has a left-hand side whose address was found.
    bool has_return_value = false;
    mp_integer return_value_address;
    unsigned return_value_size = 0;
    std::unordered_map<irep_idt, unsigned, dstring_hash> local_map;
    unsigned old_stack_pointer = 0;
  };

  const std::vector<memory_cellt> &get_memory() const { return memory; }
  bool is_done() const { return done; }

protected:
  const contextt &context;
  const namespacet ns;
  const goto_functionst &goto_functions;
  std::istream &in;
  std::ostream &out;

  std::unordered_map<irep_idt, unsigned, dstring_hash> memory_map;
  std::vector<memory_cellt> memory;
  unsigned stack_pointer = 0;
  std::stack<stack_framet> call_stack;
  function_positiont function;
  goto_programt::const_targett PC, next_PC;
  bool done = false;

  // Cell counts of named types, and the names being counted (a name met
  // again while being counted is a structure that contains itself).
  mutable std::unordered_map<irep_idt, std::uint64_t, dstring_hash> size_cache;
  mutable std::vector<irep_idt> sizing;
  // Cells read by evaluation since the step began.
  mutable std::uint64_t step_reads = 0;
  // The text of every instruction shown so far: the same instruction is
  // shown again on every pass of a loop, and printing is the costly part
  // of a step.
  std::unordered_map<const goto_programt::instructiont *, std::string> shown;

  void build_memory_map(const symbolt &symbol);
  std::uint64_t size_of(const typet &type) const;
  // Sets the cells first .. first + n - 1 (created where missing) to the
  // object's cells with value 0; throws beyond max_cells.
  void allocate(const irep_idt &identifier, unsigned first, unsigned n);

  void execute_assign();
  void execute_decl();
  void execute_other();
  void execute_function_call();
  void execute_assert();
  void execute_assume();
  void execute_goto();
  void execute_return();
  // The guard of the instruction at PC as one truth value; throws "invalid
  // boolean value" otherwise.
  bool evaluate_guard() const;
  // Assigns values to the object at the address when their count is the
  // object's cell count, else prints "!! failed to obtain rhs (n vs. m)".
  void assign_checked(const mp_integer &address, unsigned size, const std::vector<mp_integer> &values);

  // The type a "symbol" type stands for; null when a name is missing,
  // names no type, or the chain comes back to a name it passed.
  const typet *follow_type(const typet &type) const;

  // evaluate_address, with failure as a result: false when the address
  // could not be found (the failure line is printed).
  bool address_of(const exprt &expr, mp_integer &address) const;
  void evaluate_failure(const exprt &expr) const;
  void address_failure(const exprt &expr) const;
  // The identifier of the function being executed, empty before the run.
  irep_idt function_identifier() const;
  // The cases of evaluate, one per kind of expression: true when the
  // expression has no value (evaluate then prints the failure line); an
  // operand without a value leaves dest empty without failure.
  bool evaluate_arithmetic(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_product(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_typecast(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_constant(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_struct(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_relation(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_junction(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_if(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_not(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_division(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_address_of(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_object(const exprt &expr, std::vector<mp_integer> &dest) const;
  bool evaluate_ashr(const exprt &expr, std::vector<mp_integer> &dest) const;
};

// Runs the program in a dialogue on the streams; thrown texts pass through.
void interpreter(const contextt &context, const goto_functionst &goto_functions,
                 std::istream &in, std::ostream &out);
void interpreter(const contextt &context, const goto_functionst &goto_functions);

#endif
