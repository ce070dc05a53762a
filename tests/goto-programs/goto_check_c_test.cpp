// Property checks on programs compiled from C: the claims of array
// accesses, divisions under conditions and addresses, as C text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c_language_test_util.h"
#include <goto-programs/goto_check.h>
#include <language/language_util.h>
#include <tests/c_program_test_util.h>

namespace
{
// A test sets its options first and then calls claims(), which compiles a whole C program, runs
// the pass over all its functions and reads the result back from main. The options stay set
// between calls in one test, so a second call can add one option and compare.
class GotoCheckCTest : public ::testing::Test
{
protected:
  c_language_scopet c_language;
  optionst options;

  // Compiles the text, checks the whole program and returns the claims of
  // c::main that the pass added (user assertions have none of its
  // properties): "condition [comment]" each.
  std::vector<std::string> claims(const std::string &text)
  {
    c_programt program;
    // compile() returns true on failure. The empty list returned then could equal an expected
    // empty list, so the failure is recorded explicitly.
    if(program.compile(text))
    {
      ADD_FAILURE() << program.messages();
      return {};
    }
    namespacet ns(program.context);
    goto_check(ns, options, program.functions);

    std::vector<std::string> result;
    for(const auto &i : program.functions.function_map.at("c::main").body.instructions)
      if(i.is_assert() && !i.location.get_property().empty())
        result.push_back(from_expr(ns, "c::main", i.guard) + " [" + i.location.get_comment().as_string() +
                         "]");
    return result;
  }
};

// A signed index needs both bounds. The unsigned index and the constant 3 cannot be negative, so
// they get the upper bound only. Simplification is off, which is why a claim as plain as 3 < 10
// stays in the list.
TEST_F(GotoCheckCTest, Bounds)
{
  options.set_option("bounds-check", true);
  for(const auto &[code, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
        {"int i; a[i] = x;", {"i >= 0 [array `a' lower bound]", "i < 10 [array `a' upper bound]"}},
        {"unsigned u; a[u] = x;", {"u < (unsigned int)10 [array `a' upper bound]"}},
        {"a[3] = x;", {"3 < 10 [array `a' upper bound]"}},
        // an address is not read: only the inner access is checked
        {"int j, *p; p = &a[b[j]];", {"j >= 0 [array `b' lower bound]", "j < 5 [array `b' upper bound]"}},
      })
  {
    SCOPED_TRACE(code);
    // Each snippet is placed at the start of main, so its own declarations are locals while a, b
    // and x are globals.
    EXPECT_EQ(claims("int a[10], b[5]; int x; int main(void) { " + code + " return 0; }"), expected);
  }
}

// The claim for a[3] is 3 < 10, which simplifies to true and is dropped; those for a[i] depend on
// i and remain.
TEST_F(GotoCheckCTest, SimplifiedClaimsThatHoldAreDroppedUnlessAllAreWanted)
{
  const std::string text = "int a[10]; int main(void) { int i; a[3] = a[i]; return 0; }";
  options.set_option("bounds-check", true);
  options.set_option("simplify", true);
  const std::vector<std::string> reading = {"i >= 0 [array `a' lower bound]",
                                            "i < 10 [array `a' upper bound]"};
  EXPECT_EQ(claims(text), reading);

  options.set_option("all-claims", true);
  std::vector<std::string> all = reading;
  // With all claims wanted, the one that holds is kept in its simplified form, TRUE. It comes
  // first because the left side of the assignment is visited before the right side.
  all.insert(all.begin(), "TRUE [array `a' upper bound]");
  EXPECT_EQ(claims(text), all);
}

// A division that runs only under a condition gets a claim guarded by it. For p != 0 && x / k > 1
// the divisor matters only when p is not null; in c ? x / y : z / w the second division is guarded
// by the negated condition.
TEST_F(GotoCheckCTest, ClaimsUnderConditionsAreImpliedByThem)
{
  options.set_option("div-by-zero-check", true);
  EXPECT_EQ(claims("int main(void) { int *p, x, k, r; r = p != 0 && x / k > 1; return 0; }"),
            std::vector<std::string>{"p != NULL => k != 0 [division by zero]"});
  EXPECT_EQ(claims("int main(void) { int c, x, y, z, w, r; r = c ? x / y : z / w; return 0; }"),
            (std::vector<std::string>{"(_Bool)c => y != 0 [division by zero]",
                                      "!((_Bool)c) => w != 0 [division by zero]"}));
}

// The number in the operator is how many bits the value must fit: unsigned to int gives 31, since
// the sign bit is not available to an unsigned source, and long long to int gives 32. An unsigned
// char fits into an int, so that cast has no claim.
TEST_F(GotoCheckCTest, OverflowOnCastsFromC)
{
  options.set_option("overflow-check", true);
  for(const auto &[code, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
        {"s = (int)u;", {"overflow-typecast-31"}},
        {"h = (short int)s;", {"overflow-typecast-16"}},
        {"s = (int)c;", {}},
        {"s = (int)l;", {"overflow-typecast-32"}},
        {"s = s + s;", {"overflow-+"}},
      })
  {
    SCOPED_TRACE(code);
    c_programt program;
    ASSERT_FALSE(program.compile("unsigned u; unsigned char c; long long l; short h; int s;\n"
                                 "int main(void) { " +
                                 code + " return 0; }"))
      << program.messages();
    namespacet ns(program.context);
    goto_check(ns, options, program.functions);

    std::vector<std::string> ids;
    for(const auto &i : program.functions.function_map.at("c::main").body.instructions)
      if(i.is_assert() && i.location.get_property() == "overflow")
      {
        // The claim says that the overflow does not happen, so the operator of interest is the
        // operand of a negation.
        EXPECT_EQ(i.guard.id(), "not");
        ids.push_back(i.guard.op0().id_string());
      }
    EXPECT_EQ(ids, expected);
  }
}
} // namespace
