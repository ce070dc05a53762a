// Invariant propagation over a straight-line "main" that assigns N global
// integers, as the initialisation function of a C program does: every
// other global gets 0 (one large class of objects equal to 0), the rest a
// value of their own; an assertion at the end follows from the first
// assignment. N = 1,000 and 10,000: the states before consecutive
// instructions differ in one object, so with sharing the cost per
// instruction must stay flat (10x the program at most 15x the time).
//
// The counters show instructions per second, the memory that the states
// of one run hold (bytes per instruction, from the allocator's count of
// bytes in use) and the peak resident memory of the process so far.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include <pointer-analysis/invariant_propagation.h>
#include <pointer-analysis/value_sets.h>
#include <util/arith_tools.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
class no_value_setst : public value_setst
{
public:
  void get_values(goto_programt::const_targett, const exprt &, std::list<exprt> &) override {}
};

struct generated_programt
{
  contextt context;
  goto_functionst functions;
  goto_programt::const_targett assertion;

  explicit generated_programt(unsigned n)
  {
    typet int_type("signedbv");
    int_type.set("width", 32);

    goto_programt &body = functions.function_map["main"].body;
    functions.function_map["main"].body_available = true;

    symbol_exprt first;
    for(unsigned i = 0; i < n; i++)
    {
      symbolt s;
      s.name = "c::g" + std::to_string(i);
      s.base_name = "g" + std::to_string(i);
      s.type = int_type;
      s.lvalue = true;
      s.static_lifetime = true;
      context.add(s);

      const symbol_exprt g(s.name, int_type);
      if(i == 0)
        first = g;

      goto_programt::targett assign = body.add_instruction(ASSIGN);
      assign->code = code_assignt(g, from_integer(mp_integer(i % 2 == 0 ? 0 : i), int_type));
    }

    goto_programt::targett a = body.add_instruction(ASSERT);
    equality_exprt is_zero;
    is_zero.op0() = first;
    is_zero.op1() = from_integer(mp_integer(0), int_type);
    a->guard = is_zero;
    assertion = a;
    body.add_instruction(END_FUNCTION);
    unsigned number = 0;
    for(auto &i : body.instructions)
      i.location_number = number++;
    body.compute_incoming_edges();
  }
};

double peak_resident_mb()
{
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double bytes_in_use()
{
#ifdef __GLIBC__
  return static_cast<double>(mallinfo2().uordblks);
#else
  return 0;
#endif
}

void invariant_propagation_bench(benchmark::State &state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  generated_programt program(n);
  namespacet ns(program.context);
  no_value_setst value_sets;
  double state_bytes = 0;

  for(auto _ : state)
  {
    const double before = bytes_in_use();
    invariant_propagationt propagation(ns, value_sets);
    propagation(program.functions);
    state_bytes = bytes_in_use() - before;

    const invariant_sett &at_assertion = propagation[program.assertion].invariant_set;
    if(!at_assertion.implies(program.assertion->guard).is_true())
      state.SkipWithError("the assertion does not follow");
  }

  state.counters["instructions/s"] = benchmark::Counter(
    static_cast<double>(n + 2) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["state_bytes/instruction"] = state_bytes / static_cast<double>(n + 2);
  state.counters["peak_rss_MB"] = peak_resident_mb();
}

double fastest(const std::vector<double> &v)
{
  return *std::min_element(v.begin(), v.end());
}
} // namespace

// Three repetitions each; compare the fastest ("_min"), the one least
// disturbed by other work on the machine.
BENCHMARK(invariant_propagation_bench)
  ->Arg(1000)
  ->Arg(10000)
  ->Unit(benchmark::kMillisecond)
  ->Repetitions(3)
  ->ComputeStatistics("min", fastest)
  ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
