// With --log, every C example gets its strategy drawn as the user gets it:
// the tool writes X.dot, which Graphviz draws, and the checker's report
// lists the failing runs with the probability the bound search proves.
#include "compile_test_util.h"

#include <tests/witness_loops.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace compile_test;

class logged_example : public ::testing::TestWithParam<std::string>
{
};

TEST_P(logged_example, the_strategy_fails_with_the_stated_maximum)
{
  const std::string source = examples_dir() + "/" + GetParam();
  const std::string maximum = stated_maximum(source);
  ASSERT_FALSE(maximum.empty());

  temp_dirt work;
  const std::string program = work / "program.gb";
  const tool_resultt compiled = compile({"-o", program, source}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  const tool_resultt result = bound({"--log", "--check", maximum, program}, work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;

  const std::string report = read_file(program + ".i.fendraout");
  EXPECT_NE(report.find("failing with probability " + maximum + "\n"), std::string::npos)
    << report;
  const std::string graph = read_file(program + ".dot");
  EXPECT_EQ(graph.rfind("digraph strategy {\n", 0), 0u) << graph;
  EXPECT_NE(graph.find("an assertion fails with probability " + maximum + "\""),
            std::string::npos)
    << graph;
  const std::string svg = work / "graph.svg";
  const std::string draw = "dot -Tsvg '" + program + ".dot' -o '" + svg + "'";
  EXPECT_EQ(std::system(draw.c_str()), 0) << "dot failed (scripts/test.sh installs graphviz)";
  EXPECT_NE(read_file(svg).find("<svg"), std::string::npos);
}

std::string case_name(const ::testing::TestParamInfo<std::string> &info)
{
  std::string name = info.param.substr(0, info.param.size() - 2);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(examples, logged_example, ::testing::ValuesIn(example_files()),
                         case_name);

// Loops: the graph's value is the tool's exact bound, found by the search
// of the instrumented program, and the graph is a picture Graphviz draws.
class logged_loop : public ::testing::TestWithParam<witness_loops::programt>
{
};

TEST_P(logged_loop, the_strategy_agrees_with_the_bounds)
{
  const witness_loops::programt &loop = GetParam();
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "loop.c", loop.text);
  const std::string program = work / "loop.gb";
  const tool_resultt compiled = compile({"-o", program, work / "loop.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  const tool_resultt result = bound({"--log", program}, work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  const std::string maximum = loop.maximum;
  EXPECT_NE(result.out.find("bounds              : [" + maximum + ", " + maximum + "]\n"),
            std::string::npos)
    << result.out;
  const std::string graph = read_file(program + ".dot");
  EXPECT_NE(graph.find("an assertion fails with probability " + maximum + "\""),
            std::string::npos)
    << graph;
  const std::string draw = "dot -Tsvg '" + program + ".dot' -o '" + (work / "graph.svg") + "'";
  EXPECT_EQ(std::system(draw.c_str()), 0) << "dot failed (scripts/test.sh installs graphviz)";
}

INSTANTIATE_TEST_SUITE_P(loops, logged_loop, ::testing::ValuesIn(witness_loops::all),
                         [](const ::testing::TestParamInfo<witness_loops::programt> &info) {
                           return std::string(info.param.name);
                         });

// An instrumented program without the one it was made from beside it: the
// verdict stands, and the log and the report say why there is no graph.
TEST(witness_log, without_the_program_before_instrumentation_the_graph_says_why)
{
  temp_dirt work;
  const std::string program = work / "program.gb";
  ASSERT_EQ(compile({"-o", program, examples_dir() + "/two-coins.c"}, work.path).exit_code, 0);
  ASSERT_EQ(bound({"--check", "1/2", program}, work.path).exit_code, 0);
  const std::string moved = work / "moved.gb.i";
  std::filesystem::rename(program + ".i", moved);
  const tool_resultt checked = run_tool(
    "fendra", {"--log", work / "moved.dot", moved}, search_path(""), work.path);
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_NE(checked.out.find("VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/4\n"
                             "fendra: no strategy drawn: the program the instrumented `" +
                             moved + "' was made from is not at `" + (work / "moved.gb") +
                             "'\n"),
            std::string::npos)
    << checked.out;
  const std::string graph = read_file(work / "moved.dot");
  EXPECT_NE(graph.find("label=\"no strategy drawn: the program the instrumented"),
            std::string::npos)
    << graph;
}

// The report without the log says nothing of a strategy.
TEST(witness_log, without_the_log_no_strategy_is_looked_for)
{
  temp_dirt work;
  const std::string program = work / "program.gb";
  ASSERT_EQ(compile({"-o", program, examples_dir() + "/three-doors.c"}, work.path).exit_code, 0);
  EXPECT_EQ(bound({"--check", "1/2", program}, work.path).exit_code, 0);
  EXPECT_EQ(read_file(program + ".i.fendraout").find("failing run"), std::string::npos);
  EXPECT_FALSE(file_exists(program + ".dot"));
}
}
