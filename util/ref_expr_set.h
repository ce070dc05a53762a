// ref_expr_set_dt: a set of expressions (tree equality, comments ignored)
// with one shared static empty value, for holders that share sets through
// reference counting.
#ifndef QUORVEL_UTIL_REF_EXPR_SET_H
#define QUORVEL_UTIL_REF_EXPR_SET_H

#include <unordered_set>

#include <util/expr.h>

class ref_expr_set_dt
{
public:
  typedef std::unordered_set<exprt, irep_hash> expr_sett;
  expr_sett expr_set;

  static const ref_expr_set_dt empty;
};

#endif
