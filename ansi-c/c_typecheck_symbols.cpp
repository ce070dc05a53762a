// The symbol half of the C type checker: every declaration gets its final
// identifier (file-local names carry the module, anonymous tags a name made
// of their structure), enters the symbol table or merges into the symbol of
// that identifier (c_typecheck_redefinition.cpp), and is completed there:
// array objects get a type symbol, initial values and bodies are checked.
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/c_vla_jumps.h>
#include <ansi-c/type2name.h>
#include <util/invariant.h>

namespace
{
bool has_prefix(const std::string &text, const std::string &prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}
}

void c_typecheck_baset::typecheck_symbol(symbolt &symbol)
{
  typecheck_type(symbol.type);
  const typet final_type = follow(symbol.type);

  symbol.lvalue = !symbol.is_type && !symbol.is_macro;

  const std::string prefix = "c::";
  const std::string root_name = prefix + symbol.base_name.as_string();
  const std::string name = symbol.name.as_string();
  std::string new_name = name;

  if(symbol.is_type && has_prefix(name, prefix + "tag-#anon"))
  {
    // Identical anonymous types at file scope share one symbol, named by
    // their structure.
    const std::string typestr = type2name(symbol.type);
    new_name = prefix + "tag-#anon#" + typestr;
    id_rename_map[symbol.name] = new_name;
    if(context.symbols.find(new_name) != context.symbols.end())
      return;
    symbol.type.set("tag", "#anon#" + typestr);
  }
  else if(symbol.file_local)
  {
    QUORVEL_ASSERT(has_prefix(name, prefix));
    new_name = prefix + module + "::" + name.substr(prefix.size());
  }
  else if(symbol.is_extern && final_type.id() != "code")
  {
    new_name = root_name;
    symbol.static_lifetime = true;
  }
  else if(final_type.id() == "code")
  {
    new_name = root_name;
    symbol.static_lifetime = false;
  }

  if(new_name != name)
  {
    id_rename_map[symbol.name] = new_name;
    symbol.name = new_name;
  }

  const irep_idt &final_id = final_type.id();
  if(symbol.is_type && (final_id == "struct" || final_id == "incomplete_struct"))
    symbol.pretty_name = "struct " + symbol.base_name.as_string();
  else if(symbol.is_type && (final_id == "union" || final_id == "incomplete_union"))
    symbol.pretty_name = "union " + symbol.base_name.as_string();
  else if(symbol.is_type && (final_id == "c_enum" || final_id == "incomplete_c_enum"))
    symbol.pretty_name = "enum " + symbol.base_name.as_string();
  else
    symbol.pretty_name = symbol.name.as_string().substr(prefix.size());

  const auto existing = context.symbols.find(symbol.name);
  if(existing != context.symbols.end())
  {
    typecheck_symbol_redefinition(existing->second, symbol);
    return;
  }

  symbolt *new_symbol = nullptr;
  const bool present = move_symbol(symbol, new_symbol);
  QUORVEL_ASSERT(!present);
  typecheck_new_symbol(*new_symbol);
}

void c_typecheck_baset::typecheck_new_symbol(symbolt &symbol)
{
  if(symbol.is_actual)
    adjust_function_argument(symbol.type);

  if(symbol.type.id() == "code")
  {
    if(symbol.value.is_not_nil())
      typecheck_function_body(symbol);
    else
    {
      // A declaration keeps no parameter names.
      for(code_typet::argumentt &argument : to_code_type(symbol.type).arguments())
        argument.set_identifier("");
    }
    return;
  }

  if(symbol.type.id() == "array" || symbol.type.id() == "incomplete_array")
  {
    // The array type gets a symbol of its own, so that a later declaration
    // that completes the size reaches every use of it.
    symbolt type_symbol;
    type_symbol.name = symbol.name.as_string() + "$type";
    type_symbol.base_name = symbol.base_name.as_string() + "$type";
    type_symbol.location = symbol.location;
    type_symbol.module = symbol.module;
    type_symbol.mode = symbol.mode;
    type_symbol.is_type = true;
    type_symbol.is_macro = true;
    type_symbol.type = symbol.type;

    typet symbol_type("symbol");
    symbol_type.set("identifier", type_symbol.name);

    symbolt *ignored = nullptr;
    context.move(type_symbol, ignored);
    symbol.type = symbol_type;
  }

  do_initializer(symbol);
}

void c_typecheck_baset::typecheck_function_body(symbolt &symbol)
{
  QUORVEL_ASSERT(symbol.type.id() == "code" && symbol.value.is_not_nil());

  // An object declared through a typedef of a function type may carry an
  // initial value where a body belongs.
  if(symbol.value.id() != "code")
  {
    saved_location = symbol.location;
    message_text << "function `"
                 << (symbol.pretty_name.empty() ? symbol.name : symbol.pretty_name)
                 << "' cannot be initialized";
    throw 0;
  }

  for(code_typet::argumentt &argument : to_code_type(symbol.type).arguments())
  {
    const irep_idt &identifier = argument.get_identifier();
    if(identifier.empty())
      continue;
    const auto renamed = id_rename_map.find(identifier);
    if(renamed != id_rename_map.end())
      argument.set_identifier(renamed->second);
  }

  symbol.value.type() = symbol.type;
  return_type = to_code_type(symbol.type).return_type();

  // Loop and switch contexts never leak from one body into the next.
  start_typecheck_code();
  typecheck_code(to_code(symbol.value));

  vla_jumpt jump;
  if(find_jump_into_vla_scope(to_code(symbol.value), *this, jump))
  {
    err_location(*jump.jump);
    const symbolt *object = nullptr;
    const bool missing = lookup(jump.object, object);
    message_text << "goto `" << jump.jump->get("destination") << "' jumps into the scope of `"
                 << (missing ? jump.object : object->base_name) << "' of variable-length type";
    throw 0;
  }

  if(symbol.name == "c::main")
    add_argc_argv(symbol);
}
