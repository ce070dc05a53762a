/*
 * Converts big integers to digit text and bit strings and back by way of the byte and digit
 * routines of BigInt, and builds a few number functions on the same type. Reading and writing
 * mirror each other: both bit string functions pack the bits into bytes, most significant byte
 * first, and treat the sign apart from the magnitude. The functions share no state. The text
 * readers answer bad input with 0, while power and gcd state their rules as assertions.
 */
#include <util/mp_arith.h>

#include <ostream>
#include <utility>
#include <vector>

#include <util/invariant.h>

std::ostream &operator<<(std::ostream &out, const mp_integer &n)
{
  return out << integer2string(n, 10);
}

std::string integer2string(const mp_integer &n, unsigned base)
{
  // Two characters beyond the digits leave room for a sign and the terminating zero.
  std::vector<char> buf(n.digits(base) + 2);
  const char *text = n.as_string(buf.data(), (unsigned)buf.size(), base);
  return text ? std::string(text) : std::string();
}

// The ranges are spelled out because isalnum depends on the locale and is undefined for negative
// char values.
static bool is_ascii_alnum(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

mp_integer string2integer(const std::string &s, unsigned base)
{
  // This check covers the alphabet, not the base: "1_2" gives 0 here, while "12z" in base 10
  // passes on to BigInt.
  for(std::size_t i = 0; i < s.size(); ++i)
    if(!is_ascii_alnum(s[i]) && !(i == 0 && s[i] == '-'))
      return mp_integer();
  return mp_integer(s.c_str(), base);
}

std::string integer2binary(const mp_integer &n, unsigned width)
{
  std::string result(width, '0');
  if(width == 0)
    return result;

  // A negative n is written as the complement of |n| - 1.
  const bool negative = n.is_negative();
  // For n = -3 and width 4, m becomes 2, written 0010, and the final inversion gives 1101.
  mp_integer m(n);
  if(negative)
  {
    m.negate();
    m -= 1;
  }

  const unsigned bytes = 4 * m.get_length();
  std::vector<unsigned char> buf(bytes + 1);
  m.dump(buf.data(), bytes + 1);
  // Bit i sits in the byte i / 8 places before the last one. Bits at or above the width are
  // dropped; places beyond the magnitude stay '0', and the inversion turns them into the sign
  // extension of a negative n.
  const unsigned long long bits = 8ULL * bytes;
  for(unsigned i = 0; i < width && i < bits; ++i)
  {
    unsigned char byte = buf[bytes - i / 8];
    if((byte >> (i % 8)) & 1)
      result[width - 1 - i] = '1';
  }
  if(negative)
    for(char &c : result)
      c = c == '0' ? '1' : '0';
  return result;
}

mp_integer binary2integer(const std::string &s, bool is_signed)
{
  mp_integer result;
  if(s.empty())
    return result;
  for(char c : s)
    if(c != '0' && c != '1')
      return result;

  const std::size_t length = s.size();
  const std::size_t bytes = (length + 7) / 8;
  std::vector<unsigned char> buf(bytes, 0);
  for(std::size_t i = 0; i < length; ++i)
    if(s[length - 1 - i] == '1')
      buf[bytes - 1 - i / 8] |= (unsigned char)(1u << (i % 8));
  // load takes the bytes as an unsigned magnitude: "101" is 5, and when signed the subtraction
  // below makes it 5 - 8 = -3.
  result.load(buf.data(), (unsigned)bytes);

  // A leading '1' weighs -2^(length-1) instead of 2^(length-1).
  if(is_signed && s[0] == '1')
    result -= mp_integer(1) << (unsigned)length;
  return result;
}

unsigned long long integer2long(const mp_integer &n)
{
  return n.to_ulong();
}

mp_integer power(const mp_integer &base, const mp_integer &exponent)
{
  QUORVEL_ASSERT_MSG(exponent >= 0, "exponent>=0");
  // Before each round, result * square^e equals base^exponent. For 3^5, result goes 1, 3, 3, 243
  // while square goes 3, 9, 81.
  mp_integer result(1), square(base), e(exponent);
  while(!e.is_zero())
  {
    if(e.to_ulong() & 1)
      result *= square;
    e = e >> 1;
    // The square after the last bit would not be used, and it is the largest one to compute.
    if(!e.is_zero())
      square *= square;
  }
  return result;
}

void mp_min(mp_integer &a, const mp_integer &b)
{
  if(b < a)
    a = b;
}

void mp_max(mp_integer &a, const mp_integer &b)
{
  if(b > a)
    a = b;
}

unsigned address_bits(const mp_integer &n)
{
  if(n <= 2)
    return 1;
  // The bit length of n - 1.
  const mp_integer m = n - 1;
  // The bits below the top word count in full, and only the top word is measured. For n = 9, m is
  // 8 and the result 4; for n = 2^32 + 1, high is 32, top is 1 and the result 33.
  const unsigned high = 32 * (m.get_length() - 1);
  unsigned long long top = (m >> high).to_ulong();
  unsigned bits = high;
  while(top != 0)
  {
    ++bits;
    top >>= 1;
  }
  return bits;
}

mp_integer gcd(const mp_integer &a_in, const mp_integer &b_in)
{
  mp_integer a(a_in), b(b_in);
  if(a.is_negative())
    a.negate();
  if(b.is_negative())
    b.negate();

  // Once these cases are out, both numbers are greater than 1 and differ, so no zero reaches
  // trailing_zeros or the first division.
  if(a == 1)
    return a;
  if(b == 1)
    return b;
  if(a == b)
    return a;
  if(a.is_zero())
    return b;
  if(b.is_zero())
    return a;

  // gcd(2^i a', 2^j b') = 2^min(i, j) gcd(a', b'): the powers of two,
  // which the masses of coin tosses are full of, come off in one pass
  // instead of a division per step.
  unsigned shift = 0;
  if(a.get_length() > 2 || b.get_length() > 2)
  {
    // For 3 * 2^70 and 9 * 2^68, shift is 68 and the odd parts are 3 and 9; their divisor 3,
    // shifted back at the end, gives 3 * 2^68.
    const unsigned za = a.trailing_zeros(), zb = b.trailing_zeros();
    shift = za < zb ? za : zb;
    if(za != 0)
      a = a >> za;
    if(zb != 0)
      b = b >> zb;
    if(a == 1 || b == 1)
      return mp_integer(1) << shift;
    if(b > a)
      std::swap(a, b);
  }

  while(!b.is_zero())
  {
    // (a, b) becomes (b, a mod b); the remainder must shrink.
    a %= b;
    std::swap(a, b);
    QUORVEL_ASSERT_MSG(b < a, "b<tmp_b");
  }
  QUORVEL_ASSERT_MSG(!a.is_negative(), "!a.is_negative()");
  return shift == 0 ? a : a << shift;
}
