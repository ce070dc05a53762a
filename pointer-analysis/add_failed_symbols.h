// Failure symbols: the object that a pointer variable P points to when the
// points-to information yields no usable object, a symbol named P's name
// followed by "$object" of P's pointee type. P's type records it in the
// comment "#failed_symbol" (a comment, so type equality ignores it); a
// pointer to a pointer gets one per level of pointers.
//
// Guarantees: idempotent; a name that is already taken keeps its symbol
// (the annotation then names that symbol). Only lvalue symbols whose own
// type is a "pointer" (not a symbol type naming one) are given one.
//
// Cost: one table insertion per level of pointers; add_failed_symbols
// visits every symbol once.
#ifndef QUORVEL_POINTER_ANALYSIS_ADD_FAILED_SYMBOLS_H
#define QUORVEL_POINTER_ANALYSIS_ADD_FAILED_SYMBOLS_H

#include <util/context.h>
#include <util/symbol.h>

void add_failed_symbol(symbolt &symbol, contextt &context);

// add_failed_symbol for every symbol the table holds when the call starts.
void add_failed_symbols(contextt &context);

#endif
