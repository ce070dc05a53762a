// The tool prints expressions and types as C, with the default data model
// filled before the program is read; the answers on the example programs
// stay the exact maxima under every instrumenter that is exact on them.
#include "driver_test_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace driver_test;

std::string exact_bounds(const rationalt &maximum)
{
  std::ostringstream text;
  text << maximum;
  return "\nVERIFICATION SUCCESSFUL\n  bounds              : [" + text.str() + ", " + text.str() +
         "]\n  absolute error      : 0\n";
}
}

// The path instrumenter prints the program it makes: its guards, statements
// and declarations are C, and an int reads "int", not a fallback form.
TEST(c_printing, instrumented_program_prints_as_c)
{
  const struct
  {
    const char *example;
    std::vector<std::string> expected;
  } cases[] = {
    {"coin-third",
     {"          _Bool x;\n", "        IF !x THEN GOTO 1\n", "        ASSERT probability <= 1/2\n"}},
    {"guess-after", {"          int x;\n", "          x = NONDET(int);\n"}},
  };

  for(const auto &c : cases)
  {
    temp_dirt work;
    const std::string input = work / (std::string(c.example) + ".gb");
    write_example(c.example, input);
    const tool_resultt result =
      run_tool("quorvel", {"--instrumenter", "pr", input}, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    for(const std::string &line : c.expected)
      EXPECT_NE(result.out.find(line), std::string::npos) << c.example << ": " << line << result.out;
    EXPECT_EQ(result.out.find("signedbv"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("identifier"), std::string::npos) << result.out;
  }
}

// The filled data model changes the widths that the simplifier and the value
// sets read; the answers stay the exact maxima.
TEST(c_printing, examples_keep_their_answers_under_each_instrumenter)
{
  for(const char *instrumenter : {"dfs-arrays", "loop"})
  {
    for(const example_programt &example : example_programs())
    {
      temp_dirt work;
      const std::string input = work / (example.name + ".gb");
      write_example(example.name, input);
      const tool_resultt result =
        run_tool("quorvel", {"--instrumenter", instrumenter, input}, search_path(""), work.path);
      EXPECT_EQ(result.exit_code, 0) << instrumenter << " " << example.name << "\n" << result.out;
      EXPECT_NE(result.out.find(exact_bounds(example.maximum)), std::string::npos)
        << instrumenter << " " << example.name << "\n"
        << result.out;
    }
  }
}
