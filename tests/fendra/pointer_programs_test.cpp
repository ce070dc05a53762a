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

TEST(pointer_programs, pointer_parameters_and_global_pointers_are_decided)
{
  for(auto build : {build_pointer_parameter, build_global_pointer})
  {
    B b;
    build(b, false);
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
    c.add("type") = B::pointer_type(i);
    holder.add("components").get_sub().push_back(c);
  }
  typet pointers("array");
  pointers.subtype() = B::pointer_type(i);
  pointers.add("size") = B().integer(3, B::int_type(64, false));
  auto member_p = [&](const exprt &s) {
    exprt m("member", B::pointer_type(i));
    m.set("component_name", "p");
    m.copy_to_operands(s);
    return m;
  };
  auto element = [&](const exprt &a, long n) {
    return B::binary("index", a, B().integer(n, B::int_type(64)), B::pointer_type(i));
  };
  const std::vector<std::pair<std::string, std::function<exprt(B &, const symbol_exprt &)>>>
    shapes = {
      {"pointer",
       [](B &b, const symbol_exprt &x) -> exprt {
         const auto p = b.local("main", "p", B::pointer_type(x.type()));
         b.decl(p);
         return p;
       }},
      {"pointer given a nondeterministic value",
       [](B &b, const symbol_exprt &x) -> exprt {
         const auto p = b.local("main", "p", B::pointer_type(x.type()));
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
        b.assign(p, B::address_of(x));
      b.plain_assert(B::relation("=", B::dereference(p), b.integer(5, i)));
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
        EXPECT_NE(r.text.find("fendra: cannot decide: file example.c line "), std::string::npos)
          << what << '\n' << r.text;
        EXPECT_NE(r.text.find(" function main: variable `"), std::string::npos)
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
    const auto fp = b.global("fp", B::pointer_type(code));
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
    b.assign(fp, B::conditional(pick, B::address_of(symbol_exprt("f1", code)),
                                B::address_of(symbol_exprt("f2", code))));
    auto through = b.call("f1");
    code_function_callt call;
    call.function() = B::dereference(fp);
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
