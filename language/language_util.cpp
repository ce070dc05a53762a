/*
 * Turns expressions and types into text by asking one helper for a language object and letting
 * that object do the printing. The overloads without a namespace build an empty one and pass an
 * empty identifier, so they end in the same path.
 */
#include <language/language_util.h>

#include <language/mode.h>

#include <util/context.h>
#include <util/expr.h>
#include <util/namespace.h>
#include <util/type.h>

#include <memory>

namespace
{
std::unique_ptr<languaget> language_for(const namespacet &ns, const irep_idt &identifier)
{
  if(identifier.empty())
    return std::unique_ptr<languaget>(get_default_language());

  const symbolt *symbol;
  // lookup returns true when the name is not found; the mode is read only after a successful
  // lookup, because symbol is not set otherwise.
  if(ns.lookup(identifier, symbol) || symbol->mode.empty())
    return std::unique_ptr<languaget>(get_default_language());

  languaget *language = get_language_from_mode(symbol->mode);
  if(language == nullptr)
    throw "symbol `" + symbol->name.as_string() + "' has unknown mode '" +
      symbol->mode.as_string() + "'";

  return std::unique_ptr<languaget>(language);
}
}

std::string from_expr(const namespacet &ns, const irep_idt &identifier, const exprt &expr)
{
  std::unique_ptr<languaget> language = language_for(ns, identifier);
  std::string result;
  language->from_expr(expr, result, ns);
  return result;
}

std::string from_type(const namespacet &ns, const irep_idt &identifier, const typet &type)
{
  std::unique_ptr<languaget> language = language_for(ns, identifier);
  std::string result;
  language->from_type(type, result, ns);
  return result;
}

std::string from_expr(const exprt &expr)
{
  // The empty identifier passed below makes language_for take the default language without a
  // lookup.
  contextt context;
  namespacet ns(context);
  return from_expr(ns, irep_idt(), expr);
}

std::string from_type(const typet &type)
{
  contextt context;
  namespacet ns(context);
  return from_type(ns, irep_idt(), type);
}
