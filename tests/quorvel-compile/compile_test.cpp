// The compile program as a user runs it: what it writes, where, and what
// it says and returns when it cannot.
#include "compile_test_util.h"

#include <goto-programs/read_goto_binary.h>
#include <util/arith_tools.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace compile_test;

// The right sides of the ASSIGN instructions of a function that are side
// effects, by their statement.
std::vector<exprt> choices(const goto_programt &body, const char *statement)
{
  std::vector<exprt> found;
  for(const auto &instruction : body.instructions)
  {
    if(!instruction.is_assign())
      continue;
    const exprt &rhs = to_code_assign(instruction.code).rhs();
    if(rhs.id() == "sideeffect" && rhs.get("statement") == statement)
      found.push_back(rhs);
  }
  return found;
}

std::string constant_value(const exprt &e)
{
  mp_integer value;
  EXPECT_FALSE(to_integer(e, value)) << e.pretty();
  return integer2string(value);
}
}

// The compiled two-dice program reads back: the user's function holds the
// two dice and the adversary's total, and the entry "main" calls it.
TEST(quorvel_compile, two_dice_reads_back)
{
  temp_dirt work;
  const std::string program = work / "dice.gb";
  const tool_resultt compiled =
    compile({"-o", program, examples_dir() + "/two-dice.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;

  contextt context;
  goto_functionst functions;
  stream_message_handlert handler(std::cerr);
  ASSERT_FALSE(read_goto_binary(program, context, functions, handler));

  ASSERT_TRUE(functions.function_map.count("c::main"));
  const goto_programt &user = functions.function_map.at("c::main").body;
  const std::vector<exprt> dice = choices(user, "prob_uniform");
  ASSERT_EQ(dice.size(), 2u);
  for(const exprt &die : dice)
  {
    ASSERT_EQ(die.operands().size(), 2u);
    EXPECT_EQ(constant_value(die.op0()), "1");
    EXPECT_EQ(constant_value(die.op1()), "6");
  }
  EXPECT_EQ(choices(user, "nondet").size(), 1u);
  EXPECT_TRUE(choices(user, "prob_coin").empty());

  bool calls_user = false;
  for(const auto &instruction : functions.function_map.at("main").body.instructions)
    if(instruction.is_function_call() &&
       to_code_function_call(instruction.code).function().get("identifier") == "c::main")
      calls_user = true;
  EXPECT_TRUE(calls_user);
}

// -I and -D reach the preprocessor; without -o the output is named after
// the first file, with ".c" replaced by ".gb" or, for any other name,
// ".gb" appended, so the source is never overwritten.
TEST(quorvel_compile, include_paths_definitions_and_default_output)
{
  temp_dirt work;
  std::filesystem::create_directory(work / "include");
  write_file(work / "include/sides.h", "#define LOWEST 1\n");
  write_file(work / "die.c", "#include \"sides.h\"\n"
                             "int __ZANTHEK_prob_uniform_int(int, int);\n"
                             "int main(void)\n{\n"
                             "  int d = __ZANTHEK_prob_uniform_int(LOWEST, SIDES);\n"
                             "  assert(d != 1);\n  return 0;\n}\n");

  const tool_resultt without = compile({work / "die.c"}, work.path);
  EXPECT_EQ(without.exit_code, 1);
  EXPECT_FALSE(file_exists(work / "die.gb"));

  const tool_resultt compiled =
    compile({"-I", work / "include", "-DSIDES=4", work / "die.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  ASSERT_TRUE(file_exists(work / "die.gb"));

  const tool_resultt result = bound({work / "die.gb"}, work.path);
  EXPECT_NE(result.out.find("bounds              : [1/4, 1/4]\n"), std::string::npos)
    << result.out;

  // A preprocessed file is read as it is.
  write_file(work / "plain.i", "int main(void) { return 0; }\n");
  EXPECT_EQ(compile({work / "plain.i"}, work.path).exit_code, 0);
  EXPECT_EQ(read_file(work / "plain.i"), "int main(void) { return 0; }\n");
  EXPECT_TRUE(is_goto_binary(work / "plain.i.gb"));
}

// Several files link into one program, named after the first.
TEST(quorvel_compile, files_link_into_one_program)
{
  temp_dirt work;
  write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
  write_file(work / "dice.c", "#include \"choices.h\"\n"
                              "int roll(void)\n{\n  return __ZANTHEK_prob_uniform_int(1, 6);\n}\n");
  write_file(work / "game.c", "int roll(void);\n"
                              "int main(void)\n{\n  assert(roll() + roll() != 12);\n  return 0;\n}\n");
  const tool_resultt compiled = compile({work / "game.c", work / "dice.c"}, work.path);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
  EXPECT_FALSE(file_exists(work / "dice.gb"));
  const tool_resultt result = bound({work / "game.gb"}, work.path);
  EXPECT_NE(result.out.find("bounds              : [1/36, 1/36]\n"), std::string::npos)
    << result.out;
}

// The help lists every option on a line of its own, --version answers, and
// a program without "main" is written with a warning the tool would
// otherwise only give when it cannot start.
TEST(quorvel_compile, help_version_and_a_program_without_entry)
{
  temp_dirt work;
  temp_dirt capture;
  const tool_resultt help = compile({"--help"}, capture.path);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  const std::vector<std::string> lines = lines_of(help.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "usage: quorvel-compile [-o OUT] [-I DIR] [-D NAME[=VALUE]] FILE.c...");
  for(const char *option : {" -o OUT ", " -I DIR ", " -D NAME[=VALUE] ", " --help, -h, -? ",
                            " --version "})
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &line) { return line.rfind(option, 0) == 0; }),
              1)
      << option;

  const tool_resultt version = compile({"--version"}, capture.path);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "quorvel-compile version 0.1\n");
  EXPECT_EQ(version.err, "");

  write_file(work / "lib.c", "int twice(int x) { return 2 * x; }\n");
  const tool_resultt library = compile({work / "lib.c"}, capture.path);
  EXPECT_EQ(library.exit_code, 0);
  EXPECT_EQ(library.err,
            "warning: the program has no entry function `main'; quorvel cannot bound it\n");
  EXPECT_TRUE(is_goto_binary(work / "lib.gb"));

  write_file(work / "prog.c", "int main(void) { return 0; }\n");
  const tool_resultt program = compile({work / "prog.c"}, capture.path);
  EXPECT_EQ(program.exit_code, 0);
  EXPECT_EQ(program.err, "");
}

// An assertion that no run can fail, and a program without one, have the
// maximum 0: the checker finds that no run brings a mass to the bound, and
// the search ends at [0, 0] at once under every instrumenter that bounds
// the maximum, also when the first bound is 1.
TEST(quorvel_compile, an_assertion_that_always_holds_ends_at_zero)
{
  const struct
  {
    const char *name;
    const char *text;
  } programs[] = {
    {"holds", "#include \"choices.h\"\n"
              "int main(void)\n{\n"
              "  int t = nondet_int();\n"
              "  __ZANTHEK_assume(1 <= t && t <= 3);\n"
              "  int d = __ZANTHEK_prob_uniform_int(1, 6);\n"
              "  assert(d + t <= 9);\n  return 0;\n}\n"},
    {"no assertion", "#include \"choices.h\"\n"
                     "int main(void)\n{\n"
                     "  return __ZANTHEK_prob_uniform_int(1, 6);\n}\n"},
  };
  const std::vector<std::vector<std::string>> option_sets = {
    {"--instrumenter", "dfs-functions"},
    {"--instrumenter", "dfs-arrays"},
    {"--instrumenter", "loop"},
    {"--instrumenter", "loop", "--ndet-model", "record"},
    {"--templates"},
  };
  for(const auto &program : programs)
  {
    temp_dirt work;
    write_file(work / "choices.h", read_file(examples_dir() + "/choices.h"));
    write_file(work / "prog.c", program.text);
    const tool_resultt compiled = compile({work / "prog.c"}, work.path);
    ASSERT_EQ(compiled.exit_code, 0) << compiled.err;
    for(std::vector<std::string> options : option_sets)
    {
      SCOPED_TRACE(std::string(program.name) + " " + options[options.size() - 1]);
      options.push_back(work / "prog.gb");
      const tool_resultt result = bound(options, work.path);
      EXPECT_EQ(result.exit_code, 0) << result.out;
      EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : [0, 0]\n"),
                std::string::npos)
        << result.out;
      std::smatch calls;
      ASSERT_TRUE(std::regex_search(result.out, calls,
                                    std::regex("safety_checker_calls : ([0-9]+)\n")))
        << result.out;
      EXPECT_LE(std::stoi(calls[1]), 2) << result.out;
    }
  }
}

// Runs that cannot write a program: the exit code, what is said, and that
// the folder holds no output afterwards.
TEST(quorvel_compile, failing_runs)
{
  const std::string usage =
    "usage: quorvel-compile [-o OUT] [-I DIR] [-D NAME[=VALUE]] FILE.c...\n";
  const std::string choices_header = read_file(examples_dir() + "/choices.h");
  const struct
  {
    const char *name;
    const char *text; // of prog.c; none when null
    std::vector<std::string> arguments;
    int exit_code;
    std::string message; // standard error, with WORK for the folder
  } cases[] = {
    {"syntax error", "int main(void)\n{\n  int x = ;\n  return x;\n}\n", {"prog.c"}, 1,
     "file WORK/prog.c line 3: syntax error before `;'\nParsing of WORK/prog.c failed\n"},
    {"undeclared name", "int main(void)\n{\n  return y;\n}\n", {"prog.c"}, 1,
     "file WORK/prog.c line 3 function main: identifier c::y not found\n"},
    {"coin above 1",
     "#include \"choices.h\"\nint main(void)\n{\n"
     "  _Bool c = __ZANTHEK_prob_biased_coin(5, 4);\n  assert(!c);\n  return 0;\n}\n",
     {"prog.c"}, 1,
     "file WORK/prog.c line 4 function main: probability has to be smaller than 1\n"},
    {"missing file", nullptr, {"prog.c"}, 1, "Failed to open WORK/prog.c\n"},
    {"no arguments", nullptr, {}, 64, usage},
    {"unknown option", nullptr, {"--optimise", "prog.c"}, 64, usage},
    {"option without value", nullptr, {"prog.c", "-o"}, 64, usage},
    {"output in a missing folder", "int main(void) { return 0; }\n",
     {"-o", "WORK/missing/prog.gb", "prog.c"}, 1,
     "cannot write `WORK/missing/prog.gb': No such file or directory\n"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    temp_dirt work;
    temp_dirt capture;
    write_file(work / "choices.h", choices_header);
    if(c.text != nullptr)
      write_file(work / "prog.c", c.text);
    const std::vector<std::string> before = folder_names(work.path);

    std::vector<std::string> arguments;
    for(std::string argument : c.arguments)
    {
      if(argument == "prog.c")
        argument = work / argument;
      else if(argument.rfind("WORK", 0) == 0)
        argument = work.path + argument.substr(4);
      arguments.push_back(argument);
    }
    const tool_resultt result = compile(arguments, capture.path);
    EXPECT_EQ(result.exit_code, c.exit_code);
    std::string message = c.message;
    for(std::size_t at; (at = message.find("WORK")) != std::string::npos;)
      message.replace(at, 4, work.path);
    EXPECT_EQ(result.err, message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folder_names(work.path), before);
  }
}

// An output that is one of the inputs, by its name or through a link, is
// refused before anything is written: the sources stay as they were.
TEST(quorvel_compile, output_that_is_an_input_is_refused)
{
  temp_dirt work;
  temp_dirt capture;
  const std::string source = "int main(void) { return 0; }\n";
  write_file(work / "prog.c", source);
  write_file(work / "other.c", "int f(void) { return 1; }\n");
  ASSERT_EQ(symlink((work / "prog.c").c_str(), (work / "soft.c").c_str()), 0);
  ASSERT_EQ(link((work / "prog.c").c_str(), (work / "hard.c").c_str()), 0);

  const struct
  {
    std::string output;
    std::vector<std::string> inputs;
    std::string input; // the one named in the refusal
  } cases[] = {
    {work / "prog.c", {work / "prog.c"}, work / "prog.c"},
    {work / "soft.c", {work / "prog.c"}, work / "prog.c"},
    {work / "prog.c", {work / "soft.c"}, work / "soft.c"},
    {work / "hard.c", {work / "prog.c"}, work / "prog.c"},
    {work / "other.c", {work / "prog.c", work / "other.c"}, work / "other.c"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.output);
    std::vector<std::string> arguments{"-o", c.output};
    arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
    const tool_resultt result = compile(arguments, capture.path);
    EXPECT_EQ(result.exit_code, 64);
    EXPECT_EQ(result.err, "output `" + c.output + "' is the input `" + c.input + "'\n");
    EXPECT_EQ(read_file(work / "prog.c"), source);
    EXPECT_EQ(read_file(work / "other.c"), "int f(void) { return 1; }\n");
    EXPECT_EQ(folder_names(work.path),
              (std::vector<std::string>{"hard.c", "other.c", "prog.c", "soft.c"}));
  }
}

// Inputs that are no C files, a second -o and an output whose name leaves
// no room for its temporary file are refused by name before anything is
// read or written.
TEST(quorvel_compile, inputs_and_outputs_refused_at_the_start)
{
  temp_dirt work;
  temp_dirt capture;
  const std::string source = "int main(void) { return 0; }\n";
  write_file(work / "prog.c", source);
  write_file(work / "prog.txt", source);
  ASSERT_EQ(compile({"-o", work / "ok.gb", work / "prog.c"}, capture.path).exit_code, 0);
  std::filesystem::copy_file(work / "ok.gb", work / "binary.c");
  std::filesystem::create_directory(work / "sub.c");
  const long name_max = pathconf(work.path.c_str(), _PC_NAME_MAX);
  ASSERT_GT(name_max, 16);
  // With ".gb" for ".c" and the temporary suffix, one character too many.
  const std::string long_source = std::string(static_cast<std::size_t>(name_max) - 8, 's') + ".c";
  write_file(work / long_source, source);
  const std::vector<std::string> before = folder_names(work.path);

  const struct
  {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  } cases[] = {
    {{work / "ok.gb"}, 1, "`" + work / "ok.gb" + "' is a goto binary already: quorvel reads it as it is"},
    {{work / "binary.c"}, 1,
     "`" + work / "binary.c" + "' is a goto binary already: quorvel reads it as it is"},
    {{work / "prog.c", work / "sub.c"}, 1, "`" + work / "sub.c" + "' is a folder, not a C file"},
    {{work / "prog.txt"}, 1,
     "`" + work / "prog.txt" + "' is not compiled: C files end in `.c', preprocessed ones in `.i'"},
    {{"-o", work / "a.gb", "-o", work / "b.gb", work / "prog.c"}, 64,
     "option -o given more than once"},
    {{work / long_source}, 1,
     "cannot write `" + work / long_source.substr(0, long_source.size() - 2) +
       ".gb': its name is too long"},
    {{"-o", work / std::string(static_cast<std::size_t>(name_max) - 6, 'o'), work / "prog.c"}, 1,
     "cannot write `" + work / std::string(static_cast<std::size_t>(name_max) - 6, 'o') +
       "': its name is too long"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.message);
    const tool_resultt result = compile(c.arguments, capture.path);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.err, c.message + "\n");
    EXPECT_EQ(folder_names(work.path), before);
  }
  // The longest name that leaves room is written.
  const std::string fits = work / std::string(static_cast<std::size_t>(name_max) - 7, 'f');
  EXPECT_EQ(compile({"-o", fits, work / "prog.c"}, capture.path).exit_code, 0);
  EXPECT_TRUE(is_goto_binary(fits));
}

// C preprocessed by hand into "X.i" and compiled into "X": the tool would
// write its instrumented program to "X.i", over the source, and refuses.
TEST(quorvel_compile, a_preprocessed_source_beside_its_program_is_kept)
{
  temp_dirt work;
  temp_dirt capture;
  const std::string source = "int main(void)\n{\n  assert(0);\n  return 0;\n}\n";
  write_file(work / "prog.i", source);
  ASSERT_EQ(compile({"-o", work / "prog", work / "prog.i"}, capture.path).exit_code, 0);
  const tool_resultt result = bound({work / "prog"}, capture.path);
  EXPECT_EQ(result.exit_code, 64);
  EXPECT_EQ(result.out, "`" + work / "prog.i" +
                          "' is not a goto binary; quorvel writes the instrumented program there "
                          "and will not replace it\n");
  EXPECT_EQ(read_file(work / "prog.i"), source);
  EXPECT_EQ(folder_names(work.path), (std::vector<std::string>{"prog", "prog.i"}));
}

// An output folder that cannot be written to leaves nothing there, and an
// output of an earlier run stays as it was when a later run fails.
TEST(quorvel_compile, failures_leave_no_output)
{
  temp_dirt work;
  temp_dirt capture;
  write_file(work / "prog.c", "int main(void) { return 0; }\n");
  std::filesystem::create_directory(work / "locked");
  ASSERT_EQ(chmod((work / "locked").c_str(), 0500), 0);
  if(geteuid() != 0) // root writes anyway
  {
    const tool_resultt result =
      compile({"-o", work / "locked/prog.gb", work / "prog.c"}, capture.path);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "cannot write `" + work / "locked/prog.gb" + "': Permission denied\n");
    EXPECT_TRUE(folder_names(work / "locked").empty());
  }
  chmod((work / "locked").c_str(), 0700);

  write_file(work / "prog.gb", "an earlier program");
  write_file(work / "prog.c", "int main(void) { return y; }\n");
  EXPECT_EQ(compile({work / "prog.c"}, capture.path).exit_code, 1);
  EXPECT_EQ(read_file(work / "prog.gb"), "an earlier program");
  EXPECT_EQ(folder_names(work.path), (std::vector<std::string>{"locked", "prog.c", "prog.gb"}));
}

// A goto binary that the tool could not read back is never written: an
// expression nested too deeply is refused at its line, one nested less
// deeply reads back.
TEST(quorvel_compile, programs_too_deep_to_read_back_are_refused)
{
  temp_dirt work;
  temp_dirt capture;
  const auto program = [](std::size_t depth) {
    return "int main(void)\n{\n  int x = 1;\n  return " + std::string(depth, '~') + "x;\n}\n";
  };

  write_file(work / "deep.c", program(6000));
  const tool_resultt refused = compile({work / "deep.c"}, capture.path);
  EXPECT_EQ(refused.exit_code, 1);
  const std::string prefix = "file " + work / "deep.c" +
                             " line 4 function main: expression nested too deeply for a goto "
                             "binary (";
  EXPECT_EQ(refused.err.rfind(prefix, 0), 0u) << refused.err;
  EXPECT_FALSE(file_exists(work / "deep.gb"));

  write_file(work / "shallow.c", program(4000));
  const tool_resultt written = compile({work / "shallow.c"}, capture.path);
  ASSERT_EQ(written.exit_code, 0) << written.err;
  contextt context;
  goto_functionst functions;
  stream_message_handlert handler(std::cerr);
  EXPECT_FALSE(read_goto_binary(work / "shallow.gb", context, functions, handler));
}

// Types that share their parts can be small in a goto binary and huge when
// unshared, which the tool refuses to read: such a program is refused at
// the line of the declaration, and one of fewer dimensions reads back.
TEST(quorvel_compile, programs_too_large_to_read_back_are_refused)
{
  temp_dirt work;
  temp_dirt capture;
  const auto program = [](std::size_t dimensions) {
    std::string text = "int x;\nint a";
    for(std::size_t k = 0; k < dimensions; k++)
      text += "[1]";
    return text + ";\nint main(void)\n{\n  return 0;\n}\n";
  };

  write_file(work / "wide.c", program(1500));
  const tool_resultt refused = compile({work / "wide.c"}, capture.path);
  EXPECT_EQ(refused.exit_code, 1);
  const std::string prefix = "file " + work / "wide.c" +
                             " line 2: type or expression too large for a goto binary (";
  EXPECT_EQ(refused.err.rfind(prefix, 0), 0u) << refused.err;
  EXPECT_FALSE(file_exists(work / "wide.gb"));

  write_file(work / "narrow.c", program(200));
  const tool_resultt written = compile({work / "narrow.c"}, capture.path);
  ASSERT_EQ(written.exit_code, 0) << written.err;
  contextt context;
  goto_functionst functions;
  stream_message_handlert handler(std::cerr);
  EXPECT_FALSE(read_goto_binary(work / "narrow.gb", context, functions, handler));
}
