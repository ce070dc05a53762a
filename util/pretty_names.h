// Short display names for a set of identifiers: a symbol's base name where
// that is unique among the set, otherwise as many trailing "::" parts of the
// identifier as it takes to tell the clashing names apart, up to the whole
// identifier. Identifiers without a symbol show as themselves. Each round
// of the search lengthens every clashing name by one part, so the rounds
// are bounded by the largest number of parts.
#ifndef QUORVEL_UTIL_PRETTY_NAMES_H
#define QUORVEL_UTIL_PRETTY_NAMES_H

#include <map>
#include <set>

#include <util/namespace.h>

class pretty_namest
{
public:
  typedef std::set<irep_idt> symbolst;
  typedef std::map<irep_idt, irep_idt> pretty_mapt;

  // Identifier -> display name, ordered by interning number.
  pretty_mapt pretty_map;

  // Gives every identifier of the set its display name.
  void get_pretty_names(const symbolst &identifiers, const namespacet &ns);

  // The display name, or `identifier` itself when it has none.
  const irep_idt &pretty_name(const irep_idt &identifier) const;
};

#endif
