// The C parser's output: the declarations of one translation unit in the
// order in which the grammar completed them (or, for a parsed expression,
// that expression alone). Copies share the trees' nodes; `swap` hands the
// whole list over in constant time.
#ifndef QUORVEL_ANSI_C_ANSI_C_PARSE_TREE_H
#define QUORVEL_ANSI_C_ANSI_C_PARSE_TREE_H

#include <list>

#include <util/expr.h>

class ansi_c_parse_treet
{
public:
  typedef std::list<exprt> declarationst;
  declarationst declarations;

  void clear() { declarations.clear(); }
  void swap(ansi_c_parse_treet &other) { declarations.swap(other.declarations); }
};

#endif
