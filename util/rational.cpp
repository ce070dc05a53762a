#include <util/rational.h>

#include <ostream>
#include <utility>

#include <util/invariant.h>

void rationalt::normalize()
{
  if(denominator.is_negative())
  {
    denominator.negate();
    numerator.negate();
  }
  mp_integer g = gcd(denominator, numerator);
  if(g != 1 && g != 0)
  {
    denominator /= g;
    numerator /= g;
  }
}

void rationalt::same_denominator(rationalt &other)
{
  if(denominator == other.denominator)
    return;
  numerator *= other.denominator;
  other.numerator *= denominator;
  denominator *= other.denominator;
  other.denominator = denominator;
}

// a/b + sign c/d in lowest terms, with g = gcd(b, d): the sum is
// (a (d/g) + sign c (b/g)) / (b/g) d, and only g can divide both parts of
// it, so the one gcd taken is with g, not with the whole sum (no gcd at
// all where the denominators are coprime).
void rationalt::add(const rationalt &other, bool subtract)
{
  if(&other == this)
  {
    const rationalt copy(other);
    add(copy, subtract);
    return;
  }
  if(denominator == other.denominator)
  {
    if(subtract)
      numerator -= other.numerator;
    else
      numerator += other.numerator;
    normalize();
    return;
  }
  const mp_integer g = gcd(denominator, other.denominator);
  if(g == 1)
  {
    numerator *= other.denominator;
    mp_integer cross = other.numerator * denominator;
    if(subtract)
      numerator -= cross;
    else
      numerator += cross;
    denominator *= other.denominator;
    return;
  }
  denominator /= g;
  numerator *= other.denominator / g;
  mp_integer cross = other.numerator * denominator;
  if(subtract)
    numerator -= cross;
  else
    numerator += cross;
  const mp_integer h = gcd(numerator, g);
  if(h == 1)
    denominator *= other.denominator;
  else
  {
    numerator /= h;
    denominator *= other.denominator / h;
  }
  if(numerator.is_zero())
    denominator = 1;
}

rationalt &rationalt::operator+=(const rationalt &other)
{
  add(other, false);
  return *this;
}

rationalt &rationalt::operator-=(const rationalt &other)
{
  add(other, true);
  return *this;
}

namespace
{
std::uint64_t word_gcd(std::uint64_t a, std::uint64_t b)
{
  while(b != 0)
  {
    const std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The magnitude of `i` when it fits a word.
bool word_magnitude(const mp_integer &i, std::uint64_t &m)
{
  if(i.get_length() > 2)
    return false;
  m = i.to_ulong();
  return true;
}
}

bool rationalt::multiply_words(std::uint64_t n, bool negative, std::uint64_t d)
{
  std::uint64_t a, b;
  if(!word_magnitude(numerator, a) || !word_magnitude(denominator, b))
    return false;
  if(a == 0 || n == 0)
  {
    numerator = 0;
    denominator = 1;
    return true;
  }
  // Both factors are in lowest terms, so cancelling each numerator against
  // the other denominator leaves the product in lowest terms: no gcd of the
  // product is needed.
  const std::uint64_t g1 = word_gcd(a, d), g2 = word_gcd(n, b);
  std::uint64_t top, bottom;
  if(__builtin_mul_overflow(a / g1, n / g2, &top) ||
     __builtin_mul_overflow(b / g2, d / g1, &bottom))
    return false;
  const bool result_negative = numerator.is_negative() != negative;
  numerator = static_cast<unsigned long long>(top);
  if(result_negative)
    numerator.negate();
  denominator = static_cast<unsigned long long>(bottom);
  return true;
}

// (a/b) (c/d) in lowest terms as (a/g1)(c/g2) / (b/g2)(d/g1), with
// g1 = gcd(a, d) and g2 = gcd(c, b): two gcds of the factors' parts
// instead of one of the product's.
void rationalt::multiply(const mp_integer &top, const mp_integer &bottom)
{
  if(numerator.is_zero() || top.is_zero())
  {
    numerator = 0;
    denominator = 1;
    return;
  }
  const mp_integer g1 = gcd(numerator, bottom), g2 = gcd(top, denominator);
  if(g1 != 1)
    numerator /= g1;
  if(g2 != 1)
    denominator /= g2;
  numerator *= g2 == 1 ? top : top / g2;
  denominator *= g1 == 1 ? bottom : bottom / g1;
}

rationalt &rationalt::operator*=(const rationalt &other)
{
  std::uint64_t n, d;
  if(word_magnitude(other.numerator, n) && word_magnitude(other.denominator, d) &&
     multiply_words(n, other.numerator.is_negative(), d))
    return *this;
  if(&other == this)
  {
    // A square of parts without a common divisor has none either.
    numerator *= mp_integer(numerator);
    denominator *= mp_integer(denominator);
    return *this;
  }
  multiply(other.numerator, other.denominator);
  return *this;
}

rationalt &rationalt::operator/=(const rationalt &n)
{
  QUORVEL_ASSERT_MSG(!n.numerator.is_zero(), "!n.numerator.is_zero()");
  std::uint64_t top, bottom;
  if(word_magnitude(n.denominator, top) && word_magnitude(n.numerator, bottom) &&
     multiply_words(top, n.numerator.is_negative(), bottom))
    return *this;
  // n may be this number itself: take its parts first.
  mp_integer n_numerator(n.numerator), n_denominator(n.denominator);
  if(n_numerator.is_negative())
  {
    n_numerator.negate();
    n_denominator.negate();
  }
  multiply(n_denominator, n_numerator);
  return *this;
}

void rationalt::pow(const mp_integer &exponent)
{
  numerator = power(numerator, exponent);
  denominator = power(denominator, exponent);
  normalize();
}

void rationalt::invert()
{
  QUORVEL_ASSERT_MSG(numerator != 0, "numerator!=0");
  std::swap(numerator, denominator);
  if(denominator.is_negative())
  {
    denominator.negate();
    numerator.negate();
  }
}

int rationalt::compare(const rationalt &other) const
{
  if(denominator == other.denominator)
    return numerator.compare(other.numerator);
  // Over the common denominator d1*d2: n1*d2 against n2*d1.
  return (numerator * other.denominator).compare(other.numerator * denominator);
}

rationalt operator+(rationalt a, const rationalt &b)
{
  a += b;
  return a;
}

rationalt operator-(rationalt a, const rationalt &b)
{
  a -= b;
  return a;
}

rationalt operator*(rationalt a, const rationalt &b)
{
  a *= b;
  return a;
}

rationalt operator/(rationalt a, const rationalt &b)
{
  a /= b;
  return a;
}

rationalt inverse(const rationalt &r)
{
  rationalt result(r);
  result.invert();
  return result;
}

std::ostream &operator<<(std::ostream &out, const rationalt &r)
{
  out << integer2string(r.get_numerator(), 10);
  if(r.get_denominator() != 1)
    out << '/' << integer2string(r.get_denominator(), 10);
  return out;
}
