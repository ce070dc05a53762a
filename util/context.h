// contextt: the symbol table. Symbols are keyed by full name in a hash map
// whose walk order is fixed (see chained_hash_map.h; written goto binaries
// follow it), with two indexes, base name -> name and module -> name,
// ordered by interning number, equal keys in insertion order. The indexes
// are written only by add and move. Lookup by name: one hash of the number
// and one bucket walk, no text comparison.
#ifndef QUORVEL_UTIL_CONTEXT_H
#define QUORVEL_UTIL_CONTEXT_H

#include <iosfwd>
#include <map>

#include <util/chained_hash_map.h>
#include <util/symbol.h>

class contextt
{
public:
  typedef chained_hash_mapt<irep_idt, symbolt, dstring_hash> symbolst;
  typedef std::multimap<irep_idt, irep_idt> symbol_indext;

  symbolst symbols;
  symbol_indext base_name_index;
  symbol_indext module_index;

  // Inserts a copy; true (failure) when the name is present, which then
  // changes nothing.
  bool add(const symbolt &symbol);

  // Inserts the symbol without copying its trees, leaving the argument a
  // default symbol. When the name is present: true, new_symbol points at
  // the present entry and the argument is untouched.
  bool move(symbolt &symbol, symbolt *&new_symbol);

  // The value of the named symbol, the nil tree when there is none.
  const irept &value(const irep_idt &name) const;

  void show(std::ostream &out) const;

  void swap(contextt &other)
  {
    symbols.swap(other.symbols);
    base_name_index.swap(other.base_name_index);
    module_index.swap(other.module_index);
  }
};

std::ostream &operator<<(std::ostream &out, const contextt &context);

#define forall_symbols(it, expr)                                                                   \
  for(contextt::symbolst::const_iterator it = (expr).begin(); it != (expr).end(); ++it)

#define Forall_symbols(it, expr)                                                                   \
  for(contextt::symbolst::iterator it = (expr).begin(); it != (expr).end(); ++it)

#endif
