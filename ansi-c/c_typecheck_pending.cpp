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

bool c_typecheck_baset::zero_initializer(exprt &, const typet &) const
{
  not_implemented("zero_initializer");
}

void c_typecheck_baset::do_initializer(exprt &, const typet &, bool)
{
  not_implemented("do_initializer");
}

exprt c_typecheck_baset::do_initializer_rec(init_statet &, const typet &, bool, bool)
{
  not_implemented("do_initializer_rec");
}

exprt c_typecheck_baset::do_initializer_rec(const exprt &, const typet &, bool)
{
  not_implemented("do_initializer_rec");
}

exprt c_typecheck_baset::do_initializer_union(init_statet &, const union_typet &, bool)
{
  not_implemented("do_initializer_union");
}

exprt c_typecheck_baset::do_initializer_struct(init_statet &, const struct_typet &, bool)
{
  not_implemented("do_initializer_struct");
}

exprt c_typecheck_baset::do_initializer_array(init_statet &, const array_typet &, bool)
{
  not_implemented("do_initializer_array");
}

exprt c_typecheck_baset::do_initializer_incomplete_array(init_statet &, const typet &, bool)
{
  not_implemented("do_initializer_incomplete_array");
}

exprt c_typecheck_baset::do_designated_initializer(const exprt &, const struct_typet &, bool)
{
  not_implemented("do_designated_initializer");
}

void c_typecheck_baset::typecheck_side_effect_function_call(side_effect_expr_function_callt &)
{
  not_implemented("typecheck_side_effect_function_call");
}

void c_typecheck_baset::typecheck_function_call_arguments(side_effect_expr_function_callt &)
{
  not_implemented("typecheck_function_call_arguments");
}

void c_typecheck_baset::do_initializer(symbolt &)
{
  not_implemented("do_initializer");
}

void c_typecheck_baset::add_argc_argv(const symbolt &)
{
  not_implemented("add_argc_argv");
}
