/*
 * Tests the arbitrary-precision integer through its public interface: text conversion, comparison,
 * arithmetic, shifts, byte images and storage. Fixed tables cover carries, signs and borders of
 * the machine types, while random operands are checked against independent rules, such as a
 * word-by-word multiplication and the identity that ties quotient and remainder together. The
 * generators have fixed seeds, so a failure repeats. The last tests look at capacity, moved-from
 * numbers and the reuse of dropped arrays, also across threads.
 */
#include <bigint/bigint.h>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The test framework finds this printer by argument-dependent lookup, so it has to stand in the
// namespace of BigInt, the global one, and outside the unnamed namespaces around it.
void PrintTo(const BigInt &n, std::ostream *os);

namespace
{
// Reads the text from the pointer as_string returns, not from the start of the buffer. A null
// result becomes "<null>", so a refusal shows up as a mismatch instead of a crash.
std::string text(const BigInt &n, unsigned base = 10)
{
  // Two more than the digits: one for the sign and one for the closing NUL.
  std::vector<char> buf(n.digits(base) + 2);
  const char *p = n.as_string(buf.data(), (unsigned)buf.size(), base);
  return p ? std::string(p) : std::string("<null>");
}

BigInt hex(const char *s)
{
  return BigInt(s, 16);
}

// An independent magnitude model: 32-bit words, least significant first.
typedef std::vector<std::uint32_t> magt;

// Turns the byte image, most significant byte first, into words with the least significant first.
// For 0x0102 the last byte, 02, goes to bits 0 to 7 of m[0] and the 01 before it to bits 8 to 15,
// giving m[0] = 0x102.
magt magnitude(const BigInt &n)
{
  // One word more than the number has, so that a zero, whose length is 0, still gets a buffer.
  std::vector<unsigned char> bytes(4 * (n.get_length() + 1));
  EXPECT_TRUE(n.dump(bytes.data(), (unsigned)bytes.size()));
  magt m(bytes.size() / 4, 0);
  for(std::size_t i = 0; i < bytes.size(); ++i)
    m[i / 4] |= (std::uint32_t)bytes[bytes.size() - 1 - i] << (8 * (i % 4));
  // Leading zero words are dropped, as in reference_mul, so equal values give equal vectors; zero
  // is the empty vector.
  while(!m.empty() && m.back() == 0)
    m.pop_back();
  return m;
}

// Schoolbook multiplication, one row for each word of a, added into r at that word's position.
magt reference_mul(const magt &a, const magt &b)
{
  magt r(a.size() + b.size(), 0);
  for(std::size_t i = 0; i < a.size(); ++i)
  {
    std::uint64_t carry = 0;
    for(std::size_t j = 0; j < b.size(); ++j)
    {
      // Cannot overflow: the product is at most (2^32-1)^2, and the old word and the carry add at
      // most 2^32-1 each, which together make exactly 2^64-1.
      carry += (std::uint64_t)a[i] * b[j] + r[i + j];
      r[i + j] = (std::uint32_t)carry;
      carry >>= 32;
    }
    // Plain assignment is enough, since earlier rows ended one position lower and this word is
    // still 0.
    r[i + b.size()] = (std::uint32_t)carry;
  }
  while(!r.empty() && r.back() == 0)
    r.pop_back();
  return r;
}

// Random values whose digits favour the extremes, where carries, borrows
// and trial-digit corrections happen.
BigInt random_bigint(std::mt19937_64 &gen, unsigned max_digits)
{
  static const std::uint32_t special[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF};
  // Between 1 and max_digits words, so max_digits must not be 0. Leading words may come out as 0,
  // which makes the number shorter than n.
  unsigned n = 1 + (unsigned)(gen() % max_digits);
  std::vector<unsigned char> bytes(4 * n);
  for(unsigned i = 0; i < n; ++i)
  {
    // About one word in three is taken from the table of extremes, the others are random.
    std::uint32_t d = gen() % 3 == 0 ? special[gen() % 8] : (std::uint32_t)gen();
    // Writes the word most significant byte first, the order load reads.
    for(unsigned b = 0; b < 4; ++b)
      bytes[4 * i + b] = (unsigned char)(d >> (8 * (3 - b)));
  }
  BigInt r;
  r.load(bytes.data(), (unsigned)bytes.size());
  // Leaves before a sign is drawn, so a zero is never negated.
  if(r.is_zero())
    return r;
  if(gen() % 2)
    r.negate();
  return r;
}

BigInt abs_value(const BigInt &n)
{
  return n.is_negative() ? -n : n;
}

}

void PrintTo(const BigInt &n, std::ostream *os)
{
  *os << text(n, 16) << " (hex)";
}

namespace
{
// q * y + r == x, |r| < |y|, r has x's sign (or is zero), q truncated.
void expect_division_identity(const BigInt &x, const BigInt &y, const BigInt &q, const BigInt &r)
{
  SCOPED_TRACE(text(x, 16) + " / " + text(y, 16));
  EXPECT_EQ(q * y + r, x);
  // Together with the identity and the sign rule below, this bound leaves exactly one possible
  // quotient and remainder, so no second division is needed as a reference. It requires a y other
  // than 0.
  EXPECT_LT(abs_value(r), abs_value(y));
  EXPECT_TRUE(r.is_zero() || r.is_negative() == x.is_negative());
  EXPECT_TRUE(q.is_zero() || q.is_negative() == (x.is_negative() != y.is_negative()));
}

// x / y and x % y by the operators, checked against the division identity
// and against BigInt::div; the quotient.
BigInt expect_division(const BigInt &x, const BigInt &y)
{
  // The compound operators overwrite their left side, so each starts from its own copy of x.
  BigInt q(x), r(x);
  q /= y;
  r %= y;
  expect_division_identity(x, y, q, r);
  BigInt dq, dr;
  BigInt::div(x, y, dq, dr);
  EXPECT_EQ(dq, q);
  EXPECT_EQ(dr, r);
  // Handed back so that a caller can build an exact multiple of y from it.
  return q;
}
}

TEST(bigint, machine_integers_round_trip)
{
  struct caset
  {
    long long value;
    const char *decimal;
    bool is_long;
  };
  const caset cases[] = {
    {0, "0", true},
    {1, "1", true},
    {-1, "-1", true},
    {4294967295LL, "4294967295", true},
    {4294967296LL, "4294967296", true},
    {-4294967296LL, "-4294967296", true},
    {LLONG_MAX, "9223372036854775807", true},
    {LLONG_MIN, "-9223372036854775808", true},
  };
  for(const auto &c : cases)
  {
    BigInt n(c.value);
    EXPECT_EQ(text(n), c.decimal);
    EXPECT_EQ(n.is_long(), c.is_long);
    EXPECT_EQ(n.to_long(), c.value);
    EXPECT_EQ(n.is_negative(), c.value < 0);
  }

  BigInt big(ULLONG_MAX);
  EXPECT_EQ(text(big), "18446744073709551615");
  EXPECT_FALSE(big.is_long());
  EXPECT_EQ(big.to_ulong(), ULLONG_MAX);

  // 2^63 does not fit, -2^63 does.
  BigInt two63(9223372036854775808ULL);
  EXPECT_FALSE(two63.is_long());
  EXPECT_TRUE((-two63).is_long());
  EXPECT_FALSE((two63 + 1).is_long());

  // to_ulong gives the magnitude and drops the sign, while to_long keeps it.
  EXPECT_EQ(BigInt(-5).to_ulong(), 5u);
  EXPECT_EQ(BigInt(-5).to_long(), -5);
  // Only the low 64 bits of the magnitude are kept.
  EXPECT_EQ((BigInt(ULLONG_MAX) * 4 + 3).to_ulong(), ULLONG_MAX);
  // One constructor and one comparison for each of the narrower machine types.
  EXPECT_EQ(BigInt(int(-7)), -7);
  EXPECT_EQ(BigInt(unsigned(7)), 7u);
  EXPECT_EQ(BigInt(long(-8)), -8L);
  EXPECT_EQ(BigInt((unsigned long)8), 8UL);
}

TEST(bigint, text_scanning)
{
  BigInt minus_zero("-0", 10);
  EXPECT_TRUE(minus_zero.is_zero());
  EXPECT_FALSE(minus_zero.is_negative());
  EXPECT_EQ(minus_zero, BigInt(0));

  // Scanning stops at the first character that is no digit of the base: "12a" gives 12, and "0x1"
  // in base 10 stops at the x. The zero left there has length 0, so zero is stored without digits.
  EXPECT_EQ(BigInt("12a", 10), 12);
  BigInt hex_prefix("0x1", 10);
  EXPECT_TRUE(hex_prefix.is_zero());
  EXPECT_EQ(hex_prefix.get_length(), 0u);
  EXPECT_EQ(BigInt("ff", 16), 255);
  // Letters count in either case: Z and z are both 35. Two lines down, "-17" in base 8 is -(8+7) =
  // -15.
  EXPECT_EQ(BigInt("Zz", 36), 35 * 36 + 35);
  EXPECT_EQ(BigInt("+17", 10), 17);
  EXPECT_EQ(BigInt("-17", 8), -15);
  EXPECT_EQ(BigInt("", 10), 0);

  // scan_on reports where it stopped.
  BigInt n;
  // Reads 1010 as 10 and stops at the 2, which is no binary digit.
  const char *rest = n.scan_on("1010201", 2);
  EXPECT_EQ(n, 10);
  EXPECT_STREQ(rest, "201");

  // scan and text assignment continue on the current magnitude.
  BigInt m(5);
  // The new digit is appended to the old value: 5 * 10 + 3 = 53. The assignment below does the
  // same in base ten, 4 * 10 + 2 = 42, and then takes the sign from the text.
  m.scan("3", 10);
  EXPECT_EQ(m, 53);
  BigInt k(4);
  k = "-2";
  EXPECT_EQ(k, -42);

  // Long texts cross many machine-word chunks.
  const std::string digits = "123456789012345678901234567890123456789012345678901234567890"
                             "98765432109876543210987654321";
  BigInt long_value(digits.c_str(), 10);
  EXPECT_EQ(text(long_value), digits);
  EXPECT_EQ(text(BigInt(("-" + digits).c_str(), 10)), "-" + digits);

  // Powers of ten built by multiplication against their texts, across
  // many chunks in both directions.
  BigInt ten_power(1);
  for(int k = 1; k <= 700; ++k)
  {
    ten_power *= 10;
    if(k % 37 == 0 || k == 700)
    {
      const std::string expected = "1" + std::string(k, '0');
      EXPECT_EQ(text(ten_power), expected);
      EXPECT_EQ(BigInt(expected.c_str(), 10), ten_power);
      // A text of k nines is 10^k - 1, so its negative must equal 1 - 10^k; this fills all the
      // digits where the power has only zeros.
      EXPECT_EQ(BigInt(("-" + std::string(k, '9')).c_str(), 10), 1 - ten_power);
    }
  }

  // Only digits of the base are taken, whatever the base.
  EXPECT_EQ(BigInt("Z!", 40), 35);
  // In base 1 the digit 1 is already out of range, so the scan stops at once; the zeros of the
  // next text are taken but add nothing.
  EXPECT_EQ(BigInt("1011", 1), 0);
  EXPECT_EQ(BigInt("00", 1), 0);
}

TEST(bigint, as_string_forms_and_buffer_limits)
{
  EXPECT_EQ(text(BigInt(-255), 16), "-FF");
  EXPECT_EQ(text(BigInt(0), 2), "0");
  EXPECT_EQ(text(BigInt(35), 36), "Z");
  EXPECT_EQ(text(BigInt(1) << 100, 2), "1" + std::string(100, '0'));
  EXPECT_EQ(text(BigInt(1) << 64), "18446744073709551616");
  // Zero padding inside the number survives the chunking.
  EXPECT_EQ(text(BigInt("100000000000000000000000000000000000001", 10)),
            "100000000000000000000000000000000000001");

  // digits gives an upper bound, not the exact count: 7 needs one character and 11 are reported.
  EXPECT_EQ(BigInt(7).digits(10), 11u);

  // Exactly the digits and the NUL, but no room for the sign.
  BigInt minus(-255);
  char small[3];
  EXPECT_EQ(minus.as_string(small, 3, 16), nullptr);
  char enough[4];
  EXPECT_STREQ(minus.as_string(enough, 4, 16), "-FF");
  char one[1];
  // Even zero needs two characters, its digit and the NUL.
  EXPECT_EQ(BigInt(0).as_string(one, 1, 10), nullptr);

  // digits(base) + 2 always suffices, and the text reads back.
  std::mt19937_64 gen(7);
  for(int i = 0; i < 200; ++i)
  {
    BigInt n = random_bigint(gen, 20);
    // The step is drawn anew each time, from 1 to 5, so different numbers meet different sets of
    // bases.
    for(unsigned base = 2; base <= 36; base += 1 + (unsigned)(gen() % 5))
    {
      std::string t = text(n, base);
      ASSERT_NE(t, "<null>") << base;
      EXPECT_EQ(BigInt(t.c_str(), base), n) << t << " base " << base;
    }
  }
}

TEST(bigint, comparison)
{
  // Must stay in strictly ascending order, because the expected result of a comparison is taken
  // from the two indices. The values reach from several words below zero to several above.
  const BigInt ordered[] = {-(BigInt(1) << 70), BigInt(LLONG_MIN), BigInt(-5), BigInt(-1), BigInt(0),
                            BigInt(1), BigInt(4294967295u), BigInt(ULLONG_MAX), BigInt(1) << 70};
  const std::size_t n = sizeof(ordered) / sizeof(ordered[0]);
  for(std::size_t i = 0; i < n; ++i)
    for(std::size_t j = 0; j < n; ++j)
    {
      int expected = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(ordered[i].compare(ordered[j]), expected) << i << " " << j;
    }

  // Machine integers are compared by value across signedness: -3 is below an unsigned 0, and the
  // largest unsigned value is above the largest signed one. LLONG_MIN matters because its
  // magnitude does not fit a long long.
  EXPECT_EQ(BigInt(-3).compare(-3LL), 0);
  EXPECT_EQ(BigInt(-3).compare(0ULL), -1);
  EXPECT_EQ(BigInt(ULLONG_MAX).compare(ULLONG_MAX), 0);
  EXPECT_EQ(BigInt(ULLONG_MAX).compare(LLONG_MAX), 1);
  EXPECT_EQ(BigInt(LLONG_MIN).compare(LLONG_MIN), 0);
  EXPECT_TRUE(BigInt(2) > 1);
  EXPECT_TRUE(0 < BigInt(2));
  EXPECT_TRUE(BigInt(-2) != 2u);
}

TEST(bigint, addition_and_subtraction)
{
  struct caset
  {
    const char *a, *b, *sum, *difference;
  };
  // Most rows make a carry or borrow cross a word border. In the last, -2^32 + (2^32-1) gives -1,
  // while the difference is -(2^32 + 2^32 - 1), or -1FFFFFFFF.
  const caset cases[] = {
    {"FFFFFFFF", "1", "100000000", "FFFFFFFE"},
    {"FFFFFFFFFFFFFFFFFFFFFFFF", "1", "1000000000000000000000000", "FFFFFFFFFFFFFFFFFFFFFFFE"},
    {"1000000000000000000000000", "-1", "FFFFFFFFFFFFFFFFFFFFFFFF", "1000000000000000000000001"},
    {"1", "1000000000000000000000000", "1000000000000000000000001", "-FFFFFFFFFFFFFFFFFFFFFFFF"},
    {"-5", "5", "0", "-A"},
    {"-5", "-7", "-C", "2"},
    {"0", "-7", "-7", "7"},
    {"-100000000", "FFFFFFFF", "-1", "-1FFFFFFFF"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    BigInt a = hex(c.a), b = hex(c.b);
    EXPECT_EQ(text(a + b, 16), c.sum);
    EXPECT_EQ(text(a - b, 16), c.difference);
    BigInt s(a);
    s += b;
    s -= b;
    EXPECT_EQ(s, a);
  }

  BigInt x = hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
  BigInt y(x);
  // The number is operand and result at once, so its words must be read before they are
  // overwritten.
  y += y;
  EXPECT_EQ(y, x * 2);
  y -= y;
  EXPECT_TRUE(y.is_zero());
  // Zero has no sign; the same rule is checked after the other operations that can end in zero.
  EXPECT_FALSE(y.is_negative());

  // Walks through the machine-integer forms: 10 - 12 = -2, then + 5 = 3, then - 3 = 0, crossing
  // zero in both directions.
  BigInt m(10);
  m -= 12LL;
  EXPECT_EQ(m, -2);
  m += 5ULL;
  EXPECT_EQ(m, 3);
  m -= 3u;
  EXPECT_TRUE(m.is_zero() && !m.is_negative());
  ++m;
  EXPECT_EQ(m, 1);
  // The postfix form gives the value before the step, so 1 is returned and 0 remains.
  EXPECT_EQ(m--, 1);
  EXPECT_EQ(m, 0);
}

TEST(bigint, multiplication_signs_and_zero)
{
  // The factors take one word, one word beyond the signed 32-bit range, and seven words; the zero
  // product must lose the negative sign each time.
  const BigInt zero_times[] = {BigInt(-1), BigInt(-4000000000LL), -(BigInt(1) << 200)};
  for(const auto &f : zero_times)
  {
    BigInt z(0);
    z *= f;
    EXPECT_EQ(z, BigInt(0));
    EXPECT_FALSE(z.is_negative());
    BigInt w(f);
    w *= 0LL;
    EXPECT_FALSE(w.is_negative());
    EXPECT_TRUE(w.is_zero());
  }
  EXPECT_EQ(BigInt(-3) * BigInt(-4), 12);
  EXPECT_EQ(BigInt(-3) * 1LL, -3);
  EXPECT_EQ(BigInt(3) * -1LL, -3);
  // (2^64-1)^2 = 2^128 - 2^65 + 1, which makes every partial product carry.
  EXPECT_EQ(text(hex("FFFFFFFFFFFFFFFF") * hex("FFFFFFFFFFFFFFFF"), 16), "FFFFFFFFFFFFFFFE0000000000000001");
  EXPECT_EQ(text(BigInt(-7) * (BigInt(1) << 96), 16), "-7000000000000000000000000");

  BigInt sq = hex("123456789ABCDEF0123456789");
  // Squaring in place, compared with a product of two separate operands that share nothing with
  // the result.
  sq *= sq;
  EXPECT_EQ(sq, hex("123456789ABCDEF0123456789") * hex("123456789ABCDEF0123456789"));
  EXPECT_EQ(text(sq, 16), "14B66DC33F6ACDCA878D649590B8763F7BA22AA326FB98751");
}

TEST(bigint, multiplication_matches_reference)
{
  std::mt19937_64 gen(42);
  for(int i = 0; i < 400; ++i)
  {
    // The first 200 rounds use numbers of up to 6 words, the rest up to 80, so short and long
    // operands are both covered.
    BigInt a = random_bigint(gen, i < 200 ? 6 : 80), b = random_bigint(gen, i < 200 ? 6 : 80);
    BigInt p = a * b;
    EXPECT_EQ(magnitude(p), reference_mul(magnitude(a), magnitude(b)));
    // The reference knows magnitudes only, so the sign is checked apart; a zero product counts as
    // not negative.
    EXPECT_EQ(p.is_negative(), !p.is_zero() && a.is_negative() != b.is_negative());
    EXPECT_EQ(p, b * a);
  }
}

TEST(bigint, truncating_division_table)
{
  struct caset
  {
    long long x, y, q, r;
  };
  // Quotients are cut off towards zero: 7 / -2 gives -3 with remainder 1, since -3 * -2 + 1 = 7.
  // Rounding down would give -4 and -1 instead.
  const caset cases[] = {
    {7, -2, -3, 1},
    {-7, 2, -3, -1},
    {-7, -7, 1, 0},
    {7, -7, -1, 0},
    {3, 5, 0, 3},
    {-3, 5, 0, -3},
    {0, 0, 1, 0},
    {0, 5, 0, 0},
    {LLONG_MIN, -1, 0, 0}, // filled in below: 2^63 does not fit a long long
  };
  for(const auto &c : cases)
  {
    BigInt x(c.x), y(c.y);
    BigInt q(x), r(x);
    q /= y;
    r %= y;
    if(c.x == LLONG_MIN)
    {
      EXPECT_EQ(text(q), "9223372036854775808");
      EXPECT_TRUE(r.is_zero());
      continue;
    }
    EXPECT_EQ(q, c.q) << c.x << " / " << c.y;
    EXPECT_EQ(r, c.r) << c.x << " % " << c.y;
    // A quotient such as -3 / 5 becomes 0 and must not keep the minus sign.
    EXPECT_FALSE(q.is_zero() && q.is_negative());
    BigInt dq, dr;
    BigInt::div(x, y, dq, dr);
    EXPECT_EQ(dq, q);
    EXPECT_EQ(dr, r);
    // Machine-integer operands behave like the BigInt of the same value.
    BigInt mq(x), mr(x);
    mq /= c.y;
    mr %= c.y;
    EXPECT_EQ(mq, q);
    EXPECT_EQ(mr, r);
  }
}

TEST(bigint, division_by_zero_reports_and_keeps_value)
{
  BigInt big = (BigInt(1) << 100) + 5;
  // Four divisions run while the error stream is captured: by a BigInt, by an int, by an unsigned
  // long long and through div. The comparisons wait until the capture has ended, and the text must
  // hold one message for each.
  testing::internal::CaptureStderr();
  BigInt a(5);
  a /= BigInt(0);
  BigInt b(5);
  b %= 0;
  BigInt c(big);
  c /= 0ULL;
  BigInt q(1), r(2);
  BigInt::div(big, BigInt(0), q, r);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Division by zero.\nDivision by zero.\nDivision by zero.\nDivision by zero.\n");
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, big);
  // The results of div keep what they held before the call, here 1 and 2.
  EXPECT_EQ(q, 1);
  EXPECT_EQ(r, 2);
}

TEST(bigint, long_division_corrections)
{
  // Divisions whose trial digit needs correcting or whose subtraction
  // borrows and is added back, in 32-bit and 64-bit digit patterns.
  const char *cases[][2] = {
    {"1000000000000000000000000", "10000000100000001"},                   // 2^96 / (2^64+2^32+1)
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},             // (2^128-1) / (2^64-1)
    {"7FFFFFFF800000000000000000000000", "800000000000000000000001"},     // add-back, 32-bit digits
    {"7FFFFFFFFFFFFFFF8000000000000000000000000000000000000000000000000000000000000000",
     "800000000000000000000000000000000000000000000001"},                  // add-back, 64-bit limbs
    {"1000000000000000000000000000000000000000000000000",
     "100000000000000010000000000000001"},                                 // 2^192 / (2^128+2^64+1)
    {"FFFFFFFFFFFFFFFEFFFFFFFFFFFFFFFF8000000000000001000000000000000000000000000000000",
     "FFFFFFFFFFFFFFFF0000000000000000FFFFFFFFFFFFFFFE"},
    {"800000000000000000000000000000000000000000000001", "800000000000000000000003"},
  };
  for(const auto &c : cases)
  {
    // Bit 0 negates the dividend and bit 1 the divisor, so the loop covers the four sign
    // combinations.
    for(int signs = 0; signs < 4; ++signs)
    {
      BigInt x = hex(c[0]), y = hex(c[1]);
      if(signs & 1)
        x.negate();
      if(signs & 2)
        y.negate();
      expect_division(x, y);
    }
  }
  // 2^128-1 is (2^64-1) * (2^64+1), which gives the quotient without remainder. In the next lines
  // (2^32-1) * (2^64+2^32+1) = 2^96-1, so 2^96 leaves the remainder 1.
  EXPECT_EQ(text(hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF") / hex("FFFFFFFFFFFFFFFF"), 16), "10000000000000001");
  EXPECT_EQ(text(hex("1000000000000000000000000") / hex("10000000100000001"), 16), "FFFFFFFF");
  EXPECT_EQ(text(hex("1000000000000000000000000") % hex("10000000100000001"), 16), "1");
}

TEST(bigint, division_property_on_random_operands)
{
  std::mt19937_64 gen(2024);
  for(int i = 0; i < 3000; ++i)
  {
    unsigned dividend_digits = i < 1500 ? 8 : 70;
    BigInt x = random_bigint(gen, dividend_digits);
    // The bound on the divisor's length is itself drawn, so lengths vary widely. The divisor can
    // also be longer than the dividend, which gives the quotient 0.
    BigInt y = random_bigint(gen, 1 + (unsigned)(gen() % dividend_digits));
    if(y.is_zero())
      continue;
    const BigInt q = expect_division(x, y);
    // Exact multiples divide without remainder.
    BigInt p = q * y;
    BigInt back(p);
    back /= y;
    EXPECT_TRUE(q.is_zero() || back == q);
  }
}

TEST(bigint, div_with_aliased_results)
{
  BigInt x = hex("123456789ABCDEF0123456789ABCDEF0"), y = hex("FEDCBA987654321");
  // Worked out before any aliasing, from operands that stay untouched, so these are the values to
  // compare with.
  BigInt q0 = x / y, r0 = x % y;
  BigInt a(x), b(y);
  BigInt::div(a, b, a, b);
  EXPECT_EQ(a, q0);
  EXPECT_EQ(b, r0);
  BigInt c(x), d(y);
  // The results are crossed: the quotient goes where the divisor was and the remainder where the
  // dividend was.
  BigInt::div(c, d, d, c);
  EXPECT_EQ(d, q0);
  EXPECT_EQ(c, r0);
  // Smaller dividend: q = 0, r = x.
  BigInt s(3), t(-5);
  BigInt::div(s, t, t, s);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(s, 3);
}

TEST(bigint, shifts_are_truncating_power_of_two_scaling)
{
  // Rounds towards zero like a division: -3 >> 1 is -1 and -1 >> 1 is 0, where a two's complement
  // shift would give -2 and -1.
  EXPECT_EQ(BigInt(-3) >> 1, -1);
  EXPECT_EQ(BigInt(-1) >> 1, 0);
  EXPECT_FALSE((BigInt(-1) >> 1).is_negative());
  EXPECT_EQ(BigInt(5) << 0, 5);
  EXPECT_EQ(BigInt(0) << 100, 0);
  EXPECT_EQ(BigInt(1) >> 0, 1);

  std::mt19937_64 gen(5);
  // Must ascend, because k and pow2 are carried on from one amount to the next and never go back.
  // The values lie on and beside the 32-bit and 64-bit word borders.
  const unsigned amounts[] = {1, 31, 32, 33, 63, 64, 65, 100, 257};
  for(int i = 0; i < 100; ++i)
  {
    BigInt n = random_bigint(gen, 12);
    BigInt pow2(1);
    for(unsigned k = 0, a = 0; a < sizeof(amounts) / sizeof(amounts[0]); ++a)
    {
      // After this loop pow2 is 2^k, built by multiplication alone so that it does not depend on
      // the shifts under test.
      for(; k < amounts[a]; ++k)
        pow2 *= 2;
      EXPECT_EQ(n << k, n * pow2);
      EXPECT_EQ(n >> k, n / pow2);
      EXPECT_EQ((n << k) >> k, n);
    }
  }
}

TEST(bigint, dump_and_load)
{
  unsigned char four[4];
  // The bytes are written most significant first and aligned to the end of the buffer, with zeros
  // in front.
  EXPECT_TRUE(BigInt(0x0102).dump(four, 4));
  EXPECT_EQ(std::vector<unsigned char>(four, four + 4), (std::vector<unsigned char>{0, 0, 1, 2}));
  unsigned char one[1] = {0xAA};
  // Two bytes are needed. The call reports failure, and the 0xAA is gone because the buffer is set
  // to zero all the same.
  EXPECT_FALSE(BigInt(0x0102).dump(one, 1));
  EXPECT_EQ(one[0], 0);
  // The sign is not written.
  EXPECT_TRUE(BigInt(-0x0102).dump(four, 4));
  EXPECT_EQ(four[3], 2);

  // Two leading zero bytes and then nine that count, so the number does not fill a whole number of
  // words; the zeros do not show in its text.
  const unsigned char bytes[] = {0, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
  BigInt n(-1);
  n.load(bytes, sizeof(bytes));
  EXPECT_EQ(text(n, 16), "-123456789ABCDEF011"); // the sign stays
  unsigned char out[sizeof(bytes)];
  EXPECT_TRUE(n.dump(out, sizeof(out)));
  EXPECT_EQ(std::vector<unsigned char>(out, out + sizeof(out)), std::vector<unsigned char>(bytes, bytes + sizeof(bytes)));

  // Loading into a small number grows it.
  std::vector<unsigned char> wide(40, 0xFF);
  BigInt w;
  w.load(wide.data(), (unsigned)wide.size());
  // 40 bytes of 0xFF are 320 one bits, or ten words of 32 bits.
  EXPECT_EQ(w, (BigInt(1) << 320) - 1);
  EXPECT_EQ(w.get_length(), 10u);
}

TEST(bigint, capacity_classes)
{
  BigInt n(1);
  EXPECT_EQ(n.get_allocated(), 6u);
  // 2^192 - 1 fills six words completely, so adding 1 carries into a seventh and forces the next
  // capacity, 14.
  const BigInt six_digits = (BigInt(1) << 192) - 1;
  BigInt six(six_digits);
  EXPECT_EQ(six.get_length(), 6u);
  EXPECT_EQ(six.get_allocated(), 6u);
  six += 1;
  EXPECT_EQ(six.get_length(), 7u);
  EXPECT_EQ(six.get_allocated(), 14u);

  // Copies take the class of the source's length: 6, 14, 22, 30, 38, ...
  const struct
  {
    unsigned length, allocated;
  } classes[] = {{0, 6}, {1, 6}, {6, 6}, {7, 14}, {14, 14}, {15, 22}, {29, 30}, {30, 30}, {31, 38}};
  for(const auto &c : classes)
  {
    // The smallest number of the wanted length: for 7 words it is 2^192, a single bit in the
    // lowest place of the seventh word.
    const BigInt source = c.length == 0 ? BigInt(0) : BigInt(1) << (32 * (c.length - 1));
    ASSERT_EQ(source.get_length(), c.length);
    BigInt copy(source);
    EXPECT_EQ(copy.get_allocated(), c.allocated) << c.length;
  }

  // Copy assignment keeps a large enough array; numbers never shrink.
  const BigInt big = BigInt(1) << (32 * 30);
  // 2^960 has 31 words, which puts its copy in the class of 38.
  BigInt target(big);
  // A named constant, so the line below is a copy assignment and not a move, which could exchange
  // the arrays.
  const BigInt five(5);
  target = five;
  EXPECT_EQ(target.get_allocated(), 38u);
  EXPECT_EQ(target, 5);
  BigInt small(5);
  small = big;
  EXPECT_EQ(small.get_allocated(), 38u);
  EXPECT_EQ(small, big);
}

TEST(bigint, moved_from_number_is_usable)
{
  // A moved-from number is used again in three ways, by addition, by assignment and by scanning,
  // and must hold a proper value each time.
  BigInt a = BigInt(1) << 100;
  BigInt b(std::move(a));
  EXPECT_EQ(b, BigInt(1) << 100);
  a += 7; // NOLINT: a moved-from number is a zero that grows again
  EXPECT_EQ(a, 7);
  BigInt c(std::move(a));
  a = 3;
  EXPECT_EQ(a, 3);
  BigInt d(std::move(a));
  a.scan_on("12", 10);
  EXPECT_EQ(a, 12);
}

// Small arrays dropped are handed out again: no two live numbers may share
// one, whatever order they are made and dropped in, and a number dropped
// on another thread than the one that made it is no exception.
TEST(bigint, arrays_reused_are_never_shared)
{
  // each number beside what it must hold: v, or v * 2^200 (seven digits)
  struct expectedt
  {
    long long v;
    bool wide;
    BigInt value() const { return wide ? BigInt(v) << 200 : BigInt(v); }
  };
  std::vector<BigInt> live;
  std::vector<expectedt> expected;
  for(long long round = 0; round < 3; round++)
  {
    for(long long i = 0; i < 3000; i++)
    {
      // Values differ within and between rounds, so an array shared by two numbers would show up
      // as a wrong value. One number in three is wide, which mixes the two array sizes.
      const expectedt e{round * 100000 + i, i % 3 == 0};
      live.push_back(e.value());
      expected.push_back(e);
    }
    // drop every other one, then make as many again
    std::vector<BigInt> kept;
    std::vector<expectedt> kept_expected;
    for(std::size_t i = 0; i < live.size(); i += 2)
    {
      // Moving hands the array on. The numbers not picked are destroyed when live is replaced
      // below, which frees their arrays for the next round; live holds 1500, 2250 and then 2625
      // numbers after the three rounds.
      kept.push_back(std::move(live[i]));
      kept_expected.push_back(expected[i]);
    }
    live = std::move(kept);
    expected = std::move(kept_expected);
  }
  std::vector<BigInt> copies(live.begin(), live.end());
  // The copies are moved into the thread's function and cleared there, so arrays made on this
  // thread are dropped on the other. The lambda has to be mutable, or the captured vector could
  // not be changed.
  std::thread other([moved = std::move(copies)]() mutable { moved.clear(); });
  other.join();
  std::vector<BigInt> fresh;
  // Made after the drops and while live still exists, so a wrongly reused array would damage one
  // of the two sets.
  for(int i = 0; i < 2000; i++)
    fresh.emplace_back(-7 * i);
  // The loop below indexes both vectors by the length of live, so a difference must end the test
  // here.
  ASSERT_EQ(live.size(), expected.size());
  for(std::size_t i = 0; i < live.size(); i++)
    EXPECT_EQ(live[i], expected[i].value()) << i;
  for(int i = 0; i < 2000; i++)
    EXPECT_EQ(fresh[i], -7 * i);
}
