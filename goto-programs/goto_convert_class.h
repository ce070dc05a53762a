// goto_convertt: the converter from type-checked C statement trees to goto
// programs. `convert` dispatches on the statement kind; every converter
// builds the pieces of a statement in fresh programs and moves them to the
// end of its destination, so instruction positions, and the jump targets
// that point at them, stay valid. Jumps to labels are collected while a
// tree is converted and resolved by `finish_gotos` at the end.
//
// Errors leave in one of three forms: a C string thrown after the saved
// location was set, a text written into `message_text` followed by the
// thrown integer 0, or a thrown std::string; the entry points in
// goto_convert.h report them. A malformed tree that only a broken type
// checker makes stops as a broken invariant.
//
// Cost: linear in the size of the tree, plus a logarithm per label and
// pending goto for the maps and sets.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_CLASS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_CONVERT_CLASS_H

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <goto-programs/goto_program.h>
#include <util/context.h>
#include <util/guard.h>
#include <util/message_stream.h>
#include <util/namespace.h>
#include <util/options.h>
#include <util/std_code.h>

class goto_convertt : public message_streamt
{
public:
  typedef goto_programt::targett targett;

  goto_convertt(contextt &_context, const optionst &_options, message_handlert &_handler)
    : message_streamt(_handler),
      context(_context),
      options(_options),
      ns(_context),
      temporary_count(0),
      temporary_prefix("goto_convertt::")
  {
  }

  ~goto_convertt() override = default;

  // Converts the statement and resolves its gotos.
  void goto_convert(const codet &code, goto_programt &dest);
  void goto_convert_rec(const codet &code, goto_programt &dest);

  // The state is open: the whole-program converter and the tests set the
  // jump targets, the prefix and the counter per function.
  contextt &context;
  const optionst &options;
  namespacet ns;
  unsigned temporary_count;
  std::string temporary_prefix;
  std::list<irep_idt> new_temporaries;

  // The cases of the switch being converted, in the order in which their
  // targets first appear: the order of the tests the switch becomes, the
  // same on every run whatever the memory layout. Cases labelling the same
  // instruction share one entry, their values in the order met.
  class switch_casest
  {
  public:
    typedef std::pair<targett, std::vector<exprt>> entryt;

    std::vector<exprt> &operator[](targett target)
    {
      auto [it, is_new] = index.try_emplace(&*target, entries.size());
      if(is_new)
        entries.emplace_back(target, std::vector<exprt>());
      return entries[it->second].second;
    }
    bool empty() const { return entries.empty(); }
    void clear()
    {
      entries.clear();
      index.clear();
    }
    std::vector<entryt>::const_iterator begin() const { return entries.begin(); }
    std::vector<entryt>::const_iterator end() const { return entries.end(); }

  private:
    std::vector<entryt> entries;
    // instruction address -> its entry
    std::unordered_map<const void *, std::size_t> index;
  };

  // The jump targets in force at the current position. An unset target is
  // the default (singular) position; its flag says whether it is set.
  struct targetst
  {
    targett break_target{};
    bool break_set = false;
    targett continue_target{};
    bool continue_set = false;
    targett default_target{};
    bool default_set = false;
    switch_casest cases;
    bool return_set = false;
    bool has_return_value = false;
    std::map<irep_idt, targett> labels;
    std::set<targett> gotos;
  };

  targetst targets;

  // Calls; the side-effect-free forms reach these.
  virtual void do_cpp_new(exprt &lhs, exprt &rhs, goto_programt &dest);
  virtual void do_function_call(const exprt &lhs, const exprt &function,
                                const std::vector<exprt> &arguments, goto_programt &dest);
  virtual void do_function_call_if(const exprt &lhs, const exprt &function,
                                   const std::vector<exprt> &arguments, goto_programt &dest);
  virtual void do_function_call_symbol(const exprt &lhs, const exprt &function,
                                       const std::vector<exprt> &arguments, goto_programt &dest);
  // Called for every call of a function that is not built in.
  virtual void do_function_call_symbol(const symbolt &) {}
  virtual void do_function_call_dereference(const exprt &lhs, const exprt &function,
                                            const std::vector<exprt> &arguments,
                                            goto_programt &dest);

  // The statement dispatch; empties dest first, and leaves one SKIP with
  // nil code when the statement produced nothing.
  void convert(const codet &code, goto_programt &dest);

  // One instruction of the kind carrying the statement and its location.
  void copy(const codet &code, goto_program_instruction_typet kind, goto_programt &dest);

  // A fresh temporary "<prefix>tmp$<n>", declared in dest.
  symbolt &new_tmp_symbol(const typet &type, goto_programt &dest, const locationt &location);

  // Makes the name unique in the table and adds the symbol.
  void new_name(symbolt &symbol);

  // Throws "failed to find symbol <id>" when absent.
  const symbolt &lookup(const irep_idt &identifier) const;

  // The text of a string literal argument (through casts and &"..."[0]).
  const std::string &get_string_constant(const exprt &expr);

  // The leaves of a nested chain of the operator id, left to right.
  static void collect_operands(const exprt &expr, const irep_idt &id, std::list<exprt> &dest);

  // Side effects: the instructions that perform them go to dest, expr is
  // left free of them.
  void remove_sideeffects(exprt &expr, goto_programt &dest, bool result_is_used);
  void remove_sideeffects(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  static bool has_sideeffect(const exprt &expr);
  static bool has_function_call(const exprt &expr);

  // One kind of side effect each; expr becomes what the side effect
  // denotes (the assigned object, a temporary holding the value).
  void remove_assignment(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_pre(exprt &expr, guardt &guard, goto_programt &dest);
  void remove_post(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_function_call(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_cpp_new(exprt &expr, guardt &guard, goto_programt &dest, bool result_is_used);
  void remove_temporary_object(exprt &expr, guardt &guard, goto_programt &dest,
                               bool result_is_used);
  void remove_statement_expression(exprt &expr, guardt &guard, goto_programt &dest,
                                   bool result_is_used);
  void remove_gcc_conditional_expression(exprt &expr, guardt &guard, goto_programt &dest);

  // A non-constant expression becomes a "tmp$" temporary holding its value,
  // assigned under the guard (declared unguarded).
  void read(exprt &expr, const guardt &guard, goto_programt &dest);

  // Every "new_object" node of dest becomes the object.
  static void replace_new_object(const exprt &object, exprt &dest);

  // A side effect that forms a whole statement.
  void convert_sideeffect(exprt &expr, goto_programt &dest);

  // Conditions.
  void generate_conditional_branch(const exprt &guard, targett target_true,
                                   const locationt &location, goto_programt &dest);
  void generate_conditional_branch(const exprt &guard, targett target_true, targett target_false,
                                   const locationt &location, goto_programt &dest);
  void guard_program(const guardt &guard, goto_programt &dest);
  static void case_guard(const exprt &value, const std::vector<exprt> &case_values, exprt &dest);

  // Statement converters.
  void convert_block(const codet &code, goto_programt &dest);
  void convert_label(const code_labelt &code, goto_programt &dest);
  void convert_goto(const codet &code, goto_programt &dest);
  void convert_non_deterministic_goto(const codet &code, goto_programt &dest);
  void convert_skip(const codet &code, goto_programt &dest);
  void finish_gotos();

  void convert_decl(const code_declt &code, goto_programt &dest);
  void convert_assign(const code_assignt &code, goto_programt &dest);
  void convert_init(const codet &code, goto_programt &dest);
  void convert_assert(const codet &code, goto_programt &dest);
  void convert_assume(const codet &code, goto_programt &dest);
  void convert_return(const code_returnt &code, goto_programt &dest);
  void convert_atomic_begin(const codet &code, goto_programt &dest);
  void convert_atomic_end(const codet &code, goto_programt &dest);
  void convert_sync(const codet &code, goto_programt &dest);
  void convert_start_thread(const codet &code, goto_programt &dest);
  void convert_end_thread(const codet &code, goto_programt &dest);
  void convert_cpp_delete(const codet &code, goto_programt &dest);
  void convert_specc_par(const codet &code, goto_programt &dest);
  void convert_specc_wait(const codet &code, goto_programt &dest);
  void convert_specc_notify(const codet &code, goto_programt &dest);
  // Collects the event names of an "and"/"or" tree of SpecC events.
  void convert_specc_event(const exprt &expr, std::set<irep_idt> &events);

  void convert_expression(const code_expressiont &code, goto_programt &dest);
  void convert_function_call(const code_function_callt &code, goto_programt &dest);

  void convert_ifthenelse(const codet &code, goto_programt &dest);
  void convert_while(const codet &code, goto_programt &dest);
  void convert_dowhile(const codet &code, goto_programt &dest);
  void convert_for(const codet &code, goto_programt &dest);
  void convert_switch(const codet &code, goto_programt &dest);
  void convert_break(const code_breakt &code, goto_programt &dest);
  void convert_continue(const code_continuet &code, goto_programt &dest);
  void convert_bp_enforce(const codet &code, goto_programt &dest);
  void convert_bp_abortif(const codet &code, goto_programt &dest);

  // Built-in functions and modelled C library functions: each has one
  // handler, found by name through builtin_handler.
  using builtin_handlert = void (goto_convertt::*)(const exprt &lhs, const exprt &function,
                                                   const std::vector<exprt> &arguments,
                                                   goto_programt &dest);
  // The handler of a built-in, or null for a function that is called.
  static builtin_handlert builtin_handler(const irep_idt &id);
  // "assert" and "__ZANTHEK_assume": a user claim of one argument.
  void do_assume_or_assert(const exprt &lhs, const exprt &function,
                           const std::vector<exprt> &arguments, goto_programt &dest);
  // "__ZANTHEK_assert": an assertion with a description.
  void do_described_assertion(const exprt &lhs, const exprt &function,
                              const std::vector<exprt> &arguments, goto_programt &dest);
  // "nondet_*": a nondeterministic value for the left side, if any.
  void do_nondet(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                 goto_programt &dest);
  // The C library's failed-assertion functions: an assertion of false.
  void do_assert_fail(const exprt &lhs, const exprt &function,
                      const std::vector<exprt> &arguments, goto_programt &dest);
  void do_printf(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                 goto_programt &dest);
  void do_input(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                goto_programt &dest);
  void do_event(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                goto_programt &dest);
  void do_atomic_begin(const exprt &lhs, const exprt &function,
                       const std::vector<exprt> &arguments, goto_programt &dest);
  void do_atomic_end(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                     goto_programt &dest);
  void do_abort(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                goto_programt &dest);
  void do_exit(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
               goto_programt &dest);
  void do_pthread_create(const exprt &lhs, const exprt &function,
                         const std::vector<exprt> &arguments, goto_programt &dest);
  void do_pthread_exit(const exprt &lhs, const exprt &function,
                       const std::vector<exprt> &arguments, goto_programt &dest);
  void do_array_set(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                    goto_programt &dest);
  void do_array_copy(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                     goto_programt &dest);
  void do_array_equal(const exprt &lhs, const exprt &function,
                      const std::vector<exprt> &arguments, goto_programt &dest);
  // Reached by no identifier; for derived converters.
  void do_abs(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
              goto_programt &dest);
  // Probabilistic choices: one ASSIGN of a "prob_coin" or "prob_uniform"
  // side effect; every refusal comes before anything is appended.
  void do_prob_coin(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                    goto_programt &dest);
  void do_prob_uniform(const exprt &lhs, const exprt &function,
                       const std::vector<exprt> &arguments, goto_programt &dest);
  // Memory: the allocation side effect or "free" statement, with the
  // allocation flag and size of the object kept up to date.
  void do_malloc(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
                 goto_programt &dest);
  void do_free(const exprt &lhs, const exprt &function, const std::vector<exprt> &arguments,
               goto_programt &dest);

  // The initializer of a new expression, taken out of rhs, converted for
  // the object lhs points to (dropped for arrays).
  void cpp_new_initializer(const exprt &lhs, exprt &rhs, goto_programt &dest);

  // The array that a pointer argument of the array built-ins points into.
  exprt get_array_argument(const exprt &src);

private:
  // Converts the statement, makes it run only under the guard, appends it.
  void append_converted(const codet &code, const guardt &guard, goto_programt &dest);

  // The argument count and left side that both choices need.
  void check_choice_call(const exprt &lhs, const exprt &function,
                         const std::vector<exprt> &arguments);

  // The size element := count, converted to the element's type.
  void assign_dynamic_size(const exprt &size, const exprt &count, const locationt &location,
                           goto_programt &dest);

  // Reports "goto label <name> not found" at the location.
  [[noreturn]] void label_not_found(const irep_idt &name, const locationt &location);
};

// Splits a malloc size into the element type (the last sizeof met in a
// product; unchanged when none) and the other factors, appended in order
// to size's operands.
void get_alloc_type_rec(const exprt &src, typet &type, exprt &size);

#endif
