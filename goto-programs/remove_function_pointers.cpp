#include <goto-programs/remove_function_pointers.h>

#include <iterator>
#include <list>
#include <optional>
#include <vector>

#include <goto-programs/remove_skip.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
// The program's entry function: the tool calls it, and nothing else does
// unless the program takes its address.
const char entry_function[] = "c::main";

bool takes_address_of(const exprt &root, const irep_idt &function)
{
  std::vector<const exprt *> pending{&root};
  while(!pending.empty())
  {
    const exprt &expr = *pending.back();
    pending.pop_back();
    if(expr.id() == "address_of" && expr.operands().size() == 1 && expr.op0().id() == "symbol" &&
       expr.op0().get("identifier") == function)
      return true;
    for(const exprt &op : expr.operands())
      pending.push_back(&op);
  }
  return false;
}

// Anywhere: in every body, the initialisation of static objects among them.
bool takes_address_of(const goto_functionst &functions, const irep_idt &function)
{
  for(const auto &entry : functions.function_map)
    for(const auto &instruction : entry.second.body.instructions)
      if(takes_address_of(instruction.code, function) ||
         takes_address_of(instruction.guard, function))
        return true;
  return false;
}

// Whether a call with `arguments` arguments through a pointer to a
// function of type `called` may reach a function of type `type`: the same
// type, or, for a pointer declared without a prototype (`int (*f)()`), the
// same return type and as many parameters as the call passes (C leaves a
// call with another number undefined).
bool may_reach(const typet &called, const typet &type, std::size_t arguments)
{
  if(static_cast<const irept &>(type) == static_cast<const irept &>(called))
    return true;
  if(called.id() != "code" || type.id() != "code")
    return false;
  const code_typet &pointer = to_code_type(called);
  const code_typet &function = to_code_type(type);
  return pointer.find("arguments").get_bool("ellipsis") && pointer.arguments().empty() &&
         !function.find("arguments").get_bool("ellipsis") &&
         function.arguments().size() == arguments &&
         static_cast<const irept &>(pointer.return_type()) ==
           static_cast<const irept &>(function.return_type());
}

void remove_function_pointer(goto_functionst &functions, goto_programt &program,
                             goto_programt::targett target, bool entry_is_candidate)
{
  typedef goto_programt::targett targett;

  const code_function_callt &call = to_code_function_call(to_code(target->code));

  // A copy: the instruction's code is replaced below.
  const exprt function = call.function();
  QUORVEL_ASSERT_MSG(function.id() == "dereference", "function.id()==\"dereference\"");
  QUORVEL_ASSERT_MSG(function.operands().size() == 1, "function.operands().size()==1");
  const exprt &pointer = function.op0();

  std::list<symbol_exprt> candidates;
  for(const auto &entry : functions.function_map)
    if(entry.second.body_available &&
       (entry_is_candidate || entry.first != entry_function) &&
       may_reach(function.type(), entry.second.type, call.arguments().size()))
      candidates.push_back(symbol_exprt(entry.first, entry.second.type));

  goto_programt exit_program, calls, tests;

  const targett exit = exit_program.add_instruction(SKIP);
  static_cast<irept &>(exit->code) = get_nil_irep();

  std::list<targett> call_positions;
  for(const auto &f : candidates)
  {
    const targett c = calls.add_instruction(FUNCTION_CALL);
    c->code = target->code;
    to_code_function_call(c->code).function() = f;
    call_positions.push_back(c);

    const targett g = calls.add_instruction();
    g->make_goto(exit, true_exprt());
  }

  auto c_it = call_positions.begin();
  for(const auto &f : candidates)
  {
    equality_exprt equal;
    equal.op0() = pointer;
    equal.op1() = address_of_exprt(f);

    const targett t = tests.add_instruction();
    t->make_goto(*c_it++, equal);
  }

  // A pointer to none of them (a function without a body, one of another
  // type that C lets the call reach, a built-in) is called as it is: the
  // tests fell through to the first candidate's call, which ran a function
  // the pointer does not point to.
  const targett other = tests.add_instruction(FUNCTION_CALL);
  other->code = target->code;
  tests.add_instruction()->make_goto(exit, true_exprt());
  tests.destructive_append(calls);
  tests.destructive_append(exit_program);

  for(auto &instruction : tests.instructions)
    instruction.location = target->location;

  program.instructions.splice(std::next(target), tests.instructions);

  // The call becomes the evaluation of the dereference.
  code_expressiont evaluation(function);
  evaluation.add(QUORVEL_ID("#location")) = function.find(QUORVEL_ID("#location"));
  target->type = OTHER;
  target->code = evaluation;
}

// `entry_is_candidate` is found when the first call through a pointer is
// met, and then kept for the program's other calls.
bool remove_function_pointers(goto_functionst &functions, goto_programt &program,
                              std::optional<bool> &entry_is_candidate)
{
  // Found first: the rewriting leaves the call through the pointer in
  // place for a pointer to none of the candidates.
  std::vector<goto_programt::targett> through_pointers;
  for(auto it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(it->is_function_call() &&
       to_code_function_call(to_code(it->code)).function().id() == "dereference")
      through_pointers.push_back(it);

  if(through_pointers.empty())
    return false;

  for(const auto it : through_pointers)
  {
    if(!entry_is_candidate)
      entry_is_candidate = takes_address_of(functions, entry_function);
    remove_function_pointer(functions, program, it, *entry_is_candidate);
  }

  remove_skip(program);
  program.renumber();

  return true;
}
}

void remove_function_pointer(goto_functionst &functions, goto_programt &program,
                             goto_programt::targett target)
{
  remove_function_pointer(functions, program, target,
                          takes_address_of(functions, entry_function));
}

bool remove_function_pointers(goto_functionst &functions, goto_programt &program)
{
  std::optional<bool> entry_is_candidate;
  return remove_function_pointers(functions, program, entry_is_candidate);
}

void remove_function_pointers(goto_functionst &functions)
{
  bool did_something = false;

  // Rewriting adds addresses of candidates only: whether the program takes
  // the entry's address is the same before and after each body.
  std::optional<bool> entry_is_candidate;
  for(auto &entry : functions.function_map)
    if(remove_function_pointers(functions, entry.second.body, entry_is_candidate))
      did_something = true;

  if(did_something)
    functions.renumber();
}

void compute_address_taken(const goto_programt &program, std::set<irep_idt> &taken)
{
  (void)taken;
  for(const auto &instruction : program.instructions)
    (void)instruction;
}

void compute_address_taken(const goto_functionst &functions, std::set<irep_idt> &taken)
{
  for(const auto &entry : functions.function_map)
    compute_address_taken(entry.second.body, taken);
}
