/*
 * Checks the helpers around the arbitrary-precision integer: text in a given base, two's
 * complement bit strings, powers, bounds, address widths and the greatest common divisor. Tables
 * fix the edge cases, including values wider than 64 bits. Two loops with fixed random seeds check
 * laws that must hold for whatever operands turn up, such as reading back the number that was
 * written.
 */
#include <util/mp_arith.h>

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>

namespace
{
mp_integer dec(const char *s)
{
  return mp_integer(s, 10);
}
}

TEST(mp_arith, integer2string_in_bases)
{
  struct caset
  {
    mp_integer n;
    unsigned base;
    const char *text;
  };
  const caset cases[] = {
    {-255, 16, "-FF"},
    {0, 2, "0"},
    {0, 36, "0"},
    {35, 36, "Z"},
    {-36, 36, "-10"},
    {5, 2, "101"},
    {dec("340282366920938463463374607431768211456"), 16, "100000000000000000000000000000000"},
    {dec("-1000000000000000000000000000000"), 10, "-1000000000000000000000000000000"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(integer2string(c.n, c.base), c.text);
  EXPECT_EQ(integer2string(12345), "12345");

  std::ostringstream out;
  out << mp_integer(-42) << ' ' << (mp_integer(1) << 70);
  EXPECT_EQ(out.str(), "-42 1180591620717411303424");
}

// A letter beyond the base ends the number, so "12ab" gives 12, while another stray character such
// as a space or an underscore makes the whole text 0, so "5 " is 0 and not 5.
TEST(mp_arith, string2integer_quirks)
{
  struct caset
  {
    const char *text;
    unsigned base;
    long long value;
  };
  const caset cases[] = {
    {"-42", 10, -42},
    {"4-2", 10, 0},  // a '-' only counts first
    {"+5", 10, 0},   // a '+' is not accepted
    {"12ab", 10, 12}, // letters beyond the base end the number
    {"ff", 16, 255},
    {"FF", 16, 255},
    {"", 10, 0},
    {"-", 10, 0},
    {" 5", 10, 0},
    {"5 ", 10, 0},
    {"1_000", 10, 0},
    {"-0", 10, 0},
    {"777", 8, 511},
    {"zz", 36, 1295},
  };
  for(const auto &c : cases)
  {
    mp_integer n = string2integer(c.text, c.base);
    EXPECT_EQ(n, c.value) << '"' << c.text << '"';
    EXPECT_FALSE(n.is_zero() && n.is_negative());
  }
  // The literal is split because \02 would be read as one octal escape; the text is a 1, a NUL and
  // a 2.
  EXPECT_EQ(string2integer(std::string("1\0" "2", 3), 10), 0);
  EXPECT_EQ(string2integer("-123456789012345678901234567890", 10), dec("-123456789012345678901234567890"));
}

// The text holds the lowest width bits of the number in two's complement. 70 is 1000110, so six
// bits keep 000110; -9 in four bits is 16 - 9 = 7, or 0111. Hence 8 and -8 give the same four
// bits.
TEST(mp_arith, two_complement_binary_text)
{
  struct caset
  {
    long long n;
    unsigned width;
    const char *bits;
  };
  const caset cases[] = {
    {5, 6, "000101"},
    {-1, 4, "1111"},
    {-6, 4, "1010"},
    {70, 6, "000110"},
    {0, 3, "000"},
    {-8, 4, "1000"},
    {8, 4, "1000"},
    {-9, 4, "0111"},
    {12345, 0, ""},
    {-1, 0, ""},
    {-4294967296LL, 36, "111100000000000000000000000000000000"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(integer2binary(c.n, c.width), c.bits) << c.n << " " << c.width;
  EXPECT_EQ(integer2binary(-1, 100), std::string(100, '1'));
  EXPECT_EQ(integer2binary(mp_integer(1) << 99, 100), "1" + std::string(99, '0'));
  EXPECT_EQ(integer2binary((mp_integer(1) << 100) + 3, 100), std::string(98, '0') + "11");

  struct readt
  {
    const char *bits;
    long long as_signed, as_unsigned;
  };
  const readt reads[] = {
    {"1010", -6, 10},
    {"", 0, 0},
    {"102", 0, 0},
    {"1 0", 0, 0},
    {"0", 0, 0},
    {"1", -1, 1},
    {"0111", 7, 7},
    {"111111", -1, 63},
    {"1000000000000000000000000000000000000000000000000000000000000000", LLONG_MIN, 0},
  };
  for(const auto &r : reads)
  {
    EXPECT_EQ(binary2integer(r.bits, true), r.as_signed) << r.bits;
    // An expected 0 for bits that start with '1' means no unsigned check here; 2^63, for one, does
    // not fit the long long of the table.
    if(r.as_unsigned != 0 || r.bits[0] != '1')
    {
      EXPECT_EQ(binary2integer(r.bits, false), r.as_unsigned) << r.bits;
    }
  }
  EXPECT_EQ(binary2integer(std::string(64, '1'), false), mp_integer(ULLONG_MAX));
  EXPECT_EQ(binary2integer("1" + std::string(64, '0'), false), mp_integer(1) << 64);
}

TEST(mp_arith, binary_text_round_trips_within_range)
{
  std::mt19937_64 gen(11);
  for(int i = 0; i < 300; ++i)
  {
    const unsigned width = 1 + (unsigned)(gen() % 200);
    // A value in the signed range of the width.
    mp_integer n = binary2integer(integer2binary(mp_integer((long long)gen()) * (long long)gen(), width), true);
    std::string bits = integer2binary(n, width);
    ASSERT_EQ(bits.size(), width);
    EXPECT_EQ(binary2integer(bits, true), n);
    // Unsigned reading gives n modulo 2^width.
    mp_integer u = binary2integer(bits, false);
    // With width 4, -6 is written as 1010 and read back unsigned as -6 + 16 = 10.
    EXPECT_EQ(u, n.is_negative() ? n + (mp_integer(1) << width) : n);
  }
}

TEST(mp_arith, power_min_max_and_address_bits)
{
  EXPECT_EQ(power(2, 0), 1);
  EXPECT_EQ(power(0, 0), 1);
  EXPECT_EQ(power(0, 5), 0);
  EXPECT_EQ(power(-2, 3), -8);
  EXPECT_EQ(power(-2, 4), 16);
  EXPECT_EQ(power(10, 30), dec("1000000000000000000000000000000"));
  EXPECT_EQ(power(3, 200), dec("265613988875874769338781322035779626829233452653394495974574961739092490901302182994384699044001"));
  // An exponent of 2^100 could not be worked off one factor at a time. The odd exponent in the
  // next line keeps the sign of -1.
  EXPECT_EQ(power(1, mp_integer(1) << 100), 1);
  EXPECT_EQ(power(-1, (mp_integer(1) << 100) + 1), -1);

  mp_integer a(5);
  mp_min(a, 7);
  EXPECT_EQ(a, 5);
  mp_min(a, -7);
  EXPECT_EQ(a, -7);
  mp_max(a, 3);
  EXPECT_EQ(a, 3);
  mp_max(a, 2);
  EXPECT_EQ(a, 3);

  const struct
  {
    long long n;
    unsigned bits;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4},
               {4294967296LL, 32}, {4294967297LL, 33}};
  // The result is the smallest b of at least 1 with 2^b >= n: 5 needs 3, since 4 < 5 <= 8.
  for(const auto &c : cases)
    EXPECT_EQ(address_bits(c.n), c.bits) << c.n;
  EXPECT_EQ(address_bits(mp_integer(1) << 100), 100u);
  EXPECT_EQ(address_bits((mp_integer(1) << 100) + 1), 101u);

  // The sign is dropped and only the low 64 bits are kept.
  EXPECT_EQ(integer2long(-5), 5u);
  EXPECT_EQ(integer2long((mp_integer(1) << 64) + 9), 9u);
}

TEST(mp_arith, negative_exponent_is_a_broken_invariant)
{
  EXPECT_DEATH(power(2, -1), "exponent>=0");
}

// The result is not negative, and a zero operand gives the magnitude of the other, so gcd(0, 0) is
// 0. For 1071 and 462 the remainders are 147, 21 and 0, which gives 21.
TEST(mp_arith, gcd_of_magnitudes)
{
  const struct
  {
    long long a, b, g;
  } cases[] = {{12, -18, 6}, {0, 0, 0}, {7, 0, 7}, {0, -7, 7}, {-1, 9, 1}, {9, 1, 1},
               {-4, -4, 4}, {17, 5, 1}, {1071, 462, 21}};
  for(const auto &c : cases)
  {
    EXPECT_EQ(gcd(c.a, c.b), c.g) << c.a << " " << c.b;
    EXPECT_EQ(gcd(c.b, c.a), c.g) << c.b << " " << c.a;
  }
  // Wide values whose common divisor is partly a power of two.
  const mp_integer two100 = mp_integer(1) << 100, two70 = mp_integer(1) << 70;
  const struct
  {
    mp_integer a, b, g;
  } wide[] = {{two100 * 3, two70 * 9, two70 * 3},
              {two100, two70 * 7, two70},
              {-two100 * 5, two100 * 25, two100 * 5},
              {two100 + 1, two70, 1},
              {two100 * 15, 0, two100 * 15}};
  for(const auto &c : wide)
  {
    EXPECT_EQ(gcd(c.a, c.b), c.g) << c.a << " " << c.b;
    EXPECT_EQ(gcd(c.b, c.a), c.g) << c.b << " " << c.a;
  }

  std::mt19937_64 gen(3);
  for(int i = 0; i < 50; ++i)
  {
    mp_integer g = mp_integer((unsigned long long)gen() | 1) * (unsigned long long)gen();
    mp_integer a = mp_integer((unsigned long long)gen()) * (long long)(gen() % 1000 + 1);
    mp_integer b = mp_integer((unsigned long long)gen() | 1);
    mp_integer d = gcd(a * g, b * g);
    // d is a multiple of the known common factor g and divides both products; since the quotients
    // share no factor, d is the greatest common divisor.
    EXPECT_TRUE((d % g).is_zero());
    EXPECT_TRUE(((a * g) % d).is_zero());
    EXPECT_TRUE(((b * g) % d).is_zero());
    EXPECT_EQ(gcd((a * g) / d, (b * g) / d), 1);
  }
}
