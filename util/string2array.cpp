/*
 * Spells out a string constant as an array constant. The text and the element type are copied from
 * the source first, then the array type with its size is built, and last the elements are appended
 * directly to the new constant.
 */
#include <util/string2array.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/i2string.h>
#include <util/mp_arith.h>

void string2array(const exprt &src, exprt &dest)
{
  // copies, as `dest` may be `src`
  const std::string text = src.get(QUORVEL_ID("value")).as_string();
  const typet char_type = src.type().subtype();
  const bool char_is_unsigned = char_type.id() == "unsignedbv";

  const unsigned int_width = config.ansi_c.int_width;
  const mp_integer length = mp_integer(static_cast<unsigned long long>(text.size())) + 1;

  exprt size(QUORVEL_ID("constant"), typet(QUORVEL_ID("signedbv")));
  size.type().set(QUORVEL_ID("width"), i2string(int_width));
  size.set(QUORVEL_ID("value"), integer2binary(length, int_width));

  typet array_type(QUORVEL_ID("array"));
  array_type.subtype() = char_type;
  array_type.add(QUORVEL_ID("size")) = size;

  dest = exprt(QUORVEL_ID("constant"), array_type);

  exprt::operandst &operands = dest.operands();
  operands.reserve(text.size() + 1);

  // The index runs one past the text to add the terminating 0: "ab" gives 97, 98, 0 and a size of
  // 3.
  for(std::size_t i = 0; i <= text.size(); i++)
  {
    const char c = i < text.size() ? text[i] : 0;
    // Byte 0xFF becomes 255 for an "unsignedbv" element type and -1 for any other.
    const int value =
      char_is_unsigned ? static_cast<int>(static_cast<unsigned char>(c)) : static_cast<int>(static_cast<signed char>(c));

    operands.push_back(from_integer(mp_integer(value), char_type));

    if(value >= 32 && value <= 126)
      operands.back().set(QUORVEL_ID("#cformat"), std::string("'") + c + "'");
  }
}
