// replace_symbolt: substitutes symbol expressions by expressions and symbol
// types by types, looked up by identifier, in place (copy-on-write). The
// two maps are public: users fill them directly. The operations recurse only
// through the two virtual replace operations, so a derived class's
// overrides apply at every depth. Results: false when something was
// replaced, true when nothing was.
#ifndef QUORVEL_UTIL_REPLACE_SYMBOL_H
#define QUORVEL_UTIL_REPLACE_SYMBOL_H

#include <unordered_map>

#include <util/expr.h>
#include <util/type.h>

class replace_symbolt
{
public:
  typedef std::unordered_map<irep_idt, exprt, dstring_hash> expr_mapt;
  typedef std::unordered_map<irep_idt, typet, dstring_hash> type_mapt;

  expr_mapt expr_map;
  type_mapt type_map;

  // A mapped symbol is replaced and not searched further; otherwise the
  // operands and the type (created when absent) are searched.
  virtual bool replace(exprt &dest);

  // Searches subtype, subtypes, and the members of "struct" and "union" or
  // the parameters of "code" (not the return type). The result tells only
  // whether the type itself was replaced, although deeper replacements are
  // made.
  virtual bool replace(typet &dest);

  virtual ~replace_symbolt() {}
};

#endif
