// Every C example compiles and the tool bounds it, with the built checker,
// at exactly the maximum its first line states, under both depth-first
// instrumenters.
#include "compile_test_util.h"

#include <gtest/gtest.h>

namespace
{
using namespace compile_test;

struct example_caset
{
  std::string file;
  std::string instrumenter;
};

std::vector<example_caset> example_cases()
{
  std::vector<example_caset> cases;
  // Each file yields two neighbouring cases, one per instrumenter, in the sorted order of
  // example_files().
  for(const std::string &file : example_files())
    for(const char *instrumenter : {"dfs-functions", "dfs-arrays"})
      cases.push_back({file, instrumenter});
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// example_caset.
void PrintTo(const example_caset &c, std::ostream *out)
{
  *out << c.file << " with " << c.instrumenter;
}

class compiled_example : public ::testing::TestWithParam<example_caset>
{
};

TEST_P(compiled_example, bounds_are_the_stated_maximum)
{
  const example_caset &c = GetParam();
  const std::string source = examples_dir() + "/" + c.file;
  const std::string maximum = stated_maximum(source);
  // Stops here, as an empty maximum would make the search below look for "[, ]".
  ASSERT_FALSE(maximum.empty()) << c.file << " states no maximum on its first line";

  temp_dirt work;
  const std::string program = work / "program.gb";
  const tool_resultt compiled = compile({"-o", program, source}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  // The examples compile without a warning.
  EXPECT_EQ(compiled.err, "");
  EXPECT_EQ(compiled.out, "");

  const tool_resultt result = bound({"--instrumenter", c.instrumenter, program}, work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  // The text must match quorvel's report to the space; equal ends and a zero error rule out an
  // interval that merely contains the maximum.
  EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [" + maximum +
                            ", " + maximum + "]\n  absolute error      : 0\n"),
            std::string::npos)
    << result.out;
}

std::string case_name(const ::testing::TestParamInfo<example_caset> &info)
{
  // Cutting two characters drops ".c", the only extension example_files() lets through: dice.c
  // with dfs-arrays becomes dice_dfs_arrays.
  std::string name = info.param.file.substr(0, info.param.file.size() - 2) + "_" +
                     info.param.instrumenter;
  // GoogleTest allows no hyphens in parameter names.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// The folder is read before any test runs, so a new example joins without an edit here.
INSTANTIATE_TEST_SUITE_P(examples, compiled_example, ::testing::ValuesIn(example_cases()),
                         case_name);
}
