/*
 * Gives pointer symbols a companion object for failed dereferences and records its name in the
 * pointer's type. The table-wide function collects names and hands each symbol to the recursive
 * one, which adds the companions.
 */
#include <pointer-analysis/add_failed_symbols.h>

#include <vector>

void add_failed_symbol(symbolt &symbol, contextt &context)
{
  if(!symbol.lvalue)
    return;

  if(!symbol.type.get("#failed_symbol").empty())
    return;

  if(symbol.type.id() != "pointer")
    return;

  symbolt failed;
  failed.name = symbol.name.as_string() + "$object";
  failed.base_name = symbol.base_name.as_string() + "$object";
  failed.module = symbol.module;
  failed.mode = symbol.mode;
  failed.type = symbol.type.subtype();
  failed.value.make_nil();
  failed.location.make_nil();
  failed.lvalue = true;

  // Set before the insertions below, so the reference to symbol is not used once the table
  // changes.
  symbol.type.set("#failed_symbol", failed.name);

  // For p of type int** this adds "p$object$object" (int) first, then "p$object" (int*). It must
  // precede the move, so that the stored symbol carries its own annotation.
  if(failed.type.id() == "pointer")
    add_failed_symbol(failed, context);

  // A taken name keeps its symbol: the annotation then refers to it.
  symbolt *stored;
  context.move(failed, stored);
}

void add_failed_symbols(contextt &context)
{
  // Names first: the additions below may reorganise the table.
  std::vector<irep_idt> names;
  for(const auto &entry : context.symbols)
    names.push_back(entry.first);

  for(const auto &name : names)
  {
    auto it = context.symbols.find(name);
    if(it != context.symbols.end())
      add_failed_symbol(it->second, context);
  }
}
