// Values C leaves undetermined, checked through the whole front end: the
// arguments of main and an object declared extern that no file defines are
// any value of their type, and an undetermined integer that the program
// only compares is split where it is compared instead of being enumerated.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Compiles small C programs and compares the checker's answer with an expected string. The first
// test passes a table of whole programs to check_table, and the second links two units itself and
// searches the full report. The last two pass bodies of main to check_against_enumeration, which
// wraps each one into three programs and uses the enumerating run as the reference for the
// splitting one. Every answer from verdict is compared whole, so an expected reason must match
// letter for letter, without the "file F line L function G: " that verdict strips. Each program
// gets a c_programt of its own, so cases do not depend on their order.
const char too_wide_argc[] =
  "the value of `argc' is too wide to enumerate; limit it with `__ZANTHEK_assume'";

// Successes and failures are mixed on purpose: a SUCCESSFUL row would also pass if no run reached
// its assertion, and the FAILED rows on the same kind of entry show that runs do reach it.
TEST(c_undetermined_values, the_environment_is_any_value_of_its_type)
{
  // The first row keeps argc within its ends, and the next two fail only if 268435456 and 1 are
  // really reached. `argc > 1` fails at 1 and `argc < 2` at 2. Among the extern rows, `g <= 255`
  // holds because an unsigned char has no greater value, while -7 shows that a plain int is not
  // kept to 0 or above. In the row with `h`, only `h` is defined: it starts at zero although `g`
  // beside it is undetermined. `g + 1` is arithmetic, so it needs the value and ends with a reason
  // instead of a verdict.
  const std::vector<c_verdict_caset> table = {
    // The entry's assumptions leave argc between 1 and 2^28, and every run
    // reaches the assertions: none is blocked by the entry's own set-up.
    {"int main(int argc, char **argv) { assert(argc >= 1 && argc <= 268435456); return 0; }",
     "SUCCESSFUL"},
    {"int main(int argc, char **argv) { assert(argc != 268435456); return 0; }", "FAILED"},
    {"int main(int argc, char **argv) { assert(argc != 1); return 0; }", "FAILED"},
    {"int main(int argc, char **argv) { if(argc == 3) assert(0); return 0; }", "FAILED"},
    {"int main(int argc, char **argv) { if(argc < 1) assert(0); return 0; }", "SUCCESSFUL"},
    {"int main(int argc) { assert(argc > 1); return 0; }", "FAILED"},
    {"int main(int argc, char **argv, char **envp) { assert(argc < 2); return 0; }", "FAILED"},
    {"unsigned main(unsigned n, char *v[]) { assert(n != 0); return 0; }", "SUCCESSFUL"},
    // What needs the value itself, or the strings, has no answer.
    {"int main(int argc, char **argv) { int k = argc * 2; assert(k != 4); return 0; }",
     too_wide_argc},
    {"int main(int argc, char **argv) { assert(argv[1] != 0); return 0; }",
     "an element of `argv' is read: the checker does not model the program's arguments"},
    {"int main(int argc, char **argv, char **envp) { assert(*envp == 0); return 0; }",
     "an element of `envp' is read: the checker does not model the program's arguments"},
    // An extern object that no file defines; a definition, tentative or
    // with a value, keeps its value.
    {"extern int g;\nint main(void) { assert(g == 0); return 0; }", "FAILED"},
    {"extern int g;\nint main(void) { if(g == -7) assert(0); return 0; }", "FAILED"},
    {"extern unsigned char g;\nint main(void) { assert(g <= 255); return 0; }", "SUCCESSFUL"},
    {"extern struct { int a; } g;\nint main(void) { assert(g.a != 5); return 0; }", "FAILED"},
    {"extern int g;\nint h;\nint main(void) { assert(h == 0); return 0; }", "SUCCESSFUL"},
    {"extern int g;\nint g = 3;\nint main(void) { assert(g == 3); return 0; }", "SUCCESSFUL"},
    {"extern int g;\nint g;\nint main(void) { assert(g == 0); return 0; }", "SUCCESSFUL"},
    {"int g;\nextern int g;\nint main(void) { assert(g == 0); return 0; }", "SUCCESSFUL"},
    {"extern int g;\nint main(void) { int k = g + 1; assert(k != 0); return 0; }",
     "the value of `g' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
  };
  // A mismatch does not stop the loop in check_table, so one run lists every wrong row with its
  // program text.
  check_table(table);
}

// A definition in another unit defines the object; without one it is the
// environment's.
TEST(c_undetermined_values, an_extern_object_is_defined_by_any_unit)
{
  // The assertion holds only if some unit defines `g`: a file-scope object defined without a value
  // starts at zero. Left to the environment, `g` may be nonzero and the assertion fails.
  const char *const user = "extern int g;\nint main(void) { assert(g == 0); return 0; }\n";
  const struct
  {
    // Text of the second unit. The last case declares `g` again and defines only `h`, so a second
    // unit is present but still gives `g` no definition.
    const char *other;
    // The wording of the report's own line, not the short form that verdict returns, because this
    // test reads the report directly.
    const char *verdict;
  } cases[] = {
    {"int g;\n", "VERIFICATION SUCCESSFUL"},
    {"int g = 0;\n", "VERIFICATION SUCCESSFUL"},
    {"extern int g;\nint h;\n", "VERIFICATION FAILED"},
  };
  // Both orders are tried, which makes six programs, since the defining unit may come before or
  // after the one that only declares `g`, and the answer must not depend on that.
  for(const auto &c : cases)
    for(bool user_first : {true, false})
    {
      // Created inside the inner loop so that a `g` defined for one combination cannot serve the
      // next one.
      c_programt p;
      std::vector<std::pair<std::string, std::string>> files{{"user.c", user},
                                                            {"other.c", c.other}};
      // The user's unit is first by default; after the swap the other unit is.
      if(!user_first)
        std::swap(files[0], files[1]);
      // compile returns true on failure, hence ASSERT_FALSE. A failure here leaves the whole test,
      // so the remaining combinations are not run.
      ASSERT_FALSE(p.compile(files)) << p.messages();
      int status = 0;
      const std::string report = report_of(p, status);
      // Status 0 means the checker reached a verdict, whichever it was: the failing case expects 0
      // too. A nonzero status would mean that it gave up.
      EXPECT_EQ(status, 0) << report;
      // The added newline makes the verdict match only where its line ends. On a mismatch the
      // message shows the second unit, then 1 or 0 for the order, then the report.
      EXPECT_NE(report.find(std::string(c.verdict) + "\n"), std::string::npos)
        << c.other << user_first << "\n" << report;
    }
}

// Each program is checked with N of 1 << 28, where only splitting the
// value where it is compared answers, and with N of 6 both as it is and
// with the value enumerated at FORCE: the two small runs must agree, and
// the wide one must give `wide`.
struct split_caset
{
  // Used only to label failures; it takes no part in the program.
  const char *name;
  // Statements placed inside main. They may use N and FORCE, and FORCE belongs after the
  // assumptions that limit its argument, so that with N of 6 only a few values are left to
  // enumerate.
  const char *body;
  // The exact answer for N of 1 << 28: a verdict, or the reason for giving up where the body needs
  // the value itself.
  const char *wide;
};

// Checks each case as said above, after `declarations`.
void check_against_enumeration(const std::vector<split_caset> &cases,
                               const std::string &declarations)
{
  // With `force`, FORCE(v) subtracts the value from itself. That is arithmetic, so the value has
  // to be enumerated, yet the assertion holds for each one (3 - 3 == 0) and leaves the verdict
  // alone. Without it, FORCE expands to nothing and only an empty statement remains. Each #define
  // needs its own line, hence the newlines.
  const auto program = [&](const split_caset &c, const char *n, bool force) {
    return "#define N " + std::string(n) + "\n#define FORCE(v) " +
           (force ? "assert((v) - (v) == 0)" : "") + "\n" + declarations +
           "int main(void)\n{\n" + c.body + "\nreturn 0;\n}\n";
  };
  for(const split_caset &c : cases)
  {
    // Adds the case name to each failure below until this round of the loop ends.
    SCOPED_TRACE(c.name);
    const std::string split = verdict(program(c, "6", false));
    // Needed before the comparison that follows: two runs that both gave up for the same reason,
    // or both failed to compile with the same messages, would be equal and pass.
    EXPECT_TRUE(split == "SUCCESSFUL" || split == "FAILED") << split;
    EXPECT_EQ(split, verdict(program(c, "6", true)));
    // The parentheses around the shift matter because bodies write N + 2: `1 << 28 + 2` would mean
    // 1 << 30. N + 2 is then 268435458, still well within a 32-bit int. This run is never forced,
    // as enumerating so wide a range is what the checker refuses.
    EXPECT_EQ(verdict(program(c, "(1 << 28)", false)), c.wide);
  }
}

// Most bodies compare one value with numbers, and several come in pairs: one where the compared
// value can be reached and one just out of reach, so a split that keeps too much or too little
// changes a verdict.
TEST(c_undetermined_values, a_compared_value_splits_as_its_enumeration_decides)
{
  // The reason names the variable, so a case that expects it must call its wide value `n`.
  const char too_wide_n[] =
    "the value of `n' is too wide to enumerate; limit it with `__ZANTHEK_assume'";
  // "Inequality" fails only at 4, which is neither 5, below 3 nor above 5. In "through a second
  // value", x < y <= 5 lets x reach 4 only with y at 5, and keeps y at 2 or more. The last two
  // cases answer for N of 6 but give up when wide. Doubling reaches 6 at n = 3. The narrowing
  // holds for 0 to 6, but in the wide range 259 also becomes 3 as an unsigned char, so the
  // converted value cannot stand for `n`.
  const std::vector<split_caset> cases = {
    {"equality",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n == 3) assert(0);",
     "FAILED"},
    {"inequality",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n != 3) assert(n == 5 || n < 3 || n > 5);",
     "FAILED"},
    {"equality outside the range",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n == 0) assert(0);",
     "SUCCESSFUL"},
    {"order",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n > 4 && n < 6) assert(0);",
     "FAILED"},
    {"order at the bound",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n > N) assert(0); if(n < 1) assert(0);",
     "SUCCESSFUL"},
    {"a branch narrows for the next",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "if(n >= 3) { if(n <= 3) assert(n == 3); else assert(n >= 4); }",
     "SUCCESSFUL"},
    {"a narrower type keeps the value",
     "unsigned char u = nondet_uchar(); FORCE(u);\n"
     "int n = u; if(n == 200) assert(0);",
     "FAILED"},
    {"through a temporary",
     "int c = nondet_int(); __ZANTHEK_assume(0 <= c && c <= N);\n"
     "int s = nondet_int(); __ZANTHEK_assume(1 <= s && s <= min(c, 5)); FORCE(s);\n"
     "if(s == 5) assert(0);",
     "FAILED"},
    {"through a temporary, out of reach",
     "int c = nondet_int(); __ZANTHEK_assume(0 <= c && c <= N);\n"
     "int s = nondet_int(); __ZANTHEK_assume(1 <= s && s <= min(c, 5)); FORCE(s);\n"
     "if(s > 5) assert(0);",
     "SUCCESSFUL"},
    {"through a second value",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(1 <= x && x < y && y <= 5); FORCE(x);\n"
     "if(x == 4) assert(y != 5);",
     "FAILED"},
    {"through a second value, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(1 <= x && x < y && y <= 5); FORCE(x);\n"
     "assert(x <= 4 && y >= 2);",
     "SUCCESSFUL"},
    {"arithmetic needs the value",
     "int n = nondet_int(); __ZANTHEK_assume(1 <= n && n <= N); FORCE(n);\n"
     "int m = n * 2; if(m == 6) assert(0);",
     too_wide_n},
    {"a narrowing conversion needs the value",
     "int n = nondet_int(); __ZANTHEK_assume(0 <= n && n <= N); FORCE(n);\n"
     "unsigned char u = (unsigned char)n; if(u == 3 && n != 3) assert(0);",
     too_wide_n},
  };
  // The nondet functions are declared without a body, and their results are the undetermined
  // values. `min` has a body, so the bound on `s` arrives through a call and its conditional
  // expression.
  check_against_enumeration(cases, "int nondet_int(void);\n"
                                   "unsigned char nondet_uchar(void);\n"
                                   "int min(int a, int b) { return a < b ? a : b; }\n");
}

// Two undetermined values compared with each other, and with numbers, are
// related instead of enumerated: checked as above, with N of 6 split and
// with every value enumerated at FORCE, and with N of 1 << 28, where only
// the relations answer.
TEST(c_undetermined_values, related_values_answer_as_their_enumeration_does)
{
  // Some traces: in "a chain", z == 2 forces y = 1 and x = 0. With x < y and y < z, z < x closes a
  // cycle, so that branch is dead. In the loop, 0 <= z < x blocks runs with x = 0, so the final
  // assert(0) is out of reach. `x + 1 == y + 3` means x = y + 2, so x == 1 would need y = -1. In
  // the last case y = 4294967295 makes y + 1u zero and x < 0 false, so reading the condition as x
  // <= y would be wrong.
  const std::vector<split_caset> cases = {
    {"an order split by equality",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x == y) assert(x != 3);",
     "FAILED"},
    {"a strict order is never equal",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x < y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x == y) assert(0); if(x != y) assert(x < y);",
     "SUCCESSFUL"},
    {"an order and its negation meet only at equality",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(!(x < y) && x <= y) assert(x == y); if(x > y && !(y >= x)) assert(y < x);",
     "SUCCESSFUL"},
    {"the wide case",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x < y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x == 3) assert(y <= 3);",
     "FAILED"},
    {"the wide case, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x < y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x == 3) assert(y >= 4); if(y == 1) assert(x == 0);",
     "SUCCESSFUL"},
    {"a distance",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= y && y <= N && 0 <= x && x <= y + 2); FORCE(x); FORCE(y);\n"
     "if(y == N) assert(x != N + 2);",
     "FAILED"},
    {"a distance, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= y && y <= N && 0 <= x && x <= y + 2); FORCE(x); FORCE(y);\n"
     "if(y == 1) assert(x <= 3); if(x > y) assert(x <= N + 2);",
     "SUCCESSFUL"},
    {"an equality with a distance",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && y == x + 1); FORCE(x); FORCE(y);\n"
     "if(y == 1) assert(x == 0); if(x == N) assert(y != N + 1);",
     "FAILED"},
    {"a chain",
     "int x = nondet_int(), y = nondet_int(), z = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x < y && y < z && z <= N); FORCE(x); FORCE(y); FORCE(z);\n"
     "if(z == 2) assert(y != 1);",
     "FAILED"},
    {"a chain, out of reach",
     "int x = nondet_int(), y = nondet_int(), z = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x < y && y < z && z <= N); FORCE(x); FORCE(y); FORCE(z);\n"
     "if(z == 1) assert(0); if(z == 2) assert(y == 1 && x == 0);",
     "SUCCESSFUL"},
    {"an impossible set makes a branch dead",
     "int x = nondet_int(), y = nondet_int(), z = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N && 0 <= z && z <= N && x < y);\n"
     "FORCE(x); FORCE(y); FORCE(z);\n"
     "if(y < z) { if(z < x) assert(0); if(x < z) assert(z != N); }",
     "FAILED"},
    {"an impossible set, nothing else",
     "int x = nondet_int(), y = nondet_int(), z = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N && 0 <= z && z <= N && x < y);\n"
     "FORCE(x); FORCE(y); FORCE(z);\n"
     "if(y < z) { if(z < x) assert(0); }",
     "SUCCESSFUL"},
    {"an impossible assumption",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N && x < y && y < x + 1);\n"
     "assert(0);",
     "SUCCESSFUL"},
    // Each round relates a fresh value; the earlier ones are no run's.
    {"a fresh value each round of a loop",
     "int x = nondet_int(); __ZANTHEK_assume(0 <= x && x <= N); FORCE(x);\n"
     "for(int i = 0; i < 40; i++) {\n"
     "  int z = nondet_int(); __ZANTHEK_assume(0 <= z && z < x); FORCE(z);\n"
     "  if(z == 5) assert(x > 5); }\n"
     "if(x == 0) assert(0);",
     "SUCCESSFUL"},
    {"through a temporary",
     "int c = nondet_int(); __ZANTHEK_assume(0 <= c && c <= N); int t = c;\n"
     "int s = nondet_int(); __ZANTHEK_assume(0 <= s && s < t); FORCE(c); FORCE(s);\n"
     "if(c == 1) assert(s == 0); if(c == N) assert(s != N - 1);",
     "FAILED"},
    {"through a call's result",
     "int c = nondet_int(); __ZANTHEK_assume(0 <= c && c <= N);\n"
     "int s = nondet_int(); __ZANTHEK_assume(0 <= s && s <= same(c)); FORCE(c); FORCE(s);\n"
     "if(c == 1) assert(s <= 1); if(s == N) assert(c == N);",
     "SUCCESSFUL"},
    // A branch comparing a value plus a number with another splits by
    // their relation as well, the number on either side.
    {"a branch with a number on the right",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x < y + 1) { if(x == N) assert(y != N); }",
     "FAILED"},
    {"a branch with a number on the right, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x < y + 1) { if(y == 0) assert(x == 0); } else { if(x == 1) assert(y == 0); }",
     "SUCCESSFUL"},
    {"a branch with a number on the left",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x + 1 < y) { if(y == 2) assert(x != 0); }",
     "FAILED"},
    {"a branch with a number on the left, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x + 1 < y) assert(y >= 2 && x <= N - 2); else if(y == N) assert(x >= N - 1);",
     "SUCCESSFUL"},
    {"a branch with a number taken away",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x - 2 >= y) { if(x == 2) assert(y != 0); }",
     "FAILED"},
    {"a branch with a number taken away, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x - 2 >= y) assert(x >= 2 && y <= N - 2); else if(x == N) assert(y >= N - 1);",
     "SUCCESSFUL"},
    {"a branch on an equality with numbers on both sides",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x + 1 == y + 3) { if(x == N) assert(y != N - 2); }",
     "FAILED"},
    {"a branch on an equality with numbers on both sides, out of reach",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if(x + 1 == y + 3) { if(y == 0) assert(x == 2); if(x == 1) assert(0); }\n"
     "if(x + 1 != y + 3) { if(x == 2) assert(y != 0); }",
     "SUCCESSFUL"},
    // A floating-point condition takes the tree walk for the comparison.
    {"a branch with a number, through the tree walk",
     "int x = nondet_int(), y = nondet_int();\n"
     "__ZANTHEK_assume(0 <= x && x <= N && 0 <= y && y <= N); FORCE(x); FORCE(y);\n"
     "if((double)(x < y + 1) > 0.5) { if(x == N) assert(y != N); }\n"
     "if((double)(x - 2 >= y) > 0.5) { if(x == 1) assert(0); }",
     "FAILED"},
    // y + 1 wraps for y's greatest value: no relation stands for it, and
    // the wide value is enumerated as before.
    {"a number that may wrap round",
     "unsigned x = nondet_uint(), y = nondet_uint();\n"
     "__ZANTHEK_assume(x <= N && y >= 4294967295u - N); FORCE(x); FORCE(y);\n"
     "if(x < y + 1u) assert(y != 4294967295u);",
     "the value of `y' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
  };
  // `same` returns its argument unchanged, so the case using it passes only if the relation
  // between `s` and `c` survives a parameter and a return value.
  check_against_enumeration(cases, "int nondet_int(void);\n"
                                   "unsigned nondet_uint(void);\n"
                                   "int same(int a) { return a; }\n");
}
}
