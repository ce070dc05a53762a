// Two programs with pointers whose every run fails its user assertion: a
// pointer parameter after inlining and a global pointer read through. With
// `probabilistic` false, the uniform choices become nondeterministic draws
// (the first program) or a plain assignment (the second), so that the
// checker can run them without instrumentation.
#include "program_builder.h"

namespace
{
using B = program_buildert;

exprt conjunction(const exprt &a, const exprt &b)
{
  return B::binary("and", a, b, B::bool_type());
}
}

void build_pointer_parameter(program_buildert &b, bool probabilistic)
{
  const typet i = B::int_type(32);
  const typet bit = B::bool_type();
  const auto g0 = b.global("g0", i, b.integer(-1, i));
  const auto g1 = b.global("g1", i, b.integer(0, i));
  // These symbols can be made before the body is opened because `local` touches only the symbol
  // table; `signature` needs them, and it needs `begin_function` to have run.
  const auto a0 = b.local("h0", "a0", B::pointer_type(i));
  const auto a1 = b.local("h0", "a1", i);
  b.begin_function("h0");
  b.signature("h0", {a0, a1}, i);
  const auto t0 = b.local("h0", "t0", i);
  const auto c0 = b.local("h0", "c0", bit);
  b.decl(t0, b.integer(0, i));
  b.decl(c0, B::negation(B::true_expr()));
  b.nondet(c0);
  const exprt star = B::dereference(a0);
  b.assign(star, a1);
  // With the call from main, a0 points to g1 and a1 is 1. The previous assignment made g1 equal to
  // 1, so both branches yield 1 and the result is 1 - (1 + 0) = 0, stored in g1 through the
  // pointer.
  b.assign(star, B::binary("-", B::conditional(c0, star, a1), B::binary("+", g1, t0, i), i));
  b.nondet(c0);
  // c0 is boolean, so it is cast to give the product two operands of type i. With g0 still -1, the
  // function returns 0 or -1.
  exprt c0_as_int("typecast", i);
  c0_as_int.copy_to_operands(c0);
  b.return_value(B::binary("*", g0, c0_as_int, i));
  b.end_function();

  b.begin_function("main");
  const auto x0 = b.local("main", "x0", i);
  const auto b0 = b.local("main", "b0", bit);
  b.decl(x0, b.integer(1, i));
  b.decl(b0, B::negation(B::true_expr()));
  // g1 is both the pointee and the target of the result, so the returned value replaces what h0
  // wrote through a0.
  b.call(g1, "h0", {B::address_of(g1), x0});
  if(probabilistic)
  {
    // The second draw overwrites the first, and neither reaches the assertion.
    b.uniform(g0, 2, 4);
    b.uniform(g0, 1, 3);
  }
  else
  {
    b.nondet(g0);
    b.nondet(g0);
  }
  // b0 starts false and main never assigns it again, so the conjunction is false whatever was
  // drawn.
  b.user_assert(conjunction(b0, b0));
  b.end_function();
}

void build_global_pointer(program_buildert &b, bool probabilistic)
{
  const typet i = B::int_type(32);
  const typet bit = B::bool_type();
  const auto g0 = b.global("g0", i, b.integer(0, i));
  const auto gb0 = b.global("gb0", bit, B::negation(B::true_expr()));
  const auto gp = b.global("gp", B::pointer_type(i), B::address_of(g0));
  const auto a0 = b.local("h0", "a0", bit);
  const auto a1 = b.local("h0", "a1", bit);
  b.begin_function("h0");
  b.signature("h0", {a0, a1}, typet("empty"));
  b.nondet(g0);
  // Both bounds are 2, so after h0 the only possible value of g0 is 2. The parameters are not
  // read.
  b.assume(conjunction(B::relation(">=", g0, b.integer(2, i)),
                       B::relation("<=", g0, b.integer(2, i))));
  b.end_function();

  b.begin_function("main");
  const auto x0 = b.local("main", "x0", i);
  const auto b0 = b.local("main", "b0", bit);
  b.decl(x0, b.integer(1, i));
  b.decl(b0, B::negation(B::true_expr()));
  const exprt star = B::dereference(gp);
  // Both arms are *gp, so the test is *gp > 0. g0 is still 0 here, so the negated guard holds and
  // control goes to "else".
  b.jump("else", B::negation(B::relation(">", B::conditional(b0, star, star),
                                          B::binary("-", star, star, i))));
  b.call(exprt(), "h0",
         {conjunction(B::relation("<", g0, b.integer(2, i)), B::negation(b0)), gb0});
  b.jump("join", B::true_expr());
  b.label("else");
  b.nondet(b0);
  b.label("join");
  if(probabilistic)
    b.uniform(star, 1, 1);
  else
    b.assign(star, b.integer(1, i));
  b.assign(gp, B::address_of(g0));
  // x0 is 1, so the first argument is false for either b0. With *gp at 1 the second compares 2
  // with 0 and is true.
  b.call(exprt(), "h0",
         {B::relation("=", b.integer(0, i), B::conditional(b0, b.integer(3, i), x0)),
          B::relation("notequal", B::binary("+", star, star, i),
                      B::binary("-", b.integer(1, i), x0, i))});
  // gp points to g0, which the last call left at 2, so 2 < 1 fails on each run.
  b.user_assert(B::relation("<", star, b.integer(1, i)));
  b.end_function();
}
