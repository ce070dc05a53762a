// The checker's answer on a C text, for tests that compile C programs and
// check them: "SUCCESSFUL", "FAILED", the reason the checker gives up, or
// the compile messages. One compile and one check per call.
#ifndef QUORVEL_TESTS_FENDRA_C_VERDICT_UTIL_H
#define QUORVEL_TESTS_FENDRA_C_VERDICT_UTIL_H

#include <fendra/checker.h>
#include <tests/c_program_test_util.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct c_verdict_caset
{
  const char *program;
  // "SUCCESSFUL", "FAILED", or the reason the checker gives up.
  const char *expected;
};

// Changes the fixture's data model before the program is compiled.
using data_modelt = std::function<void()>;

// The verdict line of the checker on a C text, or the reason it gives up.
inline std::string verdict(const std::string &text, const data_modelt &data_model = {})
{
  c_programt p;
  if(data_model)
    data_model();
  if(p.compile(text))
    return "does not compile: " + p.messages();
  std::ostringstream out;
  const int status = fendra::check_program(p.context, p.functions, {}, out);
  const std::string report = out.str();
  const std::string undecided = "fendra: cannot decide: ";
  if(status != 0)
  {
    const std::size_t at = report.find(undecided);
    return at == std::string::npos ? report
                                   : report.substr(at + undecided.size(),
                                                   report.find('\n', at) - at - undecided.size());
  }
  if(report.find("VERIFICATION SUCCESSFUL\n") != std::string::npos)
    return "SUCCESSFUL";
  if(report.find("VERIFICATION FAILED\n") != std::string::npos)
    return "FAILED";
  return report;
}

// Each program is compiled after the declarations `prefix`.
inline void check_table(const std::vector<c_verdict_caset> &table, const std::string &prefix = "",
                          const data_modelt &data_model = {})
{
  for(const c_verdict_caset &c : table)
    EXPECT_EQ(verdict(prefix + c.program, data_model), c.expected) << c.program;
}

#endif
