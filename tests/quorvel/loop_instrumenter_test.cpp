// The "loop" instrumenter: the cycle analysis, the symbols and the prologue,
// the rewrites of targets and choices under each nondeterminism model, its
// messages, and end to end with the checker: the instrumented program's
// bound assertion holds exactly up to the program's maximum probability.
#include "func_dfs_test_util.h"

#include <fendra/checker.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <quorvel/loop_instrumenter.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;
using B = program_buildert;

typedef void (*buildt)(program_buildert &);

// One instrumentation of a program, with everything kept for inspection.
struct loop_runt
{
  loadedt program;
  cmdlinet cmdline;
  collecting_handlert handler;
  loop_instrumentert instrumenter;
  bool failed = false;

  explicit loop_runt(buildt build, const std::vector<std::string> &options = {})
    : program(build),
      cmdline(command_line(options)),
      instrumenter(cmdline, program.context, handler, program.functions)
  {
  }

  bool run(const rationalt &bound = rationalt(1, 2))
  {
    rationalt b = bound;
    failed = instrumenter.instrument(b);
    return failed;
  }

  goto_programt &main() { return program.functions.function_map["main"].body; }
  std::string main_text() { return text(main()); }

  // The prologue: everything up to the LOCATION that starts a run.
  std::string prologue_text()
  {
    std::istringstream lines(main_text());
    std::string result;
    for(std::string line; std::getline(lines, line);)
    {
      result += line + "\n";
      if(line.find(" LOCATION") != std::string::npos)
        break;
    }
    return result;
  }

  // The instruction at an index of main.
  goto_programt::targett at(std::size_t index)
  {
    return std::next(main().instructions.begin(), static_cast<std::ptrdiff_t>(index));
  }

  const symbolt &symbol(const std::string &name)
  {
    auto it = program.context.symbols.find(name);
    if(it == program.context.symbols.end())
      throw "missing symbol " + name;
    return it->second;
  }

  bool has_symbol(const std::string &name)
  {
    return program.context.symbols.find(name) != program.context.symbols.end();
  }
};

std::vector<std::string> model(const std::string &name)
{
  return {"--ndet-model", name};
}

const std::vector<std::string> &all_models()
{
  static const std::vector<std::string> models{"uif", "partial", "record", "full"};
  return models;
}

// ---------------------------------------------------------------- fixtures

// Nothing to choose: one skip.
void no_choice(program_buildert &b)
{
  b.begin_function("main");
  b.label("start");
  b.end_function();
}

// n = nondet; x = coin(1/3); assert(!x);
void nondet_then_coin(program_buildert &b)
{
  b.begin_function("main");
  auto n = b.local("main", "n", b.int_type(8));
  auto x = b.local("main", "x", b.bool_type());
  b.nondet(n);
  b.coin(x, rationalt(1, 3));
  b.user_assert(B::negation(x));
  b.end_function();
}

// A choice of each kind in and outside a loop:
// DECL c; u = uniform(2,5); head: x = coin(1/3); g = nondet;
// if(x) goto head; assert(!g);
void mixed_loop(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto c = b.local("main", "c", i);
  auto u = b.local("main", "u", i);
  auto x = b.local("main", "x", b.bool_type());
  auto g = b.local("main", "g", b.bool_type());
  b.decl(c);
  b.uniform(u, 2, 5);
  b.label("head");
  b.coin(x, rationalt(1, 3));
  b.nondet(g);
  b.jump("head", x);
  b.user_assert(B::negation(g));
  b.end_function();
}

// u = uniform(2,5); assert(u != 3);
void one_uniform(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto u = b.local("main", "u", i);
  b.uniform(u, 2, 5);
  b.user_assert(B::relation("notequal", u, b.integer(3, i)));
  b.end_function();
}

// The adversary guesses after the throw: x = uniform(1,3); g = nondet;
// assume(1 <= g <= 3); assert(g != x). Small integers, so that the checker
// can enumerate a fresh outcome.
void guess_after_small(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto x = b.local("main", "x", i);
  auto g = b.local("main", "g", i);
  b.decl(x);
  b.decl(g);
  b.uniform(x, 1, 3);
  b.nondet(g);
  b.assume(B::relation("<=", b.integer(1, i), g));
  b.assume(B::relation("<=", g, b.integer(3, i)));
  b.user_assert(B::relation("notequal", g, x));
  b.end_function();
}

// The same with the guess before the throw.
void guess_before_small(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto x = b.local("main", "x", i);
  auto g = b.local("main", "g", i);
  b.decl(x);
  b.decl(g);
  b.nondet(g);
  b.assume(B::relation("<=", b.integer(1, i), g));
  b.assume(B::relation("<=", g, b.integer(3, i)));
  b.uniform(x, 1, 3);
  b.user_assert(B::relation("notequal", g, x));
  b.end_function();
}

// u = uniform(0,9); assert(u < 7);
void uniform_ten_small(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto u = b.local("main", "u", i);
  b.decl(u);
  b.uniform(u, 0, 9);
  b.user_assert(B::relation("<", u, b.integer(7, i)));
  b.end_function();
}

// x = coin(1/2); c = nondet; assert(c != x);
void coin_guess_after(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "x", b.bool_type());
  auto c = b.local("main", "c", b.bool_type());
  b.decl(x);
  b.decl(c);
  b.coin(x, rationalt(1, 2));
  b.nondet(c);
  b.user_assert(B::relation("notequal", c, x));
  b.end_function();
}

// A main without a body, and no main at all.
void main_without_body(program_buildert &b)
{
  b.begin_function("main");
  b.functions.function_map["main"].body_available = false;
}

void no_main(program_buildert &b)
{
  b.begin_function("helper");
  b.end_function();
}

// u = uniform(5,2): bounds in the wrong order.
void reversed_uniform(program_buildert &b)
{
  b.begin_function("main");
  auto u = b.local("main", "u", b.int_type(8));
  b.uniform(u, 5, 2);
  b.user_assert(B::relation("notequal", u, b.integer(3, b.int_type(8))));
  b.end_function();
}

// x = coin(1/2); a jump to the first of two user assertions, which carries
// a label; then an assertion that the user did not write.
// if(x) goto A; A: assert(!x); assert(x); plain assert(x);
void two_targets(program_buildert &b)
{
  b.begin_function("main");
  auto x = b.local("main", "x", b.bool_type());
  b.coin(x, rationalt(1, 2));
  auto jump = b.jump("A", x);
  b.label("A");
  auto first = b.user_assert(B::negation(x));
  b.user_assert(x);
  b.plain_assert(x);
  b.end_function();
  // Point the jump at the assertion itself and move the label onto it.
  auto skip = std::prev(first);
  first->labels = skip->labels;
  jump->targets.front() = first;
  b.body().instructions.erase(skip);
  b.body().compute_incoming_edges();
  b.body().compute_target_numbers();
}

// DECL d; L: n = nondet (labelled); assert(n != 0);
void labelled_nondet(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type(8);
  auto d = b.local("main", "d", i);
  auto n = b.local("main", "n", i);
  b.decl(d);
  auto choice = b.nondet(n);
  choice->labels.push_back("L");
  b.user_assert(B::relation("notequal", n, b.integer(0, i)));
  b.end_function();
}

// DECL p (a pointer); DECL s (a struct of two pointers); p := nondet;
// DECL m (a struct of a pointer and a byte); DECL x (a byte).
void pointer_declarations(program_buildert &b)
{
  const typet byte = b.int_type(8);
  auto component = [](const char *name, const typet &type) {
    irept c;
    c.set("name", name);
    c.add("type") = type;
    return c;
  };
  typet pointers("struct");
  pointers.add("components").get_sub() = {component("a", B::pointer_type(byte)),
                                          component("b", B::pointer_type(byte))};
  typet mixed("struct");
  mixed.add("components").get_sub() = {component("a", B::pointer_type(byte)),
                                       component("n", byte)};
  b.begin_function("main");
  auto p = b.local("main", "p", B::pointer_type(byte));
  auto s = b.local("main", "s", pointers);
  auto m = b.local("main", "m", mixed);
  auto x = b.local("main", "x", byte);
  b.decl(p);
  b.decl(s);
  b.nondet(p);
  b.decl(m);
  b.decl(x);
  b.user_assert(B::relation("notequal", x, b.integer(0, byte)));
  b.end_function();
}

// ------------------------------------------------------------------ shapes

const char *const coin_goldens[][2] = {
  {"uif", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_prres_this_run0 := false
4 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
5 __ZANTHEK_path_prob := 1
6 __ZANTHEK_is_same_run := true
7 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
8 LOCATION
9 n := __ZANTHEK_ndres0
10 x := nondet()
11 __ZANTHEK_prres_this_run0 := x
12 IF !__ZANTHEK_is_same_run GOTO 15
13 IF !__ZANTHEK_prres_last_run0 GOTO 15
14 ASSUME x
15 IF !__ZANTHEK_is_same_run GOTO 19
16 IF !x GOTO 19
17 IF __ZANTHEK_prres_last_run0 GOTO 19
18 __ZANTHEK_is_same_run := false
19 IF x GOTO 22
20 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
21 GOTO 23
22 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
23 LOCATION
24 LOCATION
25 IF !x GOTO 32
26 LOCATION
27 IF !__ZANTHEK_is_same_run GOTO 29
28 ASSUME __ZANTHEK_is_first_run
29 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
30 __ZANTHEK_is_first_run := false
31 GOTO 4
32 END_FUNCTION
)"},
  {"partial", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_prres_this_run0 := false
4 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
5 __ZANTHEK_path_prob := 1
6 __ZANTHEK_is_same_run := true
7 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
8 LOCATION
9 n := __ZANTHEK_ndres0
10 x := nondet()
11 __ZANTHEK_prres_this_run0 := x
12 IF !__ZANTHEK_is_same_run GOTO 15
13 IF !__ZANTHEK_prres_last_run0 GOTO 15
14 ASSUME x
15 IF !__ZANTHEK_is_same_run GOTO 19
16 IF !x GOTO 19
17 IF __ZANTHEK_prres_last_run0 GOTO 19
18 __ZANTHEK_is_same_run := false
19 IF x GOTO 22
20 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
21 GOTO 23
22 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
23 LOCATION
24 LOCATION
25 IF !x GOTO 32
26 LOCATION
27 IF !__ZANTHEK_is_same_run GOTO 29
28 ASSUME __ZANTHEK_is_first_run
29 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
30 __ZANTHEK_is_first_run := false
31 GOTO 4
32 END_FUNCTION
)"},
  // The repeating run jumps to the assignment that reuses the record; the
  // first run and a run that left the last one draw afresh.
  {"record", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_prres_this_run0 := false
3 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
4 __ZANTHEK_path_prob := 1
5 __ZANTHEK_is_same_run := true
6 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
7 LOCATION
8 IF (__ZANTHEK_is_same_run and !__ZANTHEK_is_first_run) GOTO 10
9 __ZANTHEK_ndres0 := nondet()
10 n := __ZANTHEK_ndres0
11 LOCATION
12 x := nondet()
13 __ZANTHEK_prres_this_run0 := x
14 IF !__ZANTHEK_is_same_run GOTO 17
15 IF !__ZANTHEK_prres_last_run0 GOTO 17
16 ASSUME x
17 IF !__ZANTHEK_is_same_run GOTO 21
18 IF !x GOTO 21
19 IF __ZANTHEK_prres_last_run0 GOTO 21
20 __ZANTHEK_is_same_run := false
21 IF x GOTO 24
22 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
23 GOTO 25
24 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
25 LOCATION
26 LOCATION
27 IF !x GOTO 34
28 LOCATION
29 IF !__ZANTHEK_is_same_run GOTO 31
30 ASSUME __ZANTHEK_is_first_run
31 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
32 __ZANTHEK_is_first_run := false
33 GOTO 3
34 END_FUNCTION
)"},
  {"full", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_prres_this_run0 := false
4 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
5 __ZANTHEK_path_prob := 1
6 __ZANTHEK_is_same_run := true
7 __ZANTHEK_ndres_index0 := 0
8 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
9 LOCATION
10 n := __ZANTHEK_ndres0[__ZANTHEK_ndres_index0]
11 __ZANTHEK_ndres_index0 := ((__ZANTHEK_ndres_index0 * 4) + 1)
12 x := nondet()
13 __ZANTHEK_prres_this_run0 := x
14 IF !__ZANTHEK_is_same_run GOTO 17
15 IF !__ZANTHEK_prres_last_run0 GOTO 17
16 ASSUME x
17 IF !__ZANTHEK_is_same_run GOTO 21
18 IF !x GOTO 21
19 IF __ZANTHEK_prres_last_run0 GOTO 21
20 __ZANTHEK_is_same_run := false
21 IF x GOTO 24
22 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
23 GOTO 25
24 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
25 LOCATION
26 __ZANTHEK_ndres_index0 := ((__ZANTHEK_ndres_index0 * 4) + (x ? 3 : 2))
27 LOCATION
28 IF !x GOTO 35
29 LOCATION
30 IF !__ZANTHEK_is_same_run GOTO 32
31 ASSUME __ZANTHEK_is_first_run
32 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
33 __ZANTHEK_is_first_run := false
34 GOTO 4
35 END_FUNCTION
)"},
};

TEST(loop_instrumenter_shape, one_coin_under_each_model)
{
  for(const auto &golden : coin_goldens)
  {
    SCOPED_TRACE(golden[0]);
    loop_runt r(nondet_then_coin, model(golden[0]));
    ASSERT_FALSE(r.run());
    EXPECT_EQ(r.main_text(), golden[1]);
  }
}

// The records of a choice outside a cycle are scalars, except that "full"
// indexes every nondeterministic record; a coin on a cycle starts with an
// array of false, a uniform choice with its lower bound.
const char *const mixed_prologues[][2] = {
  {"uif", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_ndres1 := nondet()
4 __ZANTHEK_prres_this_run0 := 2
5 __ZANTHEK_prres_this_run1 := array_of(false)
6 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
7 __ZANTHEK_path_prob := 1
8 __ZANTHEK_is_same_run := true
9 __ZANTHEK_prres_index1 := 0
10 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
11 __ZANTHEK_prres_last_run1 := __ZANTHEK_prres_this_run1
12 LOCATION
)"},
  {"partial", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_ndres1 := nondet()
4 __ZANTHEK_prres_this_run0 := 2
5 __ZANTHEK_prres_this_run1 := array_of(false)
6 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
7 __ZANTHEK_path_prob := 1
8 __ZANTHEK_is_same_run := true
9 __ZANTHEK_ndres_index1 := 0
10 __ZANTHEK_prres_index1 := 0
11 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
12 __ZANTHEK_prres_last_run1 := __ZANTHEK_prres_this_run1
13 LOCATION
)"},
  {"record", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_prres_this_run0 := 2
3 __ZANTHEK_prres_this_run1 := array_of(false)
4 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
5 __ZANTHEK_path_prob := 1
6 __ZANTHEK_is_same_run := true
7 __ZANTHEK_ndres_index1 := 0
8 __ZANTHEK_prres_index1 := 0
9 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
10 __ZANTHEK_prres_last_run1 := __ZANTHEK_prres_this_run1
11 LOCATION
)"},
  {"full", R"(0 __ZANTHEK_path_prob_sum := 0
1 __ZANTHEK_is_first_run := true
2 __ZANTHEK_ndres0 := nondet()
3 __ZANTHEK_ndres1 := nondet()
4 __ZANTHEK_prres_this_run0 := 2
5 __ZANTHEK_prres_this_run1 := array_of(false)
6 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)
7 __ZANTHEK_path_prob := 1
8 __ZANTHEK_is_same_run := true
9 __ZANTHEK_ndres_index0 := 0
10 __ZANTHEK_ndres_index1 := 0
11 __ZANTHEK_prres_index1 := 0
12 __ZANTHEK_prres_last_run0 := __ZANTHEK_prres_this_run0
13 __ZANTHEK_prres_last_run1 := __ZANTHEK_prres_this_run1
14 LOCATION
)"},
};

TEST(loop_instrumenter_shape, prologue_under_each_model)
{
  for(const auto &golden : mixed_prologues)
  {
    SCOPED_TRACE(golden[0]);
    loop_runt r(mixed_loop, model(golden[0]));
    ASSERT_FALSE(r.run());
    EXPECT_EQ(r.prologue_text(), golden[1]);
  }
}

TEST(loop_instrumenter_shape, prologue_without_choices)
{
  const std::string common = "0 __ZANTHEK_path_prob_sum := 0\n"
                             "1 __ZANTHEK_is_first_run := true\n"
                             "2 ASSERT (__ZANTHEK_path_prob_sum <= 1/2)\n"
                             "3 __ZANTHEK_path_prob := 1\n"
                             "4 __ZANTHEK_is_same_run := true\n";
  for(const auto &m : all_models())
  {
    SCOPED_TRACE(m);
    loop_runt r(no_choice, model(m));
    ASSERT_FALSE(r.run());
    EXPECT_EQ(r.main_text(), common + "5 LOCATION\n6 SKIP\n7 END_FUNCTION\n");
    // The label of main's first instruction stays on it.
    EXPECT_EQ(std::prev(r.main().instructions.end(), 2)->labels.size(), 1u);
  }
}

// Under "full" a uniform choice multiplies by 1/n and appends to every
// nondeterministic index its offset from the lower bound plus 2, in a base
// of the largest n plus 2 (here 6), where a visit appends 1; a coin on a
// cycle advances its own index after the probability.
TEST(loop_instrumenter_shape, choices_on_and_off_a_cycle_under_full)
{
  loop_runt r(mixed_loop, model("full"));
  ASSERT_FALSE(r.run());
  EXPECT_EQ(r.main_text(), std::string(mixed_prologues[3][1]) + R"(15 c := __ZANTHEK_ndres0[__ZANTHEK_ndres_index0]
16 __ZANTHEK_ndres_index0 := ((__ZANTHEK_ndres_index0 * 6) + 1)
17 u := nondet()
18 ASSUME or(!__ZANTHEK_is_same_run, (u >= __ZANTHEK_prres_this_run0))
19 ASSUME ((u >= 2) and (u <= 5))
20 IF or(!__ZANTHEK_is_same_run, (u = __ZANTHEK_prres_this_run0)) GOTO 22
21 __ZANTHEK_is_same_run := false
22 __ZANTHEK_prres_this_run0 := u
23 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/4)
24 __ZANTHEK_ndres_index0 := ((__ZANTHEK_ndres_index0 * 6) + (typecast(u) - 0))
25 __ZANTHEK_ndres_index1 := ((__ZANTHEK_ndres_index1 * 6) + (typecast(u) - 0))
26 SKIP
27 x := nondet()
28 __ZANTHEK_prres_this_run1[__ZANTHEK_prres_index1] := x
29 IF !__ZANTHEK_is_same_run GOTO 32
30 IF !__ZANTHEK_prres_last_run1[__ZANTHEK_prres_index1] GOTO 32
31 ASSUME x
32 IF !__ZANTHEK_is_same_run GOTO 36
33 IF !x GOTO 36
34 IF __ZANTHEK_prres_last_run1[__ZANTHEK_prres_index1] GOTO 36
35 __ZANTHEK_is_same_run := false
36 IF x GOTO 39
37 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
38 GOTO 40
39 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
40 LOCATION
41 __ZANTHEK_prres_index1 := (__ZANTHEK_prres_index1 + 1)
42 __ZANTHEK_ndres_index0 := ((__ZANTHEK_ndres_index0 * 6) + (x ? 3 : 2))
43 __ZANTHEK_ndres_index1 := ((__ZANTHEK_ndres_index1 * 6) + (x ? 3 : 2))
44 LOCATION
45 g := __ZANTHEK_ndres1[__ZANTHEK_ndres_index1]
46 __ZANTHEK_ndres_index1 := ((__ZANTHEK_ndres_index1 * 6) + 1)
47 IF x GOTO 26
48 IF !g GOTO 55
49 LOCATION
50 IF !__ZANTHEK_is_same_run GOTO 52
51 ASSUME __ZANTHEK_is_first_run
52 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
53 __ZANTHEK_is_first_run := false
54 GOTO 6
55 END_FUNCTION
)");
}

// Under "record" a choice outside any cycle ends with a LOCATION, one on a
// cycle with its index step; every uniform choice multiplies by 1/n.
TEST(loop_instrumenter_shape, choices_on_and_off_a_cycle_under_record)
{
  loop_runt r(mixed_loop, model("record"));
  ASSERT_FALSE(r.run());
  EXPECT_EQ(r.main_text(), std::string(mixed_prologues[2][1]) + R"(12 IF (__ZANTHEK_is_same_run and !__ZANTHEK_is_first_run) GOTO 14
13 __ZANTHEK_ndres0 := nondet()
14 c := __ZANTHEK_ndres0
15 LOCATION
16 u := nondet()
17 ASSUME or(!__ZANTHEK_is_same_run, (u >= __ZANTHEK_prres_this_run0))
18 ASSUME ((u >= 2) and (u <= 5))
19 IF or(!__ZANTHEK_is_same_run, (u = __ZANTHEK_prres_this_run0)) GOTO 21
20 __ZANTHEK_is_same_run := false
21 __ZANTHEK_prres_this_run0 := u
22 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/4)
23 SKIP
24 x := nondet()
25 __ZANTHEK_prres_this_run1[__ZANTHEK_prres_index1] := x
26 IF !__ZANTHEK_is_same_run GOTO 29
27 IF !__ZANTHEK_prres_last_run1[__ZANTHEK_prres_index1] GOTO 29
28 ASSUME x
29 IF !__ZANTHEK_is_same_run GOTO 33
30 IF !x GOTO 33
31 IF __ZANTHEK_prres_last_run1[__ZANTHEK_prres_index1] GOTO 33
32 __ZANTHEK_is_same_run := false
33 IF x GOTO 36
34 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * (1 - 1/3))
35 GOTO 37
36 __ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/3)
37 LOCATION
38 __ZANTHEK_prres_index1 := (__ZANTHEK_prres_index1 + 1)
39 LOCATION
40 IF (__ZANTHEK_is_same_run and !__ZANTHEK_is_first_run) GOTO 42
41 __ZANTHEK_ndres1[__ZANTHEK_ndres_index1] := nondet()
42 g := __ZANTHEK_ndres1[__ZANTHEK_ndres_index1]
43 __ZANTHEK_ndres_index1 := (__ZANTHEK_ndres_index1 + 1)
44 IF x GOTO 23
45 IF !g GOTO 52
46 LOCATION
47 IF !__ZANTHEK_is_same_run GOTO 49
48 ASSUME __ZANTHEK_is_first_run
49 __ZANTHEK_path_prob_sum := (__ZANTHEK_path_prob_sum + __ZANTHEK_path_prob)
50 __ZANTHEK_is_first_run := false
51 GOTO 4
52 END_FUNCTION
)");
  EXPECT_TRUE(r.at(15)->location.is_nil());
}

// A nondeterministic choice on a cycle: read in place under "uif", one
// element per visit under "partial".
TEST(loop_instrumenter_shape, nondet_on_a_cycle_under_uif_and_partial)
{
  loop_runt uif(mixed_loop, model("uif"));
  ASSERT_FALSE(uif.run());
  EXPECT_NE(uif.main_text().find("38 g := __ZANTHEK_ndres1\n39 IF x GOTO 21\n"), std::string::npos);

  loop_runt partial(mixed_loop, model("partial"));
  ASSERT_FALSE(partial.run());
  EXPECT_NE(partial.main_text().find("39 g := __ZANTHEK_ndres1[__ZANTHEK_ndres_index1]\n"
                                     "40 __ZANTHEK_ndres_index1 := (__ZANTHEK_ndres_index1 + 1)\n"
                                     "41 IF x GOTO 22\n"),
            std::string::npos);
}

// Every uniform choice multiplies the run's probability by 1/n, under every
// model, and never falls back to the factor one.
TEST(loop_instrumenter_shape, uniform_choice_multiplies_by_one_over_n)
{
  for(const auto &m : all_models())
  {
    SCOPED_TRACE(m);
    loop_runt r(one_uniform, model(m));
    ASSERT_FALSE(r.run());
    const std::string program = r.main_text();
    EXPECT_NE(program.find("__ZANTHEK_path_prob := (__ZANTHEK_path_prob * 1/4)\n"), std::string::npos)
      << program;
    EXPECT_FALSE(r.handler.has_containing(2, "could not work out correct probability"));
    const exprt &factor = r.instrumenter.probability_map.begin()->second;
    EXPECT_EQ(factor.type().id(), "rational");
    EXPECT_EQ(factor.get("value"), "1/4");
  }
}

// ----------------------------------------------------------------- symbols

TEST(loop_instrumenter_symbols, records_by_model_and_cycle)
{
  const typet byte = B::int_type(8);
  typet byte_array("array");
  byte_array.subtype() = byte;
  byte_array.add("size") = irept("infinity");
  typet bool_array("array");
  bool_array.subtype() = typet("bool");
  bool_array.add("size") = irept("infinity");

  // c: DECL outside the cycle; g: nondet on it; prres0: the uniform choice
  // outside; prres1: the coin on it.
  struct caset
  {
    const char *model;
    bool c_indexed, g_indexed;
  } cases[] = {{"uif", false, false},
               {"partial", false, true},
               {"record", false, true},
               {"full", true, true}};

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.model);
    loop_runt r(mixed_loop, model(c.model));
    ASSERT_FALSE(r.run());

    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_ndres0").type, c.c_indexed ? byte_array : byte);
    EXPECT_EQ(r.has_symbol("quorvel::__ZANTHEK_ndres_index0"), c.c_indexed);
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_ndres1").type,
              c.g_indexed ? bool_array : typet("bool"));
    EXPECT_EQ(r.has_symbol("quorvel::__ZANTHEK_ndres_index1"), c.g_indexed);

    // Probabilistic records depend on the cycle alone.
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_prres_this_run0").type, byte);
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_prres_last_run0").type, byte);
    EXPECT_FALSE(r.has_symbol("quorvel::__ZANTHEK_prres_index0"));
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_prres_this_run1").type, bool_array);
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_prres_last_run1").type, bool_array);
    EXPECT_EQ(r.symbol("quorvel::__ZANTHEK_prres_index1").type, typet("integer"));
  }
}

TEST(loop_instrumenter_symbols, fields_of_the_generated_symbols)
{
  loop_runt r(mixed_loop);
  ASSERT_FALSE(r.run());

  const struct
  {
    const char *name;
    const char *type;
  } fixed[] = {{"quorvel::__ZANTHEK_is_same_run", "bool"},
               {"quorvel::__ZANTHEK_is_first_run", "bool"},
               {"quorvel::__ZANTHEK_path_prob", "rational"},
               {"quorvel::__ZANTHEK_path_prob_sum", "rational"},
               {"quorvel::__ZANTHEK_ndres_index0", "integer"}};
  for(const auto &f : fixed)
  {
    SCOPED_TRACE(f.name);
    const symbolt &s = r.symbol(f.name);
    EXPECT_EQ(s.type, typet(f.type));
    EXPECT_EQ("quorvel::" + s.base_name.as_string(), f.name);
    EXPECT_TRUE(s.static_lifetime);
    EXPECT_TRUE(s.lvalue);
    EXPECT_TRUE(s.value.is_nil());
    EXPECT_TRUE(s.module.empty());
  }

  // The base's symbols stay under their own names; the members carry the
  // new ones.
  EXPECT_TRUE(r.has_symbol("__quorvel::probability"));
  EXPECT_TRUE(r.has_symbol("__quorvel::mass"));
  EXPECT_TRUE(r.has_symbol("__quorvel::i"));
  EXPECT_EQ(r.instrumenter.probability_symbol.name, "quorvel::__ZANTHEK_path_prob");
  EXPECT_EQ(r.instrumenter.mass_symbol.name, "quorvel::__ZANTHEK_path_prob_sum");
}

// The driver keeps one symbol table for the whole search and reads the
// program afresh for every bound: the second iteration generates the same
// names and adds nothing.
TEST(loop_instrumenter_symbols, second_iteration_generates_the_same_program)
{
  program_buildert built;
  mixed_loop(built);
  std::stringstream binary;
  ASSERT_FALSE(write_goto_binary(binary, built.context, built.functions, 2));
  const std::string image = binary.str();

  contextt context;
  cmdlinet cmdline = command_line();
  std::string texts[2];
  std::size_t sizes[2];
  for(int i = 0; i < 2; i++)
  {
    goto_functionst functions;
    collecting_handlert handler;
    std::istringstream in(image);
    ASSERT_FALSE(read_bin_goto_object(in, "test.gb", context, functions, handler));
    loop_instrumentert instrumenter(cmdline, context, handler, functions);
    rationalt bound(1, 3 + i);
    ASSERT_FALSE(instrumenter.instrument(bound));
    texts[i] = text(functions.function_map["main"].body);
    sizes[i] = context.symbols.size();
  }
  EXPECT_EQ(sizes[0], sizes[1]);
  // Only the bound differs.
  const std::size_t at = texts[0].find("<= 1/3)");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(texts[0].replace(at, 7, "<= 1/4)"), texts[1]);
}

// ------------------------------------------------------------------ cycles

TEST(loop_instrumenter_cycles, instructions_on_cycles)
{
  // 0 SKIP; 1 IF c GOTO 1; 2 x := 1; 3 IF c GOTO 2; 4 RETURN; 5 x := 2;
  // 6 END_FUNCTION
  goto_programt program;
  exprt c = symbol_exprt("c", typet("bool"));
  exprt x = symbol_exprt("x", B::int_type(8));
  auto i0 = program.add_instruction(SKIP);
  auto i1 = program.add_instruction(GOTO);
  i1->targets.push_back(i1);
  i1->guard = c;
  auto i2 = program.add_instruction(ASSIGN);
  i2->code = code_assignt(x, from_integer(1, x.type()));
  auto i3 = program.add_instruction(GOTO);
  i3->targets.push_back(i2);
  i3->guard = c;
  auto i4 = program.add_instruction(RETURN);
  auto i5 = program.add_instruction(ASSIGN);
  i5->code = code_assignt(x, from_integer(2, x.type()));
  auto i6 = program.add_instruction(END_FUNCTION);

  contextt context;
  goto_functionst functions;
  collecting_handlert handler;
  cmdlinet cmdline = command_line();
  loop_instrumentert instrumenter(cmdline, context, handler, functions);
  instrumenter.compute_successors(program);

  EXPECT_FALSE(instrumenter.is_cycle(i0));
  EXPECT_TRUE(instrumenter.is_cycle(i1)); // jumps to itself
  EXPECT_TRUE(instrumenter.is_cycle(i2));
  EXPECT_TRUE(instrumenter.is_cycle(i3));
  EXPECT_FALSE(instrumenter.is_cycle(i4));
  EXPECT_FALSE(instrumenter.is_cycle(i5)); // unreachable, on no cycle
  EXPECT_FALSE(instrumenter.is_cycle(i6));
  EXPECT_EQ(instrumenter.in_cycle_map.size(), 7u);

  // The derived data is fresh.
  EXPECT_EQ(i3->location_number, 3u);
  EXPECT_EQ(i2->incoming_edges.size(), 2u);
  EXPECT_NE(i2->target_number, NO_TARGET_NUMBER);

  goto_programt empty;
  loop_instrumentert other(cmdline, context, handler, functions);
  other.compute_successors(empty);
  EXPECT_TRUE(other.in_cycle_map.empty());
}

// ----------------------------------------------------- targets and choices

TEST(loop_instrumenter_rewrite, targets_end_the_run)
{
  loop_runt r(two_targets);
  ASSERT_FALSE(r.run());
  const std::string program = r.main_text();

  // The jump to the first assertion now leads to its GOTO, which keeps the
  // label; the second assertion's GOTO follows the first block's jump back.
  EXPECT_NE(program.find("23 IF x GOTO 24\n24 IF !x GOTO 31\n25 LOCATION\n"), std::string::npos)
    << program;
  EXPECT_NE(program.find("30 GOTO 3\n31 IF x GOTO 38\n32 LOCATION\n"), std::string::npos)
    << program;
  // The assertion that the user did not write is no target and decides
  // nothing.
  EXPECT_NE(program.find("37 GOTO 3\n38 SKIP\n39 END_FUNCTION\n"), std::string::npos)
    << program;

  auto first = r.at(24);
  EXPECT_EQ(first->labels, std::list<irep_idt>{"A"});
  EXPECT_TRUE(first->code.is_nil());
  EXPECT_TRUE(first->function.empty());

  // The run-end block carries the assertion's location; the LOCATION also
  // the run-end flag.
  for(std::size_t i = 24; i <= 30; i++)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.at(i)->location.get_line(), first->location.get_line());
    EXPECT_TRUE(r.at(i)->location.get_bool("user-provided"));
    EXPECT_EQ(r.at(i)->location.get("quorvel-run-end"), i == 25 ? "1" : "");
  }
  EXPECT_EQ(r.at(30)->targets.front(), r.instrumenter.restart_target);
}

TEST(loop_instrumenter_rewrite, nondet_choices_keep_labels_and_locations)
{
  // Under "uif" the DECL becomes an assignment in place, with its own
  // location and function.
  loop_runt uif(labelled_nondet, model("uif"));
  const auto decl = uif.main().instructions.begin();
  const locationt decl_location = decl->location;
  ASSERT_FALSE(uif.run());
  EXPECT_EQ(decl->type, ASSIGN);
  EXPECT_EQ(decl->location, decl_location);
  EXPECT_EQ(decl->function, "main");
  EXPECT_EQ(text(decl->code.op1()), "__ZANTHEK_ndres0");

  // Under the other models the labelled choice is replaced in place: the
  // label stays on the assignment from the record.
  for(const char *m : {"partial", "record", "full"})
  {
    SCOPED_TRACE(m);
    loop_runt r(labelled_nondet, model(m));
    auto choice = std::next(r.main().instructions.begin());
    ASSERT_FALSE(r.run());
    EXPECT_EQ(choice->labels, std::list<irep_idt>{"L"});
    EXPECT_TRUE(choice->function.empty());
    EXPECT_EQ(choice->location.get_file(), "<quorvel-instrumenter>");
    if(std::string(m) == "record")
      EXPECT_EQ(choice->type, GOTO);
    else
      EXPECT_EQ(text(choice->code.op0()), "n");
  }
}

// Pointers are not choices: a declaration or a nondeterministic assignment
// of a value made of pointers only stays as it is under every model (the
// checker reads such a value as unset until the program writes it), while
// a value with anything else in it is still recorded.
TEST(loop_instrumenter_rewrite, values_of_pointers_only_are_not_recorded)
{
  for(const auto &m : all_models())
  {
    SCOPED_TRACE(m);
    loop_runt r(pointer_declarations, model(m));
    auto p = r.main().instructions.begin();
    auto s = std::next(p);
    auto p_nondet = std::next(s);
    const goto_programt::instructiont p_before = *p, s_before = *s, nondet_before = *p_nondet;
    ASSERT_FALSE(r.run());
    for(const auto &[after, before] :
        {std::pair{p, p_before}, {s, s_before}, {p_nondet, nondet_before}})
    {
      EXPECT_EQ(after->type, before.type);
      EXPECT_EQ(after->code, before.code);
      EXPECT_EQ(after->location, before.location);
    }
    // The records of m and x, as elements under "full".
    auto recorded = [&](const char *name) {
      const typet &t = r.symbol(name).type;
      return t.id() == "array" ? t.subtype() : t;
    };
    EXPECT_EQ(recorded("quorvel::__ZANTHEK_ndres0"), r.symbol("c::main::1::m").type);
    EXPECT_EQ(recorded("quorvel::__ZANTHEK_ndres1"), B::int_type(8));
    EXPECT_FALSE(r.has_symbol("quorvel::__ZANTHEK_ndres2"));
  }
}

TEST(loop_instrumenter_rewrite, locations_flags_and_comments)
{
  loop_runt r(mixed_loop);
  const codet decl_code = r.main().instructions.begin()->code;
  ASSERT_FALSE(r.run());

  auto init = r.at(0);
  EXPECT_EQ(init->location.get_file(), "<quorvel-instrumenter>");
  EXPECT_EQ(init->location.get("quorvel-init"), "1");
  EXPECT_TRUE(init->guard.is_true());
  EXPECT_TRUE(init->function.empty());

  EXPECT_EQ(r.at(2)->location.get_comment(), r.instrumenter.expr_text(decl_code));

  auto restart = r.at(6);
  EXPECT_EQ(restart, r.instrumenter.restart_target);
  EXPECT_EQ(restart->type, ASSERT);
  EXPECT_EQ(restart->location.get_comment(), "probability mass target");
  EXPECT_EQ(restart->location.get("quorvel-restart"), "1");
  EXPECT_EQ(restart->location.get("quorvel-bound-test"), "1");
  EXPECT_FALSE(restart->location.get_bool("user-provided"));

  EXPECT_EQ(r.at(14)->type, LOCATION);
  EXPECT_EQ(r.at(14)->location.get("quorvel-run-start"), "1");

  EXPECT_EQ(r.at(18)->location.get_comment(), "ensure progress");
  EXPECT_EQ(r.at(19)->location.get_comment(), "ensure choice is within bounds");
  EXPECT_EQ(r.at(31)->location.get_comment(), "ensure progress");
  EXPECT_EQ(r.at(31)->location.get_file(), "<quorvel-instrumenter>");

  // Numbers and derived data are fresh.
  unsigned n = 0;
  for(const auto &i : r.main().instructions)
    EXPECT_EQ(i.location_number, n++);
  EXPECT_EQ(restart->incoming_edges.size(), 2u);
}

// ---------------------------------------------------------------- messages

TEST(loop_instrumenter_messages, warnings_by_model)
{
  const char *const uif =
    "warning: using model \"uif\" for non-deterministic choice limits the possible schedulers "
    "in the instrumented program";
  const char *const partial =
    "warning: using model \"partial\" for non-deterministic choice the possible schedulers in "
    "the instrumented program";
  for(const auto &m : all_models())
  {
    SCOPED_TRACE(m);
    loop_runt r(nondet_then_coin, model(m));
    ASSERT_FALSE(r.run());
    EXPECT_EQ(r.handler.has(2, uif), m == "uif");
    EXPECT_EQ(r.handler.has(2, partial), m == "partial");
    EXPECT_EQ(r.handler.messages.size(), m == "uif" || m == "partial" ? 1u : 0u);
  }
}

TEST(loop_instrumenter_messages, entry_function_missing_or_without_body)
{
  loop_runt missing(no_main);
  const std::size_t symbols = missing.program.context.symbols.size();
  EXPECT_TRUE(missing.run());
  EXPECT_TRUE(missing.handler.has(1, "failed to find entry function 'main'"));
  EXPECT_EQ(missing.program.context.symbols.size(), symbols);

  loop_runt bodiless(main_without_body);
  EXPECT_TRUE(bodiless.run());
  EXPECT_TRUE(bodiless.handler.has(1, "failed to find body for entry function 'main'"));
  EXPECT_FALSE(bodiless.has_symbol("quorvel::__ZANTHEK_is_same_run"));
}

TEST(loop_instrumenter_messages, models_by_name)
{
  for(const char *name : {"uif", "partial", "record", "full"})
    EXPECT_TRUE(loop_instrumentert::is_ndet_model(name)) << name;
  for(const char *name : {"", "Full", "FULL", "full ", "uniform", "mode"})
    EXPECT_FALSE(loop_instrumentert::is_ndet_model(name)) << name;

  const struct
  {
    std::vector<std::string> options;
    loop_instrumentert::ndet_modelt model;
  } cases[] = {{{}, loop_instrumentert::NDET_FULL},
               {model("full"), loop_instrumentert::NDET_FULL},
               {model("uif"), loop_instrumentert::NDET_UIF},
               {model("partial"), loop_instrumentert::NDET_PARTIAL},
               {model("record"), loop_instrumentert::NDET_RECORD}};
  for(const auto &c : cases)
  {
    loop_runt r(no_choice, c.options);
    EXPECT_EQ(r.instrumenter.ndet_model, c.model);
    EXPECT_TRUE(r.handler.messages.empty());
  }
}

// A value that names no model is refused: no silent fall-back to "full".
TEST(loop_instrumenter_messages, unknown_model_is_refused)
{
  loop_runt r(nondet_then_coin, model("Full"));
  ASSERT_EQ(r.handler.messages.size(), 1u);
  EXPECT_EQ(r.handler.messages[0].first, 1u);
  EXPECT_EQ(r.handler.messages[0].second, loop_instrumentert::ndet_model_error("Full"));
  EXPECT_EQ(r.handler.messages[0].second,
            "error: unknown value for option \"ndet-model\": 'Full' (expected uif, partial, "
            "record or full)");

  const std::string before = r.main_text();
  const std::size_t symbols = r.program.context.symbols.size();
  EXPECT_TRUE(r.run());
  EXPECT_EQ(r.main_text(), before);
  EXPECT_EQ(r.program.context.symbols.size(), symbols);
}

TEST(loop_instrumenter_messages, malformed_choice_is_refused)
{
  loop_runt r(reversed_uniform);
  const std::size_t symbols = r.program.context.symbols.size();
  EXPECT_TRUE(r.run());
  EXPECT_TRUE(r.handler.has_containing(1, "malformed probabilistic choice"));
  EXPECT_TRUE(r.handler.has_containing(1, "above its upper bound"));
  EXPECT_TRUE(r.handler.has(1, "failed to instrument program"));
  EXPECT_EQ(r.program.context.symbols.size(), symbols);
}

// -------------------------------------------------------------- semantics

struct verdictt
{
  bool instrumented = false;
  bool successful = false;
  bool failed = false;
  std::string mass;
  std::string report;
};

verdictt read_report(const std::string &report)
{
  verdictt v;
  v.instrumented = true;
  v.report = report;
  std::istringstream lines(report);
  for(std::string line; std::getline(lines, line);)
  {
    v.successful |= line == "VERIFICATION SUCCESSFUL";
    v.failed |= line == "VERIFICATION FAILED";
    if(line.rfind("__quorvel::mass: ", 0) == 0)
      v.mass = line.substr(17);
  }
  return v;
}

// The runs follow one another in a single execution, so the step bound
// covers all of them.
fendra::limitst loop_limits()
{
  fendra::limitst limits;
  limits.max_steps = 200000;
  return limits;
}

// As the driver does: instrument, write the goto binary, and let the checker
// read it back.
verdictt check_loop(buildt build, const rationalt &bound, const std::string &ndet_model)
{
  loop_runt r(build, model(ndet_model));
  if(r.run(bound))
    return verdictt();

  std::stringstream binary;
  if(write_goto_binary(binary, r.program.context, r.program.functions, 2))
    return verdictt();
  contextt context;
  goto_functionst functions;
  collecting_handlert handler;
  if(read_bin_goto_object(binary, "test.gb.i", context, functions, handler))
    return verdictt();

  std::ostringstream out;
  fendra::check_program(context, functions, loop_limits(), out);
  return read_report(out.str());
}

verdictt check_dfs_functions(buildt build, const rationalt &bound)
{
  loadedt program(build);
  instrumentedt result;
  instrument(program, bound, result);
  if(result.failed)
    return verdictt();
  std::ostringstream out;
  fendra::check_program(program.context, program.functions, fendra::limitst(), out);
  return read_report(out.str());
}

std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

bool has_uniform_choice(buildt build)
{
  program_buildert b;
  build(b);
  for(const auto &f : b.functions.function_map)
    for(const auto &i : f.second.body.instructions)
      if(i.is_assign() && i.code.op1().get("statement") == "prob_uniform")
        return true;
  return false;
}

// The coin-only examples under "full" reach exactly the maximum that
// "dfs-functions" reaches, which is the example's exact maximum.
TEST(loop_instrumenter_semantics, coin_only_examples_under_full_match_dfs_functions)
{
  int checked = 0;
  for(const auto &example : example_programs())
  {
    if(has_uniform_choice(example.build))
      continue;
    SCOPED_TRACE(example.name);
    checked++;

    verdictt dfs = check_dfs_functions(example.build, example.maximum);
    ASSERT_TRUE(dfs.successful) << dfs.report;

    verdictt at_max = check_loop(example.build, example.maximum, "full");
    ASSERT_TRUE(at_max.instrumented);
    EXPECT_TRUE(at_max.successful) << at_max.report;
    EXPECT_EQ(at_max.mass, text_of(example.maximum)) << at_max.report;
    EXPECT_EQ(at_max.mass, dfs.mass);

    verdictt below = check_loop(example.build, example.maximum - rationalt(1, 1000), "full");
    EXPECT_TRUE(below.failed) << below.report;
    EXPECT_EQ(below.mass, text_of(example.maximum)) << below.report;
  }
  EXPECT_GE(checked, 3);
}

// The maxima that each model lets the scheduler reach. "uif" and "partial"
// fix a nondeterministic value for all runs; "record" and "full" let it
// depend on the outcomes drawn before it.
TEST(loop_instrumenter_semantics, maxima_under_each_model)
{
  struct caset
  {
    const char *name;
    buildt build;
    rationalt uif, partial, record, full;
  };
  const caset cases[] = {
    // The factor 1/n of a uniform choice under every model.
    {"uniform-ten", uniform_ten_small, {3, 10}, {3, 10}, {3, 10}, {3, 10}},
    {"one-uniform", one_uniform, {1, 4}, {1, 4}, {1, 4}, {1, 4}},
    // A guess before the throw cannot depend on it: a run that repeats
    // the history reuses the recorded guess.
    {"guess-before", guess_before_small, {1, 3}, {1, 3}, {1, 3}, {1, 3}},
    // A guess after the throw can; under "record" the first run draws its
    // own guess too.
    {"guess-after", guess_after_small, {1, 3}, {1, 3}, {1}, {1}},
    {"coin-guess-after", coin_guess_after, {1, 2}, {1, 2}, {1}, {1}},
  };

  for(const auto &c : cases)
  {
    const std::pair<std::string, rationalt> expected[] = {
      {"uif", c.uif}, {"partial", c.partial}, {"record", c.record}, {"full", c.full}};
    for(const auto &e : expected)
    {
      SCOPED_TRACE(std::string(c.name) + " " + e.first);
      verdictt at_max = check_loop(c.build, e.second, e.first);
      ASSERT_TRUE(at_max.instrumented);
      EXPECT_TRUE(at_max.successful) << at_max.report;
      EXPECT_EQ(at_max.mass, text_of(e.second)) << at_max.report;

      verdictt below = check_loop(c.build, e.second - rationalt(1, 1000), e.first);
      EXPECT_TRUE(below.failed) << below.report;
    }
  }
}

// Coin-only examples give their maxima under every model: their
// nondeterministic choices (declarations, and a choice made before any coin)
// do not depend on the outcomes.
TEST(loop_instrumenter_semantics, coin_only_examples_under_every_model)
{
  for(const auto &example : example_programs())
  {
    if(has_uniform_choice(example.build))
      continue;
    for(const auto &m : all_models())
    {
      SCOPED_TRACE(example.name + " " + m);
      verdictt v = check_loop(example.build, example.maximum, m);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.successful) << v.report;
      EXPECT_EQ(v.mass, text_of(example.maximum)) << v.report;
    }
  }
}
}
