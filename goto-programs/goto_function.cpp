// Calls: the side effects of the left side, the function expression and
// the arguments come first, in that order; then the shape of the function
// expression decides: a pointer gives one FUNCTION_CALL, a conditional
// function a branch with one call on each side, a named function the
// built-in dispatch.
#include <goto-programs/goto_convert_class.h>

void goto_convertt::convert_function_call(const code_function_callt &code, goto_programt &dest)
{
  do_function_call(code.lhs(), code.function(), code.arguments(), dest);
}

void goto_convertt::do_function_call(const exprt &lhs, const exprt &function,
                                     const std::vector<exprt> &arguments, goto_programt &dest)
{
  exprt new_lhs = lhs;
  exprt new_function = function;
  std::vector<exprt> new_arguments = arguments;

  if(new_lhs.is_not_nil())
    remove_sideeffects(new_lhs, dest, true);

  remove_sideeffects(new_function, dest, true);

  for(exprt &argument : new_arguments)
    remove_sideeffects(argument, dest, true);

  const irep_idt &id = new_function.id();

  if(id == "dereference" || id == "implicit_dereference")
    do_function_call_dereference(new_lhs, new_function, new_arguments, dest);
  else if(id == "if")
    do_function_call_if(new_lhs, new_function, new_arguments, dest);
  else if(id == "symbol")
    do_function_call_symbol(new_lhs, new_function, new_arguments, dest);
  else if(id == "NULL-object")
  {
    // Nothing is called.
  }
  else
  {
    err_location(function);
    throw "unexpected function argument: " + id.as_string();
  }
}

void goto_convertt::do_function_call_if(const exprt &lhs, const exprt &function,
                                        const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(function.operands().size() != 3)
  {
    err_location(function);
    throw "if expects three operands";
  }

  // The false branch first: what it numbers is numbered first.
  goto_programt false_branch;
  do_function_call(lhs, function.op2(), arguments, false_branch);
  if(false_branch.instructions.empty())
    false_branch.add_instruction(SKIP);

  goto_programt test;
  exprt negated = function.op0();
  negated.make_not();
  targett v = test.add_instruction();
  v->make_goto(false_branch.instructions.begin(), negated);
  v->location = function.op0().location();

  goto_programt true_branch;
  do_function_call(lhs, function.op1(), arguments, true_branch);
  if(true_branch.instructions.empty())
    true_branch.add_instruction(SKIP);

  goto_programt end_program;
  targett z = end_program.add_instruction();
  z->make_skip();

  goto_programt jump;
  exprt true_guard;
  true_guard.make_true();
  jump.add_instruction()->make_goto(z, true_guard);

  dest.destructive_append(test);
  dest.destructive_append(true_branch);
  dest.destructive_append(jump);
  dest.destructive_append(false_branch);
  dest.destructive_append(end_program);
}

void goto_convertt::do_function_call_dereference(const exprt &lhs, const exprt &function,
                                                 const std::vector<exprt> &arguments,
                                                 goto_programt &dest)
{
  code_function_callt call;
  call.lhs() = lhs;
  call.function() = function;
  call.arguments() = arguments;
  call.location() = function.location();

  targett t = dest.add_instruction(FUNCTION_CALL);
  t->code = call;
  t->location = function.location();
}
