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

rationalt &rationalt::operator+=(const rationalt &other)
{
  rationalt tmp(other);
  same_denominator(tmp);
  numerator += tmp.numerator;
  normalize();
  return *this;
}

rationalt &rationalt::operator-=(const rationalt &other)
{
  rationalt tmp(other);
  same_denominator(tmp);
  numerator -= tmp.numerator;
  normalize();
  return *this;
}

rationalt &rationalt::operator*=(const rationalt &other)
{
  numerator *= other.numerator;
  denominator *= other.denominator;
  normalize();
  return *this;
}

rationalt &rationalt::operator/=(const rationalt &n)
{
  QUORVEL_ASSERT_MSG(!n.numerator.is_zero(), "!n.numerator.is_zero()");
  // n may be this number itself: take its parts first.
  const mp_integer n_numerator(n.numerator), n_denominator(n.denominator);
  numerator *= n_denominator;
  denominator *= n_numerator;
  normalize();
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
