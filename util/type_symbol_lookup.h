// Looking up the type symbol that a symbol type names, for the type
// comparisons. Throws "identifier X not found" for a missing symbol (and for
// a symbol that is defined as itself through a chain of symbol types, which
// would otherwise be followed without end) and "symbol X is not a type" for
// a symbol that does not name a type. Cost: one look-up per link of the
// chain of symbol types that the definition starts.
#ifndef QUORVEL_UTIL_TYPE_SYMBOL_LOOKUP_H
#define QUORVEL_UTIL_TYPE_SYMBOL_LOOKUP_H

#include <util/namespace.h>

const symbolt &lookup_type_symbol(const typet &symbol_type, const namespacet &ns);

#endif
