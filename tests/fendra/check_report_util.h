// The checker's verdict on a built program, with its report text, for the
// checker's tests: one run of check_program into a string.
#ifndef QUORVEL_TESTS_FENDRA_CHECK_REPORT_UTIL_H
#define QUORVEL_TESTS_FENDRA_CHECK_REPORT_UTIL_H

#include <examples/program_builder.h>
#include <fendra/checker.h>

#include <sstream>
#include <string>

struct reportt
{
  int status;
  std::string text;
  bool has(const std::string &line) const
  {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }
};

inline reportt check(const program_buildert &b, fendra::limitst limits = {})
{
  std::ostringstream out;
  int status = fendra::check_program(b.context, b.functions, limits, out);
  return {status, out.str()};
}

#endif
