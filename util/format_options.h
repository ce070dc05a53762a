// Formatting options for the decimal text of numbers: a minimum width
// (padded on the left with blanks), the number of fraction digits, and the
// zero-fill flag that a printf conversion may set. A plain value, shared by
// the fixed-point, floating-point and bit-vector writers and the constant
// formatter; each writer documents which options it reads.
#ifndef QUORVEL_UTIL_FORMAT_OPTIONS_H
#define QUORVEL_UTIL_FORMAT_OPTIONS_H

class format_spect
{
public:
  unsigned min_width;
  unsigned precision;
  bool zero_fill;

  format_spect() : min_width(0), precision(6), zero_fill(false) {}

  format_spect(unsigned _min_width, unsigned _precision, bool _zero_fill = false)
    : min_width(_min_width), precision(_precision), zero_fill(_zero_fill)
  {
  }
};

#endif
