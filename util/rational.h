// rationalt: the exact fraction of two mp_integer values, the number type of
// the bound search (bounds, candidates, errors, coin probabilities).
//
// Guarantees: every constructor and arithmetic operation leaves the value in
// normal form: a positive denominator and numerator and denominator without
// a common divisor, zero being 0/1. Dividing by zero and inverting zero are
// broken invariants. The text form is the decimal numerator, followed by "/"
// and the decimal denominator when that is not 1.
//
// Cost: a sum takes the gcd of the denominators and then one with that
// gcd (none where they are coprime); a product the gcds of each numerator
// with the other denominator; never one of the whole result's parts (gcds
// are Euclid's algorithm by remainders after the common powers of two come
// off). A product or quotient of values whose parts all
// fit a machine word is computed in words, cancelling across before it
// multiplies, and allocates nothing while its result fits one too.
#ifndef QUORVEL_UTIL_RATIONAL_H
#define QUORVEL_UTIL_RATIONAL_H

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>

#include <util/mp_arith.h>

class rationalt
{
public:
  // Zero.
  rationalt() : numerator(0), denominator(1) {}
  // i/1.
  rationalt(const mp_integer &i) : numerator(i), denominator(1) {}
  template <std::integral T>
  rationalt(T i) : numerator(i), denominator(1)
  {
  }
  // n/d, brought into normal form.
  rationalt(const mp_integer &n, const mp_integer &d) : numerator(n), denominator(d)
  {
    normalize();
  }

  const mp_integer &get_numerator() const
  {
    return numerator;
  }
  const mp_integer &get_denominator() const
  {
    return denominator;
  }

  // Positive denominator, then both parts divided by their gcd.
  void normalize();

  // Rewrites both values over the product of their denominators (when they
  // differ); nothing is normalised.
  void same_denominator(rationalt &other);

  rationalt &operator+=(const rationalt &other);
  rationalt &operator-=(const rationalt &other);
  rationalt &operator*=(const rationalt &other);
  // The divisor must not be zero.
  rationalt &operator/=(const rationalt &n);

  // Raises numerator and denominator to a non-negative exponent.
  void pow(const mp_integer &exponent);

  // Swaps numerator and denominator; the value must not be zero.
  void invert();

  bool is_zero() const
  {
    return numerator.is_zero();
  }

  // -1, 0 or 1.
  int compare(const rationalt &other) const;

  friend bool operator==(const rationalt &a, const rationalt &b)
  {
    return a.compare(b) == 0;
  }
  friend std::strong_ordering operator<=>(const rationalt &a, const rationalt &b)
  {
    return a.compare(b) <=> 0;
  }

private:
  // this + other, or this - other where `subtract`.
  void add(const rationalt &other, bool subtract);
  // this * top / bottom, where top / bottom is in lowest terms and bottom
  // is positive.
  void multiply(const mp_integer &top, const mp_integer &bottom);

  // *this times (negative ? -1 : 1) * n / d with d > 0, both in lowest
  // terms, in machine words; false (and nothing changed) when a part is
  // wider than a word.
  bool multiply_words(std::uint64_t n, bool negative, std::uint64_t d);

  mp_integer numerator;   // carries the sign
  mp_integer denominator; // positive in normal form
};

rationalt operator+(rationalt a, const rationalt &b);
rationalt operator-(rationalt a, const rationalt &b);
rationalt operator*(rationalt a, const rationalt &b);
rationalt operator/(rationalt a, const rationalt &b);

// A copy of r, inverted.
rationalt inverse(const rationalt &r);

// The text form: 3, -3/2, 0.
std::ostream &operator<<(std::ostream &out, const rationalt &r);

#endif
