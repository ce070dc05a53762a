// Library models as the checker runs them: C programs that declare library
// functions without defining them are compiled with the library models on
// (32-bit i386 Linux) and explored; a twin that must fail shows that a check
// is not vacuous. (The lock and string-abstraction models need unions and
// the string built-ins, which the checker does not execute.)
#include <tests/c_program_test_util.h>

#include <fendra/checker.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
struct verdictt
{
  std::string report;
  bool compiled;
};

verdictt check_with_models(const std::string &text)
{
  c_programt program;
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
  config.ansi_c.library = 1;
  if(program.compile(text))
    return {program.messages(), false};
  std::ostringstream out;
  fendra::check_program(program.context, program.functions, fendra::limitst(), out);
  return {out.str(), true};
}

bool successful(const verdictt &v)
{
  return v.report.find("VERIFICATION SUCCESSFUL") != std::string::npos;
}

bool failed(const verdictt &v)
{
  return v.report.find("VERIFICATION FAILED") != std::string::npos;
}

TEST(library_models, character_classes)
{
  const struct
  {
    const char *condition;
    bool holds;
  } cases[] = {
    {"isspace('\\v') == 1", true},
    {"isspace('\\v') == 0", false},
    {"isspace('a') == 0", true},
    {"ispunct(' ') == 0", true},
    {"ispunct('~') == 1 && ispunct('[') == 1", true},
    {"tolower('Q') == 'q'", true},
    {"tolower('Q') == 'Q'", false},
    {"tolower('q') == 'q' && tolower('1') == '1'", true},
  };
  for(const auto &c : cases)
  {
    const verdictt v = check_with_models(std::string("int isspace(int c);\n"
                                                     "int ispunct(int c);\n"
                                                     "int tolower(int c);\n"
                                                     "int main(void) { assert(") +
                                         c.condition + "); return 0; }\n");
    ASSERT_TRUE(v.compiled) << v.report;
    EXPECT_EQ(successful(v), c.holds) << c.condition << "\n" << v.report;
    EXPECT_EQ(failed(v), !c.holds) << c.condition << "\n" << v.report;
  }
}
} // namespace
