// decision_proceduret: the interface of a decision procedure, a component
// that is given formulas, decides them and reports through messages.
// Concrete procedures implement the pure operations; in_core is answered
// only by procedures that support it.
#ifndef QUORVEL_UTIL_DECISION_PROCEDURE_H
#define QUORVEL_UTIL_DECISION_PROCEDURE_H

#include <iosfwd>

#include <util/expr.h>
#include <util/message.h>

class decision_proceduret : public messaget
{
public:
  decision_proceduret() = default;
  explicit decision_proceduret(message_handlert &handler) : messaget(handler) {}
  ~decision_proceduret() override = default;

  enum resultt
  {
    D_SATISFIABLE,
    D_UNSATISFIABLE,
    D_ERROR
  };

  // Adds the constraint that the Boolean expression has the given value.
  virtual void set_to(const exprt &expr, bool value) = 0;

  // The value of the expression in the last model.
  virtual exprt get(const exprt &expr) const = 0;

  // Writes the last model.
  virtual void print_assignment(std::ostream &out) const = 0;

  // A short name of the procedure.
  virtual const char *decision_procedure_text() const = 0;

  // Whether the expression is part of the last unsatisfiable core. Only a
  // procedure that computes cores answers; reaching this one is a bug.
  virtual bool in_core(const exprt &expr);

  // Decides the constraints given so far.
  virtual resultt dec_solve() = 0;
};

#endif
