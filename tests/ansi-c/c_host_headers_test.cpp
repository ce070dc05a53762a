// A program that includes the system headers users' programs include, and
// calls a few of their functions, goes through the whole front end with
// this machine's C library under both data models.
#include <ansi-c/ansi_c_language.h>

#include "recording_handler.h"

#include <util/config.h>
#include <util/context.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The text is C, not C++: the implicit conversion of malloc's result is valid only there. Each
// include is backed by a use, such as UINT32_MAX from stdint.h or S_IFMT from sys/stat.h, so a
// header that parses but loses a macro or declaration still fails the test.
const char *program = R"c(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>
#include <stdbool.h>
#include <limits.h>
#include <assert.h>
#include <math.h>
#include <sys/stat.h>

static uint32_t table[4] = {1, 2, 3, UINT32_MAX};

int main(int argc, char **argv)
{
  char buffer[32];
  bool large = argc > 2;
  size_t n = strlen(argv[0]);
  int64_t sum = 0;
  for(int i = 0; i < 4; i++)
    sum += table[i];
  memset(buffer, 0, sizeof(buffer));
  strncpy(buffer, argv[0], sizeof(buffer) - 1);
  double root = sqrt((double)n) + fabs(-1.5);
  int *p = malloc(sizeof(int) * 4);
  assert(n < INT_MAX);
  struct stat status;
  if(stat(argv[0], &status) == 0 && (status.st_mode & S_IFMT) != S_IFREG)
    return EXIT_FAILURE;
  if(p == NULL)
    return EXIT_FAILURE;
  p[0] = abs(-3);
  printf("%s %d %f %lld\n", buffer, large, root, (long long)sum);
  free(p);
  return 0;
}
)c";

class c_host_headers_testt : public ::testing::TestWithParam<int>
{
protected:
  // The data model is set in the global config, so a copy is taken at construction and put back in
  // TearDown; otherwise the 64-bit case would leak into later tests.
  configt saved_config = config;
  fs::path dir;

  void SetUp() override
  {
    // mkdtemp overwrites the trailing X's in place, which is why it needs a mutable string.
    std::string tmpl = (fs::temp_directory_path() / "quorvel-headers-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }

  void TearDown() override
  {
    fs::remove_all(dir);
    config = saved_config;
  }
};
}

TEST_P(c_host_headers_testt, parse_typecheck_and_link)
{
  config.set(cmdlinet());
  // The 32 case runs with whatever the empty command line sets up.
  if(GetParam() == 64)
    config.ansi_c.set_64();
  config.ansi_c.library = 0;

  const std::string path = (dir / "program.c").string();
  // The temporary stream closes the file at the end of the statement, before it is read back.
  std::ofstream(path) << program;

  recording_handlert handler;
  ansi_c_languaget language;
  std::ifstream in(path);
  ASSERT_FALSE(language.parse(in, path, handler))
    << ::testing::PrintToString(handler.texts());

  contextt context;
  ASSERT_FALSE(language.typecheck(context, "program", handler))
    << ::testing::PrintToString(handler.texts());
  EXPECT_FALSE(language.final(context, handler)) << ::testing::PrintToString(handler.texts());

  // Level 1 is the error level, so warnings from system headers are tolerated.
  for(const recording_handlert::messaget &m : handler.messages)
    EXPECT_GT(m.level, 1u) << m.text;

  EXPECT_EQ(context.symbols.count("main"), 1u);
  EXPECT_EQ(context.symbols.count("c::strlen"), 1u);
  EXPECT_EQ(context.symbols.count("c::printf"), 1u);
  EXPECT_EQ(context.symbols.count("c::sqrt"), 1u);
}

INSTANTIATE_TEST_SUITE_P(data_models, c_host_headers_testt, ::testing::Values(32, 64));
