// The tool with its checker on two models, under every instrumenter form
// whose programs the checker merges:
// - k independent fair coins whose assertion fails only when all are heads
//   (maximum 2^-k), k = 4, 8, 12, 16: the checker merges executions that
//   differ only in the accumulated mass, so the cost should grow with the
//   2^k runs, k to k+4 at most 20 times;
// - four uniform choices over ten values whose sum the assertion compares
//   with 18: each form within 10 times the default one.
// - the same k coins written in C (through the C front end), each throw
//   kept in an array inside a global struct that also counts the heads, and
//   the running count in a second global array: k to k+4 at most 20 times
//   as well, so a state's key costs no more for the parts a step leaves
//   unchanged.
// Forms: 0 the default ("dfs-functions"), 1 "dfs-functions" with
// --use-arrays, 2 "dfs-arrays", 3 "loop".
// - one checker call on the default form of k coins in C, counted in a
//   loop (`heads += coin`: only the count matters) or kept as the bits of
//   one number (every state distinct): the states, and the time and the
//   peak memory of the checker a state.
// - the yardstick: gcc -fsyntax-only on 50,000 lines of generated C, in
//   the same run; the bits call must take at most twice as long. 20 bits
//   show the peak memory a state where the table, not the program, takes
//   it.
// Ends with the table of ratios k+4 to k of the fastest runs and the
// figures a state, each call's time also as a ratio to the yardstick.
#include <bench/checker_runs.h>
#include <bench/generated_c.h>
#include <bench/ratio_reporter.h>
#include <examples/program_builder.h>
#include <tests/c_program_test_util.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace bench;

const std::vector<std::vector<std::string>> forms{
  {"--instrumenter", "dfs-functions"},
  {"--instrumenter", "dfs-functions", "--use-arrays"},
  {"--instrumenter", "dfs-arrays"},
  {"--instrumenter", "loop"},
};

// x0 .. x3 = uniform(0, 9); assert(x0 + x1 + x2 + x3 != 18).
void build_four_dice(program_buildert &b)
{
  b.begin_function("main");
  typet i = b.int_type();
  exprt sum;
  for(unsigned j = 0; j < 4; j++)
  {
    auto x = b.local("main", "x" + std::to_string(j), i);
    b.decl(x);
    b.uniform(x, 0, 9);
    sum = j == 0 ? exprt(x) : program_buildert::binary("+", sum, x, i);
  }
  b.user_assert(program_buildert::relation("notequal", sum, b.integer(18, i)));
  b.end_function();
}

// k fair coins in C; the assertion fails when all are heads (2^-k).
std::string c_coins_text(unsigned k)
{
  const std::string n = std::to_string(k);
  return "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
         "struct tally { int heads; _Bool coin[" + n + "]; };\n"
         "struct tally t;\n"
         "int running[" + n + "];\n"
         "int main(void)\n"
         "{\n"
         "  for(int i = 0; i < " + n + "; i++)\n"
         "  {\n"
         "    t.coin[i] = __ZANTHEK_prob_biased_coin(1, 2);\n"
         "    if(t.coin[i])\n"
         "      t.heads++;\n"
         "    running[i] = t.heads;\n"
         "  }\n"
         "  assert(t.heads < " + n + ");\n"
         "  return 0;\n"
         "}\n";
}

// k fair coins in C, counted (`heads += coin`) or kept as the bits of one
// number (`bits = 2 * bits + coin`); all heads fail (2^-k).
std::string c_loop_text(unsigned k, bool bits)
{
  std::ostringstream text;
  text << "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
       << "int main(void)\n"
       << "{\n"
       << "  unsigned long heads = 0;\n"
       << "  for(int i = 0; i < " << k << "; i++)\n"
       << (bits ? "    heads = 2 * heads + __ZANTHEK_prob_biased_coin(1, 2);\n"
                : "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n")
       << "  assert(heads != ";
  if(bits)
    text << "(1UL << " << k << ") - 1";
  else
    text << k;
  text << ");\n"
       << "  return 0;\n"
       << "}\n";
  return text.str();
}

void run(benchmark::State &state, const std::string &file)
{
  const auto &options = forms.at(static_cast<std::size_t>(state.range(0)));
  for(auto _ : state)
  {
    if(run_tool(file, options) != 0)
    {
      state.SkipWithError("quorvel did not finish with exit code 0");
      break;
    }
  }
  remove_program(file);
}

void coins(benchmark::State &state)
{
  const unsigned k = static_cast<unsigned>(state.range(1));
  program_buildert b;
  build_independent_coins(b, k);
  run(state, write_program(b, "coins-" + std::to_string(k)));
}

void c_coins(benchmark::State &state)
{
  const unsigned k = static_cast<unsigned>(state.range(1));
  c_programt program;
  if(program.compile(c_coins_text(k)))
  {
    state.SkipWithError(("the C program does not compile: " + program.messages()).c_str());
    return;
  }
  run(state, write_program(program.context, program.functions, "c-coins-" + std::to_string(k)));
}

// The figures a state of each one-call benchmark, by its name.
std::map<std::string, checker_runt> per_state;

// One checker call on the program the tool hands the checker last.
void c_loop(benchmark::State &state, bool bits)
{
  const unsigned k = static_cast<unsigned>(state.range(0));
  c_programt program;
  if(program.compile(c_loop_text(k, bits)))
  {
    state.SkipWithError(("the C program does not compile: " + program.messages()).c_str());
    return;
  }
  const std::string file = write_program(program.context, program.functions,
                                         (bits ? "c-bits-" : "c-counted-") + std::to_string(k));
  if(run_tool(file, forms[0]) != 0)
    state.SkipWithError("quorvel did not finish with exit code 0");
  const checker_runt best = fastest_checker_run(state, file + ".i");
  if(best.states != 0)
  {
    state.counters["us_per_state"] = best.seconds * 1e6 / static_cast<double>(best.states);
    state.counters["bytes_per_state"] =
      static_cast<double>(best.peak_kb) * 1024 / static_cast<double>(best.states);
    per_state[std::string(bits ? "c_bits" : "c_counted") + "/k:" + std::to_string(k)] = best;
  }
  remove_program(file);
}

void c_counted(benchmark::State &state)
{
  c_loop(state, false);
}

void c_bits(benchmark::State &state)
{
  c_loop(state, true);
}

void four_dice(benchmark::State &state)
{
  program_buildert b;
  build_four_dice(b);
  run(state, write_program(b, "dice"));
}

// The yardstick of the one-call benchmarks.
void gcc_syntax_only_50000(benchmark::State &state)
{
  static const generated_filet file(50000, ".i");
  for(auto _ : state)
    if(!gcc_syntax_only(file.path))
      state.SkipWithError("gcc -fsyntax-only failed");
}
}

BENCHMARK(coins)
  ->ArgsProduct({{0, 1, 2, 3}, {4, 8, 12, 16}})
  ->ArgNames({"form", "k"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(c_coins)
  ->ArgsProduct({{0, 1, 2, 3}, {4, 8, 12, 16}})
  ->ArgNames({"form", "k"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(c_counted)->Arg(16)->Arg(64)->ArgNames({"k"})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(c_bits)->Arg(12)->Arg(16)->Arg(20)->ArgNames({"k"})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(four_dice)
  ->DenseRange(0, 3)
  ->ArgNames({"form"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);
BENCHMARK(gcc_syntax_only_50000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratio k+4 to k (fastest run; at most 20 wanted)\n");
  for(const char *model : {"coins", "c_coins"})
    for(int form = 0; form < 4; form++)
      for(int k = 4; k <= 12; k += 4)
      {
        const std::string prefix = std::string(model) + "/form:" + std::to_string(form) + "/k:";
        auto a = reporter.times.find(prefix + std::to_string(k));
        auto b = reporter.times.find(prefix + std::to_string(k + 4));
        if(a != reporter.times.end() && b != reporter.times.end() && a->second > 0)
          std::printf("%-8s form %d  k %2d to %2d  %8.2f\n", model, form, k, k + 4,
                      b->second / a->second);
      }

  std::printf("\none checker call (fastest run): states, time and peak memory a state, and its\n"
              "time against gcc -fsyntax-only of 50,000 lines (bits at most 2)\n");
  const auto yardstick = reporter.times.find("gcc_syntax_only_50000");
  for(const auto &[name, run] : per_state)
  {
    std::printf("%-14s %10zu states  %8.2f us  %8.1f bytes", name.c_str(), run.states,
                run.seconds * 1e6 / static_cast<double>(run.states),
                static_cast<double>(run.peak_kb) * 1024 / static_cast<double>(run.states));
    if(yardstick != reporter.times.end() && yardstick->second > 0)
      std::printf("  %6.2fx gcc", run.seconds * 1e3 / yardstick->second);
    std::printf("\n");
  }
  return 0;
}
