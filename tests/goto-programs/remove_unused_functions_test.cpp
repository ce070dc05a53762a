/*
 * Checks which functions count as used, following direct calls from an entry name, and which are
 * then dropped from the function map. The helper calls builds bodies out of direct calls, names
 * reads back what is left, and a recording handler captures the reported message. Calls through
 * pointers must be gone before this pass runs, which the death test confirms.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pass_test_util.h"
#include <goto-programs/remove_unused_functions.h>

namespace
{
// A body that calls each of the names, then ends.
void calls(goto_functionst &functions, const std::string &name,
           const std::vector<std::string> &callees)
{
  auto &f = functions.function_map[name];
  f.body_available = true;
  // Callees get no map entry here, so a name that is never passed as the caller, such as missing,
  // stays absent from the map.
  for(const auto &callee : callees)
  {
    auto it = f.body.add_instruction(FUNCTION_CALL);
    code_function_callt call;
    call.function() = symbol_exprt(callee, typet("code"));
    it->code = call;
  }
  f.body.add_instruction(END_FUNCTION);
}

std::vector<std::string> names(const goto_functionst &functions)
{
  std::vector<std::string> result;
  for(const auto &entry : functions.function_map)
    result.push_back(entry.first.as_string());
  return result;
}
}

// Here main calls itself and f and g call each other, so the walk has to stop at names already
// used; k calls g but nothing calls k, so it stays out.
TEST(FindUsedFunctions, FollowsDirectCallsAndKeepsMissingNames)
{
  goto_functionst functions;
  calls(functions, "main", {"f", "main"});
  calls(functions, "f", {"g", "missing"});
  calls(functions, "g", {"f"});
  calls(functions, "k", {"g"});
  // "missing" has no entry: the chain ends there, the name counts as used.
  std::set<irep_idt> used;
  find_used_functions("main", functions, used);
  EXPECT_EQ(used, (std::set<irep_idt>{"main", "f", "g", "missing"}));
}

TEST(RemoveUnusedFunctions, DropsWhatMainDoesNotReach)
{
  struct casest
  {
    std::vector<std::pair<std::string, std::vector<std::string>>> program;
    std::vector<std::string> kept;
    const char *message; // nullptr: none
  };
  // In the first program only k goes, 1 of 4 entries; 4 names are used although 3 functions are
  // kept, because missing counts too.
  const casest cases[] = {
    {{{"main", {"f"}}, {"f", {"g", "missing"}}, {"g", {}}, {"k", {"g"}}},
     {"main", "f", "g"},
     "Dropping 1 of 4 functions (4 used)"},
    {{{"main", {"f"}}, {"f", {}}}, {"main", "f"}, nullptr},
    // without "main" everything goes; only "main" itself counts as used
    {{{"f", {"g"}}, {"g", {}}}, {}, "Dropping 2 of 2 functions (1 used)"},
    // a name like "c::main" is not the entry
    {{{"c::main", {}}}, {}, "Dropping 1 of 1 functions (1 used)"},
  };

  for(const auto &c : cases)
  {
    goto_functionst functions;
    for(const auto &[name, callees] : c.program)
      calls(functions, name, callees);

    pass_test::recording_handlert handler;
    remove_unused_functions(functions, handler);

    std::vector<std::string> kept = names(functions);
    std::vector<std::string> expected = c.kept;
    // Sorting both sides keeps the map's iteration order out of the comparison.
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);

    if(c.message == nullptr)
      EXPECT_TRUE(handler.messages.empty());
    else
    {
      ASSERT_EQ(handler.messages.size(), 1u);
      EXPECT_EQ(handler.messages[0].level, 8u);
      EXPECT_EQ(handler.messages[0].text, c.message);
    }
  }
}

TEST(RemoveUnusedFunctionsDeathTest, CallThroughPointerIsABrokenInvariant)
{
  goto_functionst functions;
  calls(functions, "main", {});
  auto &body = functions.function_map["main"].body;
  // The body holds just its END_FUNCTION, so the call goes in front of it. The helper cannot build
  // this call, since it names each callee by a symbol.
  auto it = body.insert_before(body.instructions.begin());
  it->type = FUNCTION_CALL;
  code_function_callt call;
  call.function() = exprt("dereference");
  call.function().copy_to_operands(goto_test::symbol("p"));
  it->code = call;

  pass_test::recording_handlert handler;
  EXPECT_DEATH(remove_unused_functions(functions, handler),
               "call.function\\(\\).id\\(\\)==\"symbol\"");
}
