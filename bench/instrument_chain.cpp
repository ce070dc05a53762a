// The size and time of the default instrumenter on a chain of n skippable
// coins ("if(!done) { c = coin(1/2); if(c) done = true; }" n times, then a
// user assertion), for n = 80 to 640. Every continuation copies what its
// choice reaches before the next choices; here a run can skip every later
// choice, so the continuation of choice i holds the rest of the chain and
// the program grows with n^2. Counters: the instructions of "main" before
// instrumenting, of all continuations ("__quorvel::prob<k>") and of the
// whole instrumented program.
#include <benchmark/benchmark.h>

#include <examples/program_builder.h>
#include <quorvel/func_dfs_instrumenter.h>
#include <util/cmdline.h>
#include <util/message.h>

#include <string>

namespace
{
void build_chain(program_buildert &b, int n)
{
  b.begin_function("main");
  auto done = b.local("main", "done", program_buildert::bool_type());
  auto c = b.local("main", "c", program_buildert::bool_type());
  b.assign(done, program_buildert::negation(program_buildert::true_expr()));
  for(int i = 0; i < n; i++)
  {
    const std::string skip = "skip" + std::to_string(i);
    b.jump(skip, done);
    b.coin(c, rationalt(1, 2));
    b.jump(skip, program_buildert::negation(c));
    b.assign(done, program_buildert::true_expr());
    b.label(skip);
  }
  b.user_assert(done);
  b.end_function();
}

class null_handlert : public message_handlert
{
public:
  using message_handlert::print;
  void print(unsigned, const std::string &) override {}
};

void chain(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  std::size_t before = 0, continuations = 0, total = 0;
  for(auto _ : state)
  {
    state.PauseTiming();
    program_buildert b;
    build_chain(b, n);
    before = b.functions.function_map["main"].body.instructions.size();
    const char *argv[] = {"quorvel", "program.gb"};
    cmdlinet cmdline;
    cmdline.parse(2, argv, "(no-skip)(use-arrays)(do-ifs)(no-restore)");
    null_handlert handler;
    func_dfs_instrumentert instrumenter(cmdline, b.context, handler, b.functions);
    rationalt bound(1, 2);
    state.ResumeTiming();

    instrumenter.instrument(bound);

    state.PauseTiming();
    continuations = total = 0;
    for(const auto &entry : b.functions.function_map)
    {
      const std::size_t size = entry.second.body.instructions.size();
      total += size;
      const std::string &name = entry.first.as_string();
      if(name.rfind("__quorvel::prob", 0) == 0 && name.find("_loop") == std::string::npos)
        continuations += size;
    }
    state.ResumeTiming();
  }
  state.counters["main_before"] = static_cast<double>(before);
  state.counters["continuations"] = static_cast<double>(continuations);
  state.counters["total"] = static_cast<double>(total);
}
}

BENCHMARK(chain)->Arg(80)->Arg(160)->Arg(320)->Arg(640)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
