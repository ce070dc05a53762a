// Renaming of symbols: rename changes the identifier of symbol expressions
// (not under an address-of, not in types); get_new_name makes a fresh name
// next to an existing one.
#ifndef QUORVEL_UTIL_RENAME_H
#define QUORVEL_UTIL_RENAME_H

#include <util/expr.h>
#include <util/namespace.h>
#include <util/symbol.h>

// false when a symbol was renamed, true when none was.
bool rename(exprt &expr, const irep_idt &from, const irep_idt &to);

// Leaves a free name unchanged; otherwise appends "_" and the next number
// after the largest used with that prefix, moving on until the name is
// free.
void get_new_name(irep_idt &new_name, const namespacet &ns);

// The same on the symbol's name only.
void get_new_name(symbolt &symbol, const namespacet &ns);

#endif
