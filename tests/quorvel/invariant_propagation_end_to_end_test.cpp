// Whole runs with the real checker of programs on which invariant
// propagation (used by "dfs-arrays" and "pr") once discharged assertions
// that can fail: the bounds are exact, the maximum probability of failing,
// or for "pr" the largest probability of one failing run.
#include "driver_test_util.h"

#include <gtest/gtest.h>

#include <functional>

#include <util/std_expr.h>
#include <util/std_types.h>
#include <vector>

namespace
{
using namespace driver_test;

struct expectedt
{
  const char *instrumenter;
  std::string bound;
};

// Writes the program (symbols without a language mode: these instrumenters
// print what they make) and runs the tool on it with each instrumenter;
// every run must end successfully with the bounds [bound, bound].
void expect_bounds(const std::function<void(program_buildert &)> &build,
                   const std::vector<expectedt> &expected)
{
  for(const expectedt &e : expected)
  {
    const char *instrumenter = e.instrumenter;
    const std::string &maximum = e.bound;
    temp_dirt work;
    const std::string input = work / "program.gb";
    {
      program_buildert b;
      build(b);
      std::ofstream out(input, std::ios::binary);
      ASSERT_FALSE(write_goto_binary(out, b.context, b.functions, 2));
    }

    const tool_resultt result =
      run_tool("quorvel", {"--instrumenter", instrumenter, input}, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0) << instrumenter << "\n" << result.out << result.err;
    EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [" + maximum + ", " +
                              maximum + "]\n"),
              std::string::npos)
      << instrumenter << "\n" << result.out;
  }
}
} // namespace

// x = uniform(-3..3); y = x & 7; assert(y <= x): fails for x = -3, -2, -1,
// since a negative x gives y = x + 8.
TEST(invariant_propagation_end_to_end, bitand_of_a_negative_value)
{
  expect_bounds(
    [](program_buildert &b) {
      const typet int_type = program_buildert::int_type();
      b.begin_function("main");
      auto x = b.local("main", "x", int_type), y = b.local("main", "y", int_type);
      b.decl(x);
      b.decl(y);
      b.uniform(x, -3, 3);
      b.assign(y, program_buildert::binary("bitand", x, b.integer(7, int_type), int_type));
      b.user_assert(program_buildert::relation("<=", y, x));
      b.end_function();
    },
    {{"dfs-arrays", "3/7"}, {"pr", "1/7"}});
}

// x := 0; p := &x; b := coin(1/2); IF !(p == &x) GOTO end; assert(!b)
// with a different source location on each &x: one address, so the
// assertion is reached and fails half the time.
TEST(invariant_propagation_end_to_end, one_address_written_twice)
{
  expect_bounds(
    [](program_buildert &b) {
      const typet int_type = program_buildert::int_type();
      auto x = b.global("c::x", int_type);
      typet pointer("pointer");
      pointer.subtype() = int_type;
      auto p = b.global("c::p", pointer);
      auto c = b.global("c::b", program_buildert::bool_type());

      auto address = [&](unsigned line) {
        exprt a("address_of", pointer);
        a.copy_to_operands(x);
        a.location().set_file("example.c");
        a.location().set_line(line);
        return a;
      };

      b.begin_function("main");
      b.assign(x, b.integer(0, int_type));
      b.assign(p, address(2));
      b.coin(c, rationalt(1, 2));
      b.jump("end", program_buildert::negation(program_buildert::relation("=", p, address(4))));
      b.user_assert(program_buildert::negation(c));
      b.label("end");
      b.end_function();
    },
    {{"dfs-functions", "1/2"}, {"dfs-arrays", "1/2"}, {"pr", "1/2"}, {"loop", "1/2"}});
}

// Member f of the struct c::s and a variable named "c::s.f" are two
// objects: setting the member says nothing about the variable.
TEST(invariant_propagation_end_to_end, member_and_variable_of_one_name)
{
  expect_bounds(
    [](program_buildert &b) {
      const typet int_type = program_buildert::int_type();
      typet s_type("struct");
      static_cast<struct_union_typet &>(s_type).components().push_back(
        struct_union_typet::componentt("f", int_type));
      auto s = b.global("c::s", s_type);
      auto dotted = b.global("c::s.f", int_type);

      member_exprt f;
      f.copy_to_operands(s);
      f.set_component_name("f");
      f.type() = int_type;

      b.begin_function("main");
      b.uniform(dotted, 0, 1);
      b.assign(f, b.integer(0, int_type));
      b.user_assert(program_buildert::relation("=", dotted, b.integer(0, int_type)));
      b.end_function();
    },
    {{"dfs-functions", "1/2"}, {"dfs-arrays", "1/2"}, {"pr", "1/2"}, {"loop", "1/2"}});
}
