// The checker's operations that are not built yet. Each one throws its name
// with "not implemented yet", which the entry functions report as an error;
// an operation that gets built moves out of this file into its own.
#include <ansi-c/c_typecheck_base.h>

namespace
{
[[noreturn]] void not_implemented(const char *operation)
{
  throw std::string(operation) + ": not implemented yet";
}
}

void c_typecheck_baset::typecheck_side_effect_function_call(side_effect_expr_function_callt &)
{
  not_implemented("typecheck_side_effect_function_call");
}

void c_typecheck_baset::typecheck_function_call_arguments(side_effect_expr_function_callt &)
{
  not_implemented("typecheck_function_call_arguments");
}

void c_typecheck_baset::add_argc_argv(const symbolt &)
{
  not_implemented("add_argc_argv");
}
