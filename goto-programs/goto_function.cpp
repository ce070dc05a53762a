// Calls: the side effects of the call's parts first, then the call.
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

  do_function_call_symbol(new_lhs, new_function, new_arguments, dest);
}

void goto_convertt::do_function_call_if(const exprt &lhs, const exprt &function,
                                        const std::vector<exprt> &arguments, goto_programt &dest)
{
  do_function_call_symbol(lhs, function, arguments, dest);
}

void goto_convertt::do_function_call_dereference(const exprt &lhs, const exprt &function,
                                                 const std::vector<exprt> &arguments,
                                                 goto_programt &dest)
{
  do_function_call_symbol(lhs, function, arguments, dest);
}

void goto_convertt::do_function_call_symbol(const exprt &lhs, const exprt &function,
                                            const std::vector<exprt> &arguments,
                                            goto_programt &dest)
{
  code_function_callt call;
  call.lhs() = lhs;
  call.function() = function;
  call.arguments() = arguments;
  call.location() = function.location();
  copy(call, FUNCTION_CALL, dest);
}

void goto_convertt::do_cpp_new(exprt &, exprt &rhs, goto_programt &)
{
  err_location(rhs);
  throw "new expressions are not supported yet";
}
