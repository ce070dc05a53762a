#include <ansi-c/convert_float_literal.h>

#include <ansi-c/parse_float.h>

#include <optional>
#include <string>

#include <util/c_types.h>
#include <util/config.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/std_types.h>

namespace
{
// significand * 10^exponent * 2^fraction_bits, rounded down; nullopt when
// that is beyond what the width holds, since its low bits would stand for
// another number. Exponents far beyond the width are decided without
// computing the power, since the literal's exponent is outside input.
// The same for significand * 2^exponent when `base` is 2.
std::optional<mp_integer> fixed_point_bits(mp_integer v, const mp_integer &exponent,
                                           unsigned fraction_bits, unsigned width,
                                           unsigned base)
{
  v = v << fraction_bits;

  if(exponent.compare(0LL) >= 0)
  {
    if(v.is_zero())
      return v;
    // a nonzero v times base^k is at least 2^k, beyond every width up to k
    if(exponent.compare(static_cast<long long>(width)) >= 0)
      return std::nullopt;
    v *= power(mp_integer(base), exponent);
  }
  else
  {
    const mp_integer h = -exponent;
    // v < base^digits, so a divisor of at least that size leaves 0.
    const std::size_t digits = integer2string(v, base).size();
    if(h.compare(static_cast<long long>(digits)) >= 0)
      return mp_integer(0);
    v /= power(mp_integer(base), h);
  }

  fixedbvt bits(fixedbv_spect(width, 0));
  bits.set_value(v);
  if(!bits.fits_width())
    return std::nullopt;
  return v;
}
}

void convert_float_literal(const std::string &src, exprt &dest)
{
  mp_integer significand, exponent;
  bool is_float, is_long;
  const bool hex = is_hex_float(src);
  if(hex)
    parse_hex_float(src, significand, exponent, is_float, is_long);
  else
    parse_float(src, significand, exponent, is_float, is_long);

  exprt result(QUORVEL_ID("constant"));
  result.set(QUORVEL_ID("#cformat"), src);

  if(is_float)
    result.type() = float_type();
  else if(is_long)
    result.type() = long_double_type();
  else
    result.type() = double_type();

  const typet &type = result.type();

  if(config.ansi_c.fixed_for_float)
  {
    const unsigned width = static_cast<unsigned>(type.get_int(QUORVEL_ID("width")));
    unsigned fraction_bits = width / 2;
    if(!type.get(QUORVEL_ID("integer_bits")).empty())
    {
      const unsigned integer_bits = to_fixedbv_type(type).get_integer_bits();
      fraction_bits = integer_bits < width ? width - integer_bits : 0;
    }

    const std::optional<mp_integer> v = fixed_point_bits(significand, exponent, fraction_bits, width, hex ? 2 : 10);
    if(!v)
      throw std::string("floating constant beyond the range of its fixed-point type");
    result.set(QUORVEL_ID("value"), integer2binary(*v, width));
  }
  else
  {
    // The configured rounding mode is not consulted: a literal denotes the
    // nearest value.
    ieee_floatt number(ieee_float_spect(to_floatbv_type(type)));
    number.rounding_mode = ieee_floatt::ROUND_NEAREST_EVEN;
    if(hex)
      number.build(significand, exponent);
    else
      number.from_base10(significand, exponent);
    result.set(QUORVEL_ID("value"), integer2binary(number.pack(), number.spec.width()));
  }

  dest.swap(result);
}
