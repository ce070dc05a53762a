/*
 * Builds a symbol from a declaration: it copies names, type, value and flags, then derives
 * lifetime and visibility from them.
 */
#include <ansi-c/ansi_c_declaration.h>

#include <util/symbol.h>

void ansi_c_declarationt::to_symbol(symbolt &symbol) const
{
  // clear would drop the hierarchy, so it is swapped out and back.
  symbolt::hierarchyt hierarchy;
  hierarchy.swap(symbol.hierarchy);
  symbol.clear();
  symbol.hierarchy.swap(hierarchy);

  symbol.location = static_cast<const locationt &>(find(QUORVEL_ID("#location")));
  symbol.value = value();
  symbol.type = type();
  symbol.name = get_name();
  symbol.base_name = get_base_name();

  symbol.is_type = get_is_type();
  symbol.is_extern = get_is_extern();
  symbol.is_macro = get_is_macro();
  symbol.is_actual = get_is_argument();

  const bool is_code = symbol.type.id() == "code";
  const bool is_global = get_is_global();
  const bool is_static = get_is_static();

  // A static int inside a function gets static_lifetime and file_local, a plain local int
  // is_thread_local and file_local, and a plain global int only static_lifetime.
  symbol.static_lifetime =
    !symbol.is_macro && !symbol.is_type && (is_global || is_static) && !is_code;
  symbol.is_thread_local = !is_global && !is_code && !is_static && !symbol.is_type &&
                           !symbol.is_macro;
  symbol.file_local = is_static || symbol.is_macro || (!is_global && !symbol.is_extern && !is_code);

  if(get_is_inline())
    symbol.type.set(QUORVEL_ID("#inlined"), 1L);
}
