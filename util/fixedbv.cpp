/*
 * Converts between constants, integers and the scaled value, and does arithmetic on that value.
 * The format in spec gives the value its meaning, so it must be set before from_integer or
 * set_value; from_expr sets both. Multiplication and division keep the left operand's format, and
 * the result may outgrow the width until to_expr cuts it down, which fits_width can tell
 * beforehand.
 */
#include <util/fixedbv.h>

#include <utility>

#include <util/invariant.h>

fixedbv_spect::fixedbv_spect(const fixedbv_typet &type)
  : integer_bits(type.get_integer_bits()), width(type.get_width())
{
}

fixedbvt::fixedbvt(const exprt &expr) : value(0)
{
  from_expr(expr);
}

void fixedbvt::from_expr(const exprt &expr)
{
  spec = fixedbv_spect(to_fixedbv_type(expr.type()));
  value = binary2integer(expr.get(QUORVEL_ID("value")).as_string(), true);
}

void fixedbvt::from_integer(const mp_integer &n)
{
  value = n << spec.get_fraction_bits();
}

mp_integer fixedbvt::to_integer() const
{
  // >> truncates toward zero, as the division it stands for
  return value >> spec.get_fraction_bits();
}

exprt fixedbvt::to_expr() const
{
  QUORVEL_ASSERT_MSG(spec.width != 0, "spec.width!=0");
  typet type(QUORVEL_ID("fixedbv"));
  type.set(QUORVEL_ID("width"), std::to_string(spec.width));
  type.set(QUORVEL_ID("integer_bits"), std::to_string(spec.integer_bits));
  exprt result(QUORVEL_ID("constant"), type);
  result.set(QUORVEL_ID("value"), integer2binary(value, spec.width));
  return result;
}

bool fixedbvt::fits_width() const
{
  if(spec.width == 0)
    return value.is_zero();
  // Width 8 gives half = 128 and so the range -128 to 127. Width 0 is handled above because width
  // - 1 would wrap around.
  const mp_integer half = mp_integer(1) << (spec.width - 1);
  return value < half && value >= -half;
}

void fixedbvt::round(const fixedbv_spect &s)
{
  unsigned old_f = spec.get_fraction_bits();
  unsigned new_f = s.get_fraction_bits();

  if(old_f < new_f)
    value = value << (new_f - old_f);
  else if(old_f > new_f)
  {
    mp_integer p = mp_integer(1) << (old_f - new_f);
    mp_integer quotient, remainder;
    mp_integer::div(value, p, quotient, remainder);

    // to nearest, ties away from zero
    if(remainder.is_negative())
      remainder.negate();
    // Dropping 2 bits gives p = 4: a value of 6 has quotient 1 and remainder 2, a tie, so it
    // becomes 2, and -6 becomes -2. The sign is taken from value, since a quotient of 0 has lost
    // it.
    if(remainder * 2 >= p)
    {
      if(value.is_negative())
        --quotient;
      else
        ++quotient;
    }

    value = std::move(quotient);
  }

  spec = s;
}

void fixedbvt::negate()
{
  value.negate();
}

bool fixedbvt::operator==(int i) const
{
  return value == (mp_integer(i) << spec.get_fraction_bits());
}

fixedbvt &fixedbvt::operator*=(const fixedbvt &other)
{
  fixedbv_spect old_spec = spec;

  value *= other.value;

  // the exact product has the fraction bits of both factors
  spec.integer_bits += other.spec.integer_bits;
  // Widening both counts tells round how many bits to drop. With 4 fraction bits, 1.5 * 1.5 is 24
  // * 24 = 576 with 8 of them, and round divides by 16 to get 36, which is 2.25.
  spec.width += other.spec.width;

  round(old_spec);
  return *this;
}

fixedbvt &fixedbvt::operator/=(const fixedbvt &other)
{
  // Shifting before dividing cancels the divisor's scale and keeps the fraction: with 4 fraction
  // bits, 1 / 2 is (16 << 4) / 32 = 8, which is 0.5.
  value = value << other.spec.get_fraction_bits();
  value /= other.value;
  return *this;
}

std::string fixedbvt::format(const format_spect &format_spec) const
{
  const unsigned f = spec.get_fraction_bits();
  std::string result;

  mp_integer magnitude = value;
  if(magnitude.is_negative())
  {
    result += '-';
    magnitude.negate();
  }

  // magnitude * 10^f / 2^f = magnitude * 5^f: exact, f decimal fraction digits
  mp_integer five(1);
  for(unsigned i = 0; i < f; i++)
    five *= 5;
  std::string digits = integer2string(magnitude * five, 10);

  // Pads so that at least one digit stands before the point: value 1 with f = 4 gives 625, then
  // 00625, printed as 0.0625.
  if(digits.size() < f + 1)
    digits.insert(0, f + 1 - digits.size(), '0');

  std::string integer_part = digits.substr(0, digits.size() - f);
  std::string fraction_part = digits.substr(digits.size() - f);

  while(!fraction_part.empty() && fraction_part.back() == '0')
    fraction_part.pop_back();

  result += integer_part;
  if(!fraction_part.empty())
  {
    result += '.';
    result += fraction_part;
  }

  if(result.size() < format_spec.min_width)
    result.insert(0, format_spec.min_width - result.size(), ' ');

  return result;
}
