// tvt: three-valued truth (false, unknown, true), the answer of questions
// that may be undecidable. Negation swaps true and false and keeps unknown.
#ifndef QUORVEL_UTIL_THREEVAL_H
#define QUORVEL_UTIL_THREEVAL_H

#include <iosfwd>

enum tv_enumt : int
{
  TVT_FALSE = 0,
  TVT_UNKNOWN = 1,
  TVT_TRUE = 2
};

class tvt
{
public:
  typedef ::tv_enumt tv_enumt;
  static constexpr tv_enumt TVT_FALSE = ::TVT_FALSE;
  static constexpr tv_enumt TVT_UNKNOWN = ::TVT_UNKNOWN;
  static constexpr tv_enumt TVT_TRUE = ::TVT_TRUE;

  tv_enumt value;

  tvt(tv_enumt v) : value(v) {}
  explicit tvt(bool b) : value(b ? ::TVT_TRUE : ::TVT_FALSE) {}

  bool is_true() const { return value == ::TVT_TRUE; }
  bool is_false() const { return value == ::TVT_FALSE; }
  bool is_unknown() const { return value == ::TVT_UNKNOWN; }
  bool is_known() const { return value == ::TVT_TRUE || value == ::TVT_FALSE; }
  tv_enumt get_value() const { return value; }

  // "FALSE", "UNKNOWN", "TRUE"; "ERROR" for any other number.
  const char *to_string() const;

  tvt operator!() const
  {
    if(value == ::TVT_TRUE)
      return tvt(::TVT_FALSE);
    if(value == ::TVT_FALSE)
      return tvt(::TVT_TRUE);
    return *this;
  }

  bool operator==(const tvt &other) const { return value == other.value; }
  bool operator!=(const tvt &other) const { return value != other.value; }
};

std::ostream &operator<<(std::ostream &out, const tvt &a);

#endif
