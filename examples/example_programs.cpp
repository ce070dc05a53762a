#include "program_builder.h"

#include <util/std_expr.h>

namespace
{
using B = program_buildert;
const auto binary = B::binary;
const auto relation = B::relation;
const auto negation = B::negation;
const auto true_expr = B::true_expr;

// x = coin(1/3); assert(!x);
void coin_third(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "x", b.bool_type());
  b.decl(x);
  b.coin(x, rationalt(1, 3));
  b.user_assert(negation(x));
  b.end_function();
}

// The adversary names a total before two dice are thrown:
// t = nondet; assume(2 <= t <= 12); d1 = uniform(1,6); d2 = uniform(1,6);
// assert(d1 + d2 != t);  The best total is 7, reached with 6/36.
void two_dice(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  auto t = b.local("main", "t", i);
  auto d1 = b.local("main", "d1", i);
  auto d2 = b.local("main", "d2", i);
  b.decl(t);
  b.decl(d1);
  b.decl(d2);
  b.nondet(t);
  b.assume(relation("<=", b.integer(2, i), t));
  b.assume(relation("<=", t, b.integer(12, i)));
  b.uniform(d1, 1, 6);
  b.uniform(d2, 1, 6);
  b.user_assert(relation("notequal", binary("+", d1, d2, i), t));
  b.end_function();
}

// a = coin(1/2); b = coin(1/2); assert(!(a && b));
void two_coins(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "a", b.bool_type());
  auto y = b.local("main", "b", b.bool_type());
  b.decl(x);
  b.decl(y);
  b.coin(x, rationalt(1, 2));
  b.coin(y, rationalt(1, 2));
  b.user_assert(negation(relation("and", x, y)));
  b.end_function();
}

// The adversary picks which coin is thrown: the fairer one fails more.
// c = nondet; if(c) x = coin(1/3); else x = coin(1/2); assert(!x);
void choice_between_coins(program_buildert &b)
{
  b.begin_function("main");
  auto c = b.local("main", "c", b.bool_type());
  auto x = b.local("main", "x", b.bool_type());
  b.decl(c);
  b.decl(x);
  b.nondet(c);
  b.jump("else", negation(c));
  b.coin(x, rationalt(1, 3));
  b.jump("end", true_expr());
  b.label("else");
  b.coin(x, rationalt(1, 2));
  b.label("end");
  b.user_assert(negation(x));
  b.end_function();
}

// u = uniform(0,9); assert(u < 7);
void uniform_ten(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  auto u = b.local("main", "u", i);
  b.decl(u);
  b.uniform(u, 0, 9);
  b.user_assert(relation("<", u, b.integer(7, i)));
  b.end_function();
}

// Three fair coins in a loop; the assertion fails when all are heads.
// n = 0; for(i = 0; i < 3; i++) { x = coin(1/2); if(x) n++; } assert(n < 3);
void coin_loop(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  auto n = b.local("main", "n", i);
  auto k = b.local("main", "i", i);
  auto x = b.local("main", "x", b.bool_type());
  b.decl(n);
  b.decl(k);
  b.decl(x);
  b.assign(n, b.integer(0, i));
  b.assign(k, b.integer(0, i));
  b.label("head");
  b.jump("done", relation(">=", k, b.integer(3, i)));
  b.coin(x, rationalt(1, 2));
  b.jump("tails", negation(x));
  b.assign(n, binary("+", n, b.integer(1, i), i));
  b.label("tails");
  b.assign(k, binary("+", k, b.integer(1, i), i));
  b.jump("head", true_expr());
  b.label("done");
  b.user_assert(relation("<", n, b.integer(3, i)));
  b.end_function();
}

// The adversary guesses after the throw, so it can always be wrong:
// x = uniform(1,3); g = nondet; assume(1 <= g <= 3); assert(g != x);
void guess_after(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  auto x = b.local("main", "x", i);
  auto g = b.local("main", "g", i);
  b.decl(x);
  b.decl(g);
  b.uniform(x, 1, 3);
  b.nondet(g);
  b.assume(relation("<=", b.integer(1, i), g));
  b.assume(relation("<=", g, b.integer(3, i)));
  b.user_assert(relation("notequal", g, x));
  b.end_function();
}

// A declaration that carries its initial value:
// int k = 2; x = uniform(0,3); assert(x != k);
void initialised_declaration(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  auto k = b.local("main", "k", i);
  auto x = b.local("main", "x", i);
  b.decl(k, b.integer(2, i));
  b.decl(x);
  b.uniform(x, 0, 3);
  b.user_assert(relation("notequal", x, k));
  b.end_function();
}
}

void build_independent_coins(program_buildert &b, unsigned k)
{
  b.begin_function("main");
  exprt all_heads = true_expr();
  for(unsigned i = 0; i < k; i++)
  {
    auto c = b.local("main", "c" + std::to_string(i), b.bool_type());
    b.decl(c);
    b.coin(c, rationalt(1, 2));
    all_heads = i == 0 ? exprt(c) : relation("and", all_heads, c);
  }
  b.user_assert(negation(all_heads));
  b.end_function();
}

const std::vector<example_programt> &example_programs()
{
  static const std::vector<example_programt> programs{
    {"coin-third", rationalt(1, 3), coin_third},
    {"two-dice", rationalt(1, 6), two_dice},
    {"two-coins", rationalt(1, 4), two_coins},
    {"choice-between-coins", rationalt(1, 2), choice_between_coins},
    {"uniform-ten", rationalt(3, 10), uniform_ten},
    {"coin-loop", rationalt(1, 8), coin_loop},
    {"guess-after", rationalt(1), guess_after},
    {"initialised-declaration", rationalt(1, 4), initialised_declaration},
  };
  return programs;
}
