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
}
