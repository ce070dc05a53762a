/*
 * Keeps the symbol map and its two indexes in step: `add` and `move` claim the name first and
 * write index entries only once it has proved new.
 */
#include <util/context.h>

#include <ostream>

bool contextt::add(const symbolt &symbol)
{
  // Looks the name up and, when it is new, places a default symbol there in one step; the copy
  // follows.
  std::pair<symbolst::iterator, bool> result = symbols.try_emplace(symbol.name);
  if(!result.second)
    return true;

  result.first->second = symbol;
  base_name_index.insert(std::make_pair(symbol.base_name, symbol.name));
  module_index.insert(std::make_pair(symbol.module, symbol.name));
  return false;
}

bool contextt::move(symbolt &symbol, symbolt *&new_symbol)
{
  std::pair<symbolst::iterator, bool> result = symbols.try_emplace(symbol.name);
  new_symbol = &result.first->second;
  if(!result.second)
    return true;

  // The index entries come before the swap, which takes the names out of `symbol`.
  base_name_index.insert(std::make_pair(symbol.base_name, symbol.name));
  module_index.insert(std::make_pair(symbol.module, symbol.name));
  new_symbol->swap(symbol);
  return false;
}

const irept &contextt::value(const irep_idt &name) const
{
  symbolst::const_iterator it = symbols.find(name);
  if(it == symbols.end())
    return get_nil_irep();
  return it->second.value;
}

void contextt::show(std::ostream &out) const
{
  out << std::endl << "Symbols:" << std::endl;
  for(const auto &entry : symbols)
    entry.second.show(out);
}

std::ostream &operator<<(std::ostream &out, const contextt &context)
{
  context.show(out);
  return out;
}
