#include <ansi-c/unescape_string.h>

#include <util/invariant.h>

namespace
{
bool is_octal_digit(char c)
{
  return c >= '0' && c <= '7';
}

int hex_digit_value(char c)
{
  if(c >= '0' && c <= '9')
    return c - '0';
  if(c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if(c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The byte of a simple escape, or -1 when the character starts none.
int simple_escape(char c)
{
  switch(c)
  {
  case '\\': return '\\';
  case 'a': return 7;
  case 'b': return 8;
  case 'f': return 12;
  case 'n': return 10;
  case 'r': return 13;
  case 't': return 9;
  case 'v': return 11;
  case '"': return '"';
  case '\'': return '\'';
  case '?': return '?';
  default: return -1;
  }
}
}

void unescape_string(const std::string &src, std::string &dest)
{
  dest.clear();
  dest.reserve(src.size());

  std::size_t i = 0;
  while(i < src.size())
  {
    const char c = src[i];
    if(c != '\\')
    {
      dest += c;
      i++;
      continue;
    }

    // A backslash that ends the text has nothing to escape.
    if(i + 1 == src.size())
    {
      dest += '\\';
      break;
    }

    const char e = src[i + 1];
    const int simple = simple_escape(e);
    if(simple >= 0)
    {
      dest += static_cast<char>(simple);
      i += 2;
    }
    else if(e == 'x' && i + 2 < src.size() && hex_digit_value(src[i + 2]) >= 0)
    {
      // Only the low 8 bits count, so the run may be of any length.
      unsigned value = 0;
      std::size_t j = i + 2;
      for(int d; j < src.size() && (d = hex_digit_value(src[j])) >= 0; j++)
        value = ((value << 4) | static_cast<unsigned>(d)) & 0xffu;
      dest += static_cast<char>(value);
      i = j;
    }
    else if(is_octal_digit(e))
    {
      // At most three octal digits, as in C; an 8 or 9 ends the escape and
      // is an ordinary character.
      unsigned value = 0;
      std::size_t j = i + 1;
      for(; j < src.size() && j < i + 4 && is_octal_digit(src[j]); j++)
        value = value * 8 + static_cast<unsigned>(src[j] - '0');
      dest += static_cast<char>(value & 0xffu);
      i = j;
    }
    else
    {
      // Not an escape (also \8, \9 and \x without a digit): both stay.
      dest += '\\';
      dest += e;
      i += 2;
    }
  }
}

void unescape_quoted_literal(const std::string &src, char quote, std::string &dest)
{
  QUORVEL_ASSERT_MSG(src.size() >= 2, "src.size()>=2");
  QUORVEL_ASSERT_MSG(src[0] == quote || src[0] == 'L', "src[0]==quote || src[0]=='L'");
  QUORVEL_ASSERT_MSG(src[src.size() - 1] == quote, "src[src.size()-1]==quote");

  // A wide literal has one more character before the opening quote.
  const std::size_t first = src[0] == 'L' ? 2 : 1;
  const std::size_t last = src.size() - 1;
  unescape_string(first < last ? src.substr(first, last - first) : std::string(), dest);
}
