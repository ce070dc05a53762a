// Library models as the checker runs them: C programs that declare library
// functions without defining them are compiled with the library models on
// (32-bit i386 Linux) and explored; a twin that must fail shows that a check
// is not vacuous.
#include <tests/c_program_test_util.h>

#include <fendra/checker.h>
#include <goto-programs/string_abstraction.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// The outcome of one run: report holds the checker's output when compiled is true, and the
// compiler's messages when it is false.
struct verdictt
{
  std::string report;
  bool compiled;
};

// Compiles the text as a C program and explores it under default limits, collecting the checker's
// output in a string. A text that does not compile returns early, so the checker never runs on it.
verdictt check_with_models(const std::string &text)
{
  c_programt program;
  // The target and library settings live in the global config rather than in the program object,
  // so they are set before compile reads them.
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
  config.ansi_c.library = 1;
  // compile returns true on failure.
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

// Not simply the negation of successful: a report may carry neither line, as when exploration ends
// without a verdict. The tests therefore check both.
bool failed(const verdictt &v)
{
  return v.report.find("VERIFICATION FAILED") != std::string::npos;
}

TEST(library_models, character_classes)
{
  // Conditions compare with exactly 1, which is stricter than the C standard, where any nonzero
  // value means membership. The doubled backslash leaves '\v' in the generated C source.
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
// The lock models keep the lock in the mutex (a union); unlocking a lock not
// held fails the model's own assertion.
TEST(library_models, locks_must_be_held_to_be_unlocked)
{
  // main is left open here, so that each variant appends its own ending: lock, unlock for the
  // first, and lock, unlock, unlock for the second.
  const std::string program = "#include <pthread.h>\npthread_mutex_t m;\n"
                              "int main(void) { pthread_mutex_lock(&m); pthread_mutex_unlock(&m);";
  const verdictt once = check_with_models(program + " return 0; }\n");
  ASSERT_TRUE(once.compiled) << once.report;
  EXPECT_TRUE(successful(once)) << once.report;
  const verdictt twice = check_with_models(program + " pthread_mutex_unlock(&m); return 0; }\n");
  ASSERT_TRUE(twice.compiled) << twice.report;
  EXPECT_TRUE(failed(twice)) << twice.report;
}

// Under string abstraction the buffer records decide strcpy's overflow
// assertion: four characters and the zero do not fit into three bytes.
TEST(library_models, strcpy_into_a_small_buffer_overflows_under_string_abstraction)
{
  // "abcd" takes 4 + 1 = 5 bytes, so size 5 is the smallest buffer that fits and 3 must fail.
  for(const char *size : {"5", "3"})
  {
    c_programt program;
    config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
    config.ansi_c.library = 1;
    config.ansi_c.use_string_abstraction = true;
    ASSERT_FALSE(program.compile(std::string("char *strcpy(char *dst, const char *src);\n"
                                             "int main(void) { char buf[") +
                                 size + "]; strcpy(buf, \"abcd\"); return 0; }\n"))
      << program.messages();
    // Changes the compiled functions in place, so it has to come after compile and before
    // check_program, which explores the result. This extra step is why the test does not use
    // check_with_models.
    string_abstraction(program.context, program.handler, program.functions);
    std::ostringstream out;
    fendra::check_program(program.context, program.functions, fendra::limitst(), out);
    const verdictt v{out.str(), true};
    // Wrapping the literal in std::string compares characters; two const char pointers would
    // compare addresses.
    EXPECT_EQ(successful(v), size == std::string("5")) << size << "\n" << v.report;
    EXPECT_EQ(failed(v), size == std::string("3")) << size << "\n" << v.report;
  }
}

TEST(library_models, strings_memory_and_abs)
{
  // Worked values: a + 3 points at "lo", hence length 2; memcpy of 6 bytes takes the terminating
  // zero along, so strlen(b) is 5; memset of 2 bytes turns "abc" into "xxc", leaving b[2] as 'c'.
  const struct
  {
    const char *statements;
    bool holds;
  } cases[] = {
    {"char a[6] = \"hello\"; assert(strlen(a) == 5 && strlen(a + 3) == 2);", true},
    {"char a[6] = \"hello\"; assert(strlen(a) == 6);", false},
    {"char a[6] = \"hello\"; char b[6]; memcpy(b, a, 6); assert(b[4] == 'o' && strlen(b) == 5);",
     true},
    {"char b[4] = \"abc\"; memset(b, 'x', 2); assert(b[0] == 'x' && b[1] == 'x' && b[2] == 'c');",
     true},
    {"char b[4] = \"abc\"; memset(b, 'x', 2); assert(b[2] == 'x');", false},
    {"assert(abs(-4) == 4 && abs(3) == 3 && abs(0) == 0);", true},
    {"assert(abs(-4) == -4);", false},
    {"int *p = calloc(3, sizeof(int)); assert(p[0] == 0 && p[2] == 0);", true},
    {"int *p = calloc(3, sizeof(int)); p[1] = 7; assert(p[1] == 7 && p[2] == 0);", true},
    {"int *p = calloc(3, sizeof(int)); assert(p[1] != 0);", false},
  };
  for(const auto &c : cases)
  {
    const verdictt v = check_with_models(
      std::string("#include <string.h>\n#include <stdlib.h>\nint main(void) { ") + c.statements +
      " return 0; }\n");
    // Stops at a compile error, whose messages would otherwise be judged as a verdict.
    ASSERT_TRUE(v.compiled) << v.report;
    EXPECT_EQ(successful(v), c.holds) << c.statements << "\n" << v.report;
    EXPECT_EQ(failed(v), !c.holds) << c.statements << "\n" << v.report;
  }
}
} // namespace
