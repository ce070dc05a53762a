// The sixteen Boolean members of a symbol packed into one 32-bit word, as
// goto binaries store them. The bit numbers do not follow the members'
// order (lvalue sits between binding and static_lifetime); bits 16 to 31
// are written as 0 and ignored on reading.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_SYMBOL_FLAGS_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_SYMBOL_FLAGS_H

#include <util/symbol.h>

inline unsigned pack_symbol_flags(const symbolt &symbol)
{
  return (symbol.is_type ? 1u << 15 : 0u) | (symbol.theorem ? 1u << 14 : 0u) |
         (symbol.is_macro ? 1u << 13 : 0u) | (symbol.is_exported ? 1u << 12 : 0u) |
         (symbol.is_input ? 1u << 11 : 0u) | (symbol.is_output ? 1u << 10 : 0u) |
         (symbol.is_statevar ? 1u << 9 : 0u) | (symbol.is_actual ? 1u << 8 : 0u) |
         (symbol.free_var ? 1u << 7 : 0u) | (symbol.binding ? 1u << 6 : 0u) |
         (symbol.lvalue ? 1u << 5 : 0u) | (symbol.static_lifetime ? 1u << 4 : 0u) |
         (symbol.is_thread_local ? 1u << 3 : 0u) | (symbol.file_local ? 1u << 2 : 0u) |
         (symbol.is_extern ? 1u << 1 : 0u) | (symbol.is_volatile ? 1u : 0u);
}

inline void unpack_symbol_flags(unsigned flags, symbolt &symbol)
{
  symbol.is_type = (flags & (1u << 15)) != 0;
  symbol.theorem = (flags & (1u << 14)) != 0;
  symbol.is_macro = (flags & (1u << 13)) != 0;
  symbol.is_exported = (flags & (1u << 12)) != 0;
  symbol.is_input = (flags & (1u << 11)) != 0;
  symbol.is_output = (flags & (1u << 10)) != 0;
  symbol.is_statevar = (flags & (1u << 9)) != 0;
  symbol.is_actual = (flags & (1u << 8)) != 0;
  symbol.free_var = (flags & (1u << 7)) != 0;
  symbol.binding = (flags & (1u << 6)) != 0;
  symbol.lvalue = (flags & (1u << 5)) != 0;
  symbol.static_lifetime = (flags & (1u << 4)) != 0;
  symbol.is_thread_local = (flags & (1u << 3)) != 0;
  symbol.file_local = (flags & (1u << 2)) != 0;
  symbol.is_extern = (flags & (1u << 1)) != 0;
  symbol.is_volatile = (flags & 1u) != 0;
}

#endif
