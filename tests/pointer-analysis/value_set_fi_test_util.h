// Fixtures for the tests of the program-wide value sets: objects with a
// known or unknown offset, reference objects, validity lists written as
// text, and the objects of a map described independently of the order in
// which they were numbered.
#ifndef QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_FI_TEST_UTIL_H
#define QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_FI_TEST_UTIL_H

#include <list>
#include <string>

#include "value_set_test_util.h"
#include <pointer-analysis/value_set_fi_base.h>
#include <pointer-analysis/value_set_validity.h>

namespace fi_test
{
// Offset -1 stands for an unknown offset.
inline value_set_fi_objectt object_at(long offset)
{
  return offset < 0 ? value_set_fi_objectt() : value_set_fi_objectt(mp_integer(offset));
}

// A reference object to the entry of the key.
inline exprt reference(const std::string &key, const typet &type)
{
  typet t("#REF#");
  t.subtype() = type;
  exprt e("symbol", t);
  e.set("identifier", key);
  return e;
}

// "x@4, y@*": the sorted descriptions of the map's objects.
template <class value_sett, class mapt>
std::string describe_map(const value_sett &v, const mapt &map)
{
  std::list<exprt> answers;
  for(auto it = map.read().begin(); it != map.read().end(); ++it)
    answers.push_back(v.to_expr(it));
  return vs_test::describe(answers);
}

// "(1,2,3) (1,5,5)": the ranges of n in list order, "-" without a list.
inline std::string ranges(const value_set_validity_mapt &map, unsigned n)
{
  auto it = map.validity_ranges.find(n);
  if(it == map.validity_ranges.end())
    return "-";
  std::string result;
  for(const auto &r : it->second)
    result += (result.empty() ? "(" : " (") + std::to_string(r.function_number) + "," +
              std::to_string(r.first_location) + "," + std::to_string(r.last_location) + ")";
  return result;
}
} // namespace fi_test

#endif
