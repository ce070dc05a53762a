// namespacet: read-only lookup of symbols by name over one or two symbol
// tables (the first wins), and following of symbol types, symbol values and
// macros to what they stand for. It holds pointers only: the tables must
// outlive it. Every lookup goes through the virtual lookup, so a derived
// namespace is followed too. A chain that comes back to a name it passed
// fails like a missing name instead of looping.
#ifndef QUORVEL_UTIL_NAMESPACE_H
#define QUORVEL_UTIL_NAMESPACE_H

#include <string>
#include <vector>

#include <util/context.h>

class namespacet
{
public:
  explicit namespacet(const contextt &_context) : context1(&_context), context2(nullptr) {}
  namespacet(const contextt &_context1, const contextt &_context2)
    : context1(&_context1), context2(&_context2)
  {
  }
  // Either table may be absent.
  namespacet(const contextt *_context1, const contextt *_context2)
    : context1(_context1), context2(_context2)
  {
  }

  virtual ~namespacet() {}

  // false when found (symbol then points at the entry); true otherwise,
  // leaving symbol unchanged.
  virtual bool lookup(const irep_idt &name, const symbolt *&symbol) const;

  // Throws the std::string "identifier X not found" when missing.
  const symbolt &lookup(const irep_idt &name) const;

  // A "symbol" type resolved to the type of the type symbol it names, along
  // the whole chain; any other type is returned itself.
  const typet &follow(const typet &type) const;

  // While irep is a "symbol": replace it by the named symbol's type (type
  // symbols) or value, stopping at a nil one.
  void follow_symbol(irept &irep) const;

  // Replaces symbols that name macros by the macros' values, everywhere in
  // the operands (not in types).
  void follow_macros(exprt &expr) const;

  // The largest number that follows the prefix in a symbol name, 0 if none.
  unsigned get_max(const std::string &prefix) const;

  // The first symbol table (the one whose global symbols the analyses
  // walk); null for a namespace over none.
  const contextt *get_context1() const { return context1; }

protected:
  const contextt *context1;
  const contextt *context2;

private:
  void follow_macros_rec(exprt &expr, std::vector<irep_idt> &expanding) const;
};

// get_max over one table's symbols.
unsigned get_max(const std::string &prefix, const contextt::symbolst &symbols);

#endif
