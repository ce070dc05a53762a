// The built tool as a user runs it: its command line, help and messages,
// the checker's argument vector, the reading of odd reports from a fake
// checker, the bound search and its summaries, the exit codes, and whole
// runs with the real checker on the example programs.
#include "driver_test_util.h"

#include <goto-programs/read_goto_binary.h>
#include <quorvel/instrumenter_choice.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <set>
#include <thread>

namespace
{
using namespace driver_test;

const std::string dashes(72, '-');

std::string default_arguments(const std::string &input)
{
  return "--no-bounds-check\n--no-pointer-check\n--no-div-by-zero-check\n--interpolator\nquorvel\n"
         "--checker\nquorvel\n--worklist\nquorvel\n--heuristics\nquorvel\n"
         "--path-length-threshold\n1\n" +
         input + ".i\n";
}

std::string command_text(const std::string &input, const std::string &middle = "")
{
  return "fendra --no-bounds-check --no-pointer-check --no-div-by-zero-check --interpolator quorvel "
         "--checker quorvel --worklist quorvel --heuristics quorvel " +
         middle + "--path-length-threshold 1 " + input + ".i > " + input + ".i.fendraout";
}

// The part of `text` from the last occurrence of `from` on; empty when it
// does not occur.
std::string from_last(const std::string &text, const std::string &from)
{
  const std::size_t at = text.rfind(from);
  return at == std::string::npos ? std::string() : text.substr(at);
}

std::string failed_summary(const std::string &bounds, const std::string &absolute,
                           const std::string &relative, int calls)
{
  return "\nVERIFICATION FAILED\n  bounds              : " + bounds +
         "\n  absolute error      : " + absolute + "\n  relative error      : " + relative +
         "\n  safety_checker_calls : " + std::to_string(calls) + "\n\n";
}

// Matches a success summary at the end of the output; the time varies.
void expect_success_summary(const std::string &out, const std::string &bounds,
                            const std::string &absolute, const std::string &relative, int calls)
{
  const std::string expected = "\nVERIFICATION SUCCESSFUL\n  bounds              : " + bounds +
                               "\n  absolute error      : " + absolute +
                               "\n  relative error      : " + relative +
                               "\n  safety_checker_calls : " + std::to_string(calls) +
                               "\n  total_quorvel_time   : ";
  const std::size_t at = out.rfind(expected);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string time = out.substr(at + expected.size());
  EXPECT_TRUE(std::regex_match(time, std::regex("[0-9]+(\\.[0-9]+)?\n\n"))) << time;
}

void collect_symbols(const irept &tree, std::set<std::string> &names)
{
  if(tree.id() == "symbol")
    names.insert(tree.get("identifier").as_string());
  for(const irept &sub : tree.get_sub())
    collect_symbols(sub, names);
  for(const auto &named : tree.get_named_sub())
    collect_symbols(named.second, names);
}

// The identifiers that "main" of a goto binary uses.
std::set<std::string> main_symbols(const std::string &file)
{
  contextt context;
  goto_functionst functions;
  stream_message_handlert handler(std::cerr);
  EXPECT_FALSE(read_goto_binary(file, context, functions, handler)) << file;
  std::set<std::string> names;
  for(const auto &instruction : functions.function_map["main"].body.instructions)
  {
    collect_symbols(instruction.code, names);
    collect_symbols(instruction.guard, names);
  }
  return names;
}

// A working directory with an example program and a fake checker in front
// of the search path. Without `keep_modes` the program's symbols carry no
// language mode (the array instrumenter prints the program it makes, which
// needs the language of the symbols' mode).
struct fake_runt
{
  temp_dirt work;
  temp_dirt fake;
  std::string input;

  explicit fake_runt(const std::string &name = "prog.gb", const std::string &example = "coin-third",
                     bool keep_modes = true)
    : input(work / name)
  {
    write_example(example, input, keep_modes);
    write_fake_checker(fake.path);
  }

  // The report of call n (every call when n is 0).
  void report(const std::string &text, int n = 0)
  {
    write_file(fake / (n == 0 ? std::string("report") : "report." + std::to_string(n)), text);
  }

  tool_resultt run(std::vector<std::string> options)
  {
    options.push_back(input);
    return run_tool("quorvel", options, search_path(fake.path), work.path);
  }

  int calls() const
  {
    return fake_calls(fake.path);
  }

  std::string arguments(int n) const
  {
    return read_file(fake / ("args." + std::to_string(n)));
  }
};

TEST(end_to_end, version)
{
  temp_dirt work;
  for(const std::vector<std::string> &arguments :
      {std::vector<std::string>{"--version"}, {"--version", "a.gb"}, {"a", "--version", "b"}})
  {
    const tool_resultt result = run_tool("quorvel", arguments, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "version 0.1\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(end_to_end, help)
{
  temp_dirt work;
  for(const char *option : {"--help", "-h", "-?"})
  {
    const tool_resultt result = run_tool("quorvel", {option, "x.gb"}, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0) << option;
    EXPECT_EQ(result.out, help_text()) << option;
    EXPECT_EQ(result.err, "") << option;
  }
}

TEST(end_to_end, usage_errors)
{
  fake_runt run;
  const std::vector<std::string> cases[] = {
    {},                                    // no goto binary
    {"a.gb", "b.gb"},                      // two
    {"--frobnicate", "a.gb"},              // undeclared option
    {"a.gb", "--check"},                   // missing value
    {"--check", "--absolute", "a.gb"},     // a value never starts with '-'
  };
  for(const auto &arguments : cases)
  {
    const tool_resultt result = run_tool("quorvel", arguments, search_path(run.fake.path),
                                         run.work.path);
    EXPECT_EQ(result.exit_code, 64);
    EXPECT_EQ(result.err, "Usage error!\n\n");
    EXPECT_EQ(result.out, help_text());
  }
  EXPECT_EQ(run.calls(), 0);
}

TEST(end_to_end, option_values_that_are_refused)
{
  struct caset
  {
    std::vector<std::string> options;
    std::string message;
  };
  const caset cases[] = {
    {{"--error", "1/0"}, "error converting `1/0' to rational value\n"},
    {{"--error", "abc"}, "error converting `abc' to rational value\n"},
    {{"--check", "x"}, "error converting `x' to rational value\n"},
    {{"--check", "1/2/3"}, "error converting `1/2/3' to rational value\n"},
    {{"--error", "1.-5"}, "error converting `1.-5' to rational value\n"},
    {{"--error", ""}, "error converting `' to rational value\n"},
    {{"--check", "."}, "error converting `.' to rational value\n"},
    // A search with an allowed error that is not positive would not end.
    {{"--error", "0"}, "allowed error `0' must be positive\n"},
    {{"--error", "0/5"}, "allowed error `0/5' must be positive\n"},
    {{"--absolute", "--error", "0.0"}, "allowed error `0.0' must be positive\n"},
    // A model of nondeterminism that does not exist is no silent default.
    {{"--ndet-model", "Full"},
     "error: unknown value for option \"ndet-model\": 'Full' (expected uif, partial, record or "
     "full)\n"},
  };
  for(const caset &c : cases)
  {
    fake_runt run;
    const tool_resultt result = run.run(c.options);
    EXPECT_EQ(result.exit_code, 64) << c.message;
    EXPECT_EQ(result.out, c.message);
    EXPECT_EQ(run.calls(), 0) << c.message;
    EXPECT_FALSE(file_exists(run.input + ".i")) << c.message;
  }
}

TEST(end_to_end, check_answers)
{
  struct caset
  {
    const char *check;
    const char *report;
    const char *answer;
  };
  const caset cases[] = {
    {"2/4", "VERIFICATION SUCCESSFUL\n", "1/2 is an upper bound\n"},
    {"8/11", "VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n", "8/11 is an upper bound (and so is 1/3)\n"},
    {"8/11", "VERIFICATION SUCCESSFUL\n__quorvel::mass: 8/11\n", "8/11 is an upper bound\n"},
    {"8/11", "VERIFICATION FAILED\n__quorvel::mass: 9/11\n", "8/11 is a lower bound (and so is 9/11)\n"},
    {"8/11", "VERIFICATION FAILED\n__quorvel::mass: 8/11\n", "8/11 is a lower bound\n"},
    {"0.5", "__quorvel::mass: 1/4\nVERIFICATION SUCCESSFUL\n", "1/2 is an upper bound (and so is 1/4)\n"},
    // The last line is read without a line end.
    {"1/2", "VERIFICATION FAILED", "1/2 is a lower bound\n"},
    {"1/2", "VERIFICATION FAILED\n__quorvel::mass: 2/3", "1/2 is a lower bound (and so is 2/3)\n"},
  };
  for(const caset &c : cases)
  {
    fake_runt run;
    run.report(c.report);
    const tool_resultt result = run.run({"--check", c.check});
    EXPECT_EQ(result.exit_code, 0) << c.report;
    EXPECT_EQ(from_last(result.out, "\n" + std::string(dashes) + "\n").substr(dashes.size() + 2),
              c.answer)
      << result.out;
    EXPECT_EQ(run.calls(), 1);
  }
}

TEST(end_to_end, check_output_word_for_word)
{
  fake_runt run;
  run.report("fendra starts\n__quorvel::mass: 1/3\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n"
             "done\n");
  write_file(run.fake / "status", "3\n"); // the exit status is not consulted
  const tool_resultt result = run.run({"--check", "8/11"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "instrumenting goto-program `" + run.input + "' with bound 8/11");
  EXPECT_EQ(from_last(result.out, "fendra command: "),
            "fendra command: " + command_text(run.input) + "\n" + dashes +
              "\n[0] VERIFICATION SUCCESSFUL\n[0] __quorvel::mass: 1/3\n[0] done\n" + dashes +
              "\n8/11 is an upper bound (and so is 1/3)\n");
  EXPECT_EQ(run.arguments(1), default_arguments(run.input));
  EXPECT_TRUE(file_exists(run.input + ".i"));
  EXPECT_EQ(read_file(run.input + ".i.fendraout"),
            "fendra starts\n__quorvel::mass: 1/3\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n"
            "done\n");
}

TEST(end_to_end, checker_arguments_per_option)
{
  struct caset
  {
    std::vector<std::string> options;
    std::string expected; // with INPUT for the input's name
  };
  const caset cases[] = {
    {{"--no-covering", "--no-rename", "--check-callstack", "--no-pointer-checks", "-b", "v"},
     default_arguments("INPUT")},
    {{"--checker", "other", "--no-heuristics", "--log", "--path-length-threshold", "3",
      "--force-cover", "2", "--no-path-slicing", "yes", "--bound", "5"},
     "--no-bounds-check\n--no-pointer-check\n--no-div-by-zero-check\n--interpolator\nquorvel\n"
     "--checker\nother\n--log\nINPUT.dot\n--path-length-threshold\n3\n--force-cover\n2\n"
     "--no-path-slicing\nyes\n--bound\n5\nINPUT.i\n"},
    {{"--checker", "first", "--checker", "second"},
     "--no-bounds-check\n--no-pointer-check\n--no-div-by-zero-check\n--interpolator\nquorvel\n"
     "--checker\nfirst\n--worklist\nquorvel\n--heuristics\nquorvel\n"
     "--path-length-threshold\n1\nINPUT.i\n"},
  };
  for(const caset &c : cases)
  {
    fake_runt run;
    run.report("VERIFICATION SUCCESSFUL\n");
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--check", "1/2"});
    const tool_resultt result = run.run(options);
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(run.arguments(1), std::regex_replace(c.expected, std::regex("INPUT"), run.input));
  }
}

TEST(end_to_end, input_name_with_blanks_and_shell_characters)
{
  fake_runt run("my prog; touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" &.gb");
  run.report("VERIFICATION FAILED\n");
  const tool_resultt result = run.run({"--check", "1/2"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(run.arguments(1), default_arguments(run.input));
  EXPECT_TRUE(file_exists(run.input + ".i"));
  EXPECT_EQ(read_file(run.input + ".i.fendraout"), "VERIFICATION FAILED\n");
  for(const char *name : {"pwned", "pwned2", "pwned3"})
  {
    EXPECT_FALSE(file_exists(run.work / name)) << name;
    EXPECT_FALSE(file_exists(name)) << name;
  }
}

TEST(end_to_end, templates_first_candidate_is_one)
{
  fake_runt run("prog.gb", "coin-third", false);
  run.report("VERIFICATION SUCCESSFUL\n");
  const tool_resultt result = run.run({"--templates", "--absolute", "--error", "1/2"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(run.calls(), 2);
  EXPECT_NE(result.out.find("instrumenting goto-program `" + run.input + "' with bound 1\n"),
            std::string::npos);
  EXPECT_NE(result.out.find(command_text(run.input, "--templates ")), std::string::npos);
  EXPECT_NE(run.arguments(1).find("\n--templates\n"), std::string::npos);
  EXPECT_EQ(run.arguments(2), default_arguments(run.input));
  expect_success_summary(result.out, "[0, 1/2]", "1/2", "+infinity", 2);

  // The bound 1 is instrumented by the array instrumenter, the next by the
  // default one.
  const std::set<std::string> first = main_symbols(run.fake / "program.1");
  const std::set<std::string> second = main_symbols(run.fake / "program.2");
  EXPECT_EQ(first.count("__quorvel::location"), 1u);
  EXPECT_EQ(second.count("__quorvel::location"), 0u);
  EXPECT_EQ(second.count("__quorvel::mass"), 1u);
}

TEST(end_to_end, templates_override_the_instrumenter_for_the_bound_one)
{
  {
    fake_runt run("prog.gb", "coin-third", false);
    run.report("VERIFICATION SUCCESSFUL\n");
    const tool_resultt result =
      run.run({"--templates", "--instrumenter", "loop", "--absolute", "--error", "1/2"});
    EXPECT_EQ(result.exit_code, 0) << result.out;
    ASSERT_EQ(run.calls(), 2);
    EXPECT_EQ(main_symbols(run.fake / "program.1").count("__quorvel::location"), 1u);
    const std::set<std::string> second = main_symbols(run.fake / "program.2");
    EXPECT_EQ(second.count("__quorvel::location"), 0u);
    EXPECT_EQ(second.count("quorvel::__ZANTHEK_path_prob_sum"), 1u);
  }
  {
    // The name is only checked when it is used.
    fake_runt run("prog.gb", "coin-third", false);
    run.report("VERIFICATION SUCCESSFUL\n");
    const tool_resultt result = run.run({"--templates", "--instrumenter", "foo"});
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_EQ(run.calls(), 1);
    EXPECT_EQ(from_last(result.out, "instrumenting goto-program"),
              "instrumenting goto-program `" + run.input +
                "' with bound 1/2\nunknown instrumenter: 'foo'\n");
  }
}

TEST(end_to_end, search_sequences)
{
  struct caset
  {
    const char *name;
    std::vector<std::string> options;
    std::vector<std::string> reports; // report n for call n + 1
    std::vector<std::string> bounds;  // candidates, in order
    std::vector<std::string> moves;   // "new ... bound" lines, in order
    std::string summary_bounds, absolute, relative;
  };
  const caset cases[] = {
    {"upper then lower",
     {"--absolute", "--error", "1/4"},
     {"VERIFICATION SUCCESSFUL\n", "VERIFICATION FAILED\n"},
     {"1/2", "1/4"},
     {"new upper bound: 1/2", "new lower bound: 1/4"},
     "[1/4, 1/2]", "1/4", "1"},
    {"after a lower bound the next candidate is 3/4",
     {"--absolute", "--error", "1/4"},
     {"VERIFICATION FAILED\n", "VERIFICATION SUCCESSFUL\n"},
     {"1/2", "3/4"},
     {"new lower bound: 1/2", "new upper bound: 3/4"},
     "[1/2, 3/4]", "1/4", "1/2"},
    {"tighter values meet",
     {},
     {"VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n", "VERIFICATION FAILED\n__quorvel::mass: 1/3\n"},
     {"1/2", "1/6"},
     {"new upper bound: 1/3", "new lower bound: 1/3"},
     "[1/3, 1/3]", "0", "0"},
    {"relative error with a zero lower bound goes on while u > e * 2^-40",
     {"--error", "274877906944"}, // 2^38: the search stops once u <= 1/4
     {"VERIFICATION SUCCESSFUL\n", "VERIFICATION SUCCESSFUL\n"},
     {"1/2", "1/4"},
     {"new upper bound: 1/2", "new upper bound: 1/4"},
     "[0, 1/4]", "1/4", "+infinity"},
    {"relative error: a value of 0 ends the search",
     {},
     {"VERIFICATION SUCCESSFUL\n__quorvel::mass: 0\n"},
     {"1/2"},
     {"new upper bound: 0"},
     "[0, 0]", "0", "0"},
    {"relative error",
     {"--error", "1/2"},
     {"VERIFICATION FAILED\n", "VERIFICATION FAILED\n"},
     {"1/2", "3/4"},
     {"new lower bound: 1/2", "new lower bound: 3/4"},
     "[3/4, 1]", "1/4", "1/3"},
  };

  for(const caset &c : cases)
  {
    fake_runt run;
    for(std::size_t n = 0; n < c.reports.size(); ++n)
      run.report(c.reports[n], static_cast<int>(n + 1));
    const tool_resultt result = run.run(c.options);
    EXPECT_EQ(result.exit_code, 0) << c.name << "\n" << result.out;
    EXPECT_EQ(run.calls(), static_cast<int>(c.reports.size())) << c.name;

    std::vector<std::string> bounds, moves;
    const std::string prefix = "instrumenting goto-program `" + run.input + "' with bound ";
    for(const std::string &line : lines_of(result.out))
    {
      if(line.rfind(prefix, 0) == 0)
        bounds.push_back(line.substr(prefix.size()));
      if(line.rfind("new ", 0) == 0)
        moves.push_back(line);
    }
    EXPECT_EQ(bounds, c.bounds) << c.name;
    EXPECT_EQ(moves, c.moves) << c.name;
    // The echo carries the number of the call.
    EXPECT_NE(result.out.find("\n[" + std::to_string(c.reports.size()) + "] VERIFICATION "),
              std::string::npos)
      << c.name;
    expect_success_summary(result.out, c.summary_bounds, c.absolute, c.relative,
                           static_cast<int>(c.reports.size()));
    // Only a search that gave up on a lower bound says so.
    EXPECT_EQ(result.out.find("no positive lower bound was found\n") != std::string::npos,
              c.summary_bounds == "[0, 1/4]")
      << c.name;
  }
}

// An answer that contradicts an earlier one, or itself, shows that one of
// them is wrong: the run ends undecided with both values, never with an
// interval.
TEST(end_to_end, contradicting_answers_end_undecided)
{
  struct caset
  {
    std::vector<std::string> options;
    std::vector<std::string> reports; // report n for call n + 1
    std::string text;
    std::string summary_bounds, absolute, relative;
  };
  const caset cases[] = {
    // The array instrumenter's bound 1 gives the upper bound 1/2, a later
    // call a mass of 5/7.
    {{"--templates"},
     {"VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/2\n",
      "VERIFICATION FAILED\n__quorvel::mass: 5/7\n"},
     "lower bound 5/7 after the upper bound 1/2",
     "[0, 1/2]", "1/2", "+infinity"},
    {{},
     {"VERIFICATION FAILED\n", "VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/4\n"},
     "upper bound 1/4 after the lower bound 1/2",
     "[1/2, 1]", "1/2", "1"},
    {{},
     {"VERIFICATION FAILED\n__quorvel::mass: 2\n"},
     "lower bound 2 after the upper bound 1",
     "[0, 1]", "1", "+infinity"},
    // The mass never exceeds 1, so the bound 1 cannot fail.
    {{"--templates"},
     {"VERIFICATION FAILED\n"},
     "lower bound 1 after the upper bound 1",
     "[0, 1]", "1", "+infinity"},
    {{},
     {"VERIFICATION SUCCESSFUL\n__quorvel::mass: 3/4\n"},
     "upper bound 1/2 with the mass 3/4 above it",
     "[0, 1]", "1", "+infinity"},
    {{},
     {"VERIFICATION FAILED\n__quorvel::mass: 1/4\n"},
     "lower bound 1/2 with the mass 1/4 below it",
     "[0, 1]", "1", "+infinity"},
  };
  for(const caset &c : cases)
  {
    fake_runt run("prog.gb", "coin-third", false);
    for(std::size_t n = 0; n < c.reports.size(); ++n)
      run.report(c.reports[n], static_cast<int>(n + 1));
    const tool_resultt result = run.run(c.options);
    EXPECT_EQ(result.exit_code, 65) << c.text << "\n" << result.out;
    EXPECT_EQ(run.calls(), static_cast<int>(c.reports.size())) << c.text;
    EXPECT_EQ(from_last(result.out, "\nVERIFICATION FAILED\n"),
              failed_summary(c.summary_bounds, c.absolute, c.relative,
                             static_cast<int>(c.reports.size())) +
                "inconsistent answers from fendra: " + c.text + "\n")
      << result.out;
    EXPECT_EQ(result.out.find("VERIFICATION SUCCESSFUL\n  bounds"), std::string::npos);
  }

  // The one-bound answer knows only that a probability lies in [0, 1].
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\n__quorvel::mass: -1\n");
  const tool_resultt result = run.run({"--check", "1/2"});
  EXPECT_EQ(result.exit_code, 65) << result.out;
  EXPECT_EQ(from_last(result.out, "inconsistent"),
            "inconsistent answers from fendra: upper bound -1 after the lower bound 0\n");
  EXPECT_EQ(result.out.find("is an upper bound"), std::string::npos);
}

TEST(end_to_end, undecided_checks_fail_the_search)
{
  struct caset
  {
    const char *name;
    std::string report;
    bool kill;
    std::string reason; // the lines after "Unexpected result from fendra"
  };
  const caset cases[] = {
    {"empty report", "", false, "fendra wrote no report (exit status 0)\n"},
    // The checker's own reason is its last line.
    {"no verdict", "__quorvel::mass: 1/3\nfendra: explored 9 states\nfendra: cannot decide: too many states\n\n",
     false, "[2] fendra: cannot decide: too many states\n"},
    {"both verdicts", "VERIFICATION SUCCESSFUL\nVERIFICATION FAILED\n", false, ""},
    {"killed by a signal", "VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n", true,
     "fendra was ended by signal 9\n"},
  };
  for(const caset &c : cases)
  {
    fake_runt run;
    // The first call decides; the second is the odd one.
    run.report("VERIFICATION SUCCESSFUL\n", 1);
    run.report(c.report, 2);
    if(c.kill)
      write_file(run.fake / "kill", "2\n");
    const tool_resultt result = run.run({});
    EXPECT_EQ(result.exit_code, 65) << c.name << "\n" << result.out;
    EXPECT_EQ(run.calls(), 2) << c.name;
    EXPECT_EQ(from_last(result.out, "Unexpected result from fendra\n"),
              "Unexpected result from fendra\n" + c.reason +
                failed_summary("[0, 1/2]", "1/2", "+infinity", 2) +
                "Could not decide safety check (\"" + command_text(run.input) + "\")\n")
      << c.name;
    // The report is kept as the checker wrote it.
    EXPECT_EQ(read_file(run.input + ".i.fendraout"), c.report) << c.name;
  }
}

TEST(end_to_end, undecided_check_answer)
{
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\nVERIFICATION FAILED\n");
  const tool_resultt result = run.run({"--check", "1/3"});
  EXPECT_EQ(result.exit_code, 65);
  EXPECT_EQ(from_last(result.out, "Unexpected result from fendra\n"),
            "Unexpected result from fendra\nCould not decide safety check (\"" +
              command_text(run.input) + "\")\n");
}

TEST(end_to_end, checker_that_cannot_be_started)
{
  struct caset
  {
    const char *name;
    bool present; // a "fendra" that is no executable
    const char *reason;
  };
  const caset cases[] = {
    {"not on the search path", false, "No such file or directory"},
    {"not executable", true, "Permission denied"},
  };
  for(const caset &c : cases)
  {
    fake_runt run;
    temp_dirt path;
    if(c.present)
      write_file(path / "fendra", "#!/bin/sh\necho VERIFICATION SUCCESSFUL\n");
    const tool_resultt result =
      run_tool("quorvel", {"--check", "1/2", run.input}, path.path, run.work.path);
    EXPECT_EQ(result.exit_code, 65) << c.name;
    EXPECT_EQ(from_last(result.out, "fendra command: "),
              "fendra command: " + command_text(run.input) + "\ncould not start fendra: " +
                c.reason + "\nCould not decide safety check (\"" + command_text(run.input) +
                "\")\n")
      << c.name;
    EXPECT_FALSE(file_exists(run.input + ".i.fendraout")) << c.name;
  }
}

TEST(end_to_end, report_that_cannot_be_written)
{
  fake_runt run;
  // A directory stands in the report's way.
  std::filesystem::create_directory(run.input + ".i.fendraout");
  run.report("VERIFICATION SUCCESSFUL\n");
  const tool_resultt result = run.run({"--check", "1/2"});
  EXPECT_EQ(result.exit_code, 65);
  EXPECT_EQ(run.calls(), 1);
  EXPECT_EQ(from_last(result.out, "could not write"),
            "could not write fendra's report `" + run.input +
              ".i.fendraout': Is a directory\nCould not write fendra's report\n");
  EXPECT_EQ(result.out.find("is an upper bound"), std::string::npos);
}

TEST(end_to_end, unknown_instrumenter)
{
  for(const char *name : {"foo", "DFS-functions", "dfs-functions "})
  {
    fake_runt run;
    run.report("VERIFICATION SUCCESSFUL\n");
    const tool_resultt result = run.run({"--instrumenter", name});
    EXPECT_EQ(result.exit_code, 1) << name;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines[0], "instrumenting goto-program `" + run.input + "' with bound 1/2");
    EXPECT_EQ(lines[1], "unknown instrumenter: '" + std::string(name) + "'");
    EXPECT_FALSE(file_exists(run.input + ".i")) << name;
    EXPECT_EQ(run.calls(), 0) << name;
  }
}

TEST(end_to_end, unreadable_input_fails_the_search)
{
  struct caset
  {
    const char *name;
    const char *content; // null: no file
    bool no_goto_binary; // the tool says where one comes from
  };
  const caset cases[] = {
    {"missing", nullptr, false},
    {"not a goto binary", "int main() { return 0; }\n", true},
    {"cut short", "\x7fGBF\x02", false},
  };
  const std::string hint = "quorvel reads a goto binary; quorvel-compile makes one from C files\n";
  for(const caset &c : cases)
  {
    fake_runt run;
    run.report("VERIFICATION SUCCESSFUL\n");
    std::filesystem::remove(run.input);
    if(c.content != nullptr)
      write_file(run.input, c.content);
    const tool_resultt result = run.run({});
    EXPECT_EQ(result.exit_code, 65) << c.name << "\n" << result.out;
    EXPECT_EQ(run.calls(), 0) << c.name;
    EXPECT_FALSE(file_exists(run.input + ".i")) << c.name;
    EXPECT_EQ(from_last(result.out, "\nVERIFICATION FAILED\n"),
              failed_summary("[0, 1]", "1", "+infinity", 1) + "Could not read goto-binary\n")
      << c.name;
    if(c.no_goto_binary)
      EXPECT_NE(result.out.find("`" + run.input + "' is not a goto-binary\n" + hint),
                std::string::npos)
        << result.out;
    else
      EXPECT_EQ(result.out.find(hint), std::string::npos) << c.name;

    const tool_resultt check = run.run({"--check", "1/2"});
    EXPECT_EQ(check.exit_code, 65) << c.name;
    EXPECT_EQ(from_last(check.out, "Could not"), "Could not read goto-binary\n") << c.name;
  }
}

TEST(end_to_end, instrumented_program_that_cannot_be_written)
{
  {
    fake_runt run;
    run.report("VERIFICATION SUCCESSFUL\n");
    std::filesystem::create_directory(run.input + ".i");
    const tool_resultt result = run.run({});
    EXPECT_EQ(result.exit_code, 65) << result.out;
    EXPECT_EQ(run.calls(), 0);
    EXPECT_EQ(from_last(result.out, "Failed to write"),
              "Failed to write to `" + run.input + ".i'\nerror writing `" + run.input + ".i'\n" +
                failed_summary("[0, 1]", "1", "+infinity", 1) +
                "Could not write instrumented goto-binary\n");
  }
}

// Names too long for the folder once the tool's endings and the temporary
// suffix are added are refused before anything is instrumented or written,
// naming the longest file the tool would write. The input's name fits in
// every case; the longest that works leaves exactly room for the report's
// temporary file.
TEST(end_to_end, names_too_long_for_the_folder_are_refused_at_the_start)
{
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\n");
  const long name_max = pathconf(run.work.path.c_str(), _PC_NAME_MAX);
  ASSERT_GT(name_max, 32);
  // ".i.fendraout" and the temporary suffix ".XXXXXX" take 19 characters.
  const std::size_t longest = static_cast<std::size_t>(name_max) - 19;
  struct caset
  {
    std::size_t length;
    bool refused;
  };
  const caset cases[] = {{longest, false}, {longest + 1, true}, {static_cast<std::size_t>(name_max) - 7, true}};
  for(const caset &c : cases)
  {
    const std::string input = run.work / std::string(c.length, 'p');
    std::filesystem::copy_file(run.input, input);
    const tool_resultt result =
      run_tool("quorvel", {"--check", "1/2", input}, search_path(run.fake.path), run.work.path);
    if(c.refused)
    {
      EXPECT_EQ(result.exit_code, 64) << c.length;
      EXPECT_EQ(result.out, "the name of `" + input + ".i.fendraout', which quorvel writes beside `" +
                              input + "', is too long\n");
      EXPECT_FALSE(file_exists(input + ".i")) << c.length;
    }
    else
    {
      EXPECT_EQ(result.exit_code, 0) << result.out;
      EXPECT_TRUE(file_exists(input + ".i.fendraout"));
    }
  }
  EXPECT_EQ(run.calls(), 1);
}

// An "X.i" that is not a goto binary is someone's file (C preprocessed by
// hand, say): the tool refuses to start rather than replace it. An earlier
// run's goto binary is replaced.
TEST(end_to_end, an_existing_program_file_that_is_no_goto_binary_is_kept)
{
  const std::string c_source = "int main(void) { return 0; }\n";
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\n");
  write_file(run.input + ".i", c_source);
  const tool_resultt refused = run.run({});
  EXPECT_EQ(refused.exit_code, 64);
  EXPECT_EQ(refused.out, "`" + run.input +
                           ".i' is not a goto binary; quorvel writes the instrumented program "
                           "there and will not replace it\n");
  EXPECT_EQ(read_file(run.input + ".i"), c_source);
  EXPECT_FALSE(file_exists(run.input + ".i.fendraout"));
  EXPECT_EQ(run.calls(), 0);

  // The same with --check; then an earlier run's program in its place.
  EXPECT_EQ(run.run({"--check", "1/2"}).exit_code, 64);
  EXPECT_EQ(read_file(run.input + ".i"), c_source);
  std::filesystem::copy_file(run.input, run.input + ".i",
                             std::filesystem::copy_options::overwrite_existing);
  const tool_resultt replaced = run.run({"--check", "1/2"});
  EXPECT_EQ(replaced.exit_code, 0) << replaced.out;
  EXPECT_EQ(read_file(run.input + ".i"), read_file(run.fake / "program.1"));
}

// A full disk: the write fails half way. The file of the previous run
// stays as it was, and no temporary file is left.
TEST(end_to_end, full_disk_keeps_the_previous_program)
{
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\n");
  // A program whose symbols take far more room than the tool's messages.
  program_buildert builder;
  for(const example_programt &example : example_programs())
    if(example.name == "coin-third")
      example.build(builder);
  for(int i = 0; i < 300; ++i)
    builder.global("padding_" + std::string(100, 'x') + std::to_string(i),
                   program_buildert::int_type());
  write_program(builder, run.input);
  // The previous run's program: a goto binary, which the tool replaces.
  write_example("coin-third", run.input + ".i");
  const std::string previous = read_file(run.input + ".i");
  // Room for the tool's own output, not for the instrumented program.
  const tool_resultt result =
    run_tool("quorvel", {run.input}, search_path(run.fake.path), run.work.path, 8192);
  EXPECT_EQ(result.exit_code, 65) << result.out;
  EXPECT_EQ(run.calls(), 0);
  EXPECT_EQ(result.out.find("Failed to write"), std::string::npos);
  EXPECT_EQ(from_last(result.out, "error writing"),
            "error writing `" + run.input + ".i'\n" +
              failed_summary("[0, 1]", "1", "+infinity", 1) +
              "Could not write instrumented goto-binary\n");
  EXPECT_EQ(read_file(run.input + ".i"), previous);
  std::set<std::string> names;
  for(const auto &entry : std::filesystem::directory_iterator(run.work.path))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"prog.gb", "prog.gb.i", "tool.stdout", "tool.stderr"}));
}

// Links in the place of the output files are replaced, never followed.
TEST(end_to_end, output_files_do_not_follow_links)
{
  fake_runt run;
  run.report("VERIFICATION FAILED\n");
  const std::string precious = run.work / "precious.txt";
  const std::string precious_report = run.work / "precious-report.txt";
  write_file(precious, "keep me");
  write_file(precious_report, "keep me too");
  std::filesystem::create_symlink(precious, run.input + ".i");
  std::filesystem::create_symlink(precious_report, run.input + ".i.fendraout");

  const tool_resultt result = run.run({"--check", "1/2"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(read_file(precious), "keep me");
  EXPECT_EQ(read_file(precious_report), "keep me too");
  EXPECT_FALSE(std::filesystem::is_symlink(run.input + ".i"));
  EXPECT_FALSE(std::filesystem::is_symlink(run.input + ".i.fendraout"));
  EXPECT_EQ(read_file(run.input + ".i"), read_file(run.fake / "program.1"));
  EXPECT_EQ(read_file(run.input + ".i.fendraout"), "VERIFICATION FAILED\n");
}

// What the checker writes to standard error (its progress) reaches the
// user unchanged.
TEST(end_to_end, checker_progress_goes_through)
{
  fake_runt run;
  run.report("VERIFICATION SUCCESSFUL\n");
  write_file(run.fake / "stderr", "fendra: 120000 states, 48 MB\nfendra: 240000 states, 96 MB\n");
  const tool_resultt result = run.run({"--check", "1/2"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(result.err, "fendra: 120000 states, 48 MB\nfendra: 240000 states, 96 MB\n");
  EXPECT_EQ(result.out.find("states"), std::string::npos);
}

// The tool is ended while its checker runs: by a signal it handles, which
// it passes on, or by SIGKILL, which the checker learns of as the death of
// its parent. Either way no checker process and no temporary file remain.
TEST(end_to_end, ending_the_tool_ends_the_running_checker)
{
  struct caset
  {
    int signal_number;
    bool handled;
  };
  for(const caset c : {caset{SIGINT, true}, caset{SIGKILL, false}, caset{SIGHUP, true},
                       caset{SIGTERM, true}})
  {
    SCOPED_TRACE(c.signal_number);
    fake_runt run;
    const std::string script = run.fake / "fendra";
    write_file(script, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid.tmp\"\n"
                       "mv \"$(dirname \"$0\")/pid.tmp\" \"$(dirname \"$0\")/pid\"\nexec sleep 60\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);

    const std::string binary = std::string(QUORVEL_BIN_DIR) + "/quorvel";
    const std::string path = "PATH=" + search_path(run.fake.path);
    const std::string out = run.fake / "out";
    const pid_t tool = fork();
    if(tool == 0)
    {
      int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      char *argv[] = {const_cast<char *>(binary.c_str()), const_cast<char *>(run.input.c_str()),
                      nullptr};
      char *envp[] = {const_cast<char *>(path.c_str()), nullptr};
      execve(binary.c_str(), argv, envp);
      _exit(127);
    }
    ASSERT_GT(tool, 0);

    const std::string pid_file = run.fake / "pid";
    for(int i = 0; i < 600 && !file_exists(pid_file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(file_exists(pid_file));
    const pid_t checker = std::atoi(read_file(pid_file).c_str());
    ASSERT_GT(checker, 0);

    ASSERT_EQ(kill(tool, c.signal_number), 0);
    int status = 0;
    ASSERT_EQ(waitpid(tool, &status, 0), tool);
    if(c.handled)
    {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.signal_number);
    }
    else
    {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), c.signal_number);
    }

    // The checker is gone (or a zombie waiting for its new parent).
    bool gone = false;
    for(int i = 0; i < 100 && !gone; ++i)
    {
      const std::string stat = read_file("/proc/" + std::to_string(checker) + "/stat");
      const std::size_t close = stat.rfind(')');
      gone = stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
      if(!gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if(!gone)
      kill(checker, SIGKILL);
    EXPECT_TRUE(gone);

    std::set<std::string> names;
    for(const auto &entry : std::filesystem::directory_iterator(run.work.path))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"prog.gb", "prog.gb.i"}));
  }
}

// With the real checker: every example ends with its exact maximum as
// both bounds.
TEST(end_to_end, examples_with_the_checker)
{
  for(const example_programt &example : example_programs())
  {
    temp_dirt work;
    const std::string input = work / (example.name + ".gb");
    write_example(example.name, input);
    const tool_resultt result = run_tool("quorvel", {input}, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0) << example.name << "\n" << result.out;

    std::ostringstream maximum;
    maximum << example.maximum;
    const std::string bounds = "[" + maximum.str() + ", " + maximum.str() + "]";
    EXPECT_NE(result.out.find("\nVERIFICATION SUCCESSFUL\n  bounds              : " + bounds +
                              "\n  absolute error      : 0\n  relative error      : 0\n"),
              std::string::npos)
      << example.name << "\n" << result.out;
  }
}

TEST(end_to_end, coin_third_with_the_checker)
{
  temp_dirt work;
  const std::string input = work / "coin third (1 in 3).gb";
  write_example("coin-third", input);
  const tool_resultt result = run_tool("quorvel", {input}, search_path(""), work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  expect_success_summary(result.out, "[1/3, 1/3]", "0", "0", 2);

  const tool_resultt upper =
    run_tool("quorvel", {"--check", "1/2", input}, search_path(""), work.path);
  EXPECT_EQ(upper.exit_code, 0);
  EXPECT_EQ(from_last(upper.out, dashes + "\n1/2"), dashes + "\n1/2 is an upper bound (and so is 1/3)\n");

  const tool_resultt lower =
    run_tool("quorvel", {"--check", "1/4", input}, search_path(""), work.path);
  EXPECT_EQ(lower.exit_code, 0);
  EXPECT_EQ(from_last(lower.out, dashes + "\n1/4"), dashes + "\n1/4 is a lower bound (and so is 1/3)\n");
}

// Under the relative error a lower bound of 0 is no answer: the search goes
// on until the checker's values meet.
TEST(end_to_end, nine_coins_with_the_checker)
{
  temp_dirt work;
  const std::string input = work / "coins.gb";
  program_buildert builder;
  build_independent_coins(builder, 9);
  write_program(builder, input);
  const tool_resultt result = run_tool("quorvel", {input}, search_path(""), work.path);
  EXPECT_EQ(result.exit_code, 0) << result.out;
  expect_success_summary(result.out, "[1/512, 1/512]", "0", "0", 2);
}

// Every instrumenter leaves the mass to the checker's report in the same
// form. (The symbols carry no language mode: the array and path
// instrumenters print the program they make.) On one coin the path
// instrumenter's bound on the probability of a path is the mass too.
TEST(end_to_end, other_instrumenters_with_the_checker)
{
  for(const std::string &instrumenter : instrumenter_names())
  {
    temp_dirt work;
    const std::string input = work / "coin-third.gb";
    write_example("coin-third", input, false);
    const tool_resultt result =
      run_tool("quorvel", {"--instrumenter", instrumenter, input}, search_path(""), work.path);
    EXPECT_EQ(result.exit_code, 0) << instrumenter << "\n" << result.out;
    expect_success_summary(result.out, "[1/3, 1/3]", "0", "0", 2);
  }
}
}
