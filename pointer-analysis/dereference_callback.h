// dereference_callbackt: what the dereferencer asks of its client. The
// client knows where in a program a dereference happens: it answers
// points-to queries there, records failures, and finds the failure symbol
// of a pointer variable.
#ifndef QUORVEL_POINTER_ANALYSIS_DEREFERENCE_CALLBACK_H
#define QUORVEL_POINTER_ANALYSIS_DEREFERENCE_CALLBACK_H

#include <list>
#include <string>

#include <util/expr.h>
#include <util/guard.h>
#include <util/symbol.h>

class dereference_callbackt
{
public:
  virtual ~dereference_callbackt() {}

  // Asked for plain symbol objects; the answer changes nothing.
  virtual bool is_valid_object(const irep_idt &identifier) = 0;

  // The dereference fails with this message whenever the guard holds.
  virtual void dereference_failure(const std::string &property, const std::string &msg,
                                   const guardt &guard) = 0;

  // Fills the empty list with the points-to targets of the expression:
  // "unknown", "invalid" or "object_descriptor" (object, offset).
  virtual void get_value_set(const exprt &expr, std::list<exprt> &dest) = 0;

  // true, with the symbol, when the pointer expression has a failure symbol.
  virtual bool has_failed_symbol(const exprt &expr, const symbolt *&symbol) = 0;
};

#endif
