/*
 * Picks one module symbol out of a context by gathering pointers to the candidates and accepting
 * the result only when there is exactly one. A lookup by name goes through the base-name index,
 * while an empty name walks the whole table and hands over to the lookup by name as soon as a
 * module called main turns up. The returned reference points into the context's own table, so it
 * is valid only while that entry stays there.
 */
#include <util/get_module.h>

#include <vector>

#include <util/message_stream.h>

const symbolt &get_module_by_name(const contextt &context, const std::string &module,
                                  message_handlert &message_handler)
{
  message_streamt message_stream(message_handler);

  std::vector<const symbolt *> candidates;

  // Symbols may share a base name, so the index gives a range of table keys, each looked up in
  // turn.
  const auto range = context.base_name_index.equal_range(module);
  for(auto it = range.first; it != range.second; ++it)
  {
    contextt::symbolst::const_iterator s_it = context.symbols.find(it->second);

    // The index is not updated when an entry of the table is erased.
    if(s_it == context.symbols.end())
      continue;

    const symbolt &symbol = s_it->second;

    if(symbol.is_type || symbol.free_var)
      continue;

    if(symbol.type.id() != "module")
      continue;

    candidates.push_back(&symbol);
  }

  if(candidates.empty())
  {
    message_stream.message_text << "module `" << module << "' not found";
    message_stream.error();
    throw 0;
  }

  if(candidates.size() >= 2)
  {
    message_stream.message_text << "module `" << module << "' does not uniquely resolve:\n";
    for(const symbolt *symbol : candidates)
      message_stream.message_text << "  " << symbol->name << '\n';
    message_stream.error();
    throw 0;
  }

  return *candidates.front();
}

const symbolt &get_module(const contextt &context, const std::string &module,
                          message_handlert &message_handler)
{
  if(!module.empty())
    return get_module_by_name(context, module, message_handler);

  message_streamt message_stream(message_handler);

  std::vector<const symbolt *> modules;

  forall_symbols(it, context.symbols)
  {
    const symbolt &symbol = it->second;

    if(symbol.type.id() != "module")
      continue;

    // Going through the lookup by name, instead of returning this symbol, turns a second module
    // called main into an ambiguity error rather than letting table order decide.
    if(symbol.base_name == "main")
      return get_module_by_name(context, "main", message_handler);

    modules.push_back(&symbol);
  }

  if(modules.empty())
  {
    message_stream.message_text << "no module found";
    message_stream.error();
    throw 0;
  }

  if(modules.size() >= 2)
  {
    message_stream.message_text << "multiple modules found, please select one:\n";
    for(const symbolt *symbol : modules)
      message_stream.message_text << "  " << symbol->pretty_name << '\n';
    message_stream.error();
    throw 0;
  }

  const symbolt &symbol = *modules.front();

  message_handler.print(6, "Using module `" + symbol.pretty_name.as_string() + "'",
                        message_stream.sequence_number++, message_stream.saved_location);

  return symbol;
}
