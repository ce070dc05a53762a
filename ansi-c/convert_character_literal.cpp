#include <ansi-c/convert_character_literal.h>

#include <ansi-c/unescape_string.h>

#include <util/arith_tools.h>
#include <util/c_types.h>

void convert_character_literal(const std::string &src, std::string &dest)
{
  unescape_quoted_literal(src, '\'', dest);
}

void convert_character_literal(const std::string &src, exprt &dest)
{
  std::string text;
  convert_character_literal(src, text);

  if(text.empty())
    throw "empty character literal";

  if(text.size() == 1)
  {
    const signed char byte = static_cast<signed char>(text[0]);
    dest = from_integer(mp_integer(static_cast<int>(byte)), char_type());
    return;
  }

  if(text.size() > 4)
    throw "literals with " + std::to_string(text.size()) + " characters are not supported";

  unsigned long value = 0;
  for(char c : text)
    value = (value << 8) | static_cast<unsigned char>(c);
  dest = from_integer(mp_integer(value), int_type());
}
