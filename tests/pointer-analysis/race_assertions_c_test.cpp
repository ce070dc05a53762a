// The race instrumentation of a program compiled from C, with the
// flow-sensitive value sets answering where pointers point.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <pointer-analysis/add_race_assertions.h>
#include <pointer-analysis/value_set_analysis.h>
#include <tests/c_program_test_util.h>

namespace
{
// The comments of the race assertions of one function.
std::set<std::string> races(const goto_programt &body)
{
  std::set<std::string> result;
  for(const auto &i : body.instructions)
    if(i.is_assert())
      result.insert(i.location.get_comment().as_string());
  return result;
}

TEST(RaceAssertionsC, SharedObjectsOfAProgram)
{
  c_programt program;
  ASSERT_FALSE(program.compile("int x, y, a[4];\n"
                               "struct S { int f; int g; } s, t;\n"
                               "int *p;\n"
                               "void worker(void) { *p = 1; }\n"
                               "int main(void) {\n"
                               "  int i = 0, c;\n"
                               "  p = c ? &x : &y;\n"
                               "  a[i] = 0;\n"
                               "  s.f = t.g;\n"
                               "  i = i + 1;\n"
                               "  worker();\n"
                               "  return 0;\n"
                               "}\n"))
    << program.messages();

  namespacet ns(program.context);
  value_set_analysist value_sets(ns);
  value_sets(program.functions);
  add_race_assertions(value_sets, program.context, program.functions);

  const auto &functions = program.functions.function_map;
  // Taking addresses reads nothing; a local index and locals are not
  // recorded; members are objects of their own.
  EXPECT_EQ(races(functions.at("c::main").body),
            (std::set<std::string>{"W/W data race on c::p", "W/W data race on c::a[]",
                                   "W/W data race on c::s.f", "R/W data race on c::t.g"}));
  // The write through p may hit either target.
  EXPECT_EQ(races(functions.at("c::worker").body),
            (std::set<std::string>{"R/W data race on c::p", "W/W data race on c::x",
                                   "W/W data race on c::y"}));

  // The entry function starts by lowering every guard made.
  const goto_programt &entry = functions.at("main").body;
  std::set<std::string> lowered;
  for(const auto &i : entry.instructions)
  {
    if(!i.is_assign() || !i.code.op1().is_false() ||
       i.code.op0().get("identifier").as_string().find("$w_guard") == std::string::npos)
      break;
    lowered.insert(i.code.op0().get("identifier").as_string());
  }
  for(const char *guard : {"c::p$w_guard", "c::a[]$w_guard", "c::s.f$w_guard", "c::t.g$w_guard",
                           "c::x$w_guard", "c::y$w_guard"})
    EXPECT_EQ(lowered.count(guard), 1u) << guard;
}
} // namespace
