// End to end: the instrumented program, explored exactly by the checker,
// holds its bound assertion exactly when the bound is at least the
// program's maximum probability of reaching a failing user assertion, and
// the checker's mass is that maximum.
#include "func_dfs_test_util.h"

#include <fendra/checker.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;

struct verdictt
{
  bool instrumented = false;
  bool successful = false;
  bool failed = false;
  std::string mass; // empty when the checker reports none
  std::string report;
};

verdictt check(loadedt &program, const rationalt &bound, const std::vector<std::string> &options)
{
  verdictt v;
  instrumentedt result;
  instrument(program, bound, result, options);
  v.instrumented = !result.failed;
  if(result.failed)
    return v;
  std::ostringstream out;
  fendra::check_program(program.context, program.functions, fendra::limitst(), out);
  v.report = out.str();
  std::istringstream lines(v.report);
  for(std::string line; std::getline(lines, line);)
  {
    v.successful |= line == "VERIFICATION SUCCESSFUL";
    v.failed |= line == "VERIFICATION FAILED";
    if(line.rfind("__quorvel::mass: ", 0) == 0)
      v.mass = line.substr(17);
  }
  return v;
}

std::string text_of(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

const std::vector<std::vector<std::string>> &variants()
{
  static const std::vector<std::vector<std::string>> v{
    {}, {"--no-skip"}, {"--use-arrays"}, {"--do-ifs"}, {"--use-arrays", "--no-skip", "--do-ifs"}};
  return v;
}

// Every example at its maximum and just below it, in every variant.
TEST(func_dfs_semantics, examples_reach_their_maximum_exactly)
{
  for(const auto &example : example_programs())
  {
    for(const auto &options : variants())
    {
      std::string name = example.name;
      for(const auto &o : options)
        name += " " + o;
      SCOPED_TRACE(name);

      loadedt at_max(example.build);
      verdictt v = check(at_max, example.maximum, options);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.successful) << v.report;
      EXPECT_FALSE(v.failed) << v.report;
      EXPECT_EQ(v.mass, text_of(example.maximum)) << v.report;

      loadedt below(example.build);
      v = check(below, example.maximum - rationalt(1, 1000), options);
      ASSERT_TRUE(v.instrumented);
      EXPECT_TRUE(v.failed) << v.report;
      EXPECT_EQ(v.mass, text_of(example.maximum)) << v.report;
    }
  }
}
}
