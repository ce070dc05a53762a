#include <ansi-c/convert_integer_literal.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_types.h>

void convert_integer_literal(const std::string &src, exprt &dest, unsigned base)
{
  unsigned long_count = 0;
  bool is_unsigned = false;
  for(std::size_t i = src.size(); i > 0; i--)
  {
    const char c = src[i - 1];
    if(c == 'l' || c == 'L')
      long_count++;
    else if(c == 'u' || c == 'U')
      is_unsigned = true;
    else
      break;
  }

  mp_integer value;
  if(base == 10 || base == 8)
    value = string2integer(src, base);
  else
    value = string2integer(src.size() > 2 ? src.substr(2) : std::string(), 16);

  bitvector_typet type;
  type.id(is_unsigned ? QUORVEL_ID("unsignedbv") : QUORVEL_ID("signedbv"));
  if(long_count == 0)
    type.set_width(config.ansi_c.int_width);
  else if(long_count == 1)
    type.set_width(config.ansi_c.long_int_width);
  else
    type.set_width(config.ansi_c.long_long_int_width);

  exprt result = from_integer(value, type);
  result.set(QUORVEL_ID("#cformat"), src);
  if(base != 10)
    result.set(QUORVEL_ID("#hex_or_oct"), QUORVEL_ID("1"));
  dest.swap(result);
}
