#include <util/c_types.h>

#include <cmath>
#include <string>
#include <vector>

#include <util/config.h>

namespace
{
// Built once per id and width and handed out as shared copies: the type
// checker asks for these for nearly every expression.
typet bv_type(const char *id, unsigned width)
{
  struct builtt
  {
    std::string id;
    unsigned width;
    typet type;
  };
  // Never destroyed, so trees released at exit may still share them.
  static std::vector<builtt> *const built = new std::vector<builtt>();
  for(const builtt &b : *built)
    if(b.width == width && b.id == id)
      return b.type;

  typet result{irep_idt(id)};
  result.set(QUORVEL_ID("width"), std::to_string(width));
  built->push_back({id, width, result});
  return result;
}

// The fraction bits of an IEEE floating format of the given width (>= 3).
unsigned fraction_bits(unsigned width)
{
  switch(width)
  {
  case 16:
    return 10;
  case 32:
    return 23;
  case 64:
    return 52;
  case 80:
    return 64; // x87 extended: 15 exponent bits
  case 128:
    return 112;
  default:
    break;
  }

  // IEEE 754's rule for the wide interchange formats, e = round(4 log2 w) - 13,
  // kept between 2 (or what the width allows) and width - 2
  long e = std::lround(4 * std::log2((double)width)) - 13;
  long lowest = width >= 4 ? 2 : 1;
  if(e < lowest)
    e = lowest;
  if(e > (long)width - 2)
    e = (long)width - 2;
  return width - 1 - (unsigned)e;
}
} // namespace

typet int_type()
{
  return bv_type("signedbv", config.ansi_c.int_width);
}

typet uint_type()
{
  return bv_type("unsignedbv", config.ansi_c.int_width);
}

typet long_int_type()
{
  return bv_type("signedbv", config.ansi_c.long_int_width);
}

typet long_uint_type()
{
  return bv_type("unsignedbv", config.ansi_c.long_int_width);
}

typet long_long_int_type()
{
  return bv_type("signedbv", config.ansi_c.long_long_int_width);
}

typet long_long_uint_type()
{
  return bv_type("unsignedbv", config.ansi_c.long_long_int_width);
}

typet char_type()
{
  return bv_type(config.ansi_c.char_is_unsigned ? "unsignedbv" : "signedbv",
                 config.ansi_c.char_width);
}

typet size_type()
{
  return bv_type("unsignedbv", config.ansi_c.pointer_width);
}

typet pointer_diff_type()
{
  return bv_type("signedbv", config.ansi_c.pointer_diff_width);
}

typet index_type()
{
  return bv_type("signedbv", config.ansi_c.int_width);
}

typet enum_type()
{
  return bv_type("signedbv", config.ansi_c.int_width);
}

typet float_type()
{
  return build_float_type(config.ansi_c.single_width);
}

typet double_type()
{
  return build_float_type(config.ansi_c.double_width);
}

typet long_double_type()
{
  return build_float_type(config.ansi_c.long_double_width);
}

typet build_float_type(unsigned width)
{
  if(config.ansi_c.fixed_for_float)
  {
    typet result = bv_type("fixedbv", width);
    result.set(QUORVEL_ID("integer_bits"), std::to_string(width / 2));
    return result;
  }

  // No floating format has fewer than 3 bits (sign, exponent, fraction);
  // the unset configuration asks for width 0. Its users need a working
  // format, so they get double precision.
  if(width < 3)
    width = 64;

  typet result = bv_type("floatbv", width);
  result.set(QUORVEL_ID("f"), std::to_string(fraction_bits(width)));
  return result;
}
