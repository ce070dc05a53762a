/*
 * Gives the abstract decision procedure a minimal implementation in order to test what the base
 * class does by itself. The value of the last set_to call decides the outcome of dec_solve, and
 * in_core is left as inherited.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <util/decision_procedure.h>

namespace
{
// A procedure that decides nothing but satisfiability of its last input.
class fixed_proceduret : public decision_proceduret
{
public:
  bool last = true;
  void set_to(const exprt &, bool value) override { last = value; }
  exprt get(const exprt &expr) const override { return expr; }
  void print_assignment(std::ostream &out) const override { out << last; }
  const char *decision_procedure_text() const override { return "fixed"; }
  resultt dec_solve() override { return last ? D_SATISFIABLE : D_UNSATISFIABLE; }
};
} // namespace

TEST(decision_procedure, in_core_of_the_base_stops)
{
  fixed_proceduret p;
  p.set_to(exprt("x"), false);
  EXPECT_EQ(p.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
  EXPECT_EQ(p.get_verbosity(), 10u);
  // The procedure has just answered unsatisfiable, so asking about the core is in order, and still
  // the inherited in_core aborts. The death test runs the call in a child process, so the test
  // program itself goes on.
  EXPECT_DEATH(p.in_core(exprt("x")), "assertion failed: false");
}
