// Cost of the exact floating-point model per operation, in double
// precision: the four operations, decimal reading and decimal writing.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <util/ieee_float.h>

namespace
{
// The seed is fixed, so each benchmark runs on the same values. They are positive, from 2^-100 up
// to 2^100, so no product or quotient of two leaves the normal range of a double.
std::vector<ieee_floatt> operands(std::size_t n)
{
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::vector<ieee_floatt> result(n);
  for(auto &f : result)
    f.from_double(std::ldexp(mantissa(rng), int(rng() % 200) - 100));
  return result;
}

template <char op>
void bm_operation(benchmark::State &state)
{
  auto values = operands(1024);
  std::size_t i = 0;
  for(auto _ : state)
  {
    ieee_floatt a = values[i % 1024];
    // The indices differ by 6i + 1, which is odd, so they never meet and no value is paired with
    // itself.
    const ieee_floatt &b = values[(i * 7 + 1) % 1024];
    switch(op)
    {
    case '+':
      a += b;
      break;
    case '*':
      a *= b;
      break;
    default:
      a /= b;
    }
    benchmark::DoNotOptimize(a);
    i++;
  }
}

void bm_from_base10(benchmark::State &state)
{
  ieee_floatt f(ieee_float_spect(52, 11));
  mp_integer m("31415926535897932", 10);
  mp_integer k(-state.range(0));
  for(auto _ : state)
  {
    f.from_base10(m, k);
    benchmark::DoNotOptimize(f);
  }
}

void bm_format(benchmark::State &state)
{
  auto values = operands(1024);
  format_spect spec;
  std::size_t i = 0;
  for(auto _ : state)
    benchmark::DoNotOptimize(values[i++ % 1024].format(spec));
}
} // namespace

BENCHMARK(bm_operation<'+'>);
BENCHMARK(bm_operation<'*'>);
BENCHMARK(bm_operation<'/'>);
// The value read is m * 10^-arg: 16 gives about 3.14, 300 about 3.1e-284, and 340 about 3.1e-324,
// which lies below the smallest positive double.
BENCHMARK(bm_from_base10)->Arg(16)->Arg(300)->Arg(340);
BENCHMARK(bm_format);

BENCHMARK_MAIN();
