// Times BigInt multiplication, division and decimal conversion against GMP
// on operands of 64, 256, 1024 and 8192 bits, and prints the ratio of our
// time to GMP's for each operation and size. GMP is only the yardstick.
//
//   mul:      N-bit times N-bit
//   div:      2N-bit divided by N-bit (quotient)
//   mod:      2N-bit modulo N-bit
//   to_dec:   N-bit number to decimal text
//   from_dec: decimal text of an N-bit number to a number
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <bigint/bigint.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>


namespace
{
// Shared by the registration and the table in main, so the columns match the runs. Keep each a
// multiple of 4, since random_hex writes one digit per four bits.
const int sizes[] = {64, 256, 1024, 8192};

// The same random N-bit value (top bit set) for both libraries, as hex.
std::string random_hex(int bits, unsigned seed)
{
  // The seed depends only on the arguments, so an _ours and a _gmp benchmark passing the same pair
  // get the same operand.
  std::mt19937_64 gen(seed + (unsigned)bits);
  static const char hex[] = "0123456789ABCDEF";
  std::string s;
  for(int i = 0; i < bits / 4; ++i)
    s += hex[gen() % 16];
  // A first digit of 8 to F makes the length exact: 64 bits give 16 digits with no leading zero.
  // It also keeps the divisors nonzero.
  s[0] = hex[8 + gen() % 8];
  return s;
}

// Ties an mpz_t to a scope: both constructors initialise v, so the destructor can clear it.
struct gmp_numt
{
  mpz_t v;
  gmp_numt()
  {
    mpz_init(v);
  }
  explicit gmp_numt(const std::string &hex)
  {
    mpz_init_set_str(v, hex.c_str(), 16);
  }
  ~gmp_numt()
  {
    mpz_clear(v);
  }
};

std::string decimal(const BigInt &n)
{
  std::vector<char> buf(n.digits(10) + 2);
  // The returned string copies the text before buf is freed.
  return n.as_string(buf.data(), (unsigned)buf.size(), 10);
}

void mul_ours(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  BigInt a(random_hex(bits, 1).c_str(), 16), b(random_hex(bits, 2).c_str(), 16), r;
  for(auto _ : state)
  {
    // *= overwrites its left operand, so each pass starts again from a; otherwise the product
    // would grow with every iteration. The copy is part of our measured time.
    r = a;
    r *= b;
    benchmark::DoNotOptimize(r);
  }
}

void mul_gmp(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  gmp_numt a(random_hex(bits, 1)), b(random_hex(bits, 2)), r;
  for(auto _ : state)
  {
    mpz_mul(r.v, a.v, b.v);
    benchmark::DoNotOptimize(r.v);
  }
}

void div_ours(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  BigInt x(random_hex(2 * bits, 3).c_str(), 16), y(random_hex(bits, 4).c_str(), 16), q;
  for(auto _ : state)
  {
    // Restores the 2N-bit dividend, which /= replaces with the quotient; without this q would soon
    // shrink to zero.
    q = x;
    q /= y;
    benchmark::DoNotOptimize(q);
  }
}

void div_gmp(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  gmp_numt x(random_hex(2 * bits, 3)), y(random_hex(bits, 4)), q;
  for(auto _ : state)
  {
    // Truncating division; with both operands positive, the rounding direction makes no difference
    // to the quotient.
    mpz_tdiv_q(q.v, x.v, y.v);
    benchmark::DoNotOptimize(q.v);
  }
}

void mod_ours(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  BigInt x(random_hex(2 * bits, 3).c_str(), 16), y(random_hex(bits, 4).c_str(), 16), r;
  for(auto _ : state)
  {
    // Without the reset, r would already be below y after the first pass and later passes would
    // have nothing to reduce.
    r = x;
    r %= y;
    benchmark::DoNotOptimize(r);
  }
}

void mod_gmp(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  gmp_numt x(random_hex(2 * bits, 3)), y(random_hex(bits, 4)), r;
  for(auto _ : state)
  {
    mpz_tdiv_r(r.v, x.v, y.v);
    benchmark::DoNotOptimize(r.v);
  }
}

void to_dec_ours(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  BigInt a(random_hex(bits, 5).c_str(), 16);
  // Allocated once before the loop, so only the conversion is timed.
  std::vector<char> buf(a.digits(10) + 2);
  for(auto _ : state)
  {
    const char *text = a.as_string(buf.data(), (unsigned)buf.size(), 10);
    benchmark::DoNotOptimize(text);
  }
}

void to_dec_gmp(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  gmp_numt a(random_hex(bits, 5));
  // The two extra bytes are for a possible sign and the terminator, as mpz_get_str requires of a
  // caller's buffer.
  std::vector<char> buf(mpz_sizeinbase(a.v, 10) + 2);
  for(auto _ : state)
  {
    const char *text = mpz_get_str(buf.data(), 10, a.v);
    benchmark::DoNotOptimize(text);
  }
}

void from_dec_ours(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  const std::string text = decimal(BigInt(random_hex(bits, 6).c_str(), 16));
  for(auto _ : state)
  {
    // A new number is built and destroyed in each pass, and both are timed; the GMP counterpart
    // sets one number again and again.
    BigInt n(text.c_str(), 10);
    benchmark::DoNotOptimize(n);
  }
}

void from_dec_gmp(benchmark::State &state)
{
  const int bits = (int)state.range(0);
  // Uses our own conversion here too, so both libraries parse identical text.
  const std::string text = decimal(BigInt(random_hex(bits, 6).c_str(), 16));
  gmp_numt n;
  for(auto _ : state)
  {
    mpz_set_str(n.v, text.c_str(), 10);
    benchmark::DoNotOptimize(n.v);
  }
}

// Five short repetitions each; the ratios use the fastest, which is the
// one least disturbed by other work on the machine.
void sizes_arguments(benchmark::internal::Benchmark *b)
{
  for(int bits : sizes)
    b->Arg(bits);
  // At 0.1 seconds a repetition, each row runs for at least about half a second.
  b->Repetitions(5)->MinTime(0.1);
}

// The function names matter: main finds the times by operation name plus _ours or _gmp, so a
// renamed function must be changed there too.
BENCHMARK(mul_ours)->Apply(sizes_arguments);
BENCHMARK(mul_gmp)->Apply(sizes_arguments);
BENCHMARK(div_ours)->Apply(sizes_arguments);
BENCHMARK(div_gmp)->Apply(sizes_arguments);
BENCHMARK(mod_ours)->Apply(sizes_arguments);
BENCHMARK(mod_gmp)->Apply(sizes_arguments);
BENCHMARK(to_dec_ours)->Apply(sizes_arguments);
BENCHMARK(to_dec_gmp)->Apply(sizes_arguments);
BENCHMARK(from_dec_ours)->Apply(sizes_arguments);
BENCHMARK(from_dec_gmp)->Apply(sizes_arguments);

}

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  // Fills reporter.times, which the table below reads.
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratio ours/GMP (fastest time per operation)\n%-10s", "operation");
  for(int bits : sizes)
    std::printf("%10d", bits);
  std::printf("\n");
  for(const char *op : {"mul", "div", "mod", "to_dec", "from_dec"})
  {
    std::printf("%-10s", op);
    for(int bits : sizes)
    {
      char ours_name[64], gmp_name[64];
      // For example, from_dec at 8192 bits gives "from_dec_ours/8192", 18 characters, well within
      // the buffer.
      std::snprintf(ours_name, sizeof(ours_name), "%s_ours/%d", op, bits);
      std::snprintf(gmp_name, sizeof(gmp_name), "%s_gmp/%d", op, bits);
      auto ours = reporter.times.find(ours_name);
      auto gmp = reporter.times.find(gmp_name);
      // A dash stands for a pair lacking either time, and a GMP time of zero is kept out of the
      // division. Otherwise 2.00 means ours took twice as long.
      if(ours == reporter.times.end() || gmp == reporter.times.end() || gmp->second <= 0)
        std::printf("%10s", "-");
      else
        std::printf("%10.2f", ours->second / gmp->second);
    }
    std::printf("\n");
  }
  return 0;
}
