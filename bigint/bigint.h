// BigInt: the arbitrary-precision signed integer behind every numeric
// constant of the system.
//
// Guarantees: values are exact; the magnitude is kept in sign-magnitude form
// with 32-bit digits, least significant first, and every operation except
// load() leaves it in normal form (no high zero digits, zero is
// non-negative). Division truncates toward zero and the remainder takes the
// dividend's sign. Dividing a non-zero number by zero writes
// "Division by zero." to standard error and leaves the number unchanged.
// Copies are deep; the destructor wipes the digits before freeing them.
//
// Cost: addition O(n); multiplication and division O(n*m) on 64-bit limbs;
// shifts by whole words; text conversion in chunks of machine words.
// Capacities grow in classes (6, 14, 22, 30, ... digits) and never shrink.
// Machine-integer operands are used in place, without allocation.
#ifndef QUORVEL_BIGINT_BIGINT_H
#define QUORVEL_BIGINT_BIGINT_H

#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

class BigInt
{
public:
  typedef std::uint32_t onedig_t;
  typedef std::uint64_t twodig_t;

  BigInt();
  BigInt(int value);
  BigInt(unsigned value);
  BigInt(long value);
  BigInt(unsigned long value);
  BigInt(long long value);
  BigInt(unsigned long long value);
  // An optional '-' or '+', then the digits of the base (see scan_on).
  BigInt(const char *text, unsigned base = 10);
  BigInt(const BigInt &other);
  BigInt(BigInt &&other) noexcept;
  ~BigInt();

  BigInt &operator=(const BigInt &other);
  BigInt &operator=(BigInt &&other) noexcept;
  BigInt &operator=(long long value);
  BigInt &operator=(unsigned long long value);
  template <std::integral T>
  BigInt &operator=(T value)
  {
    if constexpr(std::is_signed_v<T>)
      return *this = (long long)value;
    else
      return *this = (unsigned long long)value;
  }
  // Reads an optional sign and decimal digits, continuing on the current
  // magnitude (it is not cleared first).
  BigInt &operator=(const char *text);

  // Store a machine value; the number must own at least two digits.
  void assign(long long value);
  void assign(unsigned long long value);

  // Appends the digits of `base` in text to the magnitude (magnitude * base
  // + digit each), case-insensitively, up to the first character that is not
  // such a digit; returns a pointer to that character.
  const char *scan_on(const char *text, unsigned base);
  // An optional '-' (makes the number negative) or '+', then scan_on.
  const char *scan(const char *text, unsigned base);

  // An upper bound on the number of digits of the magnitude in `base` >= 2.
  unsigned digits(unsigned base) const;
  // Writes the text in `base` (2 to 36, upper-case letters) into the end of
  // buf, NUL-terminated; returns its first character, or null when the text
  // does not fit. digits(base) + 2 characters always suffice.
  char *as_string(char *buf, unsigned size, unsigned base) const;

  // -1, 0 or 1.
  int compare(const BigInt &other) const;
  int compare(long long other) const;
  int compare(unsigned long long other) const;

  bool is_zero() const
  {
    return length == 0;
  }
  bool is_negative() const
  {
    return !non_negative;
  }
  // Flips the sign unless the value is zero.
  void negate()
  {
    if(length != 0)
      non_negative = !non_negative;
  }

  BigInt &operator+=(const BigInt &other);
  BigInt &operator-=(const BigInt &other);
  BigInt &operator*=(const BigInt &other);
  BigInt &operator/=(const BigInt &other);
  BigInt &operator%=(const BigInt &other);
  BigInt &operator+=(long long other);
  BigInt &operator-=(long long other);
  BigInt &operator*=(long long other);
  BigInt &operator/=(long long other);
  BigInt &operator%=(long long other);
  BigInt &operator+=(unsigned long long other);
  BigInt &operator-=(unsigned long long other);
  BigInt &operator*=(unsigned long long other);
  BigInt &operator/=(unsigned long long other);
  BigInt &operator%=(unsigned long long other);

#define QUORVEL_BIGINT_COMPOUND(op)                                          \
  template <std::integral T>                                                 \
  BigInt &operator op(T other)                                               \
  {                                                                          \
    if constexpr(std::is_signed_v<T>)                                        \
      return *this op(long long) other;                                      \
    else                                                                     \
      return *this op(unsigned long long) other;                             \
  }
  QUORVEL_BIGINT_COMPOUND(+=)
  QUORVEL_BIGINT_COMPOUND(-=)
  QUORVEL_BIGINT_COMPOUND(*=)
  QUORVEL_BIGINT_COMPOUND(/=)
  QUORVEL_BIGINT_COMPOUND(%=)
#undef QUORVEL_BIGINT_COMPOUND

  BigInt &operator++()
  {
    return *this += 1LL;
  }
  BigInt &operator--()
  {
    return *this -= 1LL;
  }
  BigInt operator++(int)
  {
    BigInt old(*this);
    *this += 1LL;
    return old;
  }
  BigInt operator--(int)
  {
    BigInt old(*this);
    *this -= 1LL;
    return old;
  }

  // Quotient and remainder of x by y in one pass, under the rules of /= and
  // %=. q and r may be x or y.
  static void div(const BigInt &x, const BigInt &y, BigInt &q, BigInt &r);

  // True when the value fits a signed 64-bit integer.
  bool is_long() const;
  // The number of low zero bits of the magnitude (0 for zero).
  unsigned trailing_zeros() const;
  // The low 64 bits of the magnitude; the sign is not applied.
  unsigned long long to_ulong() const;
  // The low 64 bits of the magnitude, negated for a negative number.
  long long to_long() const;

  // The magnitude as an unsigned big-endian number right-aligned in exactly
  // len bytes; false (and a zeroed buffer) when it needs more.
  bool dump(unsigned char *buf, unsigned len) const;
  // The inverse of dump; the sign is left as it was.
  void load(const unsigned char *buf, unsigned len);

  // The digits owned and the digits in use.
  unsigned get_allocated() const
  {
    return allocated;
  }
  unsigned get_length() const
  {
    return length;
  }

  // n * 2^k and n / 2^k (truncating toward zero, as division does).
  friend BigInt operator<<(const BigInt &n, unsigned k);
  friend BigInt operator>>(const BigInt &n, unsigned k);

private:
  unsigned allocated;
  unsigned length;
  onedig_t *digit;
  bool non_negative;

  // The capacity class for n digits.
  static unsigned capacity_for(unsigned n);
  // A fresh array of capacity_for(n) digits; the old one is released.
  void replace_array(unsigned n);
  // Makes room for n digits, keeping the digits in use.
  void reserve(unsigned n);
  void release();
  // Drops high zero digits; zero becomes non-negative.
  void trim();

  void add(const onedig_t *b, unsigned n, bool b_non_negative);
  void mul(const onedig_t *b, unsigned n, bool b_non_negative);
  // The magnitude times a magnitude of n >= 2 digits (this one has >= 2).
  void mul_long(const onedig_t *b, unsigned n);
  void divide(const onedig_t *b, unsigned n, bool b_non_negative);
  void modulo(const onedig_t *b, unsigned n);
  int compare(const onedig_t *b, unsigned n, bool b_non_negative) const;
  void set_magnitude(const std::uint64_t *limbs, unsigned n_digits);
};

inline bool operator==(const BigInt &a, const BigInt &b)
{
  return a.compare(b) == 0;
}
inline std::strong_ordering operator<=>(const BigInt &a, const BigInt &b)
{
  return a.compare(b) <=> 0;
}
template <std::integral T>
bool operator==(const BigInt &a, T b)
{
  if constexpr(std::is_signed_v<T>)
    return a.compare((long long)b) == 0;
  else
    return a.compare((unsigned long long)b) == 0;
}
template <std::integral T>
std::strong_ordering operator<=>(const BigInt &a, T b)
{
  if constexpr(std::is_signed_v<T>)
    return a.compare((long long)b) <=> 0;
  else
    return a.compare((unsigned long long)b) <=> 0;
}

inline BigInt operator-(const BigInt &a)
{
  BigInt r(a);
  r.negate();
  return r;
}
inline BigInt operator-(BigInt &&a)
{
  a.negate();
  return static_cast<BigInt &&>(a);
}

#define QUORVEL_BIGINT_BINARY(op, cop)                                       \
  inline BigInt operator op(const BigInt &a, const BigInt &b)                \
  {                                                                          \
    BigInt r(a);                                                             \
    r cop b;                                                                 \
    return r;                                                                \
  }                                                                          \
  inline BigInt operator op(BigInt &&a, const BigInt &b)                     \
  {                                                                          \
    a cop b;                                                                 \
    return static_cast<BigInt &&>(a);                                        \
  }                                                                          \
  template <std::integral T>                                                 \
  BigInt operator op(const BigInt &a, T b)                                   \
  {                                                                          \
    BigInt r(a);                                                             \
    r cop b;                                                                 \
    return r;                                                                \
  }                                                                          \
  template <std::integral T>                                                 \
  BigInt operator op(BigInt &&a, T b)                                        \
  {                                                                          \
    a cop b;                                                                 \
    return static_cast<BigInt &&>(a);                                        \
  }                                                                          \
  template <std::integral T>                                                 \
  BigInt operator op(T a, const BigInt &b)                                   \
  {                                                                          \
    BigInt r(a);                                                             \
    r cop b;                                                                 \
    return r;                                                                \
  }
QUORVEL_BIGINT_BINARY(+, +=)
QUORVEL_BIGINT_BINARY(-, -=)
QUORVEL_BIGINT_BINARY(*, *=)
QUORVEL_BIGINT_BINARY(/, /=)
QUORVEL_BIGINT_BINARY(%, %=)
#undef QUORVEL_BIGINT_BINARY

#endif
