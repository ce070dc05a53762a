/*
 * Resolves names against up to two symbol tables and walks chains of symbols to what they finally
 * stand for. The walks fetch each step through the throwing lookup, which rests on the virtual
 * one. Each walk also keeps a list of the names it has passed, so a cycle ends in the same
 * exception as a missing name. The search for the highest number after a prefix bypasses the
 * lookups and scans the tables themselves.
 */
#include <util/namespace.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
[[noreturn]] void not_found(const irep_idt &identifier)
{
  throw "identifier " + identifier.as_string() + " not found";
}

// Chains are short; a linear scan is the cheapest cycle check.
bool seen_before(const std::vector<irep_idt> &seen, const irep_idt &identifier)
{
  return std::find(seen.begin(), seen.end(), identifier) != seen.end();
}
} // namespace

bool namespacet::lookup(const irep_idt &name, const symbolt *&symbol) const
{
  // An entry of context1 hides one of the same name in context2. The pointer handed out leads into
  // the table, so it is good only while that entry stays there.
  for(const contextt *context : {context1, context2})
  {
    if(context == nullptr)
      continue;
    contextt::symbolst::const_iterator it = context->symbols.find(name);
    if(it != context->symbols.end())
    {
      symbol = &it->second;
      return false;
    }
  }
  return true;
}

const symbolt &namespacet::lookup(const irep_idt &name) const
{
  // Left unset on purpose: not_found does not return, so the pointer is read only after a
  // successful lookup has filled it.
  const symbolt *symbol;
  if(lookup(name, symbol))
    not_found(name);
  return *symbol;
}

const typet &namespacet::follow(const typet &type) const
{
  // The argument itself comes back by reference, so the result must not outlive a temporary passed
  // in.
  if(type.id() != "symbol")
    return type;

  // Names passed so far; a one-step chain (the usual case) allocates nothing.
  std::vector<irep_idt> seen;
  irep_idt identifier = type.get(QUORVEL_ID("identifier"));
  while(true)
  {
    const symbolt &symbol = lookup(identifier);
    QUORVEL_ASSERT_MSG(symbol.is_type, "symbol->is_type");
    if(symbol.type.id() != "symbol")
      return symbol.type;
    // The name goes on the list before the next one is tested, so a type symbol that names itself
    // is caught in the first round.
    seen.push_back(identifier);
    identifier = symbol.type.get(QUORVEL_ID("identifier"));
    if(seen_before(seen, identifier))
      not_found(identifier);
  }
}

void namespacet::follow_symbol(irept &irep) const
{
  std::vector<irep_idt> seen;
  while(irep.id() == "symbol")
  {
    irep_idt identifier = irep.get(QUORVEL_ID("identifier"));
    if(seen_before(seen, identifier))
      not_found(identifier);

    const symbolt &symbol = lookup(identifier);
    const irept &target = symbol.is_type ? static_cast<const irept &>(symbol.type)
                                         : static_cast<const irept &>(symbol.value);
    // A nil target leaves irep as the last symbol reached, not as nil.
    if(target.is_nil())
      return;
    seen.push_back(identifier);
    irep = target;
  }
}

void namespacet::follow_macros(exprt &expr) const
{
  std::vector<irep_idt> expanding;
  follow_macros_rec(expr, expanding);
}

// expanding holds the macros whose values enclose expr; meeting one of them
// again would expand forever.
void namespacet::follow_macros_rec(exprt &expr, std::vector<irep_idt> &expanding) const
{
  // Both exits cut the list back to this length. In M + M the second operand may therefore expand
  // M again, since only enclosing macros count as a cycle.
  std::size_t depth = expanding.size();

  while(expr.id() == "symbol")
  {
    irep_idt identifier = expr.get(QUORVEL_ID("identifier"));
    const symbolt &symbol = lookup(identifier);
    if(!symbol.is_macro || symbol.value.is_nil())
    {
      expanding.resize(depth);
      return;
    }
    if(seen_before(expanding, identifier))
      not_found(identifier);
    expanding.push_back(identifier);
    // The value may be a symbol again, so the loop goes on until expr is something else or a
    // symbol that is not expanded.
    expr = symbol.value;
  }

  // The names added above are still listed here, so a macro whose value mentions itself inside an
  // operand is caught too.
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      follow_macros_rec(op, expanding);

  expanding.resize(depth);
}

unsigned get_max(const std::string &prefix, const contextt::symbolst &symbols)
{
  unsigned max_nr = 0;
  for(const auto &entry : symbols)
  {
    const std::string &name = entry.first.as_string();
    if(name.compare(0, prefix.size(), prefix) == 0 && name.size() >= prefix.size())
    {
      // strtol stops at the first character that is no digit and gives 0 when there is no number:
      // with prefix "t", the names "t3", "t12b" and "tx" give 12.
      long value = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      unsigned nr = static_cast<unsigned>(static_cast<int>(value));
      max_nr = std::max(max_nr, nr);
    }
  }
  return max_nr;
}

unsigned namespacet::get_max(const std::string &prefix) const
{
  unsigned m = 0;
  // Here neither table hides the other. The :: is needed because the member get_max hides the free
  // function.
  for(const contextt *context : {context1, context2})
    if(context != nullptr)
      m = std::max(m, ::get_max(prefix, context->symbols));
  return m;
}
