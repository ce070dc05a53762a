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

// The reason of an undecided report line, without the place in front of it
// ("file F line L function G: "), which undecided_places_test checks.
inline std::string without_place(const std::string &reason)
{
  if(reason.rfind("file ", 0) != 0)
    return reason;
  const std::size_t colon = reason.find(": ");
  return colon == std::string::npos ? reason : reason.substr(colon + 2);
}

// The checker's report on a C text compiled in `program`; its status in
// `status`.
inline std::string report_of(c_programt &program, int &status, const fendra::limitst &limits = {})
{
  std::ostringstream out;
  status = fendra::check_program(program.context, program.functions, limits, out);
  return out.str();
}

// The reason on the report's "cannot decide" line, or the whole report when
// it has none.
inline std::string undecided_reason(const std::string &report)
{
  const std::string undecided = "fendra: cannot decide: ";
  const std::size_t at = report.find(undecided);
  if(at == std::string::npos)
    return report;
  const std::size_t start = at + undecided.size();
  return report.substr(start, report.find('\n', at) - start);
}

// The verdict line of the checker on a C text, or the reason it gives up.
inline std::string verdict(const std::string &text, const data_modelt &data_model = {})
{
  c_programt p;
  if(data_model)
    data_model();
  if(p.compile(text))
    return "does not compile: " + p.messages();
  int status = 0;
  const std::string report = report_of(p, status);
  if(status != 0)
    return without_place(undecided_reason(report));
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
