// The symbols that stand for what the environment passes to main: the
// argument count and vector, and, for a main of three parameters, the
// environment vector and its length. The entry function calls main with
// them; here they are only made, and main's parameter types checked.
#include <ansi-c/c_typecheck_base.h>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/symbol.h>

namespace
{
symbolt environment_symbol(const char *name, const char *base_name, const typet &type,
                           bool lvalue)
{
  symbolt symbol;
  symbol.name = name;
  symbol.base_name = base_name;
  symbol.type = type;
  symbol.static_lifetime = true;
  symbol.lvalue = lvalue;
  symbol.value.make_nil();
  symbol.location.make_nil();
  return symbol;
}

typet array_type(const typet &subtype, const exprt &size)
{
  typet array("array");
  array.subtype() = subtype;
  static_cast<exprt &>(array.add("size")) = size;
  return array;
}
}

void c_typecheck_baset::add_argc_argv(const symbolt &main_symbol)
{
  const code_typet::argumentst &parameters = to_code_type(main_symbol.type).arguments();

  if(parameters.empty())
    return;

  // An old-style main(c) takes the count alone.
  if(parameters.size() > 3)
  {
    saved_location = main_symbol.location;
    throw "main expected to have at most three arguments";
  }

  const typet &argc_type = parameters[0].type();
  const irep_idt &argc_kind = follow(argc_type).id();
  if(argc_kind != "signedbv" && argc_kind != "unsignedbv")
  {
    saved_location = main_symbol.location;
    message_text << "argc argument expected to be integer type, but got `"
                 << to_string(argc_type) << "'";
    throw 0;
  }

  symbolt argc = environment_symbol("c::argc'", "argc", argc_type, true);
  symbolt *argc_symbol;
  // A symbol already there is the one used from here on.
  move_symbol(argc, argc_symbol);
  if(parameters.size() == 1)
    return;

  const typet &argv_type = parameters[1].type();
  const typet argv_followed = follow(argv_type);
  if(argv_followed.id() != "pointer" || follow(argv_followed.subtype()).id() != "pointer")
  {
    saved_location = main_symbol.location;
    message_text << "argv argument expected to be pointer-to-pointer type, but got `"
                 << to_string(argv_type) << "'";
    throw 0;
  }

  exprt elements("+", argc_symbol->type);
  elements.copy_to_operands(symbol_expr(*argc_symbol), from_integer(1, argc_symbol->type));
  symbolt argv =
    environment_symbol("c::argv'", "argv", array_type(argv_followed.subtype(), elements), true);
  symbolt *entered;
  move_symbol(argv, entered);

  if(parameters.size() != 3)
    return;

  symbolt envp_size = environment_symbol("c::envp_size'", "envp_size", argc_type, false);
  symbolt *envp_size_symbol;
  move_symbol(envp_size, envp_size_symbol);

  const typet &envp_type = parameters[2].type();
  const typet envp_followed = follow(envp_type);
  if(envp_followed.id() != "pointer")
  {
    saved_location = main_symbol.location;
    message_text << "envp argument expected to be pointer type, but got `"
                 << to_string(envp_type) << "'";
    throw 0;
  }

  symbolt envp = environment_symbol(
    "c::envp'", "envp", array_type(envp_followed.subtype(), symbol_expr(*envp_size_symbol)),
    false);
  move_symbol(envp, entered);
}
