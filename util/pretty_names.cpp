/*
 * Finds short display names for a set of identifiers. Each starts with its symbol's base name, and
 * those that clash get longer tails of their own components, round by round, up to the full
 * identifier. The results collect in pretty_map, which pretty_name reads, so an identifier not
 * processed before comes back unchanged.
 */
#include <util/pretty_names.h>

#include <string>

#include <util/identifier.h>

void pretty_namest::get_pretty_names(const symbolst &identifiers, const namespacet &ns)
{
  // Names are kept as texts while they are searched and interned only once
  // settled, so that the names tried on the way take no interning numbers.
  std::map<irep_idt, std::string> names;
  std::map<std::string, unsigned> in_use; // a multiset of names

  for(const irep_idt &identifier : identifiers)
  {
    const symbolt *symbol;
    // lookup returns true when the symbol is missing; the full identifier then serves as the name
    // and is not counted in in_use.
    if(ns.lookup(identifier, symbol))
      names[identifier] = identifier.as_string();
    else
    {
      names[identifier] = symbol->base_name.as_string();
      in_use[symbol->base_name.as_string()]++;
    }
  }

  std::map<irep_idt, std::size_t> parts_taken;

  while(true)
  {
    std::set<irep_idt> clashes;
    for(const irep_idt &identifier : identifiers)
    {
      std::map<std::string, unsigned>::const_iterator it = in_use.find(names[identifier]);
      if(it != in_use.end() && it->second >= 2)
        clashes.insert(identifier);
    }

    if(clashes.empty())
      break;

    in_use.clear();

    for(const irep_idt &identifier : clashes)
    {
      // An identifier of three components shows its last one in round 1, its last two in round 2
      // and its full text in round 3. Full texts are not counted, so the rounds come to an end.
      const std::size_t k = ++parts_taken[identifier];

      identifiert parts;
      parts.parse(identifier.as_string());

      if(k < parts.components.size())
      {
        identifiert tail;
        tail.components.assign(parts.components.end() - k, parts.components.end());
        names[identifier] = tail.as_string();
        in_use[names[identifier]]++;
      }
      else
        names[identifier] = identifier.as_string();
    }
  }

  for(const irep_idt &identifier : identifiers)
    pretty_map[identifier] = names[identifier];
}

const irep_idt &pretty_namest::pretty_name(const irep_idt &identifier) const
{
  pretty_mapt::const_iterator it = pretty_map.find(identifier);
  // This returns a reference to the argument, which must outlive the use of the result.
  if(it == pretty_map.end())
    return identifier;
  return it->second;
}
