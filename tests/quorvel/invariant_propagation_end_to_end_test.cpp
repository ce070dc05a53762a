// Whole runs with the real checker of the instrumenters that discharge
// assertions through invariant propagation ("dfs-arrays" and "pr"): an
// assertion that can fail is never discharged, so the bounds are exact:
// the maximum probability of failing for "dfs-arrays", the largest
// probability of one failing run for "pr".
#include "driver_test_util.h"

#include <gtest/gtest.h>

#include <functional>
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
