// Queries over the symbols an expression mentions: "symbol" (a variable in
// the current state) and "next_symbol" (the same variable in the next
// state), both named by their "identifier". Only the expression and its
// operands are searched, never types. Results accumulate in the output
// set; each query is linear in the size of the expression.
#ifndef QUORVEL_UTIL_FIND_SYMBOLS_H
#define QUORVEL_UTIL_FIND_SYMBOLS_H

#include <set>
#include <unordered_set>

#include <util/expr.h>

typedef std::unordered_set<irep_idt, dstring_hash> find_symbols_sett;

// Inserts the identifiers of the symbols (when `current`) and next-state
// symbols (when `next`) of `src` into `dest`. A node of a kind that does not
// count is searched like any other expression.
void find_symbols(const exprt &src, find_symbols_sett &dest, bool current, bool next);

// The same with both kinds counting.
void find_symbols(const exprt &src, find_symbols_sett &dest);

// Inserts the symbol and next-state symbol expressions themselves.
void find_symbols(const exprt &src, std::set<exprt> &dest);

// Whether `src` mentions an identifier of `symbols` as a symbol (when
// `current`) or next-state symbol (when `next`).
bool has_symbol(const exprt &src, const find_symbols_sett &symbols, bool current, bool next);

// The same with both kinds counting.
bool has_symbol(const exprt &src, const find_symbols_sett &symbols);

#endif
