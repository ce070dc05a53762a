// A call that only copies a variable of a frame below into one of its own
// and back is told apart from one whose runs read that variable, leave it
// changed, or copy it where the caller could see it: only the first may
// leave the variable out of the keys of its entry and returns.
#include <examples/program_builder.h>
#include <fendra/program.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using B = program_buildert;

// The variables of the shapes: `v` of main, which the calls reach below
// their frames, `copy` of "enumerate", and a global `g`.
struct varst
{
  symbol_exprt v, copy, g;
};

// main declares v and calls "enumerate", which copies v into its own
// variable, calls "rest" (which writes v) and copies it back, as the
// enumeration of a choice saves and restores what its outcomes change.
// Each case changes one of the three functions.
struct caset
{
  const char *name;
  void (*main_extra)(B &, const varst &);
  void (*enumerate)(B &, const varst &);
  void (*rest)(B &, const varst &);
  bool restored;
};

void nothing(B &, const varst &) {}

void save_call_restore(B &b, const varst &x)
{
  b.decl(x.copy);
  b.assign(x.copy, x.v);
  b.call("rest");
  b.assign(x.v, x.copy);
}

void writes_v(B &b, const varst &x) { b.assign(x.v, b.integer(1, B::int_type())); }

bool restores(const caset &c)
{
  B b;
  const typet t = B::int_type();
  const varst x{b.local("main", "v", t), b.local("enumerate", "copy", t), b.global("g", t)};
  b.begin_function("reader");
  b.plain_assert(B::relation("=", x.v, b.integer(0, t)));
  b.end_function();
  b.begin_function("rest");
  c.rest(b, x);
  b.end_function();
  b.begin_function("enumerate");
  c.enumerate(b, x);
  b.end_function();
  b.begin_function("main");
  b.decl(x.v);
  b.assign(x.v, b.integer(0, t));
  c.main_extra(b, x);
  b.call("enumerate");
  b.end_function();
  const namespacet ns(b.context);
  const fendra::programt program(b.functions, ns);
  const auto enumerate = program.find_function("enumerate");
  EXPECT_TRUE(enumerate);
  const std::vector<unsigned> &names = program.restored_imports.at(*enumerate);
  return std::find(names.begin(), names.end(), x.v.get_identifier().get_no()) != names.end();
}

TEST(restored_imports, only_copies_out_and_back_leave_a_variable_out)
{
  const caset cases[] = {
    {"copied out and back around a call that writes it", nothing, save_call_restore, writes_v,
     true},
    {"copied back on every way, a way skipping the call", nothing,
     [](B &b, const varst &x) {
       b.decl(x.copy);
       b.assign(x.copy, x.v);
       b.jump("after", B::relation("=", x.g, b.integer(1, B::int_type())));
       b.call("rest");
       b.label("after");
       b.assign(x.v, x.copy);
     },
     writes_v, true},
    {"the callee copies it out and back again, and goes round through the enumeration",
     nothing, save_call_restore,
     [](B &b, const varst &x) {
       b.assign(x.v, b.integer(1, B::int_type()));
       b.jump("end", B::relation("=", x.g, b.integer(1, B::int_type())));
       b.call("enumerate");
       b.label("end");
     },
     true},
    {"read by a test in the callee before it writes it", nothing, save_call_restore,
     [](B &b, const varst &x) {
       b.jump("end", B::relation("=", x.v, b.integer(0, B::int_type())));
       b.assign(x.v, b.integer(1, B::int_type()));
       b.label("end");
     },
     false},
    {"read by a function the callee calls", nothing, save_call_restore,
     [](B &b, const varst &) { b.call("reader"); }, false},
    {"read in an expression of the enumeration", nothing,
     [](B &b, const varst &x) {
       save_call_restore(b, x);
       b.assign(x.g, B::binary("+", x.v, b.integer(1, B::int_type()), B::int_type()));
     },
     writes_v, false},
    {"copied into a global the caller sees", nothing,
     [](B &b, const varst &x) {
       save_call_restore(b, x);
       b.assign(x.g, x.v);
     },
     writes_v, false},
    {"not copied back", nothing,
     [](B &b, const varst &x) {
       b.decl(x.copy);
       b.assign(x.copy, x.v);
       b.call("rest");
     },
     writes_v, false},
    {"copied back on one way only", nothing,
     [](B &b, const varst &x) {
       b.decl(x.copy);
       b.assign(x.copy, x.v);
       b.call("rest");
       b.jump("end", B::relation("=", x.g, b.integer(1, B::int_type())));
       b.assign(x.v, x.copy);
       b.label("end");
     },
     writes_v, false},
    {"its address taken",
     [](B &b, const varst &x) {
       b.assign(b.global("p", B::pointer_type(B::int_type())), B::address_of(x.v));
     },
     save_call_restore, writes_v, false},
    // The copy's address is taken before it holds v; a write through the
    // pointer then changes what goes back into v.
    {"its copy written through a pointer taken before the copy", nothing,
     [](B &b, const varst &x) {
       const symbol_exprt p = b.local("enumerate", "p", B::pointer_type(B::int_type()));
       b.decl(x.copy);
       b.decl(p);
       b.assign(p, B::address_of(x.copy));
       b.assign(x.copy, x.v);
       b.assign(B::dereference(p), b.integer(1, B::int_type()));
       b.assign(x.v, x.copy);
     },
     nothing, false},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restores(c), c.restored);
  }
}
}
