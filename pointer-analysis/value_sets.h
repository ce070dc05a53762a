// value_setst: the points-to query that the instrumenters and invariant
// propagation consult. get_values appends the objects that a pointer
// expression may denote at an instruction: "object_descriptor" expressions
// (operand 0 the object, operand 1 the byte offset or "unknown") and the
// bare objects "unknown" and "invalid". Implementations decide the cost.
#ifndef QUORVEL_POINTER_ANALYSIS_VALUE_SETS_H
#define QUORVEL_POINTER_ANALYSIS_VALUE_SETS_H

#include <list>

#include <goto-programs/goto_program.h>
#include <util/expr.h>

class value_setst
{
public:
  virtual void get_values(goto_programt::const_targett l, const exprt &expr,
                          std::list<exprt> &dest) = 0;

  virtual ~value_setst() {}
};

#endif
