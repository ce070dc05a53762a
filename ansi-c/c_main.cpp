/*
 * Builds the start code of a linked program as statement trees in the symbol table. c_main first
 * settles which function is the entry, then has static_lifetime_init fill the initialiser's body,
 * and last assembles a block that calls the initialiser, constrains the arguments and calls the
 * entry. The helpers in the unnamed namespace only build expressions and statements for that
 * block. The symbol table is the one shared state, and the block's order is the order of
 * execution: initial values, assumptions on the arguments, then the entry.
 */
#include <ansi-c/c_main.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/namespace.h>
#include <util/std_code.h>

namespace
{
// Both static_lifetime_init and c_main find the initialiser by this name, so the function that is
// filled is the one that is called.
const char initialize[] = "c::__ZANTHEK_initialize";

codet assumption(const exprt &condition)
{
  codet assume(QUORVEL_ID("assume"));
  assume.copy_to_operands(condition);
  return assume;
}

exprt relation(const char *id, const exprt &lhs, const exprt &rhs)
{
  exprt result(id, bool_typet());
  result.copy_to_operands(lhs, rhs);
  return result;
}

// array[position] of the given element type.
exprt element(const exprt &array, const exprt &position, const typet &type, bool bounds_check)
{
  exprt index(QUORVEL_ID("index"), type);
  index.copy_to_operands(array, position);
  // The attribute is written only to switch the check off; with bounds_check true the node is left
  // without it.
  if(!bounds_check)
    index.set(QUORVEL_ID("bounds_check"), 0L);
  return index;
}

exprt null_pointer(const typet &type)
{
  exprt null(QUORVEL_ID("constant"), type);
  null.set(QUORVEL_ID("value"), QUORVEL_ID("NULL"));
  return null;
}

// The largest value of a bit-vector type of argc's kind.
mp_integer largest(const typet &type)
{
  // For a width of 32 this gives 2147483647 when signed and 4294967295 when unsigned; another kind
  // of type fails the assertion.
  const int width = bv_width(type);
  if(type.id() == "signedbv")
    return power(2, width - 1) - 1;
  QUORVEL_ASSERT_MSG(type.id() == "unsignedbv", "false");
  return power(2, width) - 1;
}

// The statements that give a standard main its arguments, and the
// arguments themselves.
void standard_arguments(const contextt &context, const code_typet::argumentst &parameters,
                        codet &block, code_function_callt &call)
{
  const namespacet ns(context);
  const symbolt &argc = ns.lookup("c::argc'");
  const exprt argc_expr = symbol_expr(argc);

  // With argc at least 1, the terminator written to argv[argc] below cannot fall on argv[0].
  block.copy_to_operands(assumption(relation(">=", argc_expr, from_integer(1, argc.type))));

  // For an int of 32 bits the upper bound is 2^28 = 268435456.
  const mp_integer most_arguments = power(2, config.ansi_c.int_width - 4);
  block.copy_to_operands(
    assumption(relation("<=", argc_expr, from_integer(most_arguments, argc.type))));

  // A main with argc alone returns before argv is looked up, since the lookup throws for a symbol
  // that the table lacks. The envp symbols are likewise touched only for three parameters.
  if(parameters.size() == 1)
  {
    call.arguments().push_back(argc_expr);
    return;
  }

  const symbolt &argv = ns.lookup("c::argv'");
  const exprt argv_expr = symbol_expr(argv);

  const bool with_envp = parameters.size() == 3;
  const symbolt *envp = nullptr;
  const symbolt *envp_size = nullptr;
  if(with_envp)
  {
    envp = &ns.lookup("c::envp'");
    envp_size = &ns.lookup("c::envp_size'");
    // One below the largest value, so that envp_size + 1, the count including the terminator,
    // still fits the type: 4294967294 for 32 unsigned bits.
    const mp_integer bound = largest(envp_size->type) - 1;
    block.copy_to_operands(assumption(
      relation("<=", symbol_expr(*envp_size), from_integer(bound, envp_size->type))));
  }

  const typet &argv_element = argv.type.subtype();
  // The null terminator of argv is assigned, whereas that of envp is assumed. The assignment
  // follows the two assumptions on argc, so its index is already bounded.
  code_assignt terminate(element(argv_expr, argc_expr, argv_element, false),
                         null_pointer(argv_element));
  block.copy_to_operands(terminate);

  if(with_envp)
  {
    const typet &envp_element = envp->type.subtype();
    block.copy_to_operands(assumption(relation(
      "=", element(symbol_expr(*envp), symbol_expr(*envp_size), envp_element, false),
      null_pointer(envp_element))));
  }

  const exprt zero = gen_zero(index_type());
  call.arguments().push_back(argc_expr);

  // The pointer passed is &argv[0], typed after the entry's own parameter and not after the argv
  // symbol, so that the argument matches the declared signature.
  exprt argv_start(QUORVEL_ID("address_of"), parameters[1].type());
  argv_start.copy_to_operands(
    element(argv_expr, zero, parameters[1].type().subtype(), false));
  call.arguments().push_back(argv_start);

  if(with_envp)
  {
    exprt envp_start(QUORVEL_ID("address_of"), parameters[2].type());
    envp_start.copy_to_operands(
      element(symbol_expr(*envp), zero, parameters[2].type().subtype(), true));
    call.arguments().push_back(envp_start);
  }
}
}

// The values keep the order of the parameters, so c_main can append them to the call as they come;
// no parameters give an empty vector.
std::vector<exprt> build_function_environment(const code_typet::argumentst &parameters)
{
  std::vector<exprt> result;
  result.reserve(parameters.size());
  for(const auto &parameter : parameters)
    result.push_back(side_effect_expr_nondett(parameter.type()));
  return result;
}

// Two walks keep the order right: all assignments come before the first call, so a function
// flagged "initialization" already sees the initial values.
void static_lifetime_init(contextt &context, const locationt &location)
{
  contextt::symbolst::iterator init = context.symbols.find(initialize);
  if(init == context.symbols.end())
    return;

  codet block(QUORVEL_ID("block"));
  block.add(QUORVEL_ID("#location")) = location;
  // The initialiser holds an empty block during the walks; the statements gather in the local
  // block and are swapped in at the end.
  init->second.value = block;

  for(const auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;
    if(!symbol.static_lifetime || symbol.value.is_nil())
      continue;
    // An object declared extern that no unit defines has only the zero its
    // declaration was given: its value is the environment's, not zero. The
    // prelude's own (`__func__`, the rounding mode) start at zero.
    if(symbol.is_extern && symbol.value.get_bool(QUORVEL_ID("#zero_initializer")) &&
       symbol.location.get(QUORVEL_ID("file")) != "<built-in>")
      continue;
    // 26 is the length of the prefix compared here, so every name that begins with it is left
    // without an assignment, as is the one exact name.
    const std::string &name = symbol.name.as_string();
    if(name == "c::__ZANTHEK_constant_infinity_uint" ||
       name.compare(0, 26, "c::__ZANTHEK_architecture_") == 0)
      continue;

    QUORVEL_ASSERT_MSG(symbol.value.type().id() != "code", "value.type().id()!=\"code\"");

    code_assignt assignment(symbol_expr(symbol), symbol.value);
    assignment.add(QUORVEL_ID("#location")) = symbol.location;
    block.move_to_operands(assignment);
  }

  for(const auto &entry : context.symbols)
  {
    const symbolt &symbol = entry.second;
    if(symbol.type.id() != "code" || !symbol.type.get_bool(QUORVEL_ID("initialization")))
      continue;

    code_function_callt call;
    call.function() = symbol_expr(symbol);
    call.add(QUORVEL_ID("#location")) = location;
    block.move_to_operands(call);
  }

  init->second.value.swap(block);
}

// Errors about the entry itself are found before the table is touched. The clash over "main" shows
// only at the end, when the initialiser's body has already been replaced.
bool c_main(contextt &context, const std::string &, const std::string &default_entry,
            message_handlert &message_handler)
{
  messaget message(message_handler);

  irep_idt entry = default_entry;

  if(!config.entry_function.empty())
  {
    // Several symbols can share a base name, so only functions count: a variable and one function
    // called f give one candidate, two functions called f are ambiguous.
    std::vector<irep_idt> candidates;
    const auto range = context.base_name_index.equal_range(config.entry_function);
    for(auto it = range.first; it != range.second; ++it)
    {
      contextt::symbolst::const_iterator symbol = context.symbols.find(it->second);
      if(symbol != context.symbols.end() && symbol->second.type.id() == "code")
        candidates.push_back(it->second);
    }

    if(candidates.empty())
    {
      message.print(1, "main symbol `" + config.entry_function + "' not found");
      return true;
    }
    if(candidates.size() > 1)
    {
      message.print(1, "main symbol `" + config.entry_function + "' is ambiguous");
      return true;
    }
    entry = candidates.front();
  }

  contextt::symbolst::const_iterator entry_it = context.symbols.find(entry);
  if(entry_it == context.symbols.end() || entry_it->second.value.is_nil())
    return false;

  // A copy: the table grows below.
  const symbolt entry_symbol = entry_it->second;

  // `int main = 5;` names an object, which cannot be called.
  if(entry_symbol.type.id() != "code")
  {
    message.print(1, "`" + entry_symbol.base_name.as_string() + "' is not a function", -1,
                  entry_symbol.location);
    return true;
  }

  static_lifetime_init(context, entry_symbol.location);

  codet block(QUORVEL_ID("block"));

  // static_lifetime_init returns silently when the initialiser is missing, so its presence is
  // asserted here before it is called.
  contextt::symbolst::const_iterator init = context.symbols.find(initialize);
  QUORVEL_ASSERT_MSG(init != context.symbols.end(), "init_it!=context.symbols.end()");
  {
    code_function_callt call;
    call.function() = symbol_expr(init->second);
    call.add(QUORVEL_ID("#location")) = entry_symbol.location;
    block.move_to_operands(call);
  }

  code_function_callt call;
  call.function() = symbol_expr(entry_symbol);
  call.add(QUORVEL_ID("#location")) = entry_symbol.location;

  const code_typet::argumentst &parameters = to_code_type(entry_symbol.type).arguments();

  // The resolved symbol decides, not whether an entry was configured: configuring the name of the
  // default entry still gives it the standard arguments.
  if(entry != default_entry)
  {
    for(exprt &argument : build_function_environment(parameters))
      call.arguments().push_back(argument);
  }
  else if(!parameters.empty())
    standard_arguments(context, parameters, block, call);
  else
    QUORVEL_ASSERT_MSG(parameters.empty(), "false");

  // Appended only now, because standard_arguments puts its assumptions into the block and they
  // must hold before the entry runs.
  block.move_to_operands(call);

  symbolt main_symbol;
  main_symbol.name = "main";
  typet main_type(QUORVEL_ID("code"));
  main_type.add(QUORVEL_ID("return_type")) = typet(QUORVEL_ID("empty"));
  main_symbol.type = main_type;
  main_symbol.value.swap(block);

  symbolt *existing;
  // move returns true when the name "main" is already taken in the table.
  if(context.move(main_symbol, existing))
  {
    message.print(1, "main already defined by another language module");
    return true;
  }

  return false;
}
