// Every reason the checker gives for ending undecided on a compiled C
// program says where it stopped (the file and line of the instruction, and
// its function) and names the value by its C name where there is one: one
// small program per reason.
#include <tests/fendra/c_verdict_util.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each row is compiled, checked and expected to end with status 2, and its reason is compared as
// one whole string. Any change to the checker's wording, quoting or line numbers therefore has to
// be made in the matching row too.
TEST(undecided_places, each_reason_names_its_file_line_and_value)
{
  // The rows fill this struct by position, so the field order matters. The step bound comes last
  // with a default, which lets a row leave it out.
  struct caset
  {
    const char *name;
    const char *program;
    const char *place; // "line L function G"
    const char *reason;
    // One row lowers this to 50. Its loop adds 2 to an unsigned 0, so n stays even, even after
    // wrapping, and is never 1; only the bound ends it. The expected text repeats the 50, so
    // change both together.
    std::size_t max_steps = 10000000;
  };
  // Which name is expected depends on where the value came from. A variable set from `nondet_int'
  // is reported as `t', but one set from the bodiless `roll' is reported by the function. In the
  // helper row, k <= n with n = 2 reads v[2], and the message names the caller's array `a' while
  // the place stays in `sum'.
  const caset cases[] = {
    {"a variable too wide to enumerate",
     "int nondet_int(void);\n"
     "int main(void)\n{\n"
     "  int t = nondet_int();\n"
     "  if(t * 2 == 6)\n"
     "    assert(0);\n"
     "  return 0;\n}\n",
     "line 5 function main",
     "the value of `t' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"a call's result too wide to enumerate",
     "int lookup(int key);\n"
     "int main(void)\n{\n"
     "  assert(lookup(7) * 2 != 6);\n"
     "  return 0;\n}\n",
     "line 4 function main",
     "the result of `lookup' is too wide to enumerate: function `lookup' has no body"},
    {"a nondeterministic function's result too wide to enumerate",
     "int nondet_int(void);\n"
     "int main(void)\n{\n"
     "  assert(nondet_int() * 2 != 6);\n"
     "  return 0;\n}\n",
     "line 4 function main",
     "the result of `nondet_int' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"a result kept in a variable, of a function without a body",
     "int roll(void);\n"
     "int main(void)\n{\n"
     "  int d = roll();\n"
     "  assert(d * 2 != 6);\n"
     "  return 0;\n}\n",
     "line 5 function main",
     "the result of `roll' is too wide to enumerate: function `roll' has no body"},
    {"an index out of bounds",
     "int main(void)\n{\n"
     "  int a[4];\n"
     "  int i = 4;\n"
     "  a[i] = 1;\n"
     "  return 0;\n}\n",
     "line 5 function main", "the index 4 is out of the bounds of `a' (4 elements)"},
    {"an index out of bounds in a helper",
     "int sum(int *v, int n)\n{\n"
     "  int s = 0;\n"
     "  for(int k = 0; k <= n; k++)\n"
     "    s += v[k];\n"
     "  return s;\n}\n"
     "int main(void)\n{\n"
     "  int a[2] = {1, 2};\n"
     "  return sum(a, 2);\n}\n",
     "line 5 function sum", "the index 2 is out of the bounds of `a' (2 elements)"},
    {"a division by zero",
     "int main(void)\n{\n"
     "  int z = 0;\n"
     "  int y = 6;\n"
     "  y = y / z;\n"
     "  return y;\n}\n",
     "line 5 function main", "a division by zero"},
    {"an execution longer than the step bound",
     "int main(void)\n{\n"
     "  unsigned n = 0;\n"
     "  while(n != 1) n = n + 2;\n"
     "  return 0;\n}\n",
     "line 4 function main",
     "an execution is longer than the step bound of 50 steps; if it ends at all, raise the "
     "bound with `--bound'",
     50},
    {"a pointer read before it has a value",
     "int main(void)\n{\n"
     "  int *p;\n"
     "  int x = 1;\n"
     "  x = *p;\n"
     "  return x;\n}\n",
     "line 5 function main", "variable `p' has no value"},
    {"a function's pointer result",
     "int *find(void);\n"
     "int main(void)\n{\n"
     "  int *p = find();\n"
     "  return 0;\n}\n",
     "line 4 function main", "the result of `find', a function without a body, is a pointer"},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    c_programt program;
    // compile returns true on failure. The assertion leaves the whole test, so the rows after a
    // program that does not compile are not run.
    ASSERT_FALSE(program.compile(c.program)) << program.messages();
    fendra::limitst limits;
    limits.max_steps = c.max_steps;
    int status = 0;
    const std::string report = report_of(program, status, limits);
    EXPECT_EQ(status, 2) << report;
    // The report carries the full path of the compiled file, which is known only at run time, so a
    // row can't hold it.
    const std::string file = (program.dir() / "program.c").string();
    EXPECT_EQ(undecided_reason(report),
              "file " + file + " " + c.place + ": " + c.reason);
  }
}
}
