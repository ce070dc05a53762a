/*
 * Splits the text of a floating literal into an integer significand and an exponent, so that
 * nothing is rounded. The exponent counts powers of ten in parse_float and powers of two in
 * parse_hex_float. Both join the digits on either side of the point, leave the written exponent
 * and the suffix to a shared helper, then lower the exponent to make up for the fraction digits.
 * Neither checks which form it was given, so is_hex_float has to choose between them first.
 */
#include <ansi-c/parse_float.h>

namespace
{
bool is_suffix(char c)
{
  return c == 'f' || c == 'F' || c == 'l' || c == 'L';
}

bool is_exponent_mark(char c)
{
  return c == 'e' || c == 'E';
}

// An absent part counts as zero, so string2integer is not called on an empty string.
mp_integer decimal(const std::string &digits)
{
  return digits.empty() ? mp_integer(0) : string2integer(digits, 10);
}

// The written exponent from i (after its mark) up to the suffix, then the
// suffix flags; both literal forms end the same way.
mp_integer read_exponent_and_suffix(const std::string &src, std::size_t i, bool has_exponent,
                                    bool &is_float, bool &is_long)
{
  const std::size_t n = src.size();
  std::string exponent_text;
  if(has_exponent)
  {
    // Only a plus is skipped; a minus stays in the text, so "e-3" reaches string2integer as "-3".
    if(i < n && src[i] == '+')
      i++;
    while(i < n && !is_suffix(src[i]))
      exponent_text += src[i++];
  }
  is_float = false;
  is_long = false;
  for(; i < n; i++)
  {
    if(src[i] == 'f' || src[i] == 'F')
      is_float = true;
    else if(src[i] == 'l' || src[i] == 'L')
      is_long = true;
  }
  return decimal(exponent_text);
}
}

bool is_hex_float(const std::string &src)
{
  return src.size() > 2 && src[0] == '0' && (src[1] == 'x' || src[1] == 'X');
}

void parse_hex_float(const std::string &src, mp_integer &significand, mp_integer &exponent,
                     bool &is_float, bool &is_long)
{
  std::string whole, fraction;
  std::size_t i = 2;
  const std::size_t n = src.size();
  // The letters e and f are digits here, so only the point or the p can end the run.
  while(i < n && src[i] != '.' && src[i] != 'p' && src[i] != 'P')
    whole += src[i++];
  if(i < n && src[i] == '.')
    for(i++; i < n && src[i] != 'p' && src[i] != 'P'; i++)
      fraction += src[i];
  const bool has_exponent = i < n;
  if(has_exponent)
    i++; // the p

  const std::string digits = whole + fraction;
  significand = digits.empty() ? mp_integer(0) : string2integer(digits, 16);
  exponent = read_exponent_and_suffix(src, i, has_exponent, is_float, is_long);
  // Each hexadecimal fraction digit is worth four bits. "0x1.8p3" gives the digits 18, that is 24,
  // and the exponent 3 - 4 = -1, so 12.
  exponent -= mp_integer(4 * static_cast<unsigned long>(fraction.size()));
}

void parse_float(const std::string &src, mp_integer &significand, mp_integer &exponent,
                 bool &is_float, bool &is_long)
{
  std::string whole, fraction;
  std::size_t i = 0;
  const std::size_t n = src.size();

  while(i < n && src[i] != '.' && !is_exponent_mark(src[i]) && !is_suffix(src[i]))
    whole += src[i++];

  bool has_exponent = false;
  if(i < n && src[i] == '.')
  {
    i++;
    while(i < n && !is_exponent_mark(src[i]) && !is_suffix(src[i]))
      fraction += src[i++];
    if(i < n && is_exponent_mark(src[i]))
    {
      i++;
      has_exponent = true;
    }
  }
  else if(i < n && is_exponent_mark(src[i]))
  {
    i++;
    has_exponent = true;
  }

  significand = decimal(whole + fraction);
  exponent = read_exponent_and_suffix(src, i, has_exponent, is_float, is_long);
  // One power of ten per fraction digit: "1.5e3" gives 15 and 3 - 1 = 2, so 1500.
  exponent -= mp_integer(static_cast<unsigned long>(fraction.size()));
}
