/*
 * Shared helpers of the checker: C text for messages, symbol entry, identifier renaming and
 * warning output.
 */
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/expr2c.h>

std::string c_typecheck_baset::to_string(const exprt &expr)
{
  return expr2c(expr, *this);
}

std::string c_typecheck_baset::to_string(const typet &type)
{
  return type2c(type, *this);
}

bool c_typecheck_baset::move_symbol(symbolt &symbol, symbolt *&new_symbol)
{
  symbol.mode = mode;
  symbol.module = module;
  return context.move(symbol, new_symbol);
}

void c_typecheck_baset::replace_symbol(irept &tree) const
{
  const auto it = id_rename_map.find(tree.get("identifier"));
  // An identifier without an entry stays as the parse tree has it.
  if(it != id_rename_map.end())
    tree.set("identifier", it->second);
}

void c_typecheck_baset::warning()
{
  const std::string text = message_text.str();
  if(!text.empty() && message_handler != nullptr)
    message_handler->print(2, text, static_cast<int>(sequence_number), saved_location);
  // Reset even when nothing was printed, so the next message starts without this text or location.
  saved_location.make_nil();
  message_text.str(std::string());
  // Replacing the text leaves stream error flags set, and they would block later writes.
  message_text.clear();
  sequence_number++;
}
