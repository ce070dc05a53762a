// Types with their symbol types replaced by the definitions, and equality
// of types and expressions up to that replacement.
//
// base_type expands symbol types recursively. Below a pointer a symbol is
// expanded only while it is not already being expanded below an enclosing
// pointer, so a structure that reaches itself through a pointer is expanded
// one more time at most; a type that would contain itself other than
// through a pointer (not valid C) keeps the repeated symbol type. Missing
// and non-type symbols stay as they are; a "predicate" type whose type is
// not a "mapping", and a "mapping" without exactly two subtypes, throw a
// standard string naming the fault (types can come from a file).
//
// base_type_eqt compares two types (or expressions) as if every symbol type
// stood for its definition. Recursive types end the comparison because
// pairs of symbols under comparison are assumed equal (classes of a
// union-find over their identifiers). The comparison is virtual at every
// step so that a derived class can override the type rule at any depth.
// Missing symbols, non-type symbols and symbols that are defined as
// themselves through a chain of symbol types throw standard strings.
#ifndef QUORVEL_UTIL_BASE_TYPE_H
#define QUORVEL_UTIL_BASE_TYPE_H

#include <util/expr.h>
#include <util/namespace.h>
#include <util/union_find.h>

void base_type(typet &type, const namespacet &ns);
void base_type(exprt &expr, const namespacet &ns);

class base_type_eqt
{
public:
  explicit base_type_eqt(const namespacet &_ns) : ns(_ns) {}
  virtual ~base_type_eqt() {}

  // Start a fresh comparison: the assumed-equal classes are forgotten.
  bool base_type_eq(const typet &type1, const typet &type2)
  {
    identifiers.clear();
    return base_type_eq_rec(type1, type2);
  }

  bool base_type_eq(const exprt &expr1, const exprt &expr2)
  {
    identifiers.clear();
    return base_type_eq_rec(expr1, expr2);
  }

protected:
  const namespacet &ns;
  union_find<irep_idt> identifiers;

public:
  virtual bool base_type_eq_rec(const typet &type1, const typet &type2);
  virtual bool base_type_eq_rec(const exprt &expr1, const exprt &expr2);
};

bool base_type_eq(const typet &type1, const typet &type2, const namespacet &ns);
bool base_type_eq(const exprt &expr1, const exprt &expr2, const namespacet &ns);

#endif
