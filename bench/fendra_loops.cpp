// The checker on loops under the default instrumenter, one checker call on
// the program the tool writes for its first bound; states, time and peak
// memory of the fastest of three runs:
// - k fair coins counted in a loop, k = 64 .. 1024: the searches of the
//   coins' enumerations nest k deep, and the states should grow about as
//   k^2;
// - a fair walk on 0..w from w/2 with absorbing ends, w = 10 .. 1000: a
//   loop that ends with probability 1, whose calls meet again inside their
//   own searches and are solved as one group;
// - a die from three coins, rejecting 6 and 7, at most K tries, after an
//   adversary names the face, K = 4 .. 100: the time should grow about
//   linearly in K;
// - 1,000,000 iterations of a loop without choices after a coin: the peak
//   memory.
#include <bench/checker_runs.h>
#include <tests/c_program_test_util.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace bench;

const std::string declarations =
  "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
  "int nondet_int(void);\n";

void measure(benchmark::State &state, const std::string &name, const std::string &body)
{
  c_programt program;
  if(program.compile(declarations + "int main(void)\n{\n" + body + "  return 0;\n}\n"))
  {
    state.SkipWithError("the program does not compile");
    return;
  }
  const std::string file = write_program(program.context, program.functions, name);
  if(run_tool(file, {"--instrumenter", "dfs-functions"}) != 0)
    state.SkipWithError("the tool gave no answer");
  else
  {
    const checker_runt best = fastest_checker_run(state, file + ".i");
    state.counters["peak_kb"] = static_cast<double>(best.peak_kb);
  }
  remove_program(file);
}

void counted_coins(benchmark::State &state)
{
  const std::string k = std::to_string(state.range(0));
  measure(state, "loop-coins-" + k,
          "  unsigned long heads = 0;\n"
          "  for(int i = 0; i < " + k + "; i++)\n"
          "    heads += __ZANTHEK_prob_biased_coin(1, 2);\n"
          "  assert(heads < " + k + ");\n");
}

void walk(benchmark::State &state)
{
  const std::string w = std::to_string(state.range(0));
  measure(state, "loop-walk-" + w,
          "  int x = " + w + " / 2;\n"
          "  while(0 < x && x < " + w + ")\n"
          "    x += __ZANTHEK_prob_biased_coin(1, 2) ? 1 : -1;\n"
          "  assert(x != " + w + ");\n");
}

void capped_die(benchmark::State &state)
{
  const std::string k = std::to_string(state.range(0));
  measure(state, "loop-die-" + k,
          "  int guess = nondet_int();\n"
          "  __ZANTHEK_assume(0 <= guess && guess < 6);\n"
          "  int face = 7;\n"
          "  for(int t = 0; t < " + k + "; t++)\n"
          "  {\n"
          "    face = 4 * __ZANTHEK_prob_biased_coin(1, 2) + 2 * __ZANTHEK_prob_biased_coin(1, 2) +\n"
          "           __ZANTHEK_prob_biased_coin(1, 2);\n"
          "    if(face < 6)\n"
          "      break;\n"
          "  }\n"
          "  assert(face != guess);\n");
}

void long_deterministic_loop(benchmark::State &state)
{
  measure(state, "loop-deterministic",
          "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
          "  unsigned i;\n"
          "  for(i = 0; i < 1000000; i++)\n"
          "    ;\n"
          "  assert(!c || i != 1000000);\n");
}
}

BENCHMARK(counted_coins)
  ->RangeMultiplier(2)
  ->Range(64, 1024)
  ->ArgNames({"k"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(3);
BENCHMARK(walk)
  ->Arg(10)
  ->Arg(30)
  ->Arg(100)
  ->Arg(300)
  ->Arg(1000)
  ->ArgNames({"w"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(3);
BENCHMARK(capped_die)
  ->Arg(4)
  ->Arg(10)
  ->Arg(20)
  ->Arg(50)
  ->Arg(100)
  ->ArgNames({"K"})
  ->Unit(benchmark::kMillisecond)
  ->Iterations(3);
BENCHMARK(long_deterministic_loop)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
