// A reason the checker gives for leaving a compiled C program undecided
// names the user's file, line and function and the value by its C name
// under every instrumenter, also where it stops at code an instrumenter or
// the inliner made: one small program per reason, each run through the
// compile program and the tool.
#include "compile_test_util.h"

#include <gtest/gtest.h>

namespace
{
using namespace compile_test;

// The checker's reason as the tool echoes it, with the folder as DIR;
// empty when the tool echoes none.
std::string echoed_reason(const std::string &text, const std::vector<std::string> &options)
{
  // Each call works in its own temp_dirt, which holds the header, the source, the compiled program
  // and whatever the tool writes beside them.
  temp_dirt work;
  // The programs include choices.h by its bare name, so a copy has to lie in the same folder as
  // prog.c.
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "prog.c", text);
  // No -o is given, so the output must be named after the source: the tool is handed prog.gb
  // below.
  const tool_resultt compiled = compile({work / "prog.c"}, work.path);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
  // build in a function that returns a string.
  EXPECT_EQ(compiled.exit_code, 0) << compiled.err;
  std::vector<std::string> arguments = options;
  arguments.insert(arguments.end(), {"--check", "1/2", work / "prog.gb"});
  const tool_resultt run = bound(arguments, work.path);
  // A run that decides the bound either way ends with another code, so it is caught here even
  // before the caller compares the reason.
  EXPECT_EQ(run.exit_code, 65) << run.out;
  // The prefix starts at a closing bracket, so whatever the tool prints before it on that line is
  // not compared.
  const std::string echo = "] fendra: cannot decide: ";
  const std::size_t at = run.out.find(echo);
  if(at == std::string::npos)
    return "";
  // Without a line end after the reason, find gives npos and substr keeps the rest of the output.
  std::string reason = run.out.substr(at + echo.size());
  reason = reason.substr(0, reason.find('\n'));
  // The folder may be named more than once, so the search repeats until it is gone. It ends
  // because the inserted DIR does not contain the path.
  for(std::size_t dir; (dir = reason.find(work.path)) != std::string::npos;)
    reason.replace(dir, work.path.size(), "DIR");
  return reason;
}
}

TEST(undecided_reasons, name_the_users_line_under_every_instrumenter)
{
  // In the programs that assert `t * 2 != 6 || !c` or the like, the assertion can fail, for
  // example with t == 3 and the coin true, so the verdict hangs on the values of a wide variable.
  const struct
  {
    const char *name;
    const char *program;
    const char *place; // "line L function G"
    const char *reason;
  } cases[] = {
    {"a nondeterministic value too wide to enumerate",
     "#include \"choices.h\"\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  int t = nondet_int();\n"
     "  assert(t * 2 != 6 || !c);\n"
     "  return 0;\n}\n",
     "line 6 function main",
     "the value of `t' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"the same value used in a helper",
     "#include \"choices.h\"\n"
     "int check(int v, _Bool c)\n{\n"
     "  assert(v * 2 != 6 || !c);\n"
     "  return 0;\n}\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  int t = nondet_int();\n"
     "  return check(t, c);\n}\n",
     "line 4 function check",
     "the value of `t' is too wide to enumerate; limit it with `__ZANTHEK_assume'"},
    {"a result kept in a variable, of a function without a body",
     "#include \"choices.h\"\n"
     "int roll(void);\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  int d = roll();\n"
     "  assert(d * 2 != 6 || !c);\n"
     "  return 0;\n}\n",
     "line 7 function main",
     "the result of `roll' is too wide to enumerate: function `roll' has no body"},
    {"a misspelt built-in, which is a function without a body",
     "#include \"choices.h\"\n"
     "int nodet_int(void);\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  int d = nodet_int();\n"
     "  assert(d * 2 != 6 || !c);\n"
     "  return 0;\n}\n",
     "line 7 function main",
     "the result of `nodet_int' is too wide to enumerate: function `nodet_int' has no body"},
    {"a result used at once, through a temporary",
     "#include \"choices.h\"\n"
     "int lookup(int key);\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  assert(lookup(7) * 2 != 6 || !c);\n"
     "  return 0;\n}\n",
     "line 6 function main",
     "the result of `lookup' is too wide to enumerate: function `lookup' has no body"},
    {"a library function the checker has no model of",
     "#include \"choices.h\"\n"
     "#include <stdlib.h>\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  int r = rand();\n"
     "  assert(r % 7 != 3 || !c);\n"
     "  return 0;\n}\n",
     "line 7 function main",
     "the result of `rand' is too wide to enumerate: function `rand' has no body"},
    {"a pointer result kept in a variable",
     "#include \"choices.h\"\n"
     "int *lookup(int k);\n"
     "int main(void)\n{\n"
     "  int k = __ZANTHEK_prob_uniform_int(0, 3);\n"
     "  int *slot = lookup(k);\n"
     "  assert(*slot != k);\n"
     "  return 0;\n}\n",
     "line 6 function main", "the result of `lookup', a function without a body, is a pointer"},
    {"a library function's pointer result, used at once",
     "#include \"choices.h\"\n"
     "#include <string.h>\n"
     "int main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
     "  if(strchr(\"abc\", c ? 'b' : 'z'))\n"
     "    assert(0);\n"
     "  return 0;\n}\n",
     "line 6 function main", "the result of `strchr', a function without a body, is a pointer"},
  };
  // The empty list leaves the choice to the tool. With eight programs and four option lists, the
  // loop below makes 32 compile and check runs.
  const std::vector<std::vector<std::string>> instrumenters = {
    {}, {"--use-arrays"}, {"--instrumenter", "dfs-arrays"}, {"--instrumenter", "loop"}};
  for(const auto &c : cases)
    for(const auto &options : instrumenters)
    {
      // The last option is the telling one in each list: `--use-arrays`, `dfs-arrays` or `loop`.
      // The empty list is tested first because back() on it is undefined.
      SCOPED_TRACE(std::string(c.name) + " with " +
                   (options.empty() ? std::string("the default") : options.back()));
      EXPECT_EQ(echoed_reason(c.program, options),
                std::string("file DIR/prog.c ") + c.place + ": " + c.reason);
    }
}
