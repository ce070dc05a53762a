// The containment check of the program-wide analyses against the
// flow-sensitive one: over any function map (hand-built or compiled from
// C), every answer of the flow-sensitive analysis for every pointer
// variable in scope at every instruction it reached must be inside the
// answer of each program-wide analysis. Also the order-independent texts of
// answers that the checks and their failure output use.
#ifndef QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_FI_CONTAINS_UTIL_H
#define QUORVEL_TESTS_POINTER_ANALYSIS_VALUE_SET_FI_CONTAINS_UTIL_H

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "value_set_test_util.h"
#include <goto-programs/goto_functions.h>
#include <pointer-analysis/value_set_analysis.h>
#include <pointer-analysis/value_set_analysis_fi.h>
#include <util/arith_tools.h>

namespace fi_contains
{
// One answer: the object and its offset ("*" unknown); a dynamic object by
// its allocation location, with "?" when it may be freed.
inline std::string describe_answer(const exprt &answer)
{
  if(answer.id() != "object_descriptor")
    return answer.id_string();
  const exprt &object = answer.op0();
  std::string text;
  if(object.id() == "dynamic_object")
  {
    mp_integer instance;
    to_integer(object.op0(), instance);
    mp_integer high = instance;
    high /= mp_integer(4294967296ul);
    high *= mp_integer(4294967296ul);
    instance -= high;
    text = "dyn" + integer2string(instance) + (object.op1().is_true() ? "" : "?");
  }
  else
    text = vs_test::describe(object);
  mp_integer offset;
  return text + "@" +
         (answer.op1().id() != "unknown" && !to_integer(answer.op1(), offset)
            ? integer2string(offset)
            : "*");
}

// The sorted answers, ", "-separated.
inline std::string describe(const std::list<exprt> &answers)
{
  return vs_test::describe_with(answers, describe_answer);
}

// The pointer variables a function can read: the globals, its parameters
// and its declared locals.
inline std::vector<symbol_exprt>
pointers_in_scope(const goto_functionst::goto_functiont &function, const contextt &context)
{
  std::set<irep_idt> locals;
  get_local_identifiers(function, locals);
  std::vector<symbol_exprt> pointers;
  forall_symbols(it, context.symbols)
  {
    const symbolt &s = it->second;
    if(s.type.id() == "pointer" && s.lvalue && (s.static_lifetime || locals.count(s.name)))
      pointers.push_back(symbol_exprt(s.name, s.type));
  }
  return pointers;
}

// Every answer of `inner` is in `outer`: the same object at the same or an
// unknown offset (a possibly freed block being the same block), or `outer`
// holds an unknown object. An uninitialised pointer ("invalid") is no
// object.
inline void expect_contained(const std::list<exprt> &inner, const std::list<exprt> &outer,
                             const std::string &where)
{
  auto strip_freed = [](std::string text) {
    const auto mark = text.find('?');
    return mark == std::string::npos ? text : text.erase(mark, 1);
  };
  std::set<std::string> texts;
  for(const exprt &o : outer)
    texts.insert(strip_freed(describe_answer(o)));
  if(texts.count("unknown") != 0)
    return;
  for(const exprt &answer : inner)
  {
    if(answer.id() == "invalid")
      continue;
    const std::string text = strip_freed(describe_answer(answer));
    const std::string object = text.substr(0, text.rfind('@'));
    EXPECT_TRUE(texts.count(text) != 0 || texts.count(object + "@*") != 0)
      << where << ": " << text << " not in " << describe(outer);
  }
}

// Runs the flow-sensitive analysis and the three program-wide ones over the
// functions and checks that each program-wide answer contains the
// flow-sensitive one: the same object at the same or an unknown offset, or
// an unknown object.
// with_ranges: compare the range-keeping sets too. They store strongly
// inside a callee, which the flow-sensitive analysis does not (it joins
// the state before a call into the state after it, and a callee's end
// holds the call's result), so after or within such a call they may
// rightly know less; in a program compiled from C every function runs
// inside the call of the entry.
inline void check_contains(const goto_functionst &functions, const contextt &context,
                           bool with_ranges = true)
{
  namespacet ns(context);

  value_set_analysist fs(ns);
  fs(functions);
  value_set_analysis_fit fit(ns);
  fit(functions);
  value_set_analysis_fivrt fivrt(ns);
  fivrt(functions);
  value_set_analysis_fivrnst fivrnst(ns);
  fivrnst(functions);

  std::vector<std::pair<const char *, value_setst *>> analyses = {{"fit", &fit}};
  if(with_ranges)
  {
    analyses.push_back({"fivrt", &fivrt});
    analyses.push_back({"fivrnst", &fivrnst});
  }

  for(const auto &f : functions.function_map)
  {
    const std::vector<symbol_exprt> pointers = pointers_in_scope(f.second, context);
    for(auto l = f.second.body.instructions.begin(); l != f.second.body.instructions.end(); ++l)
    {
      if(!fs[l].seen)
        continue;
      for(const symbol_exprt &pointer : pointers)
      {
        std::list<exprt> flow_sensitive;
        fs.get_values(l, pointer, flow_sensitive);
        for(const auto &analysis : analyses)
        {
          std::list<exprt> wide;
          analysis.second->get_values(l, pointer, wide);
          expect_contained(flow_sensitive, wide,
                           std::string(analysis.first) + " at " + f.first.as_string() + ":" +
                             std::to_string(l->location_number) + " " +
                             pointer.get_identifier().as_string());
        }
      }
    }
  }
}

} // namespace fi_contains

#endif
