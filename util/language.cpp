/*
 * Default behaviour for a front end's optional steps: phases succeed without touching their
 * arguments, and merging throws.
 */
#include <util/language.h>

#include <util/expr.h>
#include <util/type.h>

bool languaget::preprocess(std::istream &, const std::string &, std::ostream &, message_handlert &)
{
  return false;
}

// The set is not cleared, so names already in it stay.
void languaget::dependencies(const std::string &, std::set<std::string> &)
{
}

void languaget::modules_provided(std::set<std::string> &)
{
}

bool languaget::final(contextt &, message_handlert &)
{
  return false;
}

bool languaget::interfaces(contextt &, message_handlert &)
{
  return false;
}

bool languaget::merge_context(contextt &, contextt &, message_handlert &, const std::string &,
                              replace_symbolt &) const
{
  // Thrown as a `const char *`, which a handler for `std::exception` does not catch.
  throw "Language front-end does not support context merging";
}

bool languaget::from_expr(const exprt &expr, std::string &code, const namespacet &)
{
  // Replaces the former text of `code`; the namespace is not consulted.
  code = expr.pretty(0);
  return false;
}

bool languaget::from_type(const typet &type, std::string &code, const namespacet &)
{
  code = type.pretty(0);
  return false;
}
