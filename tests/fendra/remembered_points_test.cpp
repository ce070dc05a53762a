// Which states the search remembers: the targets of jumps back and the
// entries of calls searched on their own always, the other joins of control
// flow and function entries only where states are met again there. Whatever it remembers, every cycle is still caught and
// the answers stay exact; where executions meet again at a join, they
// merge there.
#include "check_report_util.h"

#include <fendra/program.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using B = program_buildert;

exprt plus(B &b, const exprt &x, long n)
{
  return B::binary("+", x, b.integer(n, x.type()), x.type());
}

void add_mass(B &b, const symbol_exprt &mass, const rationalt &r)
{
  b.assign(mass, B::binary("+", mass, b.rational(r), B::rational_type()));
}

// Whether the control flow of `body` without its points always keyed has
// a cycle.
bool cycle_avoids_keyed_points(const std::vector<fendra::instructiont> &body)
{
  // Kahn's order over the instructions not always keyed: a cycle is what
  // is left when no more of them can be taken.
  std::vector<unsigned> into(body.size(), 0);
  for(std::size_t i = 0; i < body.size(); i++)
    if(!body[i].always_keyed)
      for(std::size_t t : fendra::successors(body, i))
        if(!body[t].always_keyed)
          into[t]++;
  std::vector<std::size_t> ready;
  std::size_t left = 0;
  for(std::size_t i = 0; i < body.size(); i++)
    if(!body[i].always_keyed)
    {
      left++;
      if(into[i] == 0)
        ready.push_back(i);
    }
  while(!ready.empty())
  {
    const std::size_t i = ready.back();
    ready.pop_back();
    left--;
    for(std::size_t t : fendra::successors(body, i))
      if(!body[t].always_keyed && --into[t] == 0)
        ready.push_back(t);
  }
  return left > 0;
}

std::size_t pc_of(B &b, goto_programt::targett t)
{
  return static_cast<std::size_t>(std::distance(b.body().instructions.begin(), t));
}

// Shapes of control flow, each in "main", with the places the test looks
// at: one that must be always keyed and one that must be a forward join.
// Two int locals, i and x, are declared for them.
struct shapet
{
  const char *name;
  void (*build)(B &b, const symbol_exprt &i, const symbol_exprt &x, std::size_t &always,
                std::size_t &forward);
};

const shapet shapes[] = {
  {"a loop with a diamond in its body",
   [](B &b, const symbol_exprt &i, const symbol_exprt &x, std::size_t &always,
      std::size_t &forward) {
     const typet &t = i.type();
     always = pc_of(b, b.label("head"));
     b.jump("end", B::relation(">=", i, b.integer(3, t)));
     b.nondet(x);
     b.jump("other", B::relation("=", x, b.integer(0, t)));
     b.assign(x, b.integer(1, t));
     b.jump("join", B::true_expr());
     b.label("other");
     b.assign(x, b.integer(2, t));
     forward = pc_of(b, b.label("join"));
     b.assign(i, plus(b, i, 1));
     b.jump("head", B::true_expr());
     b.label("end");
   }},
  {"a jump into the middle of a loop, and nested loops with a way out",
   [](B &b, const symbol_exprt &i, const symbol_exprt &x, std::size_t &always,
      std::size_t &forward) {
     const typet &t = i.type();
     const symbol_exprt &j = x;
     b.nondet(i);
     b.jump("middle", B::relation("=", i, b.integer(0, t)));
     b.label("top");
     b.assign(i, plus(b, i, 1));
     b.label("middle");
     b.assign(j, b.integer(0, t));
     always = pc_of(b, b.label("inner"));
     b.jump("next", B::relation(">=", j, i));
     b.jump("out", B::relation("=", j, b.integer(7, t)));
     b.assign(j, plus(b, j, 1));
     b.jump("inner", B::true_expr());
     b.label("next");
     b.jump("top", B::relation("<", i, b.integer(5, t)));
     forward = pc_of(b, b.label("out"));
   }},
  {"a return inside a loop, and a loop that no execution reaches",
   [](B &b, const symbol_exprt &i, const symbol_exprt &, std::size_t &always,
      std::size_t &forward) {
     const typet &t = i.type();
     b.nondet(i);
     always = pc_of(b, b.label("head"));
     b.jump("again", B::relation("<", i, b.integer(5, t)));
     b.body().add_instruction(RETURN);
     b.label("again");
     b.assign(i, plus(b, i, 1));
     b.jump("head", B::relation("<", i, b.integer(9, t)));
     b.jump("done", B::relation("=", i, b.integer(3, t)));
     b.jump("done", B::true_expr());
     b.label("dead");
     b.assign(i, plus(b, i, 1));
     b.jump("dead", B::true_expr());
     forward = pc_of(b, b.label("done"));
   }},
};

TEST(remembered_points, every_cycle_of_control_flow_passes_a_point_always_keyed)
{
  for(const shapet &shape : shapes)
  {
    SCOPED_TRACE(shape.name);
    B b;
    b.begin_function("main");
    const symbol_exprt i = b.local("main", "i", B::int_type());
    const symbol_exprt x = b.local("main", "x", B::int_type());
    b.decl(i);
    b.decl(x);
    std::size_t always = 0, forward = 0;
    shape.build(b, i, x, always, forward);
    b.end_function();
    const namespacet ns(b.context);
    const fendra::programt program(b.functions, ns);
    const auto main = program.find_function("main");
    ASSERT_TRUE(main);
    const auto &body = program.functions[*main].body;
    // The entry is kept where calls may be searched on their own, and
    // otherwise keyed only while that pays, as a forward join.
    EXPECT_TRUE(body.front().merge_point);
    EXPECT_TRUE(body[always].always_keyed);
    EXPECT_TRUE(body[forward].merge_point);
    EXPECT_FALSE(body[forward].always_keyed);
    EXPECT_FALSE(cycle_avoids_keyed_points(body));
    for(const auto &ins : body)
      if(ins.always_keyed)
      {
        EXPECT_TRUE(ins.merge_point);
      }
  }
}

// k choices in a row, each a diamond whose two sides add different masses
// and leave the same state: 2^k executions, which meet again after each
// diamond only at its join. The most a run adds is the sum of the larger
// side of every diamond.
void diamonds(B &b, unsigned k, rationalt &most)
{
  typet r = B::rational_type();
  auto mass = b.global("__quorvel::mass", r);
  b.begin_function("main");
  auto c = b.local("main", "c", B::bool_type());
  b.decl(c);
  b.assign(mass, b.rational(rationalt(0)));
  most = rationalt(0);
  for(unsigned i = 0; i < k; i++)
  {
    const std::string n = std::to_string(i);
    // Which side adds more alternates, so that every choice counts.
    const rationalt small(1, 1L << (i % 20 + 2)), large = small * rationalt(3);
    b.nondet(c);
    b.jump("right" + n, c);
    add_mass(b, mass, i % 2 ? small : large);
    b.jump("join" + n, B::true_expr());
    b.label("right" + n);
    add_mass(b, mass, i % 2 ? large : small);
    b.label("join" + n);
    most += large;
  }
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.end_function();
}

// The start of "main" for the loops below: the mass set to `initial`, a
// counter i from 0, a value x and a choice c.
struct loop_startt
{
  typet t = B::int_type();
  symbol_exprt mass, i, x, c;

  loop_startt(B &b, const rationalt &initial)
    : mass(b.global("__quorvel::mass", B::rational_type())),
      i(b.local("main", "i", t)),
      x(b.local("main", "x", t)),
      c(b.local("main", "c", B::bool_type()))
  {
    b.begin_function("main");
    b.decl(i);
    b.decl(x);
    b.decl(c);
    b.assign(i, b.integer(0, t));
    b.assign(mass, b.rational(initial));
  }
};

// The round of join_that_pays_late up to its join: the sides leave
// different values of x for the first `apart` rounds and the same after.
void diamond_apart_for(B &b, const loop_startt &l, long apart)
{
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &x = l.x, &c = l.c;
  b.nondet(c);
  b.jump("right", c);
  b.assign(x, b.integer(0, t));
  add_mass(b, mass, rationalt(1, 256));
  b.jump("join", B::true_expr());
  b.label("right");
  const exprt early = B::relation("<", i, b.integer(apart, t));
  b.assign(x, B::conditional(early, b.integer(1, t), b.integer(0, t)));
  b.assign(mass, B::binary("+", mass,
                           B::conditional(early, b.rational(rationalt(1, 128)),
                                          b.rational(rationalt(1, 512))),
                           B::rational_type()));
  b.label("join");
}

// A loop of `rounds` rounds over a diamond whose sides write different
// values, read after the join, for the first `apart` rounds, and the same
// value after: the join meets no state again for long (and stops being
// keyed), then its states meet again. The left side adds 1/256 a round, the
// right side 1/128 while apart and 1/512 after.
void join_that_pays_late(B &b, long apart, long rounds)
{
  loop_startt l(b, rationalt(0));
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &x = l.x;
  b.label("head");
  b.jump("end", B::relation(">=", i, b.integer(rounds, t)));
  diamond_apart_for(b, l, apart);
  b.plain_assert(B::relation("<=", x, b.integer(1, t)));
  b.assign(i, plus(b, i, 1));
  b.jump("head", B::true_expr());
  b.label("end");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(1))));
  b.end_function();
}

TEST(remembered_points, executions_that_meet_at_a_join_merge_there)
{
  {
    SCOPED_TRACE("diamonds in a row");
    B b;
    rationalt most;
    diamonds(b, 40, most);
    const reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
    std::ostringstream mass;
    mass << "__quorvel::mass: " << most;
    EXPECT_TRUE(r.has(mass.str())) << r.text;
    // A few states a diamond, not one a run.
    EXPECT_LE(states_of(r), 4u * 40u) << r.text;
  }
  {
    SCOPED_TRACE("a join that pays only late");
    B b;
    join_that_pays_late(b, 40, 200);
    const reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
    // 40/128 + 160/256.
    EXPECT_TRUE(r.has("__quorvel::mass: 15/16")) << r.text;
    EXPECT_LE(states_of(r), 4u * 200u) << r.text;
  }
}

// i counts to 20 and then stays: the state goes round a cycle forever. A
// diamond in the loop writes x differently on its sides and x is read
// after the join, so the join meets no state again and stops being keyed
// long before the cycle starts; the loop's head still catches it. With
// `grows`, every round adds mass, which no bound can cover (20 rounds do
// not reach the bound of 100 before the cycle).
void counter_then_cycle(B &b, bool grows)
{
  loop_startt l(b, rationalt(1, 8));
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &x = l.x, &c = l.c;
  b.label("head");
  b.nondet(c);
  b.jump("right", c);
  b.assign(x, i);
  b.jump("join", B::true_expr());
  b.label("right");
  b.assign(x, plus(b, i, 100));
  b.label("join");
  b.plain_assert(B::relation(">=", x, b.integer(0, t)));
  b.jump("stay", B::relation(">=", i, b.integer(20, t)));
  b.assign(i, plus(b, i, 1));
  b.label("stay");
  if(grows)
    add_mass(b, mass, rationalt(1, 16));
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.jump("head", B::true_expr());
  b.end_function();
}

TEST(remembered_points, a_cycle_is_caught_where_its_joins_are_no_longer_keyed)
{
  struct caset
  {
    bool grows;
    const char *line;
  };
  const caset cases[] = {
    {false, "VERIFICATION SUCCESSFUL"},
    {true, "fendra: cannot decide: the mass grows without bound along a cycle"},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.line);
    B b;
    counter_then_cycle(b, c.grows);
    const reportt r = check(b);
    EXPECT_TRUE(r.has(c.line)) << r.text;
    if(!c.grows)
    {
      EXPECT_TRUE(r.has("__quorvel::mass: 1/8")) << r.text;
    }
  }
}

// After a choice that adds 1/8 on one side, a loop without choices:
// i = 0; for(;;) { if(i >= top) i = back; i = i + 1; ... }, which runs
// through `back` rounds and then round a cycle of `top - back` rounds for
// ever. With `grows`, the first round of the cycle adds 1/16.
void choice_then_cycle(B &b, long top, long back, bool grows)
{
  loop_startt l(b, rationalt(0));
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &c = l.c;
  b.nondet(c);
  b.jump("start", c);
  add_mass(b, mass, rationalt(1, 8));
  b.label("start");
  b.label("head");
  b.jump("keep", B::relation("<", i, b.integer(top, t)));
  b.assign(i, b.integer(back, t));
  b.label("keep");
  b.assign(i, plus(b, i, 1));
  if(grows)
  {
    b.jump("same", B::relation("notequal", i, b.integer(back + 1, t)));
    add_mass(b, mass, rationalt(1, 16));
    b.label("same");
  }
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.jump("head", B::true_expr());
  b.end_function();
}

// A deterministic stretch keeps only some of its states on the path;
// whatever cycle it ends in, short or long, at once or after many rounds,
// is closed, with the answer it had when every state was kept.
TEST(remembered_points, a_cycle_deep_in_a_stretch_without_choices_is_caught)
{
  struct caset
  {
    long top, back;
  };
  const caset cases[] = {{1, 0}, {1024, 0}, {1000, 400}, {1000, 999}, {3, 2}};
  for(const caset &c : cases)
    for(bool grows : {false, true})
    {
      SCOPED_TRACE("top " + std::to_string(c.top) + " back " + std::to_string(c.back) +
                   (grows ? " growing" : ""));
      B b;
      choice_then_cycle(b, c.top, c.back, grows);
      fendra::limitst limits;
      limits.max_steps = 200000; // far beyond where the cycle is closed
      const reportt r = check(b, limits);
      if(grows)
        EXPECT_TRUE(r.has("fendra: cannot decide: the mass grows without bound along a cycle"))
          << r.text;
      else
      {
        EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
        EXPECT_TRUE(r.has("__quorvel::mass: 1/8")) << r.text;
      }
    }
}

// "step" counts g up to 30 and then leaves it: main goes round a cycle
// through the call forever. The entry of step meets no state again for 30
// calls and stops being keyed; the head of main's loop still catches the
// cycle. With `grows`, every call adds mass.
void cycle_through_a_call(B &b, bool grows)
{
  const typet t = B::int_type();
  auto mass = b.global("__quorvel::mass", B::rational_type());
  auto g = b.global("g", t);
  b.begin_function("step");
  b.jump("full", B::relation(">=", g, b.integer(30, t)));
  b.assign(g, plus(b, g, 1));
  b.label("full");
  if(grows)
    add_mass(b, mass, rationalt(1, 16));
  b.end_function();
  b.begin_function("main");
  b.assign(mass, b.rational(rationalt(1, 8)));
  b.label("head");
  b.call("step");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.jump("head", B::true_expr());
  b.end_function();
}

// join_that_pays_late with the join at a call of "check", which reads x:
// the call's entry meets no state again for the first 40 rounds, then its
// states meet again.
void entry_that_pays_late(B &b)
{
  loop_startt l(b, rationalt(0));
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &x = l.x;
  // x lives in main; "check" sees it through a global copy.
  auto seen = b.global("seen", t);
  b.label("head");
  b.jump("end", B::relation(">=", i, b.integer(200, t)));
  diamond_apart_for(b, l, 40);
  b.assign(seen, x);
  b.call("check");
  b.assign(i, plus(b, i, 1));
  b.jump("head", B::true_expr());
  b.label("end");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(1))));
  b.end_function();
  b.begin_function("check");
  b.plain_assert(B::relation("<=", seen, b.integer(1, t)));
  b.end_function();
}

// "down" recurses 30 deep through a diamond per level whose sides add
// 1/64 or 1/128 and leave the same state: the most is 30/64. Its entry
// meets no state again and stops being keyed; the calls still return
// their exact masses to the frames below.
void deep_recursion(B &b)
{
  const typet t = B::int_type();
  auto mass = b.global("__quorvel::mass", B::rational_type());
  auto d = b.global("d", t);
  auto c = b.global("c", B::bool_type());
  b.begin_function("down");
  b.jump("out", B::relation(">=", d, b.integer(30, t)));
  b.assign(d, plus(b, d, 1));
  b.nondet(c);
  b.jump("right", c);
  add_mass(b, mass, rationalt(1, 64));
  b.jump("join", B::true_expr());
  b.label("right");
  add_mass(b, mass, rationalt(1, 128));
  b.label("join");
  b.assign(c, B::true_expr());
  b.call("down");
  b.label("out");
  b.end_function();
  b.begin_function("main");
  b.assign(mass, b.rational(rationalt(0)));
  b.call("down");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(1))));
  b.end_function();
}

// "forever" calls itself before anything else: the stack grows, no state
// repeats, and the call depth bound ends the search.
void endless_recursion(B &b)
{
  b.begin_function("forever");
  b.call("forever");
  b.end_function();
  b.begin_function("main");
  b.call("forever");
  b.end_function();
}

TEST(remembered_points, function_entries_are_keyed_only_where_that_pays)
{
  struct caset
  {
    const char *name;
    void (*build)(B &b);
    std::vector<std::string> lines;
    // A few states a round or level, not one a run (0: not looked at).
    std::size_t most_states;
  };
  const caset cases[] = {
    {"a cycle through a call whose entry is given up",
     [](B &b) { cycle_through_a_call(b, false); },
     {"VERIFICATION SUCCESSFUL", "__quorvel::mass: 1/8"},
     0},
    {"a cycle through such a call that adds mass",
     [](B &b) { cycle_through_a_call(b, true); },
     {"fendra: cannot decide: the mass grows without bound along a cycle"},
     0},
    // 40/128 + 160/256.
    {"an entry that pays only late",
     entry_that_pays_late,
     {"VERIFICATION SUCCESSFUL", "__quorvel::mass: 15/16"},
     8 * 200},
    {"a recursion that returns", deep_recursion,
     {"VERIFICATION SUCCESSFUL", "__quorvel::mass: 15/32"},
     40 * 30},
    {"a recursion that never returns", endless_recursion,
     {"fendra: cannot decide: file example.c line 1 function forever: calls are nested "
      "more than 50 deep; if the recursion ends at all, raise the bound with "
      "`--max-call-depth', an option of fendra run directly"},
     0},
  };
  // Calls searched on their own keep their entries keyed; with that off,
  // every entry but the first is left to what pays.
  for(const bool summarise : {true, false})
    for(const caset &c : cases)
    {
      SCOPED_TRACE(std::string(c.name) + (summarise ? "" : ", calls not searched apart"));
      B b;
      c.build(b);
      fendra::limitst limits;
      limits.summarise_calls = summarise;
      limits.max_call_depth = 50;
      const reportt r = check(b, limits);
      for(const std::string &line : c.lines)
        EXPECT_TRUE(r.has(line)) << r.text;
      if(c.most_states)
      {
        EXPECT_LE(states_of(r), c.most_states) << r.text;
      }
    }
}

// A cycle of the adversary's choices: at its head c picks one of two ways
// to a join that both leave the same state, one of them (where c is false
// or true) setting the mass to 1/2, then c picks again between going
// round and the end. The join ends on the cycle through the head, so the
// way explored second meets it as a state of a cycle not yet done; with
// the mass set on that way, what the join saw on the first way is not what
// it sees on this one.
void a_way_round_sets_the_mass(B &b, bool set_where_false)
{
  loop_startt l(b, rationalt(0));
  const symbol_exprt &mass = l.mass, &c = l.c;
  b.label("head");
  b.nondet(c);
  b.jump("second", c);
  if(set_where_false)
    b.assign(mass, b.rational(rationalt(1, 2)));
  b.assign(c, B::negation(B::true_expr()));
  b.jump("join", B::true_expr());
  b.label("second");
  if(!set_where_false)
    b.assign(mass, b.rational(rationalt(1, 2)));
  b.assign(c, B::negation(B::true_expr()));
  b.label("join");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.nondet(c);
  b.jump("head", c);
  b.end_function();
}

TEST(remembered_points, a_cycle_whose_ways_set_the_mass_keeps_what_each_way_sees)
{
  for(const bool set_where_false : {true, false})
    for(const bool meet : {true, false})
    {
      SCOPED_TRACE(std::string(set_where_false ? "set where c is false" : "set where c is true") +
                   (meet ? "" : ", members never met"));
      B b;
      a_way_round_sets_the_mass(b, set_where_false);
      fendra::limitst limits;
      limits.meet_cycle_members = meet;
      const reportt r = check(b, limits);
      EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
      EXPECT_TRUE(r.has("__quorvel::mass: 1/2")) << r.text;
    }
}

// Places of the adversary's alone, each with two ways on (the first taken
// first): from s, to p, or adding 1/4 to q; from p, to a or q; from a, to
// w or back to p; from w, back to a or out adding 1/2; from q, to w or out
// adding 1/8. p, a, w and q are one cycle, entered at p; w and a end on
// it before q is reached, and q meets w there. q's result is w's 1/2, met
// again from s with 1/4 more: 3/4. Taken as a cycle closed at q itself, q
// would be remembered with its own way out, 1/8.
void a_cycle_met_again_through_a_member(B &b)
{
  enum : long { s, p, a, w, q };
  loop_startt l(b, rationalt(0));
  const typet &t = l.t;
  const symbol_exprt &mass = l.mass, &i = l.i, &c = l.c;
  const auto go = [&](long place) {
    b.assign(i, b.integer(place, t));
    b.assign(c, B::negation(B::true_expr()));
    b.jump("head", B::true_expr());
  };
  const auto leave = [&](const rationalt &r) {
    add_mass(b, mass, r);
    b.jump("end", B::true_expr());
  };
  // The place's first way, then its second.
  const auto place = [&](long at, const std::function<void()> &first,
                         const std::function<void()> &second) {
    const std::string n = std::to_string(at);
    b.label("at" + n);
    b.nondet(c);
    b.jump("first" + n, c);
    second();
    b.label("first" + n);
    first();
  };
  b.assign(i, b.integer(s, t));
  b.label("head");
  for(long at : {p, a, w, q})
    b.jump("at" + std::to_string(at), B::relation("=", i, b.integer(at, t)));
  place(s, [&] { go(p); }, [&] { add_mass(b, mass, rationalt(1, 4)); go(q); });
  place(p, [&] { go(a); }, [&] { go(q); });
  place(a, [&] { go(w); }, [&] { go(p); });
  place(w, [&] { go(a); }, [&] { leave(rationalt(1, 2)); });
  place(q, [&] { go(w); }, [&] { leave(rationalt(1, 8)); });
  b.label("end");
  b.plain_assert(B::relation("<=", mass, b.rational(rationalt(100))));
  b.end_function();
}

TEST(remembered_points, a_state_that_meets_a_cycle_through_a_member_is_on_it)
{
  for(const bool meet : {true, false})
  {
    SCOPED_TRACE(meet ? "members met" : "members never met");
    B b;
    a_cycle_met_again_through_a_member(b);
    fendra::limitst limits;
    limits.meet_cycle_members = meet;
    const reportt r = check(b, limits);
    EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << r.text;
    EXPECT_TRUE(r.has("__quorvel::mass: 3/4")) << r.text;
  }
}
}
