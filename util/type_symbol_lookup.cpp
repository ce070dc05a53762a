#include <util/type_symbol_lookup.h>

#include <algorithm>
#include <vector>

namespace
{
[[noreturn]] void not_found(const irep_idt &identifier)
{
  throw "identifier " + identifier.as_string() + " not found";
}

const symbolt &lookup_checked(const irep_idt &identifier, const namespacet &ns)
{
  const symbolt *symbol;
  if(ns.lookup(identifier, symbol))
    not_found(identifier);
  if(!symbol->is_type)
    throw "symbol " + symbol->name.as_string() + " is not a type";
  return *symbol;
}
}

const symbolt &lookup_type_symbol(const typet &symbol_type, const namespacet &ns)
{
  const irep_idt identifier = symbol_type.get(QUORVEL_ID("identifier"));
  const symbolt &result = lookup_checked(identifier, ns);

  // A definition that is again a symbol type is followed by the caller one
  // link at a time; a chain that comes back to a name it passed would be
  // followed for ever.
  if(result.type.id() == "symbol")
  {
    std::vector<irep_idt> seen{identifier};
    const typet *type = &result.type;

    while(type->id() == "symbol")
    {
      const irep_idt next = type->get(QUORVEL_ID("identifier"));
      if(std::find(seen.begin(), seen.end(), next) != seen.end())
        not_found(next);
      seen.push_back(next);

      const symbolt *symbol;
      // A missing or non-type link is reported when the caller reaches it.
      if(ns.lookup(next, symbol) || !symbol->is_type)
        break;
      type = &symbol->type;
    }
  }

  return result;
}
