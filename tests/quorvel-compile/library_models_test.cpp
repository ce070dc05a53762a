// Programs that call the modelled C library, compiled as a user compiles
// them and bounded by the tool with the built checker. In each a coin
// decides whether the library call makes an assertion fail, so a model that
// does less than C, or lets the adversary pick its answer, moves the bound
// away from the exact maximum every row states (worked out by hand from
// what the C library does).
#include "compile_test_util.h"

#include <gtest/gtest.h>

namespace
{
using namespace compile_test;

struct library_caset
{
  const char *name;
  const char *body; // the statements of main
  const char *maximum;
};

const library_caset library_cases[] = {
  // The terminating zero is written behind the appended text.
  {"strcat_appends",
   "char w[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 5)) strcat(w, \"cd\");\n"
   "assert(!(w[2] == 'c' && w[3] == 'd' && w[4] == 0));",
   "1/5"},
  {"strcat_changes_the_length",
   "char w[8] = \"ab\";\n"
   "if(__ZANTHEK_prob_biased_coin(1, 5)) strcat(w, \"cd\");\n"
   "assert(strlen(w) == 2);",
   "1/5"},
  // At most n characters, then the zero.
  {"strncat_appends_at_most_n",
   "char w[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(1, 3)) strncat(w, \"cdef\", 2);\n"
   "assert(!(w[2] == 'c' && w[3] == 'd' && w[4] == 0));",
   "1/3"},
  {"strncat_stops_at_the_source_end",
   "char w[8] = {'a', 0, 'x', 'x', 'x', 'x', 'x', 0};\n"
   "if(__ZANTHEK_prob_biased_coin(2, 7)) strncat(w, \"b\", 5);\n"
   "assert(!(w[1] == 'b' && w[2] == 0 && w[3] == 'x'));",
   "2/7"},
};

void PrintTo(const library_caset &c, std::ostream *out)
{
  *out << c.name;
}

class library_model : public ::testing::TestWithParam<library_caset>
{
};

TEST_P(library_model, bounds_are_the_exact_maximum)
{
  const library_caset &c = GetParam();
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "program.c", std::string("#include <string.h>\n"
                                             "#include <stdlib.h>\n"
                                             "#include <ctype.h>\n"
                                             "#include \"choices.h\"\n"
                                             "int main(void)\n{\n") +
                                   c.body + "\n  return 0;\n}\n");
  const std::string program = work / "program.gb";
  const tool_resultt compiled = compile({"-o", program, work / "program.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;

  const tool_resultt result = bound({program}, work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [" +
                            std::string(c.maximum) + ", " + c.maximum + "]\n"),
            std::string::npos)
    << result.out;
}

std::string case_name(const ::testing::TestParamInfo<library_caset> &info)
{
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(c_library, library_model, ::testing::ValuesIn(library_cases),
                         case_name);
}
