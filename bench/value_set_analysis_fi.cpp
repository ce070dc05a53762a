// The three flow-insensitive value-set analyses over the generated
// programs of the flow-sensitive benchmark, at 10^4 and 10^5 instructions.
// Ten times the program may cost at most about thirteen times the time.
// The counters show instructions per second and transforms (edges applied
// to the one state) per instruction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <pointer-analysis/value_set_analysis_fi.h>
#include <util/config.h>

#include "pointer_program_generator.h"

namespace
{
using pointer_program_generator::generated_programt;

// Counts the transforms of the analysis' state.
template <class domainT>
class counting_domaint : public domainT
{
public:
  static inline unsigned long transforms = 0;

  bool transform(const namespacet &ns, typename domainT::positiont from,
                 typename domainT::positiont to) override
  {
    transforms++;
    return domainT::transform(ns, from, to);
  }
};

template <class domainT>
class counting_analysist : public value_set_analysis_fi_templatet<counting_domaint<domainT>>
{
public:
  using value_set_analysis_fi_templatet<counting_domaint<domainT>>::value_set_analysis_fi_templatet;
};

template <class domainT>
void value_set_analysis_fi_bench(benchmark::State &state)
{
  config.ansi_c.set_32();

  const unsigned size = static_cast<unsigned>(state.range(0));
  generated_programt program(size);
  namespacet ns(program.context);

  counting_domaint<domainT>::transforms = 0;
  for(auto _ : state)
  {
    counting_analysist<domainT> analysis(ns);
    analysis(program.functions);
    benchmark::DoNotOptimize(analysis.value_set().values.size());
  }

  state.counters["instructions"] = program.instructions;
  state.counters["transforms/instruction"] =
    static_cast<double>(counting_domaint<domainT>::transforms) /
    (static_cast<double>(program.instructions) * static_cast<double>(state.iterations()));
  state.counters["instructions/s"] = benchmark::Counter(
    static_cast<double>(program.instructions) * static_cast<double>(state.iterations()),
    benchmark::Counter::kIsRate);
}

double fastest(const std::vector<double> &v)
{
  return *std::min_element(v.begin(), v.end());
}

// Three repetitions each; compare the fastest ("_min"), the one least
// disturbed by other work on the machine.
#define QUORVEL_FI_BENCHMARK(domain)                                                               \
  BENCHMARK_TEMPLATE(value_set_analysis_fi_bench, domain)                                          \
    ->Arg(10000)                                                                                   \
    ->Arg(100000)                                                                                  \
    ->Unit(benchmark::kMillisecond)                                                                \
    ->Repetitions(3)                                                                               \
    ->ComputeStatistics("min", fastest)                                                            \
    ->ReportAggregatesOnly(true)

QUORVEL_FI_BENCHMARK(value_set_domain_fit);
QUORVEL_FI_BENCHMARK(value_set_domain_fivrt);
QUORVEL_FI_BENCHMARK(value_set_domain_fivrnst);
} // namespace

BENCHMARK_MAIN();
