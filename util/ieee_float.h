// Binary floating-point numbers of any IEEE 754 format, computed exactly.
//
// A format (ieee_float_spect) has f fraction bits (hidden bit not counted)
// and e exponent bits. A value holds a sign, an unbounded significand with
// the hidden bit, an unbounded exponent, and flags for NaN and infinity.
// Every operation computes its result exactly on big integers and rounds it
// once to the format by the value's rounding mode, as IEEE 754 prescribes:
// subnormals, signed zeros, overflow (to infinity or to the largest finite
// value, by rounding mode) and NaN are modelled. There is one NaN.
//
// Cost: each operation is a few big-integer operations on numbers of about
// the width of the operands' significands (addition: of the exponent gap);
// decimal reading and writing work on numbers about as long as the decimal
// text. A format's derived constants are computed once per process.
#ifndef QUORVEL_UTIL_IEEE_FLOAT_H
#define QUORVEL_UTIL_IEEE_FLOAT_H

#include <iosfwd>
#include <string>

#include <util/expr.h>
#include <util/format_options.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

class ieee_float_spect
{
public:
  // fraction bits, without the hidden bit
  unsigned f;
  // exponent bits
  unsigned e;

  ieee_float_spect() : f(0), e(0) {}
  ieee_float_spect(unsigned _f, unsigned _e) : f(_f), e(_e) {}
  explicit ieee_float_spect(const floatbv_typet &type) { from_type(type); }

  void from_type(const floatbv_typet &type);
  floatbv_typet to_type() const;

  unsigned width() const { return e + f + 1; }

  // 2^(e-1)-1, 2^e-1 and 2^f-1; cached per format.
  const mp_integer &bias() const;
  const mp_integer &max_exponent() const;
  const mp_integer &max_fraction() const;
};

class ieee_floatt
{
public:
  // Numbered as stored in the configuration.
  typedef enum
  {
    ROUND_NEAREST_EVEN = 0,
    ROUND_TOWARD_ZERO = 1,
    ROUND_UPWARD = 2,
    ROUND_DOWNWARD = 3
  } rounding_modet;

  rounding_modet rounding_mode;
  ieee_float_spect spec;

  ieee_floatt()
    : rounding_mode(ROUND_NEAREST_EVEN), sign(false), exponent(0), fraction(0), NaN_flag(false),
      infinity_flag(false)
  {
  }

  explicit ieee_floatt(const ieee_float_spect &_spec)
    : rounding_mode(ROUND_NEAREST_EVEN), spec(_spec), sign(false), exponent(0), fraction(0),
      NaN_flag(false), infinity_flag(false)
  {
  }

  void make_NaN();

  bool is_NaN() const { return NaN_flag; }
  bool is_infinity() const { return !NaN_flag && infinity_flag; }
  // a finite zero of either sign
  bool is_zero() const { return !NaN_flag && !infinity_flag && fraction.is_zero(); }
  bool get_sign() const { return sign; }
  void set_sign(bool _sign) { sign = _sign; }
  // flips the sign, also of zeros, infinities and NaN
  void negate() { sign = !sign; }
  const mp_integer &get_exponent() const { return exponent; }
  const mp_integer &get_fraction() const { return fraction; }

  void from_integer(const mp_integer &i);
  // m * 2^k, rounded
  void build(const mp_integer &m, const mp_integer &k);
  // m * 10^k, rounded
  void from_base10(const mp_integer &m, const mp_integer &k);

  void unpack(const mp_integer &bits);
  mp_integer pack() const;

  void from_expr(const exprt &expr);
  exprt to_expr() const;

  void from_float(float x);
  void from_double(double x);

  // truncated toward zero; 0 for NaN and infinities
  mp_integer to_integer() const;

  void change_spec(const ieee_float_spect &s);

  // the value as m * 2^k with m odd; not for zero, NaN or infinity
  void extract(mp_integer &m, mp_integer &k) const;

  void align();
  void divide_and_round(mp_integer &dividend, const mp_integer &divisor);

  ieee_floatt &operator+=(const ieee_floatt &other);
  ieee_floatt &operator-=(const ieee_floatt &other);
  ieee_floatt &operator*=(const ieee_floatt &other);
  ieee_floatt &operator/=(const ieee_floatt &other);

  std::string format(const format_spect &format_spec) const;
  void print(std::ostream &out) const;

  friend bool operator==(const ieee_floatt &a, const ieee_floatt &b);
  friend bool operator<(const ieee_floatt &a, const ieee_floatt &b);
  friend bool operator<=(const ieee_floatt &a, const ieee_floatt &b);

protected:
  bool sign;
  mp_integer exponent;
  mp_integer fraction;
  bool NaN_flag;
  bool infinity_flag;

  void make_infinity();
  void make_overflow();
  void round_right(mp_integer &value, const mp_integer &distance);
};

bool operator==(const ieee_floatt &a, const ieee_floatt &b);
bool operator!=(const ieee_floatt &a, const ieee_floatt &b);
bool operator<(const ieee_floatt &a, const ieee_floatt &b);
bool operator<=(const ieee_floatt &a, const ieee_floatt &b);
bool operator>(const ieee_floatt &a, const ieee_floatt &b);
bool operator>=(const ieee_floatt &a, const ieee_floatt &b);
bool operator==(const ieee_floatt &a, int i);
bool ieee_equal(const ieee_floatt &a, const ieee_floatt &b);
bool ieee_not_equal(const ieee_floatt &a, const ieee_floatt &b);

#endif
