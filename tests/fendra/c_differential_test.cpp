// Differential test of the checker against the host's C compiler: generated
// programs without choices and without undefined behaviour are run
// natively, and their final values become the assertions of the same
// program checked by the checker. The checker must find them all true, and
// find one changed value false. A few fixed seeds per family of C features,
// so a failure reproduces; bench/fendra_differential.cpp runs many more.
#include <tests/fendra/c_program_generator.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using c_generation::familiest;

struct familyt
{
  const char *name;
  familiest families;
  std::vector<unsigned> seeds;
};

TEST(c_differential, generated_programs_agree_with_the_native_run)
{
  const std::vector<familyt> table{
    {"integers", {}, {1, 2}},
    {"floating point", {.floats = true}, {11, 12}},
    {"structs and arrays", {.aggregates = true}, {21, 22}},
    {"pointers within an object", {.aggregates = true, .pointers = true}, {31, 32}},
    {"calls with structs and recursion", {.aggregates = true, .calls = true}, {41, 42}},
    {"everything", {true, true, true, true}, {51, 52}},
    {"bytes of numbers", {true, true, true, false, true}, {61, 62, 63}},
    {"short circuits with side effects", {.calls = true, .short_circuits = true}, {71, 72, 73}},
  };
  for(const familyt &family : table)
  {
    for(unsigned seed : family.seeds)
    {
      const c_generation::programt p = c_generation::generatort(seed, family.families).generate(14);
      const std::string where = std::string(family.name) + ", seed " + std::to_string(seed);
      c_programt fixture;
      std::string error;
      const auto printed = c_generation::run_natively(fixture.dir(), p, error);
      ASSERT_TRUE(printed) << where << ": " << error << "\n" << p.native_text();
      ASSERT_FALSE(p.observables.empty()) << where;
      EXPECT_EQ(verdict(p.checked_text(*printed, std::nullopt)), "SUCCESSFUL")
        << where << "\n" << p.checked_text(*printed, std::nullopt);
      const std::size_t changed = seed % p.observables.size();
      EXPECT_EQ(verdict(p.checked_text(*printed, changed)), "FAILED")
        << where << ", observable " << p.observables[changed].expression;
    }
  }
}
// Values of short circuits whose later operands C skips: a null pointer,
// a zero divisor and calls that count are behind the operands that decide
// first. The checker must evaluate what C evaluates, nothing more, in an
// initial value, an assignment and an argument alike.
TEST(c_differential, short_circuit_values_agree_with_the_native_run)
{
  const char definitions[] = "int calls;\n"
                             "int f(void) { calls++; return 1; }\n"
                             "int id(int v) { return v; }\n";
  struct caset
  {
    const char *setup;
    const char *value;
  };
  const caset table[] = {
    {"int *p = 0;", "p == 0 || (*p > 0 && f())"},
    {"int x = 1;", "x || (f() || f())"},
    {"int x = 0;", "x || (f() || f())"},
    {"int d = 0;", "d == 0 || (100 / d > 3 && f())"},
    {"int d = 5;", "d == 0 || (100 / d > 3 && f())"},
    {"int d = 0;", "d != 0 && (100 / d > 3 || f())"},
    {"int *p = 0;", "p != 0 && (*p)++ > 0"},
    {"int *p = 0;", "p == 0 ? f() : (*p > 0 && f())"},
    {"int d = 0;", "id(d == 0 || (100 / d > 3 && f()))"},
    {"int a = 0;", "(a && f())"},
    {"int a = 2;", "(a && f())"},
  };
  for(const caset &c : table)
  {
    c_generation::programt p;
    p.definitions = definitions;
    p.body = std::string("  ") + c.setup + "\n  int r;\n  r = 7;\n  r = " + c.value + ";\n" +
             "  int s = " + c.value + ";\n";
    p.observables = {{"r", 4}, {"s", 4}, {"calls", 4}};
    c_programt fixture;
    std::string error;
    const auto printed = c_generation::run_natively(fixture.dir(), p, error);
    ASSERT_TRUE(printed) << c.value << ": " << error;
    EXPECT_EQ(verdict(p.checked_text(*printed, std::nullopt)), "SUCCESSFUL")
      << p.checked_text(*printed, std::nullopt);
    EXPECT_EQ(verdict(p.checked_text(*printed, 2)), "FAILED") << c.value;
  }
}
}
