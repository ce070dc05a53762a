// Running the default instrumenter over a program built with
// program_buildert, and reading the instrumented functions back by the
// number the choice got.
#ifndef QUORVEL_TESTS_QUORVEL_FUNC_DFS_TEST_UTIL_H
#define QUORVEL_TESTS_QUORVEL_FUNC_DFS_TEST_UTIL_H

#include "instrumenter_test_util.h"

#include <examples/program_builder.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>
#include <quorvel/func_dfs_instrumenter.h>

#include <sstream>

#include <string>
#include <vector>

namespace quorvel_test
{
// A program as the tool gets it: written as a goto binary and read back
// (which also gives every location its non-nil form).
struct loadedt
{
  contextt context;
  goto_functionst functions;

  explicit loadedt(void (*build)(program_buildert &))
  {
    program_buildert b;
    build(b);
    load(b);
  }
  explicit loadedt(const program_buildert &b) { load(b); }

private:
  void load(const program_buildert &b)
  {
    std::stringstream binary;
    if(write_goto_binary(binary, b.context, b.functions, 2))
      throw "cannot write the test program";
    collecting_handlert handler;
    if(read_bin_goto_object(binary, "test.gb", context, functions, handler))
      throw "cannot read the test program";
  }
};

struct instrumentedt
{
  bool failed = false;
  std::int64_t first_choice = 0; // the number of the first choice
  collecting_handlert handler;

  // "__quorvel::prob<first_choice + offset>" + suffix
  std::string prob(std::int64_t offset, const std::string &suffix = "") const
  {
    return "__quorvel::prob" + std::to_string(first_choice + offset) + suffix;
  }

  // The number of the choice at offset, as it appears in generated names.
  std::string k(std::int64_t offset) const { return std::to_string(first_choice + offset); }
};

inline void instrument(loadedt &b, const rationalt &bound, instrumentedt &result,
                       const std::vector<std::string> &options = {})
{
  cmdlinet cmdline = command_line(options);
  result.first_choice = func_dfs_instrumentert::prob_ctr;
  func_dfs_instrumentert instrumenter(cmdline, b.context, result.handler, b.functions);
  rationalt b_copy = bound;
  result.failed = instrumenter.instrument(b_copy);
}

inline std::string body_text(const loadedt &b, const std::string &function)
{
  auto it = b.functions.function_map.find(function);
  if(it == b.functions.function_map.end())
    return "<missing " + function + ">";
  return text(it->second.body);
}
}

#endif
