/*
 * Runs the same operation in the software floating-point model and on the host, then compares the
 * packed bit patterns. Random and hand-picked operands go through check_against_host, which loads
 * them into the model under the rounding mode that the host uses for the operation. Decimal
 * reading is compared with strtod and strtof, and printing with printf. The remaining tests fix
 * what the host cannot supply: internal fields, unusual formats, comparison rules of the model and
 * the conditions that stop the program. The host is expected to be in nearest mode between
 * operations, so code that changes the mode must restore it.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include <util/ieee_float.h>

// The host's float and double arithmetic is the oracle: it is IEEE 754 in
// every rounding mode that fesetround selects.

namespace
{
// The arguments are the number of fraction bits and then of exponent bits; the sign bit comes on
// top, so 23 and 8 make 32 bits.
const ieee_float_spect single_spec(23, 8);
const ieee_float_spect double_spec(52, 11);

// Copying the bytes keeps the sign of a zero and the payload of a NaN visible, which a comparison
// of values would hide.
std::uint64_t bits_of(double x)
{
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::uint32_t bits_of(float x)
{
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The sign is checked first, since a negative pattern would turn into a large unsigned number in
// the conversion and give a confusing mismatch.
std::uint64_t packed(const ieee_floatt &f)
{
  mp_integer p = f.pack();
  EXPECT_TRUE(p.compare(0ULL) >= 0);
  return p.to_ulong();
}

// The mode is set after the value is loaded and is meant for the operations that follow.
ieee_floatt from_double(double x, ieee_floatt::rounding_modet mode = ieee_floatt::ROUND_NEAREST_EVEN)
{
  ieee_floatt f;
  f.from_double(x);
  f.rounding_mode = mode;
  return f;
}

ieee_floatt from_float(float x, ieee_floatt::rounding_modet mode = ieee_floatt::ROUND_NEAREST_EVEN)
{
  ieee_floatt f;
  f.from_float(x);
  f.rounding_mode = mode;
  return f;
}

// Random operands that reach every region: specials, zeros, subnormals,
// numbers near the extremes of the exponent range, and operands close to
// each other (cancellation).
template <typename Bits>
Bits random_pattern(std::mt19937_64 &rng, unsigned exponent_bits, unsigned fraction_bits)
{
  // For a double this is 2047, the exponent field of infinities and NaNs. Normal numbers use the
  // fields 1 to exponent_max - 1, which is the range drawn in the default case.
  const Bits exponent_max = (Bits(1) << exponent_bits) - 1;
  const Bits fraction_mask = (Bits(1) << fraction_bits) - 1;
  Bits sign = Bits(rng() & 1) << (exponent_bits + fraction_bits);
  Bits fraction = Bits(rng()) & fraction_mask;
  Bits exponent;
  // Five of the ten outcomes are special regions with one chance in ten each; the other five give
  // an ordinary normal number.
  switch(rng() % 10)
  {
  case 0:
    exponent = 0; // zero or subnormal
    // A random fraction is practically never zero, so zeros have to be forced; the infinities
    // below need the same.
    if(rng() % 3 == 0)
      fraction = 0;
    break;
  case 1:
    exponent = exponent_max; // infinity or NaN
    if(rng() % 2 == 0)
      fraction = 0;
    break;
  case 2:
    // The three largest finite exponent fields, 2044 to 2046 for a double, where a product or a
    // sum easily overflows.
    exponent = exponent_max - 1 - Bits(rng() % 3); // near overflow
    break;
  case 3:
    exponent = 1 + Bits(rng() % 3); // near underflow
    break;
  case 4:
    // A fraction of all ones makes rounding carry into the exponent, and one of at most two low
    // bits gives operands just above a power of two.
    fraction = rng() % 2 == 0 ? fraction_mask : Bits(rng() % 4); // all ones / few bits
    exponent = 1 + Bits(rng() % (exponent_max - 1));
    break;
  default:
    exponent = 1 + Bits(rng() % (exponent_max - 1));
  }
  return sign | (exponent << fraction_bits) | fraction;
}

double random_double(std::mt19937_64 &rng)
{
  std::uint64_t b = random_pattern<std::uint64_t>(rng, 11, 52);
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

float random_float(std::mt19937_64 &rng)
{
  std::uint32_t b = random_pattern<std::uint32_t>(rng, 8, 23);
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The two arrays run in parallel: an index selects the same rounding mode on the host and in the
// model. Index 0 is rounding to nearest, 1 to 3 are the directed modes. Keep the order equal when
// changing either.
const int host_modes[] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
const ieee_floatt::rounding_modet model_modes[] = {
  ieee_floatt::ROUND_NEAREST_EVEN, ieee_floatt::ROUND_TOWARD_ZERO, ieee_floatt::ROUND_UPWARD,
  ieee_floatt::ROUND_DOWNWARD};

// Runs the host operation under a rounding mode; volatile keeps the
// compiler from evaluating it at translation time.
template <typename T>
T host_op(char op, T a, T b, int mode)
{
  volatile T x = a, y = b, r;
  std::fesetround(mode);
  switch(op)
  {
  case '+':
    r = x + y;
    break;
  case '-':
    r = x - y;
    break;
  case '*':
    r = x * y;
    break;
  default:
    r = x / y;
  }
  // Back to nearest, so that conversions and library calls elsewhere in the tests are not
  // affected. The result is stored in the volatile r before this call.
  std::fesetround(FE_TONEAREST);
  return r;
}

// The result replaces a, as with the compound operators themselves.
void model_op(char op, ieee_floatt &a, const ieee_floatt &b)
{
  switch(op)
  {
  case '+':
    a += b;
    break;
  case '-':
    a -= b;
    break;
  case '*':
    a *= b;
    break;
  default:
    a /= b;
  }
}

// Computes the expected value on the host first, then repeats the operation in the model. Both
// operands get the same mode, so it does not matter here which of them the model consults.
template <typename T>
void check_against_host(char op, T x, T y, int mode_index)
{
  T expected = host_op(op, x, y, host_modes[mode_index]);
  ieee_floatt a, b;
  // The size tells double from float, so that a float is tested in the 23-bit format and not
  // widened.
  if constexpr(sizeof(T) == 8)
  {
    a = from_double(x, model_modes[mode_index]);
    b = from_double(y, model_modes[mode_index]);
  }
  else
  {
    a = from_float(x, model_modes[mode_index]);
    b = from_float(y, model_modes[mode_index]);
  }
  model_op(op, a, b);

  // Sign and payload of a NaN result are not compared, as the standard leaves them largely open;
  // being a NaN is enough.
  if(std::isnan(expected))
  {
    EXPECT_TRUE(a.is_NaN()) << x << ' ' << op << ' ' << y << " mode " << mode_index;
    return;
  }
  // Comparing bits also tells +0 from -0, which compare equal as values.
  EXPECT_EQ(packed(a), (std::uint64_t)bits_of(expected))
    << std::hexfloat << x << ' ' << op << ' ' << y << " mode " << mode_index << " expected "
    << expected;
  // the flags agree with the bits
  EXPECT_EQ(a.is_infinity(), std::isinf(expected));
}
} // namespace

TEST(ieee_float, double_arithmetic_matches_host_bit_for_bit)
{
  // A fixed seed makes a failure repeatable.
  std::mt19937_64 rng(20240601);
  for(char op : {'+', '-', '*', '/'})
    for(int i = 0; i < 20000; i++)
    {
      // In every seventh round a finite x gets its direct neighbour as y, above for odd i and
      // below for even i. Their difference is one unit in the last place, so nearly all leading
      // bits cancel.
      double x = random_double(rng), y = random_double(rng);
      // cancellation: the second operand close to the first
      if(i % 7 == 0 && std::isfinite(x))
        y = std::nextafter(x, (i % 2) ? INFINITY : -INFINITY);
      check_against_host(op, x, y, 0);
    }
}

TEST(ieee_float, float_arithmetic_matches_host_bit_for_bit)
{
  std::mt19937_64 rng(7);
  // The order in which the two arguments are drawn is up to the compiler, so operands may be
  // swapped between builds although the seed is fixed.
  for(char op : {'+', '-', '*', '/'})
    for(int i = 0; i < 20000; i++)
      check_against_host(op, random_float(rng), random_float(rng), 0);
}

TEST(ieee_float, directed_rounding_matches_host)
{
  std::mt19937_64 rng(99);
  // Starts at 1 because index 0, rounding to nearest, has its own tests above.
  for(int mode = 1; mode < 4; mode++)
    for(char op : {'+', '-', '*', '/'})
      for(int i = 0; i < 4000; i++)
      {
        check_against_host(op, random_double(rng), random_double(rng), mode);
        check_against_host(op, random_float(rng), random_float(rng), mode);
      }
}

TEST(ieee_float, exact_cases_of_ieee_results)
{
  const double max = std::numeric_limits<double>::max();
  const double min_sub = std::numeric_limits<double>::denorm_min();
  // The sum with 2^970 is the finest case. The largest double is 2^1024 - 2^971, so the exact sum
  // lies halfway to 2^1024: nearest-even and upward give infinity, toward zero and downward give
  // the largest double again.
  struct
  {
    char op;
    double x, y;
  } cases[] = {
    {'+', 1.0, -1.0},           // exact zero sum: +0, -0 only downward
    {'+', -0.0, 0.0},           // zeros of different signs
    {'+', -0.0, -0.0},          // equal signs keep theirs
    {'-', 0.0, 0.0},            // 0 - 0
    {'*', max, 2.0},            // overflow
    {'+', max, max},            // overflow by addition
    {'*', -max, 2.0},           // negative overflow
    {'+', max, std::ldexp(1.0, 970)}, // overflow caused by rounding only
    {'/', 1.0, 3.0},            // inexact quotient
    {'/', std::ldexp(1.0, -1022), std::ldexp(1.0, 53) + 1}, // subnormal quotient
    {'/', 1.0 + std::ldexp(1.0, -52), 1.0 + std::ldexp(1.0, -52)},
    {'/', min_sub, 2.0},        // halving the smallest subnormal
    {'/', -min_sub, 2.0},
    {'*', min_sub, 0.5},
    {'/', -1.0, INFINITY},      // sign of a zero quotient
    {'/', 1.0, -0.0},
    {'*', 0.0, -3.0},
  };
  for(const auto &c : cases)
    for(int mode = 0; mode < 4; mode++)
      check_against_host(c.op, c.x, c.y, mode);
}

TEST(ieee_float, decimal_reading_matches_strtod)
{
  std::mt19937_64 rng(11);
  // Literals on or next to a rounding boundary, and far outside the range. 9007199254740993 is
  // 2^53 + 1, a tie that nearest-even resolves to 2^53. 2.4703282292062327e-324 is just below half
  // the smallest subnormal and becomes 0 in nearest mode, while the same literal ending in 8 is
  // just above and becomes that subnormal.
  const char *hard[] = {
    "0.1", "0.3", "1e23", "8.98846567431158e307", "1.7976931348623157e308",
    "1.7976931348623158e308", "1.7976931348623159e308", "2.2250738585072011e-308",
    "2.2250738585072012e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
    "2.4703282292062328e-324", "9007199254740993", "9007199254740992.5",
    "123456789012345678901234567890e-20", "1e-400", "1e400", "0e10",
    "7.2057594037927933e16", "3.0517578125e-05", "1e-5000", "1e5000",
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792",
    "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454376934125320985913276672363281255e-324",
  };
  for(const char *text : hard)
  {
    std::string s(text);
    // split into digits and a decimal exponent
    std::string digits;
    // Digits after the point lower the exponent by one each, so that the value is digits times
    // 10^exp10. "3.0517578125e-05" becomes 30517578125 with -10 from the fraction and -5 from the
    // suffix, in all -15.
    long exp10 = 0;
    bool point = false;
    std::size_t i = 0;
    for(; i < s.size() && s[i] != 'e'; i++)
    {
      if(s[i] == '.')
        point = true;
      else
      {
        digits += s[i];
        if(point)
          exp10--;
      }
    }
    // The loop stopped at the 'e', so the number begins one character later. Without an 'e' the
    // index equals the size and the exponent stays as counted.
    if(i < s.size())
      exp10 += std::strtol(s.c_str() + i + 1, nullptr, 10);

    for(int mode = 0; mode < 4; mode++)
    {
      // The literal is read under the host mode as well, so this comparison relies on a strtod
      // that honours the current rounding mode.
      std::fesetround(host_modes[mode]);
      double expected = std::strtod(text, nullptr);
      std::fesetround(FE_TONEAREST);

      ieee_floatt f(double_spec);
      // The mode has to be set before from_base10, which rounds while it converts.
      f.rounding_mode = model_modes[mode];
      f.from_base10(mp_integer(digits.c_str(), 10), mp_integer(exp10));
      EXPECT_EQ(packed(f), bits_of(expected)) << text << " mode " << mode;
    }
  }

  // random literals of up to 25 significant digits over the whole range
  for(int n = 0; n < 5000; n++)
  {
    int length = 1 + int(rng() % 25);
    std::string digits;
    for(int j = 0; j < length; j++)
      digits += char('0' + rng() % 10);
    // Gives -360 to 339. Together with up to 25 digits this reaches from underflow to zero up to
    // overflow to infinity.
    long exp10 = long(rng() % 700) - 360;
    std::string text = digits + "e" + std::to_string(exp10);

    double expected = std::strtod(text.c_str(), nullptr);
    ieee_floatt f(double_spec);
    f.from_base10(mp_integer(digits.c_str(), 10), mp_integer(exp10));
    // ASSERT ends the test at the first mismatch instead of reporting thousands.
    ASSERT_EQ(packed(f), bits_of(expected)) << text;

    // single precision over its own range
    std::string single_text = digits + "e" + std::to_string(exp10 / 8);
    // The division by 8 narrows the exponent to -45 to 42. strtof rounds once, straight to single
    // precision; going through a double could round twice and differ in the last bit.
    float expected_single = std::strtof(single_text.c_str(), nullptr);
    ieee_floatt g(single_spec);
    g.from_base10(mp_integer(digits.c_str(), 10), mp_integer(exp10 / 8));
    ASSERT_EQ(packed(g), bits_of(expected_single)) << single_text;
  }
}

TEST(ieee_float, negative_literal_and_zero)
{
  ieee_floatt f(double_spec);
  // The sign is carried by the digits: -15 times 10^-1.
  f.from_base10(-15, -1);
  EXPECT_EQ(packed(f), bits_of(-1.5));
  f.from_base10(0, -400);
  EXPECT_EQ(packed(f), bits_of(0.0));
}

TEST(ieee_float, pack_and_unpack_of_special_patterns)
{
  ieee_floatt f(single_spec);

  f.from_integer(1);
  // The value is written as one character per bit, highest first: sign 0, exponent field 127 as
  // 01111111, then 23 zeros of fraction.
  EXPECT_EQ(f.to_expr().get("value"), "00111111100000000000000000000000");
  EXPECT_EQ(f.to_expr().type().get("width"), "32");
  EXPECT_EQ(f.to_expr().type().get("f"), "23");

  f.from_integer(-2);
  EXPECT_EQ(packed(f), 0xC0000000u); // sign 1, biased exponent 128

  f.unpack(0x7F800000u);
  EXPECT_TRUE(f.is_infinity());
  EXPECT_FALSE(f.get_sign());
  // An infinity reports the raw exponent field 255, whereas the subnormal further down reports an
  // exponent with the bias taken off.
  EXPECT_EQ(f.get_exponent(), 255);
  EXPECT_EQ(f.get_fraction(), 0);
  EXPECT_EQ(packed(f), 0x7F800000u);

  f.unpack(0xFF800000u);
  EXPECT_TRUE(f.is_infinity());
  EXPECT_TRUE(f.get_sign());

  f.unpack(0xFFC00001u); // a NaN drops its sign
  EXPECT_TRUE(f.is_NaN());
  EXPECT_FALSE(f.get_sign());
  // The payload is not kept either: the fraction 0x400001 went in and a fraction of 1 comes out.
  EXPECT_EQ(packed(f), 0x7F800001u);
  f.negate();
  EXPECT_EQ(packed(f), 0xFF800001u);

  f.unpack(1); // smallest subnormal
  // Subnormals share the exponent of the smallest normal numbers, so a fraction of 1 stands for
  // 2^(-126-23), or 2^-149.
  EXPECT_EQ(f.get_exponent(), -126);
  EXPECT_EQ(f.get_fraction(), 1);
  EXPECT_EQ(packed(f), 1u);

  f.unpack(0x80000000u); // -0
  EXPECT_TRUE(f.is_zero());
  EXPECT_TRUE(f.get_sign());
  EXPECT_EQ(packed(f), 0x80000000u);

  // a bit above the sign position also counts as the sign
  f.unpack(mp_integer(1ULL << 33) + 0x3F800000u);
  // Bit 33 lies two places above the sign bit of this format. The lower bits are those of 1.0, so
  // the value is -1.0, and the stray bit is gone after packing.
  EXPECT_TRUE(f.get_sign());
  EXPECT_EQ(packed(f), 0xBF800000u);
}

TEST(ieee_float, halving_the_smallest_subnormal_by_rounding_mode)
{
  ieee_floatt two(single_spec);
  two.from_integer(2);

  ieee_floatt f(single_spec);
  f.unpack(1);
  // The exact result 2^-150 is halfway between 0 and 2^-149; nearest-even picks 0.
  f /= two;
  EXPECT_TRUE(f.is_zero());
  EXPECT_FALSE(f.get_sign());

  // The division overwrote f, so the operand is loaded again.
  f.unpack(1);
  // Setting the mode on the left operand is enough; two keeps its default.
  f.rounding_mode = ieee_floatt::ROUND_UPWARD;
  f /= two;
  EXPECT_EQ(packed(f), 1u);
}

TEST(ieee_float, integers_round_to_even)
{
  ieee_floatt f(single_spec);
  // Single precision holds 24 significant bits, so odd integers above 2^24 are ties. 2^24 + 1 goes
  // down to 2^24, and 2^24 + 3 goes up to 2^24 + 4, whose significand is even.
  f.from_integer((1 << 24) + 1);
  EXPECT_EQ(f.to_integer(), 1 << 24);
  f.from_integer((1 << 24) + 3);
  EXPECT_EQ(f.to_integer(), (1 << 24) + 4);

  // an integer beyond the format overflows to infinity
  f.from_integer(mp_integer(1) << 200);
  EXPECT_TRUE(f.is_infinity());

  // so an integer beyond the format equals the infinity of its sign
  ieee_floatt h(ieee_float_spect(10, 5));
  // The largest finite value with 10 fraction and 5 exponent bits is 65504.
  h.from_integer(-100000);
  EXPECT_TRUE(h.is_infinity());
  EXPECT_TRUE(h == -100000);
  EXPECT_FALSE(h == 100000);
}

TEST(ieee_float, overflow_by_rounding_sets_the_infinity_flag)
{
  // the largest single-precision value plus half a unit rounds up past the
  // largest exponent
  ieee_floatt f(single_spec);
  // The value is 2^128 - 2^103, halfway between the largest finite number 2^128 - 2^104 and 2^128.
  // The tie goes to the even side, which is out of range.
  f.build((mp_integer(1) << 25) - 1, 128 - 25); // (2^25-1) * 2^103: rounds to 2^128
  EXPECT_TRUE(f.is_infinity());
  EXPECT_EQ(packed(f), 0x7F800000u);

  // build rounds too, so the mode must be in place before the call.
  f.rounding_mode = ieee_floatt::ROUND_TOWARD_ZERO;
  f.build((mp_integer(1) << 25) - 1, 128 - 25);
  EXPECT_FALSE(f.is_infinity());
  EXPECT_EQ(packed(f), 0x7F7FFFFFu);

  ieee_floatt largest(single_spec), two(single_spec);
  largest.unpack(0x7F7FFFFFu);
  two.from_integer(2);
  largest *= two;
  EXPECT_TRUE(largest.is_infinity());
  EXPECT_EQ(largest.to_expr().get("value"), "01111111100000000000000000000000");
}

TEST(ieee_float, special_operations_table)
{
  const double inf = INFINITY;
  // Results are compared as text because it shows the sign of a zero: "-0.0" and "0.0" would be
  // equal as values.
  struct
  {
    double x;
    char op;
    double y;
    const char *result; // "nan", or the text of format with precision 1
  } cases[] = {
    {1, '/', 0, "+inf"},     {-1, '/', 0, "-inf"},    {0, '/', 0, "nan"},
    {1, '/', inf, "0.0"},    {-1, '/', inf, "-0.0"},  {inf, '+', -inf, "nan"},
    {0, '*', inf, "nan"},    {inf, '*', -2, "-inf"},  {inf, '/', inf, "nan"},
    {inf, '/', 0, "+inf"},   {-1, '+', 1, "0.0"},     {1, '+', -1, "0.0"},
    {inf, '-', inf, "nan"},  {inf, '+', 1, "+inf"},   {1, '-', inf, "-inf"},
  };
  for(const auto &c : cases)
  {
    ieee_floatt a = from_double(c.x), b = from_double(c.y);
    model_op(c.op, a, b);
    if(std::string(c.result) == "nan")
      EXPECT_TRUE(a.is_NaN()) << c.x << c.op << c.y;
    else
      EXPECT_EQ(a.format(format_spect(0, 1)), c.result) << c.x << c.op << c.y;
  }

  // both exact zero sums compare equal to 0
  ieee_floatt z = from_double(-1);
  z += from_double(1);
  EXPECT_TRUE(z == 0);
}

TEST(ieee_float, equality_and_order)
{
  ieee_floatt nan(double_spec), pz = from_double(0.0), nz = from_double(-0.0);
  nan.make_NaN();
  ieee_floatt pinf = from_double(INFINITY), ninf = from_double(-INFINITY);
  ieee_floatt one = from_double(1), mone = from_double(-1), two = from_double(2);

  // The operator == treats a NaN as equal to itself, as needed for comparing constants, while
  // ieee_equal below follows the floating-point rule that a NaN equals nothing.
  EXPECT_TRUE(nan == nan);
  EXPECT_FALSE(nan == pz);
  EXPECT_TRUE(pz == nz);
  EXPECT_FALSE(pinf == ninf);
  EXPECT_FALSE(ieee_equal(nan, nan));
  EXPECT_TRUE(ieee_equal(pz, nz));
  EXPECT_TRUE(ieee_not_equal(nan, one));
  EXPECT_TRUE(ieee_not_equal(nan, nan));
  EXPECT_FALSE(ieee_not_equal(one, one));
  EXPECT_FALSE(nan == 0);
  EXPECT_TRUE(nz == 0);
  EXPECT_TRUE(one == 1);
  EXPECT_FALSE(one == 2);

  EXPECT_TRUE(ninf < mone);
  EXPECT_TRUE(mone < nz);
  EXPECT_TRUE(nz < one);
  EXPECT_FALSE(nz < pz);
  EXPECT_FALSE(nan < one);
  EXPECT_FALSE(one < nan);
  EXPECT_TRUE(pinf <= pinf);
  EXPECT_FALSE(pinf < pinf);
  EXPECT_TRUE(pz <= nz);
  EXPECT_TRUE(two > one);
  EXPECT_TRUE(mone >= ninf);
  // So <= is not the same as "less or ==": nan == nan holds above, yet this ordering is false.
  EXPECT_FALSE(nan <= nan);

  // an infinity made by arithmetic orders like one that was read
  ieee_floatt made = from_double(1);
  made /= from_double(0.0);
  EXPECT_TRUE(made.is_infinity());
  EXPECT_TRUE(two < made);
  EXPECT_FALSE(made < two);
  EXPECT_TRUE(made == pinf);
}

TEST(ieee_float, order_matches_host_on_random_values)
{
  std::mt19937_64 rng(5);
  for(int i = 0; i < 5000; i++)
  {
    // Every fifth pair is equal, since two random doubles hardly ever are. Where x is a NaN, y is
    // one too.
    double x = random_double(rng), y = i % 5 == 0 ? x : random_double(rng);
    ieee_floatt a = from_double(x), b = from_double(y);
    EXPECT_EQ(a < b, x < y) << x << ' ' << y;
    EXPECT_EQ(a <= b, x <= y) << x << ' ' << y;
    EXPECT_EQ(a > b, x > y) << x << ' ' << y;
    // Uses ieee_equal because the host's == is false for two NaNs, unlike the model's own operator
    // ==.
    EXPECT_EQ(ieee_equal(a, b), x == y) << x << ' ' << y;
    EXPECT_EQ(ieee_not_equal(a, b), x != y) << x << ' ' << y;
  }
}

TEST(ieee_float, to_integer_truncates)
{
  EXPECT_EQ(from_double(2.75).to_integer(), 2);
  // Truncation is toward zero; rounding down would give -3.
  EXPECT_EQ(from_double(-2.75).to_integer(), -2);
  EXPECT_EQ(from_double(0.5).to_integer(), 0);
  // The expected value is built from text because it does not fit into 64 bits.
  EXPECT_EQ(from_double(1e20).to_integer(), mp_integer("100000000000000000000", 10));
  EXPECT_EQ(from_double(std::numeric_limits<double>::denorm_min()).to_integer(), 0);
  // Infinity and NaN have no integer value and yield 0.
  EXPECT_EQ(from_double(INFINITY).to_integer(), 0);
  EXPECT_EQ(from_double(NAN).to_integer(), 0);
}

TEST(ieee_float, format_writes_exact_digits)
{
  format_spect p6;
  struct
  {
    double x;
    // The table lists precision before width, the reverse of the format_spect arguments. Ties
    // round away from zero here: 2.5 without decimals gives 3, and 0.125 with two gives 0.13. In
    // 9.999 the carry adds a digit in front.
    unsigned precision;
    unsigned min_width;
    const char *text;
  } cases[] = {
    {1.5, 6, 0, "1.500000"},
    {-0.0, 6, 0, "-0.000000"},
    {1073741824.0, 6, 0, "1073741824.000000"},
    {INFINITY, 6, 0, "+inf"},
    {-INFINITY, 6, 0, "-inf"},
    {2.5, 0, 0, "3"},
    {1.5, 6, 10, "  1.500000"},
    {0.125, 2, 0, "0.13"},
    {0.001, 2, 0, "0.00"},
    {-0.0625, 4, 0, "-0.0625"},
    {0.0625, 0, 0, "0"},
    {9.999, 2, 0, "10.00"},
    {1e21, 1, 0, "1000000000000000000000.0"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(from_double(c.x).format(format_spect(c.min_width, c.precision)), c.text) << c.x;

  EXPECT_EQ(from_float(0.1f).format(p6), "0.100000");

  ieee_floatt nan(double_spec);
  nan.make_NaN();
  EXPECT_EQ(nan.format(p6), "+NaN");
  nan.negate();
  EXPECT_EQ(nan.format(p6), "-NaN");

  std::ostringstream out;
  from_double(0.25).print(out);
  EXPECT_EQ(out.str(), "0.250000");
}

TEST(ieee_float, format_agrees_with_printf_away_from_ties)
{
  std::mt19937_64 rng(17);
  for(int i = 0; i < 2000; i++)
  {
    // The scale runs from 2^-40 to 2^19, so that some values vanish within six decimals and others
    // have many integer digits.
    double x = std::ldexp(double(rng() % 1000000007) + 0.3, int(rng() % 60) - 40);
    // exact ties are rounded half up here, to even by printf: skip them
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.80f", x);
    // Skips the point and the six digits that are printed, so rest starts with the first digit to
    // be dropped. A 5 followed by zeros is a tie: 0.0078125 would print as 0.007812 with printf
    // and 0.007813 here.
    std::string rest = std::strchr(exact, '.') + 7;
    if(rest.find_first_not_of('0', 1) == std::string::npos && rest[0] == '5')
      continue;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.6f", x);
    EXPECT_EQ(from_double(x).format(format_spect()), buf);
  }
}

TEST(ieee_float, change_spec_rounds_like_a_host_conversion)
{
  std::mt19937_64 rng(23);
  for(int i = 0; i < 5000; i++)
  {
    double x = random_double(rng);
    if(i % 3 == 0)
      x = std::ldexp(x, -900); // into the single-precision subnormal range and below
    ieee_floatt f = from_double(x);
    f.change_spec(single_spec);
    // The host converts in nearest mode, the same mode that from_double gave f.
    float expected = (float)x;
    if(std::isnan(x))
      EXPECT_TRUE(f.is_NaN());
    else
      EXPECT_EQ(packed(f), bits_of(expected)) << x;
  }

  // single to double is exact
  ieee_floatt tenth = from_float(0.1f);
  tenth.change_spec(double_spec);
  EXPECT_EQ(packed(tenth), bits_of((double)0.1f));
  // Rounding 0.1 to single precision went up, to about 0.1000000015, and widening must preserve
  // that excess.
  EXPECT_TRUE(from_double(0.1) < tenth);

  ieee_floatt nan(single_spec);
  nan.make_NaN();
  nan.change_spec(double_spec);
  EXPECT_TRUE(nan.is_NaN());

  ieee_floatt ninf = from_float(-INFINITY);
  ninf.change_spec(double_spec);
  EXPECT_EQ(packed(ninf), bits_of(-(double)INFINITY));

  ieee_floatt nz = from_float(-0.0f);
  nz.change_spec(double_spec);
  EXPECT_EQ(packed(nz), bits_of(-0.0));
}

TEST(ieee_float, extract_gives_an_odd_significand)
{
  mp_integer m, k;
  // 12 is 3 * 2^2: factors of two move from the significand m into the exponent k.
  from_double(12.0).extract(m, k);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(k, 2);
  // The sign is left out of m: -0.375 is -(3 * 2^-3).
  from_double(-0.375).extract(m, k);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(k, -3);
}

TEST(ieee_float, spec_conversions_and_constants)
{
  typet t("floatbv");
  t.set("width", "64");
  t.set("f", "52");
  ieee_float_spect s(static_cast<const floatbv_typet &>(t));
  EXPECT_EQ(s.f, 52u);
  // The exponent gets what remains of the width: 64 - 52 - 1 for the sign.
  EXPECT_EQ(s.e, 11u);
  EXPECT_EQ(s.width(), 64u);
  EXPECT_EQ(s.bias(), 1023);
  EXPECT_EQ(s.max_exponent(), 2047);
  EXPECT_EQ(s.max_fraction(), (mp_integer(1) << 52) - 1);
  EXPECT_EQ(s.to_type(), t);

  // computed once per format
  EXPECT_EQ(&s.bias(), &double_spec.bias());

  // a half-precision format works like any other
  ieee_float_spect half(10, 5);
  ieee_floatt h(half);
  // 65504 is 2047 * 2^5, the largest finite value of this format.
  h.from_base10(65504, 0);
  EXPECT_EQ(packed(h), 0x7BFFu);
  h.from_base10(65520, 0); // halfway to 2^16: overflows
  EXPECT_TRUE(h.is_infinity());
  h.from_base10(6, -8); // 6e-8: subnormal, 1 unit of 2^-24
  EXPECT_EQ(packed(h), 0x0001u);
}

TEST(ieee_float, from_expr_round_trip)
{
  ieee_floatt f = from_double(-3.25);
  exprt c = f.to_expr();
  EXPECT_EQ(c.id(), "constant");
  EXPECT_EQ(c.get("value").size(), 64u);
  // g starts without a format and takes it from the type of the constant.
  ieee_floatt g;
  g.from_expr(c);
  EXPECT_EQ(g.spec.f, 52u);
  EXPECT_EQ(g.spec.e, 11u);
  EXPECT_EQ(packed(g), bits_of(-3.25));
}

TEST(ieee_float_death, broken_invariants_stop)
{
  // This style runs the death test in a freshly started process, which stays reliable when threads
  // exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ieee_floatt a(single_spec), b(double_spec);
  // The patterns match the printed text of the failed condition, so rewording a condition in the
  // tested code breaks these tests.
  EXPECT_DEATH(a *= b, "other.spec.f==spec.f");
  EXPECT_DEATH(a /= b, "other.spec.f==spec.f");
  // A default-constructed value has no format, and there is no way to split a bit pattern without
  // one.
  ieee_floatt none;
  EXPECT_DEATH(none.unpack(1), "spec.f!=0");

  exprt not_constant("symbol");
  EXPECT_DEATH(a.from_expr(not_constant), "expr.is_constant\\(\\)");

  typet t("floatbv");
  t.set("width", "32");
  t.set("f", "0");
  EXPECT_DEATH(ieee_float_spect(static_cast<const floatbv_typet &>(t)), "f!=0");
  // A fraction as wide as the whole number leaves no room for sign and exponent.
  t.set("f", "32");
  EXPECT_DEATH(ieee_float_spect(static_cast<const floatbv_typet &>(t)), "f<width");
}
