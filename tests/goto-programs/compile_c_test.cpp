// C texts compiled through the whole pipeline: what a compiled program holds,
// and that every stage's failure ends in true with the stage's message.
#include <tests/c_program_test_util.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Counts the instructions of one kind in a body. The kinds are compared alone, so guards, operands
// and locations play no part.
unsigned count_of(const goto_programt &program, goto_program_instruction_typet type)
{
  // std::count_if returns a signed difference type; the cast lets the result be compared with
  // literals such as 1u without mixing signedness.
  return static_cast<unsigned>(std::count_if(
    program.instructions.begin(), program.instructions.end(),
    [type](const goto_programt::instructiont &i) { return i.type == type; }));
}

TEST(compile_c, a_program_gets_its_functions_and_the_entry_that_calls_main)
{
  c_programt program;
  // compile returns true on failure, so ASSERT_FALSE demands success. It stops the test at a
  // failed compile, before the function map is read, and prints the collected messages.
  ASSERT_FALSE(program.compile("int twice(int x) { return 2 * x; }\n"
                               "int main(void) {\n"
                               "  int d = __ZANTHEK_prob_uniform_int(1, 6);\n"
                               "  assert(twice(d) != 7);\n"
                               "  return 0;\n"
                               "}\n"))
    << program.messages();

  // User functions are stored under their C name with the prefix "c::", while the generated entry
  // is plain "main", so both mains fit in one map. The counts are asserted first because at()
  // throws on a missing key.
  const auto &map = program.functions.function_map;
  ASSERT_EQ(map.count("c::main"), 1u);
  ASSERT_EQ(map.count("c::twice"), 1u);
  ASSERT_EQ(map.count("main"), 1u);
  EXPECT_TRUE(map.at("c::main").body_available);
  // The source has one assert, and its call of twice must not add a second ASSERT to the body.
  EXPECT_EQ(count_of(map.at("c::main").body, ASSERT), 1u);
  // The initialisation function, then the user's main.
  EXPECT_EQ(count_of(map.at("main").body, FUNCTION_CALL), 2u);
}

TEST(compile_c, files_are_linked_into_one_program)
{
  // a.c only declares f, so the body found under "c::f" can come only from b.c. A linker that kept
  // the bare declaration would leave body_available false.
  c_programt program;
  ASSERT_FALSE(program.compile({{"a.c", "int f(int);\nint main(void) { assert(f(1) == 2); }\n"},
                                {"b.c", "int f(int x) { return x + 1; }\n"}}))
    << program.messages();
  EXPECT_TRUE(program.functions.function_map.at("c::f").body_available);
}

// One program text that must fail, with the message that proves which stage refused it. The rows
// are plain C strings, so the table needs no setup.
struct failuret
{
  // Also becomes the suffix of the generated test's name, so it must be unique and hold only
  // letters, digits and underscores.
  const char *name;
  const char *text;
  const char *message; // a part of some message
  // Kept as text because the location's line is compared as a string, not as a number.
  const char *line;    // the line of that message
};

// Holds no state: each row compiles in a c_programt of its own, so messages of one row cannot
// satisfy another.
class compile_c_failures : public ::testing::TestWithParam<failuret>
{
};

TEST_P(compile_c_failures, end_in_true_with_the_stage_message)
{
  const failuret &f = GetParam();
  c_programt program;
  EXPECT_TRUE(program.compile(f.text));
  // One message must match in both text and line; the right text at another line does not count.
  // Further messages are allowed, since a failing stage may report more than one.
  bool found = false;
  for(const recording_handlert::messaget &m : program.handler.messages)
    if(m.text.find(f.message) != std::string::npos &&
       m.location.get_line() == f.line)
      found = true;
  EXPECT_TRUE(found) << program.messages();
}

INSTANTIATE_TEST_SUITE_P(
  stages, compile_c_failures,
  ::testing::Values(
    failuret{"syntax", "int main(void) {\n  int x = ;\n}\n", "syntax error", "2"},
    failuret{"type", "int main(void) {\n  int x;\n  x.f = 1;\n}\n", "", "3"},
    failuret{"undeclared", "int main(void) {\n  return y;\n}\n", "y", "2"},
    failuret{"choice", "int main(void) {\n  _Bool c = __ZANTHEK_prob_biased_coin(5, 4);\n}\n",
             "", "2"},
    // A choice exists only where it is called by name: its address would
    // lead a call to a function without a body.
    failuret{"coin_through_dereference",
             "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
             "int main(void) {\n  assert(!(*__ZANTHEK_prob_biased_coin)(1, 2));\n}\n",
             "built-in choice `__ZANTHEK_prob_biased_coin'", "3"},
    failuret{"coin_in_a_pointer_variable",
             "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
             "int main(void) {\n  _Bool (*f)(unsigned long, unsigned long);\n"
             "  f = __ZANTHEK_prob_biased_coin;\n  assert(!f(1, 2));\n}\n",
             "built-in choice `__ZANTHEK_prob_biased_coin'", "4"},
    failuret{"uniform_as_an_argument",
             "int __ZANTHEK_prob_uniform_int(int, int);\n"
             "int apply(int (*g)(int, int)) { return g(1, 6); }\n"
             "int main(void) {\n  assert(apply(&__ZANTHEK_prob_uniform_int) != 7);\n}\n",
             "built-in choice `__ZANTHEK_prob_uniform_int'", "4"},
    // A call through a pointer to a built-in that ends or limits runs
    // would do neither: its address is refused the same way.
    failuret{"exit_in_a_pointer_variable",
             "void exit(int);\nint main(void) {\n  void (*e)(int) = exit;\n  e(0);\n}\n",
             "built-in `exit' is taken", "3"},
    failuret{"assume_through_an_address",
             "int main(void) {\n  assert(0);\n  void (*a)(_Bool) = &__ZANTHEK_assume;\n}\n",
             "built-in `__ZANTHEK_assume' is taken", "3"},
    failuret{"nondet_in_a_static_initial_value",
             "int nondet_int(void);\nstatic int (*pick)(void) =\n  nondet_int;\n"
             "int main(void) {\n  assert(pick() != 3);\n}\n",
             "built-in choice `nondet_int'", "3"}),
  [](const auto &info) { return std::string(info.param.name); });

TEST(compile_c, a_missing_file_fails)
{
  c_programt program;
  contextt context;
  goto_functionst functions;
  // compile_c is called directly because the helper's compile takes texts, not paths. The helper
  // lends only its directory and its message handler; the symbols and functions go to the local
  // objects.
  EXPECT_TRUE(
    compile_c({(program.dir() / "absent.c").string()}, context, functions, program.handler));
  EXPECT_FALSE(program.handler.messages.empty());
}
// A call of a function without a body is the adversary's: the user hears
// of it once per function, at its first call, unless the function is a
// built-in, a prelude declaration or a library model; a name reserved for
// the built-ins that is none is an error.
TEST(compile_c, calls_of_functions_without_a_body_are_reported)
{
  // The part shared by the warnings. A row puts the level, line and function name before it, and
  // the rand row adds a hint after it.
  const std::string warning = "has no body: the adversary picks its result, and it changes "
                              "nothing else";
  // One compile with its complete expected diagnostics. An empty message list demands silence, and
  // a warning alone leaves fails false.
  struct caset
  {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;
    bool fails;
    // "level line: text" of every error and warning of the compile.
    std::vector<std::string> messages;
  };
  const std::vector<caset> table{
    {"forgotten file",
     {{"a.c", "int roll(void);\nint main(void) {\n  int a = roll();\n  int b = roll();\n"
              "  assert(a != b);\n}\n"}},
     false,
     {"2 3: function `roll' " + warning}},
    {"defined in another file",
     {{"a.c", "int roll(void);\nint main(void) { assert(roll() != 7); }\n"},
      {"b.c", "int roll(void) { return 3; }\n"}},
     false,
     {}},
    {"writes through a pointer, in the order of the places",
     {{"a.c", "void ext(int *);\nint late(void);\nint main(void) {\n  int x = 0;\n"
              "  if(x) late();\n  ext(&x);\n  late();\n  assert(x == 0);\n}\n"}},
     false,
     {"2 5: function `late' " + warning, "2 6: function `ext' " + warning}},
    {"rand",
     {{"a.c", "int rand(void);\nint main(void) {\n  assert(rand() % 2 == 0);\n}\n"}},
     false,
     {"2 3: function `rand' " + warning + "; chance is written `__ZANTHEK_prob_uniform_int'"}},
    {"built-ins, choices, the prelude and library models",
     {{"a.c", "int nondet_int(void);\n_Bool __ZANTHEK_prob_biased_coin(unsigned long, "
              "unsigned long);\nint __ZANTHEK_prob_uniform_int(int, int);\n"
              "unsigned long strlen(const char *);\n"
              "int main(void) {\n  int n = nondet_int();\n"
              "  __ZANTHEK_assume(n > 0);\n"
              "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
              "  int d = __ZANTHEK_prob_uniform_int(1, 6);\n"
              "  assert(__builtin_expect(d, 1) + c + strlen(\"ab\") != 9);\n}\n"}},
     false,
     {}},
    {"called only through a pointer",
     {{"a.c", "int ext(void);\nint main(void) {\n  int (*f)(void) = ext;\n"
              "  assert(f() != 1);\n}\n"}},
     false,
     {}},
    {"misspelt built-in",
     {{"a.c", "_Bool __ZANTHEK_prob_biased_con(unsigned long, unsigned long);\n"
              "int main(void) {\n  assert(!__ZANTHEK_prob_biased_con(1, 2));\n}\n"}},
     true,
     {"1 3: function `__ZANTHEK_prob_biased_con' is no built-in, and names beginning with "
      "`__ZANTHEK_' are reserved for the built-ins"}},
  };
  for(const caset &c : table)
  {
    // Made anew for each row, so that neither symbols nor messages carry over to the next.
    c_programt program;
    // EXPECT rather than ASSERT: after a wrong result the messages are still compared and the
    // remaining rows still run.
    EXPECT_EQ(program.compile(c.files), c.fails) << c.name << "\n" << program.messages();
    std::vector<std::string> messages;
    // Messages above level 2 are dropped, so progress output cannot disturb the exact comparison
    // below.
    for(const recording_handlert::messaget &m : program.handler.messages)
      if(m.level <= 2)
        messages.push_back(std::to_string(m.level) + " " + m.location.get_line().as_string() +
                         ": " + m.text);
    // Comparing whole vectors makes a missing, additional, repeated or reordered message fail the
    // row.
    EXPECT_EQ(messages, c.messages) << c.name;
  }
}
} // namespace
