/*
 * Reads bit-vector constants into big integers, computes on them and writes the results back.
 * Arithmetic first gets the exact result, and adjust then wraps it into the range of the left
 * operand's format. The ordering comparisons all reduce to one less-than on the stored numbers.
 */
#include <util/bv_arithmetic.h>

#include <cstdlib>
#include <ostream>

#include <util/invariant.h>

void bv_spect::from_type(const typet &type)
{
  if(type.id() == "unsignedbv")
    is_signed = false;
  else if(type.id() == "signedbv")
    is_signed = true;
  else
    QUORVEL_ASSERT_MSG(false, "0");

  // a negative width has no numbers; read it as empty
  long w = std::strtol(type.get(QUORVEL_ID("width")).c_str(), nullptr, 10);
  width = w > 0 ? (unsigned)w : 0;
}

typet bv_spect::to_type() const
{
  typet type(is_signed ? QUORVEL_ID("signedbv") : QUORVEL_ID("unsignedbv"));
  type.set(QUORVEL_ID("width"), std::to_string(width));
  return type;
}

mp_integer bv_spect::min_value() const
{
  // Tested first because the unsigned width - 1 below would wrap round at width 0. Signed 8 bits
  // give -128.
  if(!is_signed || width == 0)
    return 0;
  return -(mp_integer(1) << (width - 1));
}

mp_integer bv_spect::max_value() const
{
  if(width == 0)
    return 0;
  if(is_signed)
    return (mp_integer(1) << (width - 1)) - 1;
  return (mp_integer(1) << width) - 1;
}

void bv_arithmetict::from_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.is_constant(), "expr.is_constant()");
  spec.from_type(expr.type());
  value = binary2integer(expr.get(QUORVEL_ID("value")).as_string(), spec.is_signed);
}

exprt bv_arithmetict::to_expr() const
{
  exprt result(QUORVEL_ID("constant"), spec.to_type());
  result.set(QUORVEL_ID("value"), integer2binary(value, spec.width));
  return result;
}

mp_integer bv_arithmetict::pack() const
{
  // A negative value moves up by 2^width to its two's-complement pattern: -56 in 8 bits becomes
  // 200.
  if(value.is_negative())
    return value + (mp_integer(1) << spec.width);
  return value;
}

void bv_arithmetict::from_integer(const mp_integer &n)
{
  value = n;
  adjust();
}

void bv_arithmetict::change_spec(const bv_spect &s)
{
  spec = s;
  // The old number is wrapped into the new format: unsigned 8-bit 255 becomes -1 in signed 8 bits.
  adjust();
}

void bv_arithmetict::adjust()
{
  mp_integer p = mp_integer(1) << spec.width;
  // The remainder leaves a magnitude below 2^width, so a single step of p is enough to reach the
  // range: signed 8-bit 200 exceeds 127 and becomes -56. Width 0 gives p = 1 and the value 0.
  value %= p;
  if(value < spec.min_value())
    value += p;
  else if(value > spec.max_value())
    value -= p;
}

bv_arithmetict &bv_arithmetict::operator+=(const bv_arithmetict &other)
{
  value += other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator-=(const bv_arithmetict &other)
{
  value -= other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator*=(const bv_arithmetict &other)
{
  value *= other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator/=(const bv_arithmetict &other)
{
  if(other.value.is_zero())
    value = 0;
  else
  {
    value /= other.value;
    // A quotient can leave the range too: signed 8-bit -128 / -1 is 128, which wraps back to -128.
    adjust();
  }
  return *this;
}

bv_arithmetict &bv_arithmetict::operator%=(const bv_arithmetict &other)
{
  // x % 0 is left to the big-integer remainder, which keeps x
  value %= other.value;
  adjust();
  return *this;
}

std::string bv_arithmetict::format(const format_spect &) const
{
  return integer2string(value, 10);
}

void bv_arithmetict::print(std::ostream &out) const
{
  out << format(format_spect());
}

bool operator==(const bv_arithmetict &a, const bv_arithmetict &b)
{
  // Only the numbers count, not the formats: 5 in 8 bits equals 5 in 32.
  return a.value.compare(b.value) == 0;
}

bool operator!=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return !(a == b);
}

bool operator<(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.value.compare(b.value) < 0;
}

bool operator<=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return !(b < a);
}

bool operator>(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return b < a;
}

bool operator>=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return !(a < b);
}

bool operator==(const bv_arithmetict &a, int i)
{
  return a.value == i;
}
