/*
 * Unfolds type1 completely before type2, comparing whole trees again after each link, so equal
 * symbol types match without a look-up.
 */
#include <util/type_eq.h>

#include <util/type_symbol_lookup.h>

bool type_eq(const typet &type1, const typet &type2, const namespacet &ns)
{
  if(type1 == type2)
    return true;

  if(type1.id() == "symbol")
    return type_eq(lookup_type_symbol(type1, ns).type, type2, ns);

  if(type2.id() == "symbol")
    return type_eq(type1, lookup_type_symbol(type2, ns).type, ns);

  return false;
}
