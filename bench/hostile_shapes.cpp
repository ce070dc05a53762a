// The default instrumenter on C programs whose size is in one place: a
// struct of n members, each written and then the whole struct copied, and
// a switch of n cases, each setting a variable; a coin then decides the
// assertion. n = 5,000 to 100,000; the time should grow linearly (or as
// n log n) with n. Each program is compiled once by the built compile
// program, and read from its goto binary before each timed run, which is
// one instrumentation for one bound, the value-set analysis included.
#include "checker_runs.h"

#include <benchmark/benchmark.h>

#include <goto-programs/read_goto_binary.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>
#include <util/cmdline.h>
#include <util/message.h>

#include <fstream>
#include <string>

namespace
{
const char *const choices = "_Bool __ZANTHEK_prob_biased_coin(unsigned long, unsigned long);\n"
                            "int nondet_int(void);\n";

std::string wide_struct(int n)
{
  std::string text = std::string(choices) + "struct wide {\n";
  for(int i = 0; i < n; i++)
    text += "  int m" + std::to_string(i) + ";\n";
  text += "};\nstruct wide a, b;\nint main(void)\n{\n";
  for(int i = 0; i < n; i++)
    text += "  a.m" + std::to_string(i) + " = " + std::to_string(i % 7) + ";\n";
  text += "  b = a;\n"
          "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
          "  if(c)\n    b.m0 = 1;\n"
          "  assert(b.m0 == 0);\n  return 0;\n}\n";
  return text;
}

std::string wide_switch(int n)
{
  std::string text = std::string(choices) +
                     "int main(void)\n{\n  int x = nondet_int();\n"
                     "  __ZANTHEK_assume(0 <= x && x < 5);\n  int y = 0;\n  switch(x)\n  {\n";
  for(int i = 0; i < n; i++)
    text += "  case " + std::to_string(i) + ":\n    y = " + std::to_string(i % 5) +
            ";\n    break;\n";
  text += "  }\n"
          "  _Bool c = __ZANTHEK_prob_biased_coin(1, 2);\n"
          "  assert(!(c && y == 1));\n  return 0;\n}\n";
  return text;
}

class null_handlert : public message_handlert
{
public:
  using message_handlert::print;
  void print(unsigned, const std::string &) override {}
};

void instrument_shape(benchmark::State &state, std::string (*shape)(int), const char *name)
{
  const int n = static_cast<int>(state.range(0));
  const std::string base =
    "/tmp/quorvel-bench-" + std::to_string(getpid()) + "-" + name + std::to_string(n);
  std::ofstream(base + ".c") << shape(n);
  const bool compiled = bench::run_built("quorvel-compile", {"-o", base + ".gb", base + ".c"}) == 0;
  std::remove((base + ".c").c_str());
  if(!compiled)
  {
    state.SkipWithError("the program does not compile");
    return;
  }

  const char *argv[] = {"quorvel", "program.gb"};
  cmdlinet cmdline;
  cmdline.parse(2, argv, "(instrumenter):");
  null_handlert handler;
  for(auto _ : state)
  {
    state.PauseTiming();
    contextt context;
    goto_functionst functions;
    if(read_goto_binary(base + ".gb", context, functions, handler))
    {
      state.SkipWithError("the goto binary cannot be read");
      break;
    }
    auto instrumenter = make_instrumenter("dfs-functions", cmdline, context, handler, functions);
    rationalt bound(1, 2);
    state.ResumeTiming();

    if(instrumenter->instrument(bound))
      state.SkipWithError("the program is not instrumented");

    state.PauseTiming();
    instrumenter.reset();
    state.ResumeTiming();
  }
  bench::remove_program(base + ".gb");
}

void struct_members(benchmark::State &state)
{
  instrument_shape(state, wide_struct, "struct");
}

void switch_cases(benchmark::State &state)
{
  instrument_shape(state, wide_switch, "switch");
}

void sizes(benchmark::internal::Benchmark *b)
{
  for(int n : {5000, 10000, 20000, 100000})
    b->Arg(n);
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}
} // namespace

BENCHMARK(struct_members)->Apply(sizes);
BENCHMARK(switch_cases)->Apply(sizes);

BENCHMARK_MAIN();
