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

// The number of states a report says were explored (0 when it says none).
inline std::size_t states_of(const reportt &r)
{
  const std::string key = "fendra: explored ";
  std::size_t at = r.text.find(key);
  return at == std::string::npos ? 0 : std::stoul(r.text.substr(at + key.size()));
}

// An array of unbounded size, and one of its elements.
inline typet unbounded_array_of(const typet &element)
{
  typet t("array");
  t.subtype() = element;
  t.add("size") = irept("infinity");
  return t;
}

inline exprt element(const exprt &array, const exprt &index)
{
  exprt e("index", array.type().subtype());
  e.copy_to_operands(array, index);
  return e;
}

#endif
