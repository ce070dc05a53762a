// Helpers of the compile program's tests: running quorvel-compile and
// quorvel as a user does, the C examples of the source tree and the
// maximum each one states on its first line.
#ifndef QUORVEL_TESTS_QUORVEL_COMPILE_COMPILE_TEST_UTIL_H
#define QUORVEL_TESTS_QUORVEL_COMPILE_COMPILE_TEST_UTIL_H

#include <tests/quorvel/driver_test_util.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace compile_test
{
using namespace driver_test;

inline std::string examples_dir()
{
  return std::string(QUORVEL_SOURCE_DIR) + "/examples";
}

// Every examples/*.c, by name.
inline std::vector<std::string> example_files()
{
  std::vector<std::string> files;
  for(const auto &entry : std::filesystem::directory_iterator(examples_dir()))
    if(entry.path().extension() == ".c")
      files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The exact maximum that a C example states on its first line,
// "/* maximum: 1/6 */"; empty when the line says none.
inline std::string stated_maximum(const std::string &file)
{
  const std::vector<std::string> lines = lines_of(read_file(file));
  std::smatch match;
  static const std::regex form(R"(/\* maximum: ([0-9]+(/[0-9]+)?) \*/)");
  if(lines.empty() || !std::regex_match(lines.front(), match, form))
    return "";
  return match[1];
}

// quorvel-compile with the arguments; output captured in `capture_dir`.
inline tool_resultt compile(const std::vector<std::string> &arguments,
                            const std::string &capture_dir)
{
  return run_tool("quorvel-compile", arguments, search_path(""), capture_dir);
}

// quorvel with the built checker on the search path.
inline tool_resultt bound(const std::vector<std::string> &arguments,
                          const std::string &capture_dir)
{
  return run_tool("quorvel", arguments, search_path(""), capture_dir);
}

// `body` as the whole of main, with the examples' choices.h, compiled by
// quorvel-compile (into `compiled`) and bounded by quorvel with `options`.
inline tool_resultt bound_body(const std::string &body, const std::vector<std::string> &options,
                               tool_resultt &compiled)
{
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "prog.c",
             "#include \"choices.h\"\nint main(void)\n{\n" + body + "  return 0;\n}\n");
  compiled = compile({work / "prog.c"}, work.path);
  if(compiled.exit_code != 0)
    return compiled;
  std::vector<std::string> arguments = options;
  arguments.push_back(work / "prog.gb");
  return bound(arguments, work.path);
}

// The same: the search succeeds with the bounds [maximum, maximum].
inline void expect_exact_bounds(const std::string &body, const std::string &maximum,
                                const std::vector<std::string> &options = {})
{
  tool_resultt compiled;
  const tool_resultt result = bound_body(body, options, compiled);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [" + maximum +
                            ", " + maximum + "]\n"),
            std::string::npos)
    << result.out;
}

// The names in a folder.
inline std::vector<std::string> folder_names(const std::string &dir)
{
  std::vector<std::string> names;
  for(const auto &entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}

#endif
