// A console reporter for benchmarks that end with a table of ratios: it
// prints as usual and keeps the fastest repetition of each benchmark, by
// its name ("function/args", or the function's name when it has none).
#ifndef QUORVEL_BENCH_RATIO_REPORTER_H
#define QUORVEL_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

class ratio_reportert : public benchmark::ConsoleReporter
{
public:
  // Tabular output when not writing to a terminal.
  ratio_reportert()
    : ConsoleReporter(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults
                                : benchmark::ConsoleReporter::OO_Tabular)
  {
  }

  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run> &runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for(const auto &run : runs)
    {
      if(run.run_type != Run::RT_Iteration)
        continue;
      std::string name = run.run_name.function_name;
      if(!run.run_name.args.empty())
        name += "/" + run.run_name.args;
      const double t = run.GetAdjustedRealTime();
      auto it = times.find(name);
      if(it == times.end() || t < it->second)
        times[name] = t;
    }
  }
};

// Runs the benchmarks the command line selects through `reporter`, which
// then holds the fastest time of each for the caller's ratio table. False
// when the command line has an argument the library does not know.
inline bool run_benchmarks(int &argc, char **argv, ratio_reportert &reporter)
{
  benchmark::Initialize(&argc, argv);
  if(benchmark::ReportUnrecognizedArguments(argc, argv))
    return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

#endif
