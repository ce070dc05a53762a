// goto_inlinet replaces calls in a goto program by copies of the called
// functions' bodies, looked up in a function map that it never changes.
// Full mode expands every call of a function with a body (a recursive call
// becomes a SKIP, with the warning "recursion is ignored") and turns a call
// of a function without a body into the evaluation of its arguments and a
// nondeterministic result (announced once per function), marked
// "#result_of" with the function's identifier. Partial mode
// expands only callees marked "#inlined" or whose body has at most
// inline_size_limit instructions. Parameters become DECL and assignment
// instructions, returns become assignments of the call's left-hand side and
// jumps to the copy's single exit. Failures leave by exception (a standard
// string, a C string, or the integer 0 with the text in message_text); the
// drivers catch them and report. Every program that was changed has its
// skips removed and its derived data and location numbers recomputed.
// Cost: the size of the expanded program, which can grow exponentially in
// the depth of the call graph.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_INLINE_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_INLINE_H

#include <map>
#include <unordered_set>

#include <goto-programs/goto_functions.h>
#include <util/message_stream.h>
#include <util/namespace.h>
#include <util/std_types.h>

class goto_inlinet : public message_streamt
{
public:
  goto_inlinet(const goto_functionst &_goto_functions, const namespacet &_ns,
               message_handlert &_message_handler)
    : message_streamt(_message_handler),
      inline_size_limit(0),
      goto_functions(_goto_functions),
      ns(_ns)
  {
  }

  ~goto_inlinet() override = default;

  // Full inlining, then the returns of dest itself jump to its end. Nothing
  // is recomputed after that last step.
  void goto_inline(goto_programt &dest);

  void goto_inline_rec(goto_programt &dest, bool full);

  // Expands the call at target if it is an expandable call and returns true
  // (target has then moved on); otherwise returns false.
  bool inline_instruction(goto_programt &dest, bool full, goto_programt::targett &target);

  // Expands one call; target ends after the inserted code or the call left.
  void expand_function_call(goto_programt &dest, goto_programt::targett &target,
                            const exprt &lhs, const exprt &function,
                            const exprt::operandst &arguments, const exprt &constraint,
                            bool full);

  // Appends "DECL formal" and "formal := actual" for every formal.
  void parameter_assignments(const locationt &location, const code_typet &code_type,
                             const exprt::operandst &arguments, goto_programt &dest);

  // Returns become assignments of lhs (when wanted) and jumps to the last
  // instruction of dest.
  void replace_return(goto_programt &dest, const exprt &lhs, const exprt &constraint);

  // In partial mode, the largest body that is expanded without "#inlined".
  unsigned inline_size_limit;

  // The callees whose recursive calls full mode turned into SKIPs, each with
  // the location of the first such call, so that a caller for which a
  // changed program is no answer can refuse it.
  std::map<irep_idt, locationt> ignored_recursion;

protected:
  const goto_functionst &goto_functions;
  const namespacet &ns;

  // The callees whose expansion is under way: the chain being expanded.
  std::unordered_set<irep_idt, dstring_hash> expanding_functions;
  // Functions without a body already announced: each is announced once.
  std::unordered_set<irep_idt, dstring_hash> warned_no_body;

private:
  // Sends the collected text as a warning and starts the next message.
  void warning();
};

// The drivers, which is what most callers want.
#include <goto-programs/goto_inline_drivers.h>

#endif
