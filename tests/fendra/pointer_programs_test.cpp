// Programs with pointers: declared pointers, pointer parameters after
// inlining, global pointers read through, and calls through function
// pointers after their removal. A pointer only ever holds addresses the
// program gives it, so none of these needs an enumeration of pointers.
#include <examples/program_builder.h>
#include <fendra/checker.h>
#include "check_report_util.h"

#include <goto-programs/goto_inline_drivers.h>
#include <goto-programs/remove_function_pointers.h>
#include <util/message.h>
#include <util/std_code.h>
#include <util/std_types.h>

#include <gtest/gtest.h>

#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
using B = program_buildert;

typet pointer_to(const typet &t)
{
  typet p("pointer");
  p.subtype() = t;
  return p;
}

exprt address_of(const exprt &e)
{
  exprt a("address_of", pointer_to(e.type()));
  a.copy_to_operands(e);
  return a;
}

exprt dereference(const exprt &p)
{
  exprt d("dereference", p.type().subtype());
  d.copy_to_operands(p);
  return d;
}

exprt conditional(const exprt &c, const exprt &a, const exprt &b)
{
  exprt e("if", a.type());
  e.copy_to_operands(c, a, b);
  return e;
}

exprt conjunction(const exprt &a, const exprt &b)
{
  exprt e("and", B::bool_type());
  e.copy_to_operands(a, b);
  return e;
}

// Gives the function its parameters and its return type.
typet set_signature(B &b, const std::string &f, const std::vector<symbol_exprt> &parameters,
                    const typet &return_type)
{
  typet code("code");
  code.add("return_type") = return_type;
  irept &arguments = code.add("arguments");
  for(const auto &p : parameters)
  {
    code_typet::argumentt a(p.type());
    a.set_identifier(p.get_identifier());
    arguments.get_sub().push_back(a);
  }
  static_cast<typet &>(b.functions.function_map[f].type) = code;
  b.context.symbols.find(f)->second.type = code;
  return code;
}

void call(B &b, const exprt &lhs, const std::string &f, const typet &type,
          const std::vector<exprt> &arguments)
{
  auto it = b.call(f);
  code_function_callt c;
  if(!lhs.id().empty())
    c.lhs() = lhs;
  c.function() = symbol_exprt(f, type);
  c.arguments() = arguments;
  it->code = c;
}

void return_value(B &b, const exprt &value)
{
  auto it = b.body().add_instruction(RETURN);
  code_returnt r;
  r.copy_to_operands(value);
  it->code = r;
}

class null_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

void inline_all(B &b)
{
  null_handlert handler;
  namespacet ns(b.context);
  goto_inline(b.functions, ns, handler);
}

// A pointer parameter written through and read through after inlining; the
// inlined parameter is a declared pointer. The assertion fails on every run.
void pointer_parameter(B &b)
{
  const typet i = B::int_type(32);
  const typet bit = B::bool_type();
  const auto g0 = b.global("g0", i, b.integer(-1, i));
  const auto g1 = b.global("g1", i);
  const auto a0 = b.local("h0", "a0", pointer_to(i));
  const auto a1 = b.local("h0", "a1", i);
  b.begin_function("h0");
  const typet h0 = set_signature(b, "h0", {a0, a1}, i);
  const auto t0 = b.local("h0", "t0", i);
  const auto c0 = b.local("h0", "c0", bit);
  b.decl(t0, b.integer(0, i));
  b.decl(c0, B::negation(B::true_expr()));
  b.nondet(c0);
  b.assign(dereference(a0), a1);
  b.assign(dereference(a0),
           B::binary("-", conditional(c0, dereference(a0), a1), B::binary("+", g1, t0, i), i));
  b.nondet(c0);
  exprt c0_as_int("typecast", i);
  c0_as_int.copy_to_operands(c0);
  return_value(b, B::binary("*", g0, c0_as_int, i));
  b.end_function();

  b.begin_function("main");
  const auto x0 = b.local("main", "x0", i);
  const auto b0 = b.local("main", "b0", bit);
  b.decl(x0, b.integer(1, i));
  b.decl(b0, B::negation(B::true_expr()));
  call(b, g1, "h0", h0, {address_of(g1), x0});
  b.nondet(g0);
  b.user_assert(conjunction(b0, b0));
  b.end_function();
}

// A global pointer set before main's body and read through on every path.
// The assertion fails on every run.
void global_pointer(B &b)
{
  const typet i = B::int_type(32);
  const typet bit = B::bool_type();
  const auto g0 = b.global("g0", i);
  const auto gb0 = b.global("gb0", bit);
  const auto gp = b.global("gp", pointer_to(i), address_of(g0));
  const auto a0 = b.local("h0", "a0", bit);
  const auto a1 = b.local("h0", "a1", bit);
  b.begin_function("h0");
  const typet h0 = set_signature(b, "h0", {a0, a1}, typet("empty"));
  b.nondet(g0);
  b.assume(conjunction(B::relation(">=", g0, b.integer(2, i)),
                       B::relation("<=", g0, b.integer(2, i))));
  b.end_function();

  b.begin_function("main");
  const auto x0 = b.local("main", "x0", i);
  const auto b0 = b.local("main", "b0", bit);
  b.decl(x0, b.integer(1, i));
  b.decl(b0, B::negation(B::true_expr()));
  const exprt star = dereference(gp);
  b.jump("else", B::negation(B::relation(">", conditional(b0, star, star),
                                         B::binary("-", star, star, i))));
  call(b, exprt(), "h0", h0,
       {conjunction(B::relation("<", g0, b.integer(2, i)), B::negation(b0)), gb0});
  b.jump("join", B::true_expr());
  b.label("else");
  b.nondet(b0);
  b.label("join");
  b.assign(star, b.integer(1, i));
  b.assign(gp, address_of(g0));
  call(b, exprt(), "h0", h0,
       {B::relation("=", b.integer(0, i), conditional(b0, b.integer(3, i), x0)),
        B::relation("notequal", B::binary("+", star, star, i),
                    B::binary("-", b.integer(1, i), x0, i))});
  b.user_assert(B::relation("<", star, b.integer(1, i)));
  b.end_function();
}

TEST(pointer_programs, pointer_parameters_and_global_pointers_are_decided)
{
  for(auto build : {pointer_parameter, global_pointer})
  {
    B b;
    build(b);
    inline_all(b);
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has("VERIFICATION FAILED")) << r.text;
  }
}

// A declared pointer, or one given a nondeterministic value, has no value
// until it is written: writing it first is fine, reading it first is
// undecided. The same holds for a pointer member of a declared struct and
// for the elements of a declared array of pointers.
TEST(pointer_programs, a_declared_pointer_is_undecided_only_when_read_before_written)
{
  const typet i = B::int_type(32);
  typet holder("struct");
  {
    irept c;
    c.set("name", "p");
    c.add("type") = pointer_to(i);
    holder.add("components").get_sub().push_back(c);
  }
  typet pointers("array");
  pointers.subtype() = pointer_to(i);
  pointers.add("size") = B().integer(3, B::int_type(64, false));
  auto member_p = [&](const exprt &s) {
    exprt m("member", pointer_to(i));
    m.set("component_name", "p");
    m.copy_to_operands(s);
    return m;
  };
  auto element = [&](const exprt &a, long n) {
    return B::binary("index", a, B().integer(n, B::int_type(64)), pointer_to(i));
  };
  const std::vector<std::pair<std::string, std::function<exprt(B &, const symbol_exprt &)>>>
    shapes = {
      {"pointer",
       [](B &b, const symbol_exprt &x) -> exprt {
         const auto p = b.local("main", "p", pointer_to(x.type()));
         b.decl(p);
         return p;
       }},
      {"pointer given a nondeterministic value",
       [](B &b, const symbol_exprt &x) -> exprt {
         const auto p = b.local("main", "p", pointer_to(x.type()));
         b.decl(p);
         b.nondet(p);
         return p;
       }},
      {"struct member",
       [&](B &b, const symbol_exprt &) -> exprt {
         const auto s = b.local("main", "s", holder);
         b.decl(s);
         return member_p(s);
       }},
      {"array element",
       [&](B &b, const symbol_exprt &) -> exprt {
         const auto a = b.local("main", "a", pointers);
         b.decl(a);
         return element(a, 2);
       }},
    };
  for(const auto &[what, declare] : shapes)
    for(bool write : {true, false})
    {
      B b;
      const auto x = b.global("x", i, b.integer(5, i));
      b.begin_function("main");
      const exprt p = declare(b, x);
      if(write)
        b.assign(p, address_of(x));
      b.plain_assert(B::relation("=", dereference(p), b.integer(5, i)));
      b.end_function();
      reportt r = check(b);
      if(write)
      {
        EXPECT_EQ(r.status, 0) << what << '\n' << r.text;
        EXPECT_TRUE(r.has("VERIFICATION SUCCESSFUL")) << what << '\n' << r.text;
      }
      else
      {
        EXPECT_EQ(r.status, 2) << what << '\n' << r.text;
        EXPECT_NE(r.text.find("fendra: cannot decide: variable `c::main::1::"), std::string::npos)
          << what << '\n' << r.text;
        EXPECT_NE(r.text.find("' has no value"), std::string::npos) << what << '\n' << r.text;
      }
    }
}

// A call through a function pointer, after function-pointer removal: the
// call becomes an expression statement reading the pointer, followed by a
// test and a call per candidate.
TEST(pointer_programs, calls_through_function_pointers)
{
  struct caset
  {
    const char *relation;
    long value; // assert(which <relation> value)
    const char *verdict;
  };
  // Either function may be called; none is left out.
  const caset cases[] = {{"=", 1, "VERIFICATION FAILED"},
                         {"=", 2, "VERIFICATION FAILED"},
                         {"notequal", 0, "VERIFICATION SUCCESSFUL"},
                         {"<=", 2, "VERIFICATION SUCCESSFUL"}};
  for(const auto &c : cases)
  {
    B b;
    const typet i = B::int_type(8);
    typet code("code");
    code.add("return_type") = typet("empty");
    code.add("arguments");
    const auto fp = b.global("fp", pointer_to(code));
    const auto which = b.global("which", i);
    for(long n : {1L, 2L})
    {
      const std::string name = "f" + std::to_string(n);
      b.begin_function(name);
      b.assign(which, b.integer(n, i));
      b.end_function();
    }
    b.begin_function("main");
    const auto pick = b.local("main", "pick", B::bool_type());
    b.decl(pick);
    b.nondet(pick);
    b.assign(fp, conditional(pick, address_of(symbol_exprt("f1", code)),
                             address_of(symbol_exprt("f2", code))));
    auto through = b.call("f1");
    code_function_callt call;
    call.function() = dereference(fp);
    through->code = call;
    b.plain_assert(B::relation(c.relation, which, b.integer(c.value, i)));
    b.end_function();
    remove_function_pointers(b.functions);
    reportt r = check(b);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_TRUE(r.has(c.verdict)) << c.relation << ' ' << c.value << '\n' << r.text;
  }
}
}
