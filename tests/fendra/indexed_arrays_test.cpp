// Arrays reached only through one index variable, the per-depth arrays of
// an enumeration: what deeper levels left above the index is dropped where
// executions meet, so that they merge; a program that does read such an
// element after all still gets the answer of the program as written.
#include "check_report_util.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using B = program_buildert;

exprt plus(B &b, const exprt &x, long n)
{
  return B::binary(n < 0 ? "-" : "+", x, b.integer(n < 0 ? -n : n, x.type()), x.type());
}

std::string verdict_and_mass(const reportt &r)
{
  std::string kept;
  std::size_t at = 0;
  while(at < r.text.size())
  {
    std::size_t end = r.text.find('\n', at);
    std::string line = r.text.substr(at, end - at);
    if(line.rfind("fendra: explored", 0) != 0)
      kept += line + "\n";
    at = end == std::string::npos ? r.text.size() : end + 1;
  }
  return kept;
}

// A value left above the index and read again after the index comes back
// up: the element is not stale, and the answer must be that of the program.
// i = 1; a[i] = 7; i = i - 1; (either way) i = i + 1; assert(a[i] == 7).
void element_read_again(B &b)
{
  typet t = B::int_type();
  auto a = b.global("a", unbounded_array_of(t));
  auto i = b.global("i", t);
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  b.decl(c);
  b.assign(i, b.integer(1, t));
  b.assign(element(a, i), b.integer(7, t));
  b.assign(i, plus(b, i, -1));
  b.nondet(c);
  b.jump("join", c);
  b.assign(element(a, i), b.integer(3, t));
  b.label("join");
  b.assign(i, plus(b, i, 1));
  b.plain_assert(B::relation("=", element(a, i), b.integer(7, t)));
  b.end_function();
}

// An enumeration of k nested fair coins in one loop, keeping its outcomes
// and saved counts in arrays indexed by the depth, as an instrumented
// program does; every outcome may be skipped. The mass of the run of all
// heads, 2^-k, is the most a run reaches. After each outcome the saved
// element is stale, and the runs that skipped it meet the others again.
void enumeration_in_arrays(B &b, unsigned k)
{
  typet t = B::int_type();
  typet r = B::rational_type();
  auto mass = b.global("__quorvel::mass", r);
  auto p = b.global("__quorvel::probability", r, b.rational(rationalt(1)));
  auto depth = b.global("depth", t);
  auto outcome = b.global("outcome", unbounded_array_of(B::bool_type()));
  auto saved = b.global("saved", unbounded_array_of(t));
  auto heads = b.global("heads", t);
  b.begin_function("level");
  auto skip = b.local("level", "skip", B::bool_type());
  b.decl(skip);
  b.assign(depth, plus(b, depth, 1));
  b.jump("leaf", B::relation(">", depth, b.integer(k, t)));
  b.assign(element(outcome, depth), B::negation(B::true_expr()));
  b.label("head");
  b.nondet(skip);
  b.jump("test", skip);
  b.assign(element(saved, depth), heads);
  b.assign(p, B::binary("*", p, b.rational(rationalt(1, 2)), r));
  b.jump("call", B::negation(element(outcome, depth)));
  b.assign(heads, plus(b, heads, 1));
  b.label("call");
  b.call("level");
  b.assign(p, B::binary("*", p, b.rational(rationalt(2)), r));
  b.assign(heads, element(saved, depth));
  b.label("test");
  b.jump("done", element(outcome, depth));
  b.assign(element(outcome, depth), B::true_expr());
  b.jump("head", B::true_expr());
  b.label("leaf");
  b.jump("done", B::relation("<", heads, b.integer(k, t)));
  b.assign(mass, B::binary("+", mass, p, r));
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(1))));
  b.label("done");
  b.assign(depth, plus(b, depth, -1));
  b.end_function();
  b.begin_function("main");
  b.call("level");
  b.end_function();
}

fendra::limitst keeping_all()
{
  fendra::limitst limits;
  limits.drop_stale_elements = false;
  return limits;
}

TEST(indexed_arrays, element_read_again_gets_the_answer_of_the_program)
{
  B b;
  element_read_again(b);
  const reportt dropping = check(b);
  EXPECT_EQ(dropping.status, 0) << dropping.text;
  EXPECT_TRUE(dropping.has("VERIFICATION SUCCESSFUL")) << dropping.text;
  EXPECT_EQ(verdict_and_mass(dropping), verdict_and_mass(check(b, keeping_all())));
}

TEST(indexed_arrays, stale_elements_merge_and_the_mass_stays_exact)
{
  for(unsigned k : {1u, 3u, 6u})
  {
    SCOPED_TRACE(k);
    B b;
    enumeration_in_arrays(b, k);
    const reportt dropping = check(b);
    const reportt keeping = check(b, keeping_all());
    ASSERT_EQ(dropping.status, 0) << dropping.text;
    const std::string mass = "1/" + std::to_string(1u << k);
    EXPECT_TRUE(dropping.has("__quorvel::mass: " + mass)) << dropping.text;
    EXPECT_EQ(verdict_and_mass(dropping), verdict_and_mass(keeping));
    if(k > 1)
    {
      EXPECT_LT(2 * states_of(dropping), states_of(keeping));
    }
  }
}
}
