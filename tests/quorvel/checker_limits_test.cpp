// Every run of the checker on an instrumented program ends with an answer
// or a reason, its memory within the budget: a long loop without choices
// after a coin takes no memory per round, and loops whose rounds never
// repeat a state (a counter the coin may keep raising, the records the
// array forms and the loop form keep of a run's history) end without a
// verdict and say why.
#include "func_dfs_test_util.h"
#include "instrumenter_run_test_util.h"

#include <tests/c_program_test_util.h>

#include <fendra/checker.h>
#include <quorvel/instrumenter_choice.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace quorvel_test;

const std::string coin_declaration =
  "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n";

// The checker's report on `body`, compiled, instrumented with
// `instrumenter` (and `options`) for the bound 1, within `megabytes`.
std::string report(const std::string &body, const std::string &instrumenter,
                   std::vector<std::string> options, std::size_t megabytes)
{
  use_printer();
  c_programt program;
  if(program.compile(coin_declaration + "int main(void)\n{\n" + body + "  return 0;\n}\n"))
    return "not compiled: " + program.messages();
  options.push_back("--instrumenter");
  options.push_back(instrumenter);
  const cmdlinet cmdline = command_line(options);
  collecting_handlert handler;
  auto instrument = make_instrumenter(instrumenter, cmdline, program.context, handler,
                                      program.functions);
  rationalt bound(1);
  testing::internal::CaptureStdout();
  const bool failed = instrument->instrument(bound);
  testing::internal::GetCapturedStdout();
  if(failed)
    return "not instrumented";
  fendra::limitst limits;
  limits.memory_budget = megabytes << 20;
  std::ostringstream out;
  const int status = fendra::check_program(program.context, program.functions, limits, out);
  return "status " + std::to_string(status) + "\n" + out.str();
}

bool has_line(const std::string &text, const std::string &line)
{
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// 100,000 rounds without a choice after a coin: a node per round on the
// search path (as the search once kept, some hundreds of bytes each) would
// spend the budget several times over; the run gets its answer within it.
TEST(checker_limits, a_long_loop_without_choices_after_a_coin_fits_a_small_budget)
{
  const std::string r = report("  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
                               "  unsigned i;\n"
                               "  for(i = 0; i < 100000; i++)\n"
                               "    ;\n"
                               "  assert(!c || i != 100000);\n",
                               "dfs-functions", {}, 16);
  EXPECT_TRUE(has_line(r, "status 0")) << r;
  EXPECT_TRUE(has_line(r, "VERIFICATION SUCCESSFUL")) << r;
  EXPECT_TRUE(has_line(r, "__quorvel::mass: 1/2")) << r;
}

// A loop that a coin of 999999/1000000 keeps going, up to 10^9 rounds: no
// state repeats, the enumerations of the coins nest a call deeper each
// round, and the run ends with the budget's reason.
TEST(checker_limits, a_loop_a_likely_coin_keeps_going_ends_with_the_budgets_reason)
{
  const std::string r =
    report("  unsigned i, hits = 0;\n"
           "  for(i = 0; i < 1000000000u && __ZANTHEK_prob_biased_coin(999999, 1000000); i++)\n"
           "    hits++;\n"
           "  assert(hits < 5);\n",
           "dfs-functions", {}, 16);
  EXPECT_TRUE(has_line(r, "status 2")) << r;
  EXPECT_TRUE(has_line(
    r, "fendra: cannot decide: the memory budget of 16 MB for the explored states is exhausted"))
    << r;
}

// A loop that ends with probability 1, under the forms whose records keep
// the history of a run, so that no state of it repeats: each ends without
// a verdict, with the budget's reason.
TEST(checker_limits, forms_that_keep_the_history_end_a_loop_with_a_reason)
{
  struct formt
  {
    std::string instrumenter;
    std::vector<std::string> options;
  };
  const formt forms[] = {
    {"dfs-arrays", {}},
    {"dfs-functions", {"--use-arrays"}},
    {"loop", {}},
  };
  for(const formt &form : forms)
  {
    SCOPED_TRACE(form.instrumenter + (form.options.empty() ? "" : " " + form.options[0]));
    const std::string r = report("  unsigned n = 0;\n"
                                 "  while(__ZANTHEK_prob_biased_coin(1, 2))\n"
                                 "    n++;\n"
                                 "  assert(n < 3);\n",
                                 form.instrumenter, form.options, 2);
    EXPECT_TRUE(has_line(r, "status 2")) << r;
    EXPECT_TRUE(has_line(
      r, "fendra: cannot decide: the memory budget of 2 MB for the explored states is exhausted"))
      << r;
  }
}
}
