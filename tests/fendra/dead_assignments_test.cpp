// Assignments to a variable that is overwritten before it is read are
// skipped: reading a record element into such a variable must not keep
// executions apart, and a variable that something can still read (through
// a pointer made by an initial value, from another function) is never
// taken for dead.
#include "check_report_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using B = program_buildert;

// Four rounds; each picks x in 0..2 and then (when `dead_read`) copies the
// record element at x into a global nothing reads. Only the round count and
// the last x tell states apart, unless the copy makes the record hold the
// elements of the values picked so far.
void rounds(B &b, bool dead_read)
{
  typet t = B::int_type();
  auto record = b.global("record", unbounded_array_of(t));
  auto x = b.global("x", t);
  auto h = b.global("h", t);
  auto y = b.global("y", t);
  auto r = b.global("r", t);
  b.begin_function("main");
  b.nondet(record);
  b.label("round");
  b.nondet(x);
  b.assume(B::relation("<=", x, b.integer(2, t)));
  b.assume(B::relation(">=", x, b.integer(0, t)));
  b.assign(h, x);
  if(dead_read)
    b.assign(y, element(record, h));
  b.assign(h, b.integer(0, t));
  b.assign(r, B::binary("+", r, b.integer(1, t), t));
  b.jump("round", B::relation("<", r, b.integer(4, t)));
  b.plain_assert(B::relation("=", r, b.integer(4, t)));
  b.end_function();
}

TEST(dead_assignments, a_dead_read_of_a_record_keeps_no_executions_apart)
{
  B with_read, without_read;
  rounds(with_read, true);
  rounds(without_read, false);
  const reportt a = check(with_read);
  const reportt b = check(without_read);
  ASSERT_EQ(a.status, 0) << a.text;
  EXPECT_TRUE(a.has("VERIFICATION SUCCESSFUL")) << a.text;
  EXPECT_EQ(states_of(a), states_of(b));
}

// x = 5 looks dead to a reader of names only; each program reads it in
// another way and must see 5.
void through_initial_pointer(B &b)
{
  typet t = B::int_type();
  auto x = b.global("x", t);
  auto p = b.global("p", B::pointer_type(t), B::address_of(x));
  b.begin_function("main");
  b.assign(x, b.integer(5, t));
  b.plain_assert(B::relation("=", B::dereference(p), b.integer(5, t)));
  b.end_function();
}

void from_another_function(B &b)
{
  typet t = B::int_type();
  auto g = b.global("g", t);
  b.begin_function("check");
  b.plain_assert(B::relation("=", g, b.integer(5, t)));
  b.end_function();
  b.begin_function("main");
  b.assign(g, b.integer(5, t));
  b.call("check");
  b.end_function();
}

// main is entered again: what one call writes, the next one reads.
void main_entered_again(B &b)
{
  typet t = B::int_type();
  auto g = b.global("g", t);
  auto depth = b.global("depth", t);
  b.begin_function("main");
  b.jump("inner", B::relation("=", depth, b.integer(1, t)));
  b.assign(depth, b.integer(1, t));
  b.assign(g, b.integer(5, t));
  b.call("main");
  b.jump("end", B::true_expr());
  b.label("inner");
  b.plain_assert(B::relation("=", g, b.integer(5, t)));
  b.label("end");
  b.end_function();
}

TEST(dead_assignments, variables_read_in_other_ways_stay_alive)
{
  const std::vector<std::pair<const char *, std::function<void(B &)>>> programs = {
    {"through a pointer from an initial value", through_initial_pointer},
    {"from another function", from_another_function},
    {"by main entered again", main_entered_again},
  };
  for(const auto &p : programs)
  {
    SCOPED_TRACE(p.first);
    B b;
    p.second(b);
    // A wrongly skipped write can make main call itself without end.
    fendra::limitst limits;
    limits.max_steps = 10000;
    const reportt r = check(b, limits);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
  }
}
}
