#include <util/ieee_float.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <utility>

#include <util/invariant.h>

namespace
{
// The constants every operation of a format needs. Computing them by
// repeated multiplication on each call would dominate the cost of an
// operation, so each format's set is made once and kept for the process.
struct float_constantst
{
  mp_integer bias;         // 2^(e-1)-1
  mp_integer max_exponent; // 2^e-1
  mp_integer max_fraction; // 2^f-1
  mp_integer hidden;       // 2^f
  mp_integer carry;        // 2^(f+1): a rounding that carried into a new bit
  mp_integer largest;      // 2^(f+1)-1: the significand of the largest finite value
  mp_integer exponent_range; // 2^e
  mp_integer sign_bit;     // 2^(e+f)
  mp_integer infinity_bits; // max_exponent * 2^f
};

const float_constantst &constants(const ieee_float_spect &spec)
{
  // Single-threaded: one table for the process. Few formats ever occur, and
  // the last one used is nearly always the next one asked for.
  static std::map<std::pair<unsigned, unsigned>, float_constantst> table;
  static const float_constantst *last = nullptr;
  static unsigned last_f = 0, last_e = 0;

  if(last != nullptr && last_f == spec.f && last_e == spec.e)
    return *last;

  auto key = std::make_pair(spec.f, spec.e);
  auto it = table.find(key);
  if(it == table.end())
  {
    float_constantst c;
    const mp_integer one(1);
    c.hidden = one << spec.f;
    c.carry = one << (spec.f + 1);
    c.max_fraction = c.hidden - 1;
    c.largest = c.carry - 1;
    c.exponent_range = one << spec.e;
    c.max_exponent = c.exponent_range - 1;
    c.bias = spec.e == 0 ? mp_integer(0) : (one << (spec.e - 1)) - 1;
    c.sign_bit = one << (spec.e + spec.f);
    c.infinity_bits = c.max_exponent * c.hidden;
    it = table.emplace(key, std::move(c)).first;
  }

  last = &it->second;
  last_f = spec.f;
  last_e = spec.e;
  return *last;
}

// Number of bits of the magnitude; 0 for zero.
mp_integer bit_length(const mp_integer &x)
{
  unsigned length = x.get_length();
  if(length == 0)
    return 0;
  unsigned long long top = (x >> (32 * (length - 1))).to_ulong();
  unsigned bits = 0;
  while(top != 0)
  {
    top >>= 1;
    bits++;
  }
  return mp_integer(32ULL * (length - 1) + bits);
}

// A shift distance that the caller has bounded by the size of a number.
unsigned small(const mp_integer &n)
{
  QUORVEL_ASSERT(n >= 0 && n.compare((unsigned long long)0xffffffffu) <= 0);
  return (unsigned)n.to_ulong();
}

mp_integer abs(const mp_integer &x)
{
  return x.is_negative() ? -x : x;
}
} // namespace

void ieee_float_spect::from_type(const floatbv_typet &type)
{
  unsigned width = type.get_width();
  f = type.get_f();
  QUORVEL_ASSERT_MSG(f != 0, "f!=0");
  QUORVEL_ASSERT_MSG(f < width, "f<width");
  e = width - f - 1;
}

floatbv_typet ieee_float_spect::to_type() const
{
  floatbv_typet result;
  result.id(QUORVEL_ID("floatbv"));
  result.set(QUORVEL_ID("f"), std::to_string(f));
  result.set(QUORVEL_ID("width"), std::to_string(width()));
  return result;
}

const mp_integer &ieee_float_spect::bias() const
{
  return constants(*this).bias;
}

const mp_integer &ieee_float_spect::max_exponent() const
{
  return constants(*this).max_exponent;
}

const mp_integer &ieee_float_spect::max_fraction() const
{
  return constants(*this).max_fraction;
}

void ieee_floatt::make_NaN()
{
  NaN_flag = true;
  infinity_flag = false;
  sign = false;
  exponent = 0;
  fraction = 0;
}

// An infinity always carries the fields that unpacking gives it, so that
// comparisons and conversions never read leftovers of an overflowed value.
void ieee_floatt::make_infinity()
{
  NaN_flag = false;
  infinity_flag = true;
  exponent = constants(spec).max_exponent;
  fraction = 0;
}

// A result too large for the format: infinity, or the largest finite value
// of the result's sign when the rounding direction points toward zero.
void ieee_floatt::make_overflow()
{
  bool to_infinity = false;
  switch(rounding_mode)
  {
  case ROUND_NEAREST_EVEN:
    to_infinity = true;
    break;
  case ROUND_TOWARD_ZERO:
    to_infinity = false;
    break;
  case ROUND_UPWARD:
    to_infinity = !sign;
    break;
  case ROUND_DOWNWARD:
    to_infinity = sign;
    break;
  default:
    QUORVEL_ASSERT_MSG(false, "false");
  }

  if(to_infinity)
    make_infinity();
  else
  {
    const float_constantst &c = constants(spec);
    exponent = c.bias;
    fraction = c.largest;
  }
}

void ieee_floatt::divide_and_round(mp_integer &dividend, const mp_integer &divisor)
{
  mp_integer quotient, remainder;
  mp_integer::div(dividend, divisor, quotient, remainder);

  if(!remainder.is_zero())
  {
    switch(rounding_mode)
    {
    case ROUND_NEAREST_EVEN:
    {
      // compare the remainder with half the divisor without losing an odd
      // divisor's half
      int c = (remainder * 2).compare(divisor);
      if(c > 0 || (c == 0 && (quotient.to_ulong() & 1) != 0))
        ++quotient;
      break;
    }
    case ROUND_TOWARD_ZERO:
      break;
    case ROUND_UPWARD:
      if(!sign)
        ++quotient;
      break;
    case ROUND_DOWNWARD:
      if(sign)
        ++quotient;
      break;
    default:
      QUORVEL_ASSERT_MSG(false, "false");
    }
  }

  dividend = std::move(quotient);
}

// value := value / 2^distance, rounded; distance > 0.
void ieee_floatt::round_right(mp_integer &value, const mp_integer &distance)
{
  if(distance > bit_length(value))
  {
    // Everything is shifted out and the rest is below half a unit: only a
    // directed rounding away from zero keeps a unit.
    bool up = (rounding_mode == ROUND_UPWARD && !sign) ||
              (rounding_mode == ROUND_DOWNWARD && sign);
    QUORVEL_ASSERT_MSG(rounding_mode <= ROUND_DOWNWARD, "false");
    value = up ? 1 : 0;
    return;
  }

  divide_and_round(value, mp_integer(1) << small(distance));
}

void ieee_floatt::align()
{
  if(NaN_flag)
  {
    make_NaN();
    return;
  }

  if(infinity_flag)
  {
    make_infinity();
    return;
  }

  if(fraction.is_negative())
  {
    sign = !sign;
    fraction.negate();
  }

  if(fraction.is_zero())
  {
    exponent = 0;
    return;
  }

  const float_constantst &c = constants(spec);

  // distance to the normal form 2^f <= fraction < 2^(f+1)
  mp_integer distance = bit_length(fraction) - (spec.f + 1);

  // below the normal range the exponent is pinned to its minimum
  if(exponent + distance + c.bias <= 0)
    distance = (1 - c.bias) - exponent;

  exponent += distance;

  if(distance > 0)
  {
    round_right(fraction, distance);
    if(fraction == c.carry)
    {
      fraction = c.hidden;
      ++exponent;
    }
  }
  else if(distance < 0)
    fraction = fraction << small(-distance);

  if(fraction.is_zero())
  {
    exponent = 0;
    return;
  }

  // also catches a rounding that carried past the largest exponent
  if(exponent + c.bias >= c.max_exponent)
    make_overflow();
}

void ieee_floatt::from_integer(const mp_integer &i)
{
  sign = false;
  NaN_flag = infinity_flag = false;
  exponent = spec.f;
  fraction = i;
  align();
}

void ieee_floatt::build(const mp_integer &m, const mp_integer &k)
{
  NaN_flag = infinity_flag = false;
  sign = m.is_negative();
  fraction = abs(m);
  exponent = k + spec.f;
  align();
}

void ieee_floatt::from_base10(const mp_integer &m, const mp_integer &k)
{
  NaN_flag = infinity_flag = false;
  sign = m.is_negative();
  fraction = abs(m);

  if(fraction.is_zero())
  {
    exponent = 0;
    return;
  }

  const float_constantst &c = constants(spec);
  mp_integer bits = bit_length(fraction);

  // Values far outside the format are decided without computing 10^|k|:
  // log2(10) > 3.32, so the bounds below are safe on both sides.
  if(k < 0 && bits * 100 + k * 332 < -(c.bias + spec.f + 2) * 100)
  {
    // below half the smallest subnormal, but not zero: rounding decides
    fraction = 1;
    exponent = -(c.bias + 2);
    align();
    return;
  }

  if(k > 0 && (bits - 1) * 100 + k * 332 >= (c.bias + 2) * 100)
  {
    // at least 2^(bias+2): beyond the largest finite value
    fraction = 1;
    exponent = c.bias + 2 + spec.f;
    align();
    return;
  }

  if(k >= 0)
  {
    // m * 10^k = m * 5^k * 2^k, exact
    fraction *= power(5, k);
    exponent = k + spec.f;
  }
  else
  {
    // m * 10^k = (m * 2^p / 5^h) * 2^(k-p) with h = -k. p is chosen so that
    // the quotient has at least f+4 bits, and a remainder is kept as a
    // sticky bit below them: the single rounding in align is then exact.
    mp_integer h = -k;
    mp_integer five = power(5, h);
    mp_integer p = bit_length(five) - bits + (spec.f + 4);
    if(p < 0)
      p = 0;

    mp_integer quotient, remainder;
    mp_integer::div(fraction << small(p), five, quotient, remainder);
    fraction = std::move(quotient);
    exponent = k - p + spec.f;

    if(!remainder.is_zero())
    {
      fraction = fraction * 2 + 1;
      --exponent;
    }
  }

  align();
}

void ieee_floatt::unpack(const mp_integer &bits)
{
  QUORVEL_ASSERT_MSG(spec.f != 0, "spec.f!=0");
  QUORVEL_ASSERT_MSG(spec.e != 0, "spec.e!=0");

  const float_constantst &c = constants(spec);

  mp_integer rest, fraction_field, sign_part, exponent_field;
  mp_integer::div(bits, c.hidden, rest, fraction_field);
  mp_integer::div(rest, c.exponent_range, sign_part, exponent_field);

  // any bit above the sign position counts as the sign
  sign = !sign_part.is_zero();
  NaN_flag = infinity_flag = false;

  if(exponent_field == c.max_exponent)
  {
    if(!fraction_field.is_zero())
      make_NaN();
    else
    {
      infinity_flag = true;
      exponent = exponent_field;
      fraction = 0;
    }
  }
  else if(!exponent_field.is_zero())
  {
    // normal
    fraction = fraction_field + c.hidden;
    exponent = exponent_field - c.bias;
  }
  else if(!fraction_field.is_zero())
  {
    // subnormal
    exponent = 1 - c.bias;
    fraction = fraction_field;
  }
  else
  {
    exponent = 0;
    fraction = 0;
  }
}

mp_integer ieee_floatt::pack() const
{
  const float_constantst &c = constants(spec);
  mp_integer result;

  if(sign)
    result += c.sign_bit;

  if(NaN_flag)
    result += c.infinity_bits + 1;
  else if(infinity_flag)
    result += c.infinity_bits;
  else if(!(fraction.is_zero() && exponent.is_zero()))
  {
    if(fraction < c.hidden)
      result += fraction; // subnormal
    else
      result += (fraction - c.hidden) + (exponent + c.bias) * c.hidden;
  }

  return result;
}

void ieee_floatt::from_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.is_constant(), "expr.is_constant()");
  spec.from_type(to_floatbv_type(expr.type()));
  unpack(binary2integer(expr.get(QUORVEL_ID("value")).as_string(), false));
}

exprt ieee_floatt::to_expr() const
{
  exprt result(QUORVEL_ID("constant"), spec.to_type());
  result.set(QUORVEL_ID("value"), integer2binary(pack(), spec.width()));
  return result;
}

void ieee_floatt::from_float(float x)
{
  spec = ieee_float_spect(23, 8);
  QUORVEL_ASSERT_MSG(spec.width() == 32, "spec.width()==32");
  std::uint32_t bits;
  static_assert(sizeof(bits) == sizeof(x));
  std::memcpy(&bits, &x, sizeof(bits));
  unpack(mp_integer((unsigned long long)bits));
}

void ieee_floatt::from_double(double x)
{
  spec = ieee_float_spect(52, 11);
  QUORVEL_ASSERT_MSG(spec.width() == 64, "spec.width()==64");
  std::uint64_t bits;
  static_assert(sizeof(bits) == sizeof(x));
  std::memcpy(&bits, &x, sizeof(bits));
  unpack(mp_integer((unsigned long long)bits));
}

mp_integer ieee_floatt::to_integer() const
{
  if(NaN_flag || infinity_flag || fraction.is_zero())
    return 0;

  mp_integer shift = exponent - spec.f;
  mp_integer result;

  if(shift >= 0)
    result = fraction << small(shift);
  else if(-shift > bit_length(fraction))
    result = 0;
  else
    result = fraction >> small(-shift);

  if(sign)
    result.negate();

  return result;
}

void ieee_floatt::change_spec(const ieee_float_spect &s)
{
  if(NaN_flag)
  {
    spec = s;
    return;
  }

  if(infinity_flag)
  {
    spec = s;
    make_infinity();
    return;
  }

  mp_integer m = fraction;
  if(sign)
    m.negate();
  mp_integer k = exponent - spec.f;
  bool old_sign = sign;

  spec = s;
  build(m, k);

  // a zero keeps its sign through a change of format
  if(fraction.is_zero())
    sign = old_sign;
}

void ieee_floatt::extract(mp_integer &m, mp_integer &k) const
{
  m = fraction;
  k = exponent - spec.f;

  if(m.is_zero())
    return;

  while((m.to_ulong() & 1) == 0)
  {
    m = m >> 1;
    ++k;
  }
}

ieee_floatt &ieee_floatt::operator+=(const ieee_floatt &other)
{
  if(other.NaN_flag)
  {
    make_NaN();
    return *this;
  }

  if(NaN_flag)
    return *this;

  if(infinity_flag)
  {
    if(other.infinity_flag && other.sign != sign)
      make_NaN();
    return *this;
  }

  if(other.infinity_flag)
  {
    sign = other.sign;
    make_infinity();
    return *this;
  }

  // Both finite. Zeros first: IEEE gives an exact zero sum of operands of
  // different signs the sign +, except when rounding downward.
  bool zero = fraction.is_zero(), other_zero = other.fraction.is_zero();

  if(zero && other_zero)
  {
    if(sign != other.sign)
      sign = rounding_mode == ROUND_DOWNWARD;
    exponent = 0;
    return *this;
  }

  if(other_zero)
  {
    align();
    return *this;
  }

  if(zero)
  {
    sign = other.sign;
    exponent = other.exponent;
    fraction = other.fraction;
    align();
    return *this;
  }

  // a: the operand with the larger exponent
  bool a_sign = sign, b_sign = other.sign;
  mp_integer a_exp = exponent, b_exp = other.exponent;
  mp_integer a_frac = fraction, b_frac = other.fraction;

  if(a_exp < b_exp)
  {
    std::swap(a_sign, b_sign);
    std::swap(a_exp, b_exp);
    std::swap(a_frac, b_frac);
  }

  // Both are normalised and non-zero. When b lies below an eighth of a
  // unit of a, only its sign and its being non-zero matter to the rounding:
  // it is replaced by a sixteenth of a unit of a, so that a far smaller
  // operand never costs a shift by the whole exponent range.
  mp_integer gap = a_exp - b_exp;
  if(gap > spec.f + 4)
  {
    b_frac = 1;
    b_exp = a_exp - 4;
    gap = 4;
  }

  a_frac = a_frac << small(gap);
  if(a_sign)
    a_frac.negate();
  if(b_sign)
    b_frac.negate();

  mp_integer sum = a_frac + b_frac;
  exponent = b_exp;

  if(sum.is_zero())
  {
    // x + (-x)
    sign = rounding_mode == ROUND_DOWNWARD;
    exponent = 0;
    fraction = 0;
    return *this;
  }

  sign = sum.is_negative();
  if(sign)
    sum.negate();
  fraction = std::move(sum);
  align();
  return *this;
}

ieee_floatt &ieee_floatt::operator-=(const ieee_floatt &other)
{
  ieee_floatt o(other);
  o.sign = !o.sign;
  return *this += o;
}

ieee_floatt &ieee_floatt::operator*=(const ieee_floatt &other)
{
  QUORVEL_ASSERT_MSG(other.spec.f == spec.f, "other.spec.f==spec.f");

  if(other.NaN_flag)
  {
    make_NaN();
    return *this;
  }

  if(NaN_flag)
    return *this;

  if(!infinity_flag && !other.infinity_flag)
  {
    exponent += other.exponent;
    exponent -= spec.f;
    fraction *= other.fraction;
    if(other.sign)
      sign = !sign;
    align();
    return *this;
  }

  // at least one infinity
  if(is_zero() || other.is_zero())
    make_NaN();
  else
  {
    if(other.sign)
      sign = !sign;
    make_infinity();
  }

  return *this;
}

ieee_floatt &ieee_floatt::operator/=(const ieee_floatt &other)
{
  QUORVEL_ASSERT_MSG(other.spec.f == spec.f, "other.spec.f==spec.f");

  if(NaN_flag)
    return *this;

  if(other.NaN_flag)
  {
    make_NaN();
    return *this;
  }

  bool zero = is_zero(), other_zero = other.is_zero();

  if(zero && other_zero)
  {
    make_NaN();
    return *this;
  }

  if(infinity_flag && other.infinity_flag)
  {
    make_NaN();
    return *this;
  }

  // the sign of every remaining quotient, IEEE's exclusive or
  if(other.sign)
    sign = !sign;

  if(other_zero || infinity_flag)
  {
    make_infinity();
    return *this;
  }

  if(other.infinity_flag || zero)
  {
    // finite / infinity and 0 / finite: a zero of the quotient's sign
    exponent = 0;
    fraction = 0;
    return *this;
  }

  // Both finite and non-zero. 2f+3 extra bits give the quotient at least
  // f+3 bits even for a subnormal dividend; the remainder becomes a sticky
  // bit below them, so that exact ties and near-ties round correctly.
  mp_integer quotient, remainder;
  mp_integer::div(fraction << (2 * spec.f + 3), other.fraction, quotient, remainder);

  exponent -= other.exponent;
  exponent -= spec.f + 3;
  fraction = std::move(quotient);

  if(!remainder.is_zero())
  {
    fraction = fraction * 2 + 1;
    --exponent;
  }

  align();
  return *this;
}

bool operator==(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.NaN_flag || b.NaN_flag)
    return a.NaN_flag && b.NaN_flag;

  if(a.infinity_flag || b.infinity_flag)
    return a.infinity_flag && b.infinity_flag && a.sign == b.sign;

  if(a.fraction.is_zero() && b.fraction.is_zero())
    return true;

  return a.exponent == b.exponent && a.fraction == b.fraction && a.sign == b.sign;
}

bool operator!=(const ieee_floatt &a, const ieee_floatt &b)
{
  return !(a == b);
}

bool operator==(const ieee_floatt &a, int i)
{
  ieee_floatt other(a.spec);
  other.from_integer(i);
  return a == other;
}

bool ieee_equal(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.is_NaN() || b.is_NaN())
    return false;
  return a == b;
}

bool ieee_not_equal(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.is_NaN() || b.is_NaN())
    return true;
  return !(a == b);
}

bool operator<(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.NaN_flag || b.NaN_flag)
    return false;

  bool a_zero = a.is_zero(), b_zero = b.is_zero();

  if(a_zero && b_zero)
    return false;
  if(a_zero)
    return !b.sign;
  if(b_zero)
    return a.sign;

  if(a.sign != b.sign)
    return a.sign;

  // Equal signs: compare magnitudes. Every infinity lies beyond every
  // finite value, whatever fields the arithmetic left in it.
  int magnitude;
  if(a.infinity_flag || b.infinity_flag)
    magnitude = (a.infinity_flag ? 1 : 0) - (b.infinity_flag ? 1 : 0);
  else
  {
    magnitude = a.exponent.compare(b.exponent);
    if(magnitude == 0)
      magnitude = a.fraction.compare(b.fraction);
  }

  return a.sign ? magnitude > 0 : magnitude < 0;
}

bool operator<=(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.NaN_flag || b.NaN_flag)
    return false;

  if(a.is_zero() && b.is_zero())
    return true;

  if(a.infinity_flag || b.infinity_flag)
  {
    if(a.infinity_flag && b.infinity_flag && a.sign == b.sign)
      return true;
  }
  else if(a.sign == b.sign && a.exponent == b.exponent && a.fraction == b.fraction)
    return true;

  return a < b;
}

bool operator>(const ieee_floatt &a, const ieee_floatt &b)
{
  return b < a;
}

bool operator>=(const ieee_floatt &a, const ieee_floatt &b)
{
  return b <= a;
}

std::string ieee_floatt::format(const format_spect &format_spec) const
{
  std::string result;
  const unsigned precision = format_spec.precision;

  if(sign)
    result += '-';

  if(NaN_flag || infinity_flag)
  {
    if(!sign)
      result += '+';
    result += NaN_flag ? "NaN" : "inf";
  }
  else if(fraction.is_zero())
  {
    result += '0';
    if(precision != 0)
    {
      result += '.';
      result.append(precision, '0');
    }
  }
  else
  {
    mp_integer m, k;
    extract(m, k);

    if(k >= 0)
    {
      result += integer2string(m << small(k), 10);
      if(precision != 0)
      {
        result += '.';
        result.append(precision, '0');
      }
    }
    else
    {
      // m * 2^-h = (m * 5^h) * 10^-h: the exact decimal digits
      mp_integer h = -k;
      m *= power(5, h);

      if(h > precision)
      {
        mp_integer q = power(10, h - precision), dropped;
        mp_integer::div(m, q, m, dropped);
        // half up, on the magnitude
        if(dropped >= q / 2)
          ++m;
        h = precision;
      }

      unsigned digits_after = small(h);
      std::string s = integer2string(m, 10);
      if(s.size() <= digits_after)
        s.insert(0, digits_after + 1 - s.size(), '0');

      result.append(s, 0, s.size() - digits_after);
      if(precision != 0)
      {
        result += '.';
        result.append(s, s.size() - digits_after, std::string::npos);
        result.append(precision - digits_after, '0');
      }
    }
  }

  if(result.size() < format_spec.min_width)
    result.insert(0, format_spec.min_width - result.size(), ' ');

  return result;
}

void ieee_floatt::print(std::ostream &out) const
{
  out << format(format_spect());
}
