// Running an instrumenter in a test: a tree printer registered for mode
// "C" (so that the instrumented program prints without the C front end),
// one instrumentation with its result, printed program and messages, and
// the exact checker's report on the result with the mass it finds.
#ifndef QUORVEL_TESTS_QUORVEL_INSTRUMENTER_RUN_TEST_UTIL_H
#define QUORVEL_TESTS_QUORVEL_INSTRUMENTER_RUN_TEST_UTIL_H

#include "instrumenter_test_util.h"

#include <sstream>
#include <string>
#include <vector>

#include <examples/program_builder.h>
#include <fendra/checker.h>
#include <language/mode.h>
#include <util/irep_language.h>
#include <util/rational.h>

#include <gtest/gtest.h>

namespace quorvel_test
{
// Prints expressions of mode "C" as trees, so that the instrumenter can
// print the program without the C front end.
class c_printert : public irep_languaget
{
public:
  std::string id() const override { return "C"; }
  languaget *new_language() override { return new c_printert; }
};

inline languaget *new_c_printer()
{
  return new c_printert;
}

inline void use_printer()
{
  if(languages.empty())
    register_language(new_c_printer);
}

struct runt
{
  bool failed;
  std::string printed;
  collecting_handlert handler;
};

// Instruments the program for the bound with instrumenter T.
template <class T>
runt run(program_buildert &b, const rationalt &bound, const std::vector<std::string> &options = {})
{
  use_printer();
  cmdlinet cmdline = command_line(options);
  runt result;
  T instrumenter(cmdline, b.context, result.handler, b.functions);
  rationalt candidate = bound;
  testing::internal::CaptureStdout();
  result.failed = instrumenter.instrument(candidate);
  result.printed = testing::internal::GetCapturedStdout();
  return result;
}

// main: u = uniform(c, c) with u a 64-bit float, which no instrumenter takes.
inline void uniform_of_a_float(program_buildert &b)
{
  b.begin_function("main");
  typet f("floatbv");
  f.set("width", 64);
  f.set("f", 52);
  auto u = b.local("main", "u", f);
  exprt choice("sideeffect", f);
  choice.set("statement", "prob_uniform");
  choice.copy_to_operands(exprt("constant", f), exprt("constant", f));
  b.assign(u, choice);
  b.end_function();
}

// The checker's report on the program.
inline std::string check(const program_buildert &b)
{
  std::ostringstream out;
  fendra::check_program(b.context, b.functions, fendra::limitst(), out);
  return out.str();
}

// The value of the "__quorvel::mass: " line, "none" without one.
inline std::string reported_mass(const std::string &report)
{
  const std::string key = "__quorvel::mass: ";
  const std::size_t at = report.find(key);
  if(at == std::string::npos)
    return "none";
  const std::size_t end = report.find('\n', at);
  return report.substr(at + key.size(), end - at - key.size());
}
} // namespace quorvel_test

#endif
