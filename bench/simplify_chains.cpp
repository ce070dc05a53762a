// Times the simplifier on sums, differences and conjunctions of 10,000
// distinct symbols written two ways: as a left-nested chain of binary nodes
// (((x0 op x1) op x2) ...), the shape a C front end gives a long expression,
// and as the flat form the simplifier turns it into (one node with 10,000
// operands; for differences the sum x0 + -x1 + -x2 ...). Prints the ratio
// chain / flat for each kind: a chain should cost at most ten times its
// flat form.
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <util/context.h>
#include <util/namespace.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <cstdio>
#include <string>
#include <vector>


namespace
{
const int operands = 10000;

typet operand_type(char kind)
{
  if(kind == '&')
    return typet("bool");
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

irep_idt operator_id(char kind)
{
  return kind == '+' ? "+" : kind == '-' ? "-" : "and";
}

std::vector<exprt> symbols(char kind)
{
  std::vector<exprt> result;
  for(int i = 0; i < operands; i++)
  {
    std::string name = "x";
    name += std::to_string(i);
    result.push_back(symbol_exprt(name, operand_type(kind)));
  }
  return result;
}

exprt chain(char kind)
{
  const std::vector<exprt> xs = symbols(kind);
  exprt result = xs[0];
  for(int i = 1; i < operands; i++)
  {
    exprt node(operator_id(kind), operand_type(kind));
    node.move_to_operands(result);
    node.copy_to_operands(xs[i]);
    result.swap(node);
  }
  return result;
}

exprt flat(char kind)
{
  const std::vector<exprt> xs = symbols(kind);
  exprt result(kind == '-' ? "+" : operator_id(kind), operand_type(kind));
  for(int i = 0; i < operands; i++)
  {
    if(kind == '-' && i > 0)
    {
      exprt negation("unary-", operand_type(kind));
      negation.copy_to_operands(xs[i]);
      result.move_to_operands(negation);
    }
    else
      result.copy_to_operands(xs[i]);
  }
  return result;
}

template <char kind, bool nested>
void simplify_form(benchmark::State &state)
{
  contextt context;
  const namespacet ns(context);
  const exprt input = nested ? chain(kind) : flat(kind);
  for(auto _ : state)
  {
    exprt e = input;
    simplify(e, ns);
    benchmark::DoNotOptimize(e);
  }
}

// Three repetitions each; the ratios use the fastest, the one least
// disturbed by other work on the machine.
void repeat(benchmark::internal::Benchmark *b)
{
  b->Repetitions(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(simplify_form<'+', true>)->Name("chain/+")->Apply(repeat);
BENCHMARK(simplify_form<'+', false>)->Name("flat/+")->Apply(repeat);
BENCHMARK(simplify_form<'-', true>)->Name("chain/-")->Apply(repeat);
BENCHMARK(simplify_form<'-', false>)->Name("flat/-")->Apply(repeat);
BENCHMARK(simplify_form<'&', true>)->Name("chain/and")->Apply(repeat);
BENCHMARK(simplify_form<'&', false>)->Name("flat/and")->Apply(repeat);

} // namespace

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratio chain/flat (fastest run, %d operands; at most 10 wanted)\n", operands);
  for(const char *kind : {"+", "-", "and"})
  {
    auto c = reporter.times.find(std::string("chain/") + kind);
    auto f = reporter.times.find(std::string("flat/") + kind);
    if(c == reporter.times.end() || f == reporter.times.end() || f->second <= 0)
      std::printf("%-4s %8s\n", kind, "-");
    else
      std::printf("%-4s %8.2f\n", kind, c->second / f->second);
  }
  return 0;
}
