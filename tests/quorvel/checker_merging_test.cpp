// The checker merges executions of instrumented programs where their states
// agree on everything that can still matter; dropping what the per-depth
// arrays of an enumeration left behind must change nothing but the work.
// Every example program, under each instrumenter whose programs keep such
// arrays, gets the same verdict and mass with and without the dropping,
// and the mass is the exact maximum.
#include "func_dfs_test_util.h"
#include "instrumenter_run_test_util.h"

#include <fendra/checker.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;

struct formt
{
  std::string instrumenter;
  std::vector<std::string> options;
};

// The checker's report without the count of states explored.
std::string answer(const contextt &context, const goto_functionst &functions, bool drop)
{
  fendra::limitst limits;
  limits.max_steps = 200000;
  limits.drop_stale_elements = drop;
  std::ostringstream out;
  const int status = fendra::check_program(context, functions, limits, out);
  std::istringstream lines(out.str());
  std::string kept = "status " + std::to_string(status) + "\n";
  for(std::string line; std::getline(lines, line);)
    if(line.rfind("fendra: explored", 0) != 0)
      kept += line + "\n";
  return kept;
}

void build_four_coins(program_buildert &b)
{
  build_independent_coins(b, 4);
}

TEST(checker_merging, dropping_stale_elements_changes_no_answer)
{
  use_printer();
  const std::vector<formt> forms{
    {"dfs-functions", {"--use-arrays"}},
    {"dfs-functions", {"--use-arrays", "--no-skip"}},
    {"dfs-arrays", {}},
    {"loop", {"--ndet-model", "full"}},
  };
  std::vector<example_programt> programs = example_programs();
  programs.push_back({"four-coins", rationalt(1, 16), build_four_coins});
  for(const auto &form : forms)
    for(const auto &program : programs)
    {
      SCOPED_TRACE(form.instrumenter + (form.options.empty() ? "" : " " + form.options[0]) +
                   (form.options.size() > 1 ? " " + form.options[1] : "") + " on " +
                   program.name);
      loadedt loaded(program.build);
      std::vector<std::string> options = form.options;
      options.push_back("--instrumenter");
      options.push_back(form.instrumenter);
      const cmdlinet cmdline = command_line(options);
      collecting_handlert handler;
      auto instrumenter = make_instrumenter(form.instrumenter, cmdline, loaded.context, handler,
                                            loaded.functions);
      rationalt bound = program.maximum;
      testing::internal::CaptureStdout();
      const bool failed = instrumenter->instrument(bound);
      testing::internal::GetCapturedStdout();
      ASSERT_FALSE(failed);
      std::ostringstream maximum;
      maximum << program.maximum;
      const std::string dropping = answer(loaded.context, loaded.functions, true);
      EXPECT_EQ(dropping, answer(loaded.context, loaded.functions, false));
      EXPECT_EQ(dropping, "status 0\nVERIFICATION SUCCESSFUL\n__quorvel::mass: " +
                            maximum.str() + "\n");
    }
}
}
