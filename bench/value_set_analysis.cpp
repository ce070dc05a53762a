// The value-set analysis over generated programs of 10^3, 10^4 and 10^5
// instructions. The programs are made of functions of 100 instructions over
// a fixed pool of variables, as a compiled C program looks to the analysis:
// four local pointers per function, eight global pointers and integers, a
// pointer to pointers; address-of, copies, writes through the pointer to
// pointers, pointer arithmetic, conditionals, allocations and frees; a loop
// around each body and a call of the previous function. States stay of
// constant size, so the cost per instruction must stay flat (no worse than
// n log n). The counter shows instructions per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include <pointer-analysis/value_set_analysis.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "pointer_program_generator.h"

namespace
{
using pointer_program_generator::generated_programt;

void value_set_analysis_bench(benchmark::State &state)
{
  config.ansi_c.set_32();

  const unsigned size = static_cast<unsigned>(state.range(0));
  generated_programt program(size);
  namespacet ns(program.context);

  for(auto _ : state)
  {
    value_set_analysist analysis(ns);
    analysis(program.functions);
    benchmark::DoNotOptimize(analysis.has_location(
      program.functions.function_map.begin()->second.body.instructions.begin()));
  }

  state.counters["instructions"] = program.instructions;
  state.counters["instructions/s"] = benchmark::Counter(
    static_cast<double>(program.instructions) * static_cast<double>(state.iterations()),
    benchmark::Counter::kIsRate);
}

// Five repetitions each; compare the fastest ("_min"), the one least
// disturbed by other work on the machine.
BENCHMARK(value_set_analysis_bench)
  ->Arg(1000)
  ->Arg(10000)
  ->Arg(100000)
  ->Unit(benchmark::kMillisecond)
  ->Repetitions(5)
  ->ComputeStatistics("min",
                      [](const std::vector<double> &v) {
                        return *std::min_element(v.begin(), v.end());
                      })
  ->ReportAggregatesOnly(true);
} // namespace

BENCHMARK_MAIN();
