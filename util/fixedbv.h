// Fixed-point numbers: a format of `width` bits of which `integer_bits`
// stand before the binary point, and a value held exactly as the number
// times 2^(fraction bits) in an unbounded integer. Arithmetic does not wrap;
// only to_expr reduces the scaled value to the width (two's complement).
// Rounding (round, *=) goes to the nearest value, ties away from zero.
//
// Cost: each operation is one or two big-integer operations on numbers of
// about the width; powers of two are shifts.
#ifndef QUORVEL_UTIL_FIXEDBV_H
#define QUORVEL_UTIL_FIXEDBV_H

#include <string>

#include <util/expr.h>
#include <util/format_options.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

class fixedbv_spect
{
public:
  unsigned integer_bits;
  unsigned width;

  fixedbv_spect() : integer_bits(0), width(0) {}
  fixedbv_spect(unsigned _width, unsigned _integer_bits) : integer_bits(_integer_bits), width(_width)
  {
  }
  explicit fixedbv_spect(const fixedbv_typet &type);

  // width - integer_bits; a format with more integer bits than bits has
  // none (rather than a wrapped-around count)
  unsigned get_fraction_bits() const { return integer_bits < width ? width - integer_bits : 0; }
};

class fixedbvt
{
public:
  fixedbv_spect spec;

  fixedbvt() : value(0) {}
  explicit fixedbvt(const fixedbv_spect &_spec) : spec(_spec), value(0) {}
  explicit fixedbvt(const exprt &expr);

  void from_expr(const exprt &expr);
  // n * 2^f with the current format
  void from_integer(const mp_integer &n);
  // truncated toward zero
  mp_integer to_integer() const;
  exprt to_expr() const;

  // rescales to the fraction bits of s (nearest, ties away from zero) and
  // takes s as the format; the width is not enforced
  void round(const fixedbv_spect &s);
  void negate();

  std::string format(const format_spect &format_spec) const;

  bool operator==(int i) const;
  bool is_zero() const { return value.is_zero(); }
  // the scaled value is one that the width holds in two's complement, so
  // to_expr keeps the number instead of wrapping it around
  bool fits_width() const;

  fixedbvt &operator*=(const fixedbvt &other);
  fixedbvt &operator/=(const fixedbvt &other);

  // the scaled value
  const mp_integer &get_value() const { return value; }
  void set_value(const mp_integer &_value) { value = _value; }

protected:
  mp_integer value;
};

#endif
