// The dereferencing pass on programs compiled from C, with the points-to
// sets of the flow-sensitive analysis: checks in front of the instructions
// that dereference, jumps and labels reaching them, dereferences replaced
// or kept, returned values checked, dynamic objects and free.

#include <gtest/gtest.h>

#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/value_set_analysis.h>
#include <tests/c_program_test_util.h>

#include <algorithm>

#include "dereference_test_util.h"
#include "value_set_test_util.h"

namespace
{
using namespace deref_test;

class dereference_c_program_test : public ::testing::Test
{
protected:
  c_programt program;
  optionst options;

  vs_test::short_language_scopet short_language;

  dereference_c_program_test() { options.set_option("pointer-check", true); }

  void compile(const std::string &text)
  {
    ASSERT_FALSE(program.compile(text)) << program.messages();
  }

  goto_programt &body(const std::string &function)
  {
    return program.functions.function_map.at(function).body;
  }

  // The analysis runs over the programs as compiled; the pass then
  // rewrites them (or only checks them).
  void run(bool checks_only)
  {
    const namespacet ns(program.context);
    value_set_analysist value_sets(ns);
    value_sets(program.functions);
    if(checks_only)
      pointer_checks(program.functions, ns, options, value_sets);
    else
      remove_pointers(program.functions, program.context, options, value_sets);
  }

  // The instructions of a function that assert, as "comment | condition".
  std::vector<std::string> assertions(const std::string &function)
  {
    std::vector<std::string> result;
    for(const auto &i : body(function).instructions)
      if(i.is_assert() && i.location.get("property") == "pointer dereference")
        result.push_back(i.location.get("comment").as_string() + " | " + text(i.guard));
    return result;
  }

  // The first instruction whose listing contains the text.
  goto_programt::targett find(const std::string &function, const std::string &part)
  {
    goto_programt &program_body = body(function);
    for(auto it = program_body.instructions.begin(); it != program_body.instructions.end(); ++it)
      if(line_of(*it).find(part) != std::string::npos)
        return it;
    ADD_FAILURE() << "no instruction with " << part;
    return program_body.instructions.end();
  }
};

const char *const null_or_x = "int x, y;\n"
                              "int *p;\n"
                              "int main(void) {\n"
                              "  int n;\n"
                              "  p = n ? &x : 0;\n"
                              "again:\n"
                              "  y = *p;\n"
                              "  if(n--) goto again;\n"
                              "  return 0;\n"
                              "}\n";

TEST_F(dereference_c_program_test, the_check_takes_over_the_label_and_the_jump)
{
  compile(null_or_x);
  run(false);

  EXPECT_EQ(assertions("c::main"),
            (std::vector<std::string>{"dereference failure: NULL pointer | not(=(p, NULL))"}));
  auto check = find("c::main", "ASSERT");
  ASSERT_NE(check, body("c::main").instructions.end());
  EXPECT_EQ(check->labels, (std::list<irep_idt>{"again"}));
  EXPECT_EQ(check->location.get_line(), "7");
  // The backward jump reaches the check first.
  auto jump = std::find_if(body("c::main").instructions.begin(), body("c::main").instructions.end(),
                           [&](const auto &i) { return i.is_goto() && i.targets.front() == check; });
  EXPECT_NE(jump, body("c::main").instructions.end());
  // The read is the one object p may point to.
  EXPECT_EQ(line_of(*std::next(check)), "y := x");
  EXPECT_TRUE(std::next(check)->labels.empty());
}

TEST_F(dereference_c_program_test, checks_only_keep_the_dereference)
{
  compile(null_or_x);
  run(true);

  EXPECT_EQ(assertions("c::main"),
            (std::vector<std::string>{"dereference failure: NULL pointer | not(=(p, NULL))"}));
  EXPECT_EQ(line_of(*std::next(find("c::main", "ASSERT"))), "y := dereference(p)");
}

TEST_F(dereference_c_program_test, a_returned_dereference_is_checked)
{
  compile("int x;\n"
          "int *p;\n"
          "int f(void) { return *p; }\n"
          "int main(void) {\n"
          "  int n;\n"
          "  p = n ? &x : 0;\n"
          "  return f();\n"
          "}\n");
  run(false);

  EXPECT_EQ(assertions("c::f"),
            (std::vector<std::string>{"dereference failure: NULL pointer | not(=(p, NULL))"}));
  EXPECT_EQ(line_of(*std::next(find("c::f", "ASSERT"))).find("dereference"), std::string::npos);
}

TEST_F(dereference_c_program_test, a_dynamic_object_stays_a_choice_wherever_it_stands)
{
  options.set_option("pointer-check", false);
  compile("void *malloc(unsigned long size);\n"
          "int x, y;\n"
          "int main(void) {\n"
          "  int n;\n"
          "  int *p = n ? &x : (int *)malloc(sizeof(int));\n"
          "  y = *p;\n"
          "  return 0;\n"
          "}\n");
  run(false);

  const std::string read = line_of(*find("c::main", "y := "));
  EXPECT_NE(read.find("dereference("), std::string::npos) << read;
  // The order of the points-to list depends on the numbering of objects in
  // the process; either order keeps both alternatives.
  EXPECT_TRUE(read.find(", x, ") != std::string::npos || read.find(", x)") != std::string::npos)
    << read;
  EXPECT_EQ(read.find("if(false"), std::string::npos) << read;
}

TEST_F(dereference_c_program_test, free_of_a_global_is_a_failure_and_stays)
{
  compile("void free(void *p);\n"
          "int x;\n"
          "int main(void) {\n"
          "  int *q = &x;\n"
          "  free(q);\n"
          "  return 0;\n"
          "}\n");
  run(false);

  const std::vector<std::string> checks = assertions("c::main");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].rfind("dereference failure: free() of non-dynamic memory | not(same-object(", 0),
            0u)
    << checks[0];
  const auto freed = std::next(find("c::main", "ASSERT"));
  EXPECT_EQ(freed->code.get_statement(), "free");
  ASSERT_EQ(freed->code.operands().size(), 1u);
  const std::string freed_pointer = text(freed->code.op0());
  EXPECT_NE(freed_pointer.find("q"), std::string::npos) << freed_pointer;
  EXPECT_EQ(freed_pointer.find("if("), std::string::npos) << freed_pointer;
}
} // namespace
