// The checker on small hand-made programs in the shape the instrumenters
// produce: a rational mass that runs add to, and a bound assertion on it.
#include <examples/program_builder.h>
#include <fendra/checker.h>
#include "check_report_util.h"

#include <goto-programs/write_goto_binary.h>
#include <util/arith_tools.h>
#include <util/std_code.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
using B = program_buildert;

// The tool's mass and its bound assertion.
struct masst
{
  symbol_exprt mass;
  explicit masst(B &b) : mass(b.global("__quorvel::mass", B::rational_type()))
  {
  }
  void add(B &b, const rationalt &r)
  {
    b.assign(mass, B::binary("+", mass, b.rational(r), B::rational_type()));
  }
  void assert_bound(B &b, const rationalt &bound)
  {
    b.plain_assert(B::relation("<=", mass, b.rational(bound)));
  }
};

// A value drawn before a fair three-way outcome is copied before each
// outcome and restored after it, as the instrumenters save and restore
// what a continuation writes. The copies share the undecided choice, so
// the adversary's guess holds for every outcome: 1/3, not 1.
void guess_before(B &b, const rationalt &bound, bool draw_inside)
{
  b.begin_function("main");
  masst m(b);
  typet i = B::int_type();
  auto sw = b.local("main", "sw", i);
  auto car = b.local("main", "car", i);
  auto copy = b.local("main", "sw_copy", i);
  b.decl(sw);
  b.decl(car);
  b.decl(copy);
  if(!draw_inside)
  {
    b.nondet(sw);
    b.assume(B::relation("<=", b.integer(0, i), sw));
    b.assume(B::relation("<=", sw, b.integer(2, i)));
  }
  b.assign(car, b.integer(0, i));
  b.label("outcome");
  if(draw_inside)
  {
    b.nondet(sw);
    b.assume(B::relation("<=", b.integer(0, i), sw));
    b.assume(B::relation("<=", sw, b.integer(2, i)));
  }
  b.assign(copy, sw);
  b.jump("miss", B::relation("notequal", sw, car));
  m.add(b, rationalt(1, 3));
  m.assert_bound(b, bound);
  b.label("miss");
  b.assign(sw, copy);
  b.assign(car, B::binary("+", car, b.integer(1, i), i));
  b.jump("outcome", B::relation("<", car, b.integer(3, i)));
  b.end_function();
}

TEST(checker, a_choice_drawn_before_outcomes_is_shared_by_its_copies)
{
  struct caset
  {
    bool draw_inside;
    rationalt bound;
    const char *verdict;
    const char *mass;
  };
  const caset cases[] = {
    {false, rationalt(1, 4), "VERIFICATION FAILED", "1/3"},
    {false, rationalt(1, 3), "VERIFICATION SUCCESSFUL", "1/3"},
    {true, rationalt(1, 2), "VERIFICATION FAILED", "1"},
    {true, rationalt(1), "VERIFICATION SUCCESSFUL", "1"},
  };
  for(const auto &c : cases)
  {
    B b;
    guess_before(b, c.bound, c.draw_inside);
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has(c.verdict)) << r.text;
    EXPECT_TRUE(r.has(std::string("__quorvel::mass: ") + c.mass)) << r.text;
  }
}

// k nested enumerations of fair coins where every outcome may be skipped,
// the shape of the default instrumentation: the adversary's best is to
// skip nothing, and the mass of the run of all heads is 2^-k.
void skip_enumeration(B &b, unsigned k, const rationalt &bound)
{
  typet i = B::int_type();
  auto p = b.global("__quorvel::probability", B::rational_type());
  b.global("__quorvel::mass", B::rational_type());
  masst m(b);
  auto heads = b.global("heads", i);
  for(unsigned level = 0; level < k; level++)
  {
    std::string f = "level" + std::to_string(level);
    std::string next = level + 1 < k ? "level" + std::to_string(level + 1)
                                     : "target";
    b.begin_function(f);
    auto x = b.local(f, "x", B::bool_type());
    auto skip = b.local(f, "skip", B::bool_type());
    auto saved = b.local(f, "saved", i);
    b.decl(x);
    b.decl(skip);
    b.decl(saved);
    b.assign(x, B::negation(B::true_expr()));
    b.label("head");
    b.nondet(skip);
    b.jump("test", skip);
    b.assign(saved, heads);
    b.assign(p, B::binary("*", p, b.rational(rationalt(1, 2)),
                          B::rational_type()));
    b.jump("tails", B::negation(x));
    b.assign(heads, B::binary("+", heads, b.integer(1, i), i));
    b.label("tails");
    b.call(next);
    b.assign(p, B::binary("*", p, b.rational(rationalt(2)),
                          B::rational_type()));
    b.assign(heads, saved);
    b.label("test");
    b.jump("out", x);
    b.assign(x, B::true_expr());
    b.jump("head", B::true_expr());
    b.label("out");
    b.end_function();
  }
  b.begin_function("target");
  b.jump("end", B::relation("notequal", heads, b.integer(k, i)));
  b.assign(m.mass, B::binary("+", m.mass, p, B::rational_type()));
  m.assert_bound(b, bound);
  b.label("end");
  b.end_function();
  b.begin_function("main");
  b.assign(m.mass, b.rational(rationalt(0)));
  b.assign(p, b.rational(rationalt(1)));
  b.call("level0");
  b.end_function();
}

TEST(checker, merged_enumeration_gives_the_exact_maximum)
{
  for(unsigned k : {1u, 3u, 8u})
  {
    rationalt exact(mp_integer(1), power(mp_integer(2), mp_integer(long(k))));
    for(bool above : {false, true})
    {
      B b;
      skip_enumeration(b, k, above ? exact : exact / rationalt(2));
      reportt r = check(b);
      EXPECT_EQ(r.status, 0) << r.text;
      EXPECT_TRUE(r.has(above ? "VERIFICATION SUCCESSFUL"
                              : "VERIFICATION FAILED"))
        << k << r.text;
      std::ostringstream mass;
      mass << "__quorvel::mass: " << exact;
      EXPECT_TRUE(r.has(mass.str())) << k << r.text;
    }
  }
}

TEST(checker, merging_keeps_the_states_linear_in_the_runs)
{
  // 2^12 runs: without merging the skip choices alone would give 2^4096
  // executions.
  B b;
  skip_enumeration(b, 12, rationalt(1));
  reportt r = check(b);
  EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
  EXPECT_TRUE(r.has("__quorvel::mass: 1/4096")) << r.text;
}

// When no execution brings a mass to a bound assertion, or the program
// has none, the largest mass is 0, reported with a successful verdict so
// that the search can stop at once. Bound assertions that disagree, or a
// failing assertion, leave no value to report.
TEST(checker, no_mass_at_a_bound_assertion_reports_mass_zero)
{
  enum class boundt
  {
    ONE,
    NONE,
    TWO_DISAGREEING
  };
  struct caset
  {
    const char *name;
    boundt bounds;
    long limit; // the plain assertion is x < limit, x in [0, 5]
    const char *verdict;
    const char *mass; // none when null
  };
  const caset cases[] = {
    {"unreached bound", boundt::ONE, 6, "VERIFICATION SUCCESSFUL", "0"},
    {"no bound", boundt::NONE, 6, "VERIFICATION SUCCESSFUL", "0"},
    {"bounds that disagree", boundt::TWO_DISAGREEING, 6, "VERIFICATION SUCCESSFUL", nullptr},
    {"failing assertion", boundt::ONE, 5, "VERIFICATION FAILED", nullptr},
  };
  for(const caset &c : cases)
  {
    B b;
    masst m(b);
    typet i = B::int_type(8, false);
    b.begin_function("main");
    auto x = b.local("main", "x", i);
    b.decl(x);
    b.nondet(x);
    b.assume(B::relation("<=", x, b.integer(5, i)));
    b.assign(m.mass, b.rational(rationalt(0)));
    b.jump("end", B::relation("<=", x, b.integer(5, i)));
    m.add(b, rationalt(1, 2));
    if(c.bounds != boundt::NONE)
      m.assert_bound(b, rationalt(1, 4));
    if(c.bounds == boundt::TWO_DISAGREEING)
      m.assert_bound(b, rationalt(1, 8));
    b.label("end");
    b.plain_assert(B::relation("<", x, b.integer(c.limit, i)));
    b.end_function();
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.text;
    EXPECT_TRUE(r.has(c.verdict)) << c.name << "\n" << r.text;
    if(c.mass != nullptr)
      EXPECT_TRUE(r.has(std::string("__quorvel::mass: ") + c.mass)) << c.name << "\n" << r.text;
    else
      EXPECT_EQ(r.text.find("__quorvel::mass: "), std::string::npos) << c.name << "\n" << r.text;
  }
}

// A static pointer whose initial value is the address of the mass lets the
// program write the mass where no instruction names it: the mass is then
// an ordinary variable, and the write counts.
TEST(checker, a_static_initial_value_that_takes_the_mass_address_counts)
{
  struct caset
  {
    bool points_to_mass; // else to another rational
    const char *verdict;
    const char *mass;
  };
  const caset cases[] = {
    {true, "VERIFICATION FAILED", "1"},
    {false, "VERIFICATION SUCCESSFUL", "1/2"},
  };
  for(const caset &c : cases)
  {
    B b;
    masst m(b);
    auto other = b.global("other", B::rational_type());
    auto p = b.global("p", B::pointer_type(B::rational_type()),
                      B::address_of(c.points_to_mass ? m.mass : other));
    b.begin_function("main");
    b.assign(B::dereference(p), b.rational(rationalt(1, 2)));
    m.add(b, rationalt(1, 2));
    m.assert_bound(b, rationalt(1, 2));
    b.end_function();
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has(c.verdict)) << c.points_to_mass << "\n" << r.text;
    EXPECT_TRUE(r.has(std::string("__quorvel::mass: ") + c.mass)) << c.points_to_mass << "\n"
                                                                  << r.text;
  }
}

// Each call has its own instance of the variables it declares.
TEST(checker, declarations_are_per_call)
{
  B b;
  typet i = B::int_type();
  auto depth = b.global("depth", i, b.integer(3, i));
  auto sum = b.global("sum", i);
  b.begin_function("f");
  auto v = b.local("f", "v", i);
  b.decl(v);
  b.assign(v, depth);
  b.jump("end", B::relation("=", depth, b.integer(0, i)));
  b.assign(depth, B::binary("-", depth, b.integer(1, i), i));
  b.call("f");
  b.label("end");
  b.assign(sum, B::binary("+", sum, v, i));
  b.end_function();
  b.begin_function("main");
  b.call("f");
  b.plain_assert(B::relation("=", sum, b.integer(6, i)));
  b.end_function();
  reportt r = check(b);
  EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
}

// A call reaches a variable of its caller's frame by name until it
// declares its own of that name: `f` reads main's `v` (directly, or in a
// function it calls first) and only then declares a `v` of its own. The
// two calls differ only in main's `v`, so a search of `f` remembered by a
// key without it would give the second call the first one's mass.
TEST(checker, a_call_reads_the_callers_variable_before_declaring_its_own)
{
  for(bool through_callee : {false, true})
  {
    B b;
    masst m(b);
    typet i = B::int_type();
    auto v_main = b.local("main", "v", i);
    if(through_callee)
    {
      b.begin_function("g");
      b.jump("end", B::relation("notequal", v_main, b.integer(1, i)));
      m.add(b, rationalt(1, 2));
      b.label("end");
      b.end_function();
    }
    b.begin_function("f");
    if(through_callee)
      b.call("g");
    else
    {
      b.jump("declare", B::relation("notequal", v_main, b.integer(1, i)));
      m.add(b, rationalt(1, 2));
      b.label("declare");
    }
    // The same name: from here on `v` is f's own.
    b.decl(v_main);
    b.assign(v_main, b.integer(7, i));
    b.end_function();
    b.begin_function("main");
    b.assign(m.mass, b.rational(rationalt(0)));
    b.decl(v_main);
    b.assign(v_main, b.integer(0, i));
    b.call("f");
    b.assign(v_main, b.integer(1, i));
    b.call("f");
    m.assert_bound(b, rationalt(1));
    b.end_function();
    for(bool summarise : {false, true})
    {
      fendra::limitst limits;
      limits.summarise_calls = summarise;
      reportt r = check(b, limits);
      EXPECT_TRUE(r.has("__quorvel::mass: 1/2")) << through_callee << summarise << r.text;
    }
  }
}

TEST(checker, plain_assertions_see_every_nondeterministic_value)
{
  struct caset
  {
    bool assume_first;
    long bound;
    const char *verdict;
  };
  // x in [0, 200] by assumption; assert(x < bound).
  const caset cases[] = {
    {true, 201, "VERIFICATION SUCCESSFUL"},
    {true, 200, "VERIFICATION FAILED"},
  };
  for(const auto &c : cases)
  {
    B b;
    typet i = B::int_type(16, false);
    b.begin_function("main");
    auto x = b.local("main", "x", i);
    b.decl(x);
    b.nondet(x);
    b.assume(B::relation("<=", x, b.integer(200, i)));
    b.plain_assert(B::relation("<", x, b.integer(c.bound, i)));
    b.end_function();
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has(c.verdict)) << r.text;
  }
}

TEST(checker, a_disjunction_with_one_open_disjunct_narrows_it)
{
  // assume(!flag || x >= 3) with flag set, then x <= 5: x is narrowed to
  // [3, 5] instead of enumerated over 32 bits.
  B b;
  typet i = B::int_type(32);
  auto flag = b.global("flag", B::bool_type(), B::true_expr());
  b.begin_function("main");
  auto x = b.local("main", "x", i);
  b.decl(x);
  b.nondet(x);
  exprt either("or", B::bool_type());
  either.copy_to_operands(B::negation(flag),
                          B::relation(">=", x, b.integer(3, i)));
  b.assume(either);
  b.assume(B::relation("<=", x, b.integer(5, i)));
  b.plain_assert(B::relation(">=", x, b.integer(3, i)));
  b.end_function();
  reportt r = check(b);
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
}

// Structs, an array of unbounded size and a pointer moving along it. A
// global array starts as zeros; a declared one holds an undetermined value
// in every element not yet written.
TEST(checker, structs_arrays_and_pointers)
{
  for(bool declared : {false, true})
  {
    B b;
    // Narrow elements, so an undetermined one can be enumerated.
    typet i = B::int_type(8);
    typet st("struct");
    irept &components = st.add("components");
    for(const char *name : {"a", "b"})
    {
      irept c;
      c.set("name", name);
      c.add("type") = i;
      components.get_sub().push_back(c);
    }
    typet arr("array");
    arr.subtype() = i;
    arr.add("size") = irept("infinity");
    typet ptr("pointer");
    ptr.subtype() = i;
    auto member = [&](const exprt &s, const char *name) {
      exprt m("member", i);
      m.set("component_name", name);
      m.copy_to_operands(s);
      return m;
    };
    auto element = [&](const exprt &a, long n) {
      return B::binary("index", a, b.integer(n, i), i);
    };
    auto s = b.global("s", st);
    b.begin_function("main");
    auto a = declared ? b.local("main", "arr", arr) : b.global("arr", arr);
    auto p = b.global("p", ptr);
    if(declared)
      b.decl(a);
    b.assign(member(s, "a"), b.integer(1, i));
    b.assign(member(s, "b"), b.integer(2, i));
    exprt address("address_of", ptr);
    address.copy_to_operands(element(a, 5));
    b.assign(p, address);
    exprt deref("dereference", i);
    deref.copy_to_operands(p);
    b.assign(deref, B::binary("+", member(s, "a"), member(s, "b"), i));
    b.assign(p, B::binary("+", p, b.integer(1, i), ptr));
    b.assign(deref, b.integer(4, i));
    exprt all("and", B::bool_type());
    all.copy_to_operands(B::relation("=", element(a, 5), b.integer(3, i)),
                         B::relation("=", element(a, 6), b.integer(4, i)),
                         B::relation("=", member(s, "b"), b.integer(2, i)));
    b.plain_assert(all);
    b.plain_assert(B::relation("=", element(a, 7), b.integer(0, i)));
    b.end_function();
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has(declared ? "VERIFICATION FAILED" : "VERIFICATION SUCCESSFUL"))
      << declared << "\n" << r.text;
  }
}

void check_undecided(const B &b, const fendra::limitst &limits, const std::string &name,
                     const std::string &reason)
{
  reportt r = check(b, limits);
  EXPECT_EQ(r.status, 2) << name;
  EXPECT_FALSE(r.has("VERIFICATION SUCCESSFUL")) << name;
  EXPECT_FALSE(r.has("VERIFICATION FAILED")) << name;
  EXPECT_TRUE(r.has(reason)) << name << "\n" << r.text;
}

TEST(checker, undecided_programs_give_no_verdict_and_say_why)
{
  struct caset
  {
    const char *name;
    void (*build)(B &);
    std::size_t steps;
    const char *reason;
  };
  const caset cases[] = {
    {"wide",
     [](B &b) {
       typet i = B::int_type(32);
       b.begin_function("main");
       auto x = b.local("main", "x", i);
       b.decl(x);
       b.nondet(x);
       b.plain_assert(B::relation("notequal", B::binary("*", x, b.integer(2, i), i),
                                  b.integer(14, i)));
       b.end_function();
     },
     1000, "fendra: cannot decide: file example.c line 3 function main: the value of `x' is "
           "too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"endless",
     [](B &b) {
       typet i = B::int_type(32);
       auto n = b.global("n", i);
       b.begin_function("main");
       b.label("loop");
       b.assign(n, B::binary("+", n, b.integer(1, i), i));
       b.jump("loop", B::true_expr());
       b.end_function();
     },
     1000, "fendra: cannot decide: file example.c line 2 function main: an execution is longer "
           "than the step bound of 1000 steps; if it ends at all, raise the bound with `--bound'"},
    // Floating-point values are never enumerated: one read before it is
    // written has no value.
    {"float read before written",
     [](B &b) {
       typet f("floatbv");
       f.set("width", 32);
       f.set("f", 23);
       b.begin_function("main");
       auto x = b.local("main", "x", f);
       b.decl(x);
       b.user_assert(B::relation("ieee_float_equal", x, x));
       b.end_function();
     },
     1000, "fendra: cannot decide: file example.c line 2 function main: variable `x' has no value"},
    // A step is executed again once the choice it needs is decided; these
    // would draw that choice afresh each time (the first once seemed to hold
    // whichever the assertion, the second grew the search without end).
    {"a declaration whose initial value reads the variable",
     [](B &b) {
       b.begin_function("main");
       auto y = b.local("main", "y", B::bool_type());
       b.decl(y, B::negation(y));
       b.user_assert(B::negation(y));
       b.end_function();
     },
     1000, "fendra: cannot decide: file example.c line 1 function main: the initial value of a "
           "declaration reads the variable it declares"},
    {"a nondeterministic value needed inside an expression",
     [](B &b) {
       typet i = B::int_type(32);
       b.begin_function("main");
       auto y = b.local("main", "y", B::bool_type());
       auto k = b.local("main", "k", i);
       b.decl(y);
       b.decl(k, b.integer(0, i));
       b.label("again");
       b.assign(y, B::negation(side_effect_expr_nondett(B::bool_type())));
       b.user_assert(y);
       b.assign(k, B::binary("+", k, b.integer(1, i), i));
       b.jump("again", B::relation("<", k, b.integer(2, i)));
       b.end_function();
     },
     1000, "fendra: cannot decide: file example.c line 4 function main: a nondeterministic value "
           "drawn inside an expression is needed there"},
  };
  for(const auto &c : cases)
  {
    B b;
    c.build(b);
    fendra::limitst limits;
    limits.max_steps = c.steps;
    check_undecided(b, limits, c.name, c.reason);
  }
}

// A declaration whose initial value needs a choice drawn before it is
// executed again with that choice decided, every value in turn:
//   _Bool x; _Bool y = !x; assert(<claim>);
TEST(checker, a_declaration_needing_an_earlier_choice_sees_each_value)
{
  struct caset
  {
    const char *claim;
    exprt (*assertion)(const exprt &x, const exprt &y);
    const char *verdict;
  };
  const caset cases[] = {
    {"y", [](const exprt &, const exprt &y) { return y; }, "VERIFICATION FAILED"},
    {"x || y",
     [](const exprt &x, const exprt &y) { return B::binary("or", x, y, B::bool_type()); },
     "VERIFICATION SUCCESSFUL"},
  };
  for(const auto &c : cases)
  {
    B b;
    b.begin_function("main");
    const auto x = b.local("main", "x", B::bool_type());
    const auto y = b.local("main", "y", B::bool_type());
    b.decl(x);
    b.decl(y, B::negation(x));
    b.user_assert(c.assertion(x, y));
    b.end_function();
    const reportt report = check(b);
    EXPECT_TRUE(report.has(c.verdict)) << c.claim << "\n" << report.text;
  }
}

// Calls nested deeper than the bound end without a verdict, by default and
// as set, with the reason at the user's place of the call:
// - `int main(void) { return main(); }`;
// - main() { round(); }  round() { round(); }, the inner call at a place
//   of an instrumenter's own, as the default one enumerates the choice of
//   each round of a loop in a call a round deeper: the reason names the
//   user's call that led in.
TEST(checker, endless_recursion_ends_at_the_call_depth_bound)
{
  EXPECT_EQ(fendra::limitst().max_call_depth, 10000u);
  const struct
  {
    const char *name;
    void (*build)(B &);
  } cases[] = {
    {"endless recursion",
     [](B &b) {
       b.begin_function("main");
       b.call("main");
       b.end_function();
     }},
    {"nested by an instrumenter",
     [](B &b) {
       b.begin_function("main");
       b.call("round");
       b.end_function();
       b.begin_function("round");
       auto inner = b.call("round");
       inner->location = locationt();
       inner->location.set_file("<quorvel-instrumenter>");
       b.end_function();
     }},
  };
  fendra::limitst limits;
  limits.max_call_depth = 50;
  for(const auto &c : cases)
  {
    B b;
    c.build(b);
    check_undecided(b, limits, c.name,
                    "fendra: cannot decide: file example.c line 1 function main: calls are "
                    "nested more than 50 deep; if the recursion ends at all, raise the bound "
                    "with `--max-call-depth', an option of fendra run directly");
  }
}

// A variable is read and written in the topmost frame that holds it, also
// in an entry function that calls itself:
//   main() { int x = d; d++; if(d < 3) main(); back--; assert(x == back); }
// with d = 0 and back = 3 holds in every frame; x == 2 fails in all but the
// innermost.
TEST(checker, variables_are_found_in_the_topmost_frame_of_a_recursive_entry)
{
  for(const bool innermost_only : {false, true})
  {
    B b;
    const typet i32 = B::int_type();
    const auto d = b.global("d", i32);
    const auto back = b.global("back", i32, b.integer(3, i32));
    b.begin_function("main");
    const auto x = b.local("main", "x", i32);
    b.decl(x);
    b.assign(x, d);
    b.assign(d, B::binary("+", d, b.integer(1, i32), i32));
    b.jump("after", B::negation(B::relation("<", d, b.integer(3, i32))));
    b.call("main");
    b.label("after");
    b.assign(back, B::binary("-", back, b.integer(1, i32), i32));
    b.user_assert(B::relation("=", x, innermost_only ? b.integer(2, i32) : exprt(back)));
    b.end_function();
    const reportt r = check(b);
    EXPECT_TRUE(r.has(innermost_only ? "VERIFICATION FAILED" : "VERIFICATION SUCCESSFUL"))
      << r.text;
  }
}

// The frame on top, of the function that uses a variable, is passed over
// while it does not hold the variable yet: a lower frame of the same
// function does, written and read there, also as a jump's guard:
//   main() { if(d != 0) goto inner; d++; int x = 7; _Bool y = 0; main();
//            assert(r == expected && x == r); return;
//            inner: x = x + 1; r = x; if(!y) goto end; r = 0; end: }
// holds with 8 and fails with 7.
TEST(checker, variables_missing_from_the_top_frame_are_found_in_a_lower_one)
{
  for(const long expected : {8, 7})
  {
    B b;
    const typet i32 = B::int_type();
    const auto d = b.global("d", i32);
    const auto r = b.global("r", i32);
    b.begin_function("main");
    const auto x = b.local("main", "x", i32);
    const auto y = b.local("main", "y", B::bool_type());
    b.jump("inner", B::negation(B::relation("=", d, b.integer(0, i32))));
    b.assign(d, B::binary("+", d, b.integer(1, i32), i32));
    b.decl(x, b.integer(7, i32));
    b.decl(y, B::negation(B::true_expr()));
    b.call("main");
    b.user_assert(B::binary("and", B::relation("=", r, b.integer(expected, i32)),
                            B::relation("=", x, r), B::bool_type()));
    b.jump("end", B::true_expr());
    b.label("inner");
    b.assign(x, B::binary("+", x, b.integer(1, i32), i32));
    b.assign(r, x);
    b.jump("end", B::negation(y));
    b.assign(r, b.integer(0, i32));
    b.label("end");
    b.end_function();
    const reportt report = check(b);
    EXPECT_TRUE(report.has(expected == 8 ? "VERIFICATION SUCCESSFUL" : "VERIFICATION FAILED"))
      << report.text;
  }
}

// Malformed bit-vector widths, in a variable that is declared (its range is
// drawn) and in arithmetic: refused before any arithmetic on the width.
TEST(checker, malformed_widths_are_refused_with_the_reason)
{
  struct caset
  {
    const char *width; // nullptr: no width at all
    const char *reason;
  };
  const caset cases[] = {
    {nullptr, "fendra: cannot decide: file example.c line 1 function main: a bit vector type without a width"},
    {"0", "fendra: cannot decide: file example.c line 1 function main: a bit vector type of width `0'"},
    {"-3", "fendra: cannot decide: file example.c line 1 function main: a bit vector type of width `-3'"},
    {"8x", "fendra: cannot decide: file example.c line 1 function main: a bit vector type of width `8x'"},
    {"1025", "fendra: cannot decide: file example.c line 1 function main: a bit vector type wider than 1024 bits"},
    {"4000000000", "fendra: cannot decide: file example.c line 1 function main: a bit vector type wider than 1024 bits"},
    {"99999999999999999999999", "fendra: cannot decide: file example.c line 1 function main: a bit vector type wider than 1024 bits"},
  };
  for(const auto &c : cases)
    for(bool declared : {true, false})
    {
      typet t("signedbv");
      if(c.width)
        t.set("width", c.width);
      B b;
      b.begin_function("main");
      const auto x = declared ? b.local("main", "x", t) : b.global("x", B::int_type(8));
      if(declared)
        b.decl(x);
      else
        b.assign(x, B::binary("+", x, b.integer(1, B::int_type(8)), t));
      b.end_function();
      check_undecided(b, fendra::limitst(), c.width ? c.width : "none", c.reason);
    }
}

// Programs that a file can hold but no front end would write: each ends
// without a verdict and with the reason, never with an abort.
TEST(checker, malformed_programs_end_undecided_with_a_reason)
{
  struct caset
  {
    const char *name;
    void (*build)(B &);
    const char *reason;
  };
  const caset cases[] = {
    {"a type name that names a variable",
     [](B &b) {
       b.global("v", B::int_type(8));
       typet named("symbol");
       named.set("identifier", "v");
       b.begin_function("main");
       b.decl(b.local("main", "x", named));
       b.end_function();
     },
     "fendra: cannot decide: file example.c line 1 function main: unknown type `v'"},
    {"a type that contains itself",
     [](B &b) {
       typet named("symbol");
       named.set("identifier", "tag-s");
       typet st("struct");
       irept c;
       c.set("name", "next");
       c.add("type") = named;
       st.add("components").get_sub().push_back(c);
       symbolt tag;
       tag.name = "tag-s";
       tag.base_name = "s";
       tag.type = st;
       tag.is_type = true;
       b.context.add(tag);
       b.begin_function("main");
       b.decl(b.local("main", "x", named));
       b.end_function();
     },
     "fendra: cannot decide: file example.c line 1 function main: a type nested too deeply, or containing itself"},
    {"a bit operator without operands",
     [](B &b) {
       const auto x = b.global("x", B::int_type(8));
       b.begin_function("main");
       b.assign(x, exprt("bitnot", B::int_type(8)));
       b.end_function();
     },
     "fendra: cannot decide: file example.c line 1 function main: a bit operator without operands"},
    {"a member that the variable's type does not have",
     [](B &b) {
       typet one("struct");
       irept c;
       c.set("name", "a");
       c.add("type") = B::int_type(8);
       one.add("components").get_sub().push_back(c);
       typet two = one;
       c.set("name", "b");
       two.add("components").get_sub().push_back(c);
       const auto x = b.global("x", one);
       exprt member("member", B::int_type(8));
       member.set("component_name", "b");
       member.copy_to_operands(symbol_exprt(x.get_identifier(), two));
       b.begin_function("main");
       b.assign(member, b.integer(1, B::int_type(8)));
       b.end_function();
     },
     "fendra: cannot decide: file example.c line 1 function main: a member of something that is not a struct"},
  };
  for(const auto &c : cases)
  {
    B b;
    c.build(b);
    check_undecided(b, fendra::limitst(), c.name, c.reason);
  }
}

// The widest width the checker takes still works: 0 - 1 wraps to 2^1024 - 1,
// and adding 1 wraps back to 0.
TEST(checker, the_widest_bit_vector_wraps)
{
  B b;
  const typet t = B::int_type(1024, false);
  b.begin_function("main");
  const auto x = b.global("x", t);
  b.assign(x, B::binary("-", x, b.integer(1, t), t));
  const mp_integer all_ones = power(mp_integer(2), mp_integer(1024)) - 1;
  b.plain_assert(B::relation("=", x, from_integer(all_ones, t)));
  b.plain_assert(B::relation("=", B::binary("+", x, b.integer(1, t), t), b.integer(0, t)));
  b.end_function();
  reportt r = check(b);
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
}

TEST(checker, a_violation_found_is_reported_even_when_exploration_is_cut)
{
  // One branch fails at once, the other loops forever.
  B b;
  typet i = B::int_type(32);
  auto n = b.global("n", i);
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  b.decl(c);
  b.nondet(c);
  b.jump("loop", c);
  b.plain_assert(B::negation(B::true_expr()));
  b.label("loop");
  b.assign(n, B::binary("+", n, b.integer(1, i), i));
  b.jump("loop", B::true_expr());
  b.end_function();
  fendra::limitst limits;
  limits.max_steps = 500;
  reportt r = check(b, limits);
  EXPECT_EQ(r.status, 0) << r.text;
  EXPECT_TRUE(r.has("VERIFICATION FAILED")) << r.text;
}

TEST(checker, command_line_takes_the_tools_arguments_and_the_last_file)
{
  B b;
  guess_before(b, rationalt(1, 4), false);
  char name[] = "/tmp/fendra-test-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    std::ofstream out(name, std::ios::binary);
    ASSERT_FALSE(write_goto_binary(out, b.context, b.functions, 2));
  }
  std::vector<std::string> args{
    "--no-bounds-check", "--no-pointer-check", "--no-div-by-zero-check",
    "--interpolator",    "quorvel",            "--checker",
    "quorvel",           "--worklist",         "quorvel",
    "--heuristics",      "quorvel",            "--templates",
    "--path-length-threshold", "1",            "--force-cover",
    "x",                 "--no-path-slicing",  "y",
    "--bound",           "100000",             name};
  std::ostringstream out, err;
  EXPECT_EQ(fendra::checker_main(args, out, err), 0) << err.str();
  reportt r{0, out.str()};
  EXPECT_TRUE(r.has("VERIFICATION FAILED")) << r.text;
  EXPECT_TRUE(r.has("__quorvel::mass: 1/3")) << r.text;

  std::ostringstream out2, err2;
  EXPECT_EQ(fendra::checker_main({"--bound", "zero", name}, out2, err2), 64);
  EXPECT_EQ(fendra::checker_main({"--max-call-depth", "0", name}, out2, err2), 64);
  EXPECT_NE(err2.str().find("--max-call-depth takes a positive number of calls"),
            std::string::npos);
  std::remove(name);

  std::ostringstream out3, err3;
  EXPECT_EQ(fendra::checker_main({"/nonexistent/file.gb"}, out3, err3), 2);
}
}

TEST(checker, help_and_version_answer_without_a_program)
{
  const std::string usage = "usage: fendra [options] <goto-binary>\n";
  // Help and version wherever they stand, except as an option's value.
  for(const std::vector<std::string> &args :
      {std::vector<std::string>{"--help"}, {"-h"}, {"-?"}, {"--bound", "3", "--help", "x.gb"}})
  {
    std::ostringstream out, err;
    EXPECT_EQ(fendra::checker_main(args, out, err), 0) << args.front();
    EXPECT_EQ(out.str().rfind(usage, 0), 0u) << out.str();
    EXPECT_NE(out.str().find(" --max-call-depth N "), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
  }
  std::ostringstream out, err;
  EXPECT_EQ(fendra::checker_main({"--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "fendra version 0.1\n");

  // "--help" as the value of --log names the log file, not a request.
  std::ostringstream out2, err2;
  EXPECT_EQ(fendra::checker_main({"--log", "--help", "/nonexistent/file.gb"}, out2, err2), 2);
  EXPECT_EQ(out2.str(), "fendra: cannot read `/nonexistent/file.gb'\n");
}

TEST(checker, a_log_that_is_the_input_is_refused)
{
  B b;
  guess_before(b, rationalt(1, 4), false);
  char dir[] = "/tmp/fendra-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string input = std::string(dir) + "/ok.gb";
  const std::string link = std::string(dir) + "/link.gb";
  {
    std::ofstream out(input, std::ios::binary);
    ASSERT_FALSE(write_goto_binary(out, b.context, b.functions, 2));
  }
  ASSERT_EQ(symlink("ok.gb", link.c_str()), 0);
  std::ifstream in(input, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The same name, another spelling of it, and a link to it.
  for(const std::string &log : {input, std::string(dir) + "/./ok.gb", link})
  {
    std::ostringstream out, err;
    EXPECT_EQ(fendra::checker_main({"--log", log, input}, out, err), 64) << log;
    EXPECT_EQ(err.str(), "fendra: the log `" + log + "' is the input `" + input + "'\n");
    EXPECT_EQ(out.str(), "");
    std::ifstream again(input, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              before)
      << log;
  }
  std::remove(link.c_str());
  std::remove(input.c_str());
  rmdir(dir);
}
