// The transfer function of the invariant-set domain, instruction kind by
// instruction kind, on the edge that control takes.

#include "invariant_set_test_util.h"

#include <goto-programs/invariant_set_domain.h>
#include <util/std_code.h>

using namespace inv_test;

namespace
{
class invariant_set_domain_test : public fixturet
{
protected:
  symbol_exprt x, y;
  goto_programt program;

  void SetUp() override
  {
    fixturet::SetUp();
    x = var("c::x");
    y = var("c::y");
  }

  goto_programt::targett add(goto_program_instruction_typet kind)
  {
    return program.add_instruction(kind);
  }

  // A state with x = 1 and y <= 5.
  invariant_set_domaint state()
  {
    invariant_set_domaint d;
    d.invariant_set = fresh();
    d.invariant_set.strengthen(rel("=", x, constant(1)));
    d.invariant_set.strengthen(rel("<=", y, constant(5)));
    return d;
  }

  std::string after(goto_programt::const_targett from, goto_programt::const_targett to)
  {
    invariant_set_domaint d = state();
    d.transform(ns, from, to);
    std::ostringstream out;
    d.output(ns, out);
    return out.str();
  }

  const std::string unchanged = "c::x = 1\nc::x in [1,1]\nc::y in )-INF,5]\n";
};
}

TEST_F(invariant_set_domain_test, jumps_learn_the_condition_of_the_edge)
{
  auto jump = add(GOTO);
  auto next = add(SKIP);
  auto target = add(SKIP);
  jump->guard = rel("<", y, constant(3));
  jump->targets.push_back(target);

  EXPECT_EQ(after(jump, target), "c::x = 1\nc::x in [1,1]\nc::y in )-INF,2]\n");
  EXPECT_EQ(after(jump, next), "c::x = 1\nc::x in [1,1]\nc::y in [3,5]\n");

  // a jump to its own next instruction gets there either way: nothing is
  // learnt on its edges
  auto to_next = add(GOTO);
  auto after_it = add(SKIP);
  to_next->guard = rel("<", y, constant(3));
  to_next->targets.push_back(after_it);
  EXPECT_EQ(after(to_next, after_it), unchanged);

  // a condition that contradicts an equality makes the edge unreachable
  jump->guard = rel("notequal", x, constant(1));
  EXPECT_EQ(after(jump, target), "FALSE\n");
}

// An assumption holds afterwards; an assertion may have failed on a run
// that goes on, so it teaches nothing.
TEST_F(invariant_set_domain_test, assumptions_hold_afterwards_assertions_teach_nothing)
{
  auto assume = add(ASSUME);
  auto assertion = add(ASSERT);
  auto next = add(SKIP);
  assume->guard = rel(">=", y, constant(0));
  assertion->guard = rel(">=", y, constant(0));
  EXPECT_EQ(after(assume, assertion), "c::x = 1\nc::x in [1,1]\nc::y in [0,5]\n");
  EXPECT_EQ(after(assertion, next), unchanged);
}

TEST_F(invariant_set_domain_test, assignments_and_declarations)
{
  auto assign = add(ASSIGN);
  assign->code = code_assignt(y, binary("+", x, constant(1), int_type()));
  auto decl = add(DECL);
  decl->code = code_declt(x);
  auto end = add(END_FUNCTION);

  EXPECT_EQ(after(assign, decl), "c::x = 1\nc::y = 2\nc::x in [1,1]\nc::y in [2,2]\n");
  EXPECT_EQ(after(decl, end), "c::y in )-INF,5]\n");

  // an assignment statement without two operands fails cleanly
  codet broken("assign");
  broken.copy_to_operands(x);
  assign->code = broken;
  invariant_set_domaint d = state();
  EXPECT_THROW(d.transform(ns, assign, decl), std::string);
}

TEST_F(invariant_set_domain_test, calls_threads_and_statements)
{
  auto call = add(FUNCTION_CALL);
  call->code = code_function_callt();
  auto other = add(OTHER);
  other->code = codet("printf");
  auto nil_other = add(OTHER);
  static_cast<irept &>(nil_other->code) = get_nil_irep();
  auto other_call = add(OTHER);
  other_call->code = code_function_callt();
  auto thread = add(START_THREAD);
  auto end = add(END_FUNCTION);

  // the edge into a callee keeps only bounds
  EXPECT_EQ(after(call, end), "c::x in [1,1]\nc::y in )-INF,5]\n");
  EXPECT_EQ(after(other, end), unchanged);
  EXPECT_EQ(after(nil_other, end), unchanged);
  // a call that no analysis follows may change anything
  EXPECT_EQ(after(other_call, end), "");

  invariant_set_domaint d = state();
  d.transform(ns, thread, end);
  EXPECT_TRUE(d.invariant_set.threaded);
  EXPECT_EQ(d.invariant_set.bounds_map.size(), 0u);
}

TEST_F(invariant_set_domain_test, other_kinds_change_nothing)
{
  for(auto kind : {SKIP, LOCATION, END_FUNCTION, RETURN, ATOMIC_BEGIN, ATOMIC_END, SYNC,
                   END_THREAD, NO_INSTRUCTION_TYPE})
  {
    auto i = add(kind);
    auto next = add(SKIP);
    EXPECT_EQ(after(i, next), unchanged) << kind;
  }
}

TEST_F(invariant_set_domain_test, initialisation_and_join)
{
  auto i = add(SKIP);
  invariant_set_domaint d = state();
  d.initialize(ns, i);
  std::ostringstream out;
  d.output(ns, out);
  EXPECT_EQ(out.str(), "c::x in [1,1]\nc::y in )-INF,5]\n");

  invariant_set_domaint unreachable;
  unreachable.invariant_set = fresh();
  unreachable.invariant_set.make_false();
  EXPECT_TRUE(unreachable.merge(state()));
  EXPECT_FALSE(unreachable.merge(state()));
  EXPECT_FALSE(unreachable.seen);
}
