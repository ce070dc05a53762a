// Wrap-around bit-vector numbers: a format (width and signedness) and a
// value that every operation brings back into the format's range, as a
// machine would: unsigned values modulo 2^width in [0, 2^width), signed ones
// in [-2^(width-1), 2^(width-1)). Division by zero gives 0.
//
// Cost: one or two big-integer operations on numbers of about the width per
// operation.
#ifndef QUORVEL_UTIL_BV_ARITHMETIC_H
#define QUORVEL_UTIL_BV_ARITHMETIC_H

#include <iosfwd>
#include <string>

#include <util/expr.h>
#include <util/format_options.h>
#include <util/mp_arith.h>

class bv_spect
{
public:
  unsigned width;
  bool is_signed;

  bv_spect() : width(0), is_signed(false) {}
  bv_spect(unsigned _width, bool _is_signed) : width(_width), is_signed(_is_signed) {}
  explicit bv_spect(const typet &type) { from_type(type); }

  void from_type(const typet &type);
  typet to_type() const;

  mp_integer min_value() const;
  mp_integer max_value() const;
};

class bv_arithmetict
{
public:
  bv_spect spec;

  bv_arithmetict() : value(0) {}
  explicit bv_arithmetict(const bv_spect &_spec) : spec(_spec), value(0) {}
  explicit bv_arithmetict(const exprt &expr) : value(0) { from_expr(expr); }

  void from_expr(const exprt &expr);
  exprt to_expr() const;

  // the bit pattern as a non-negative number
  mp_integer pack() const;

  void from_integer(const mp_integer &n);
  const mp_integer &to_integer() const { return value; }
  void change_spec(const bv_spect &s);
  void adjust();

  // Both operands share one format; the result keeps it.
  bv_arithmetict &operator+=(const bv_arithmetict &other);
  bv_arithmetict &operator-=(const bv_arithmetict &other);
  bv_arithmetict &operator*=(const bv_arithmetict &other);
  bv_arithmetict &operator/=(const bv_arithmetict &other);
  bv_arithmetict &operator%=(const bv_arithmetict &other);

  // decimal; the options are not used
  std::string format(const format_spect &format_spec) const;
  void print(std::ostream &out) const;

  friend bool operator==(const bv_arithmetict &a, const bv_arithmetict &b);
  friend bool operator<(const bv_arithmetict &a, const bv_arithmetict &b);
  friend bool operator==(const bv_arithmetict &a, int i);

protected:
  mp_integer value;
};

bool operator==(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator!=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator<(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator<=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator>(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator>=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator==(const bv_arithmetict &a, int i);

#endif
