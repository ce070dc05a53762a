#include <util/rational_tools.h>

#include <sstream>
#include <string>

#include <util/type.h>

bool to_rational(const exprt &expr, rationalt &rational_value)
{
  if(expr.id() != QUORVEL_ID("constant"))
    return true;

  const std::string &value = expr.get(QUORVEL_ID("value")).as_string();

  // parts[0] before the separator, parts[1] after it.
  std::string parts[2];
  char separator = 0;
  std::size_t separator_position = 0;
  for(std::size_t i = 0; i < value.size(); ++i)
  {
    const char c = value[i];
    std::string &part = parts[separator ? 1 : 0];
    if(c >= '0' && c <= '9')
      part += c;
    else if(c == '-')
    {
      if(i == 0 || (separator && i == separator_position + 1))
        part += c;
      else
        return true;
    }
    else if(c == '.' || c == '/')
    {
      if(separator)
        return true;
      separator = c;
      separator_position = i;
    }
    else
      return true;
  }

  const mp_integer integer_part = string2integer(parts[0], 10);
  const mp_integer second_part = string2integer(parts[1], 10);

  if(separator == 0)
    rational_value = rationalt(integer_part);
  else if(separator == '/')
  {
    if(second_part.is_zero())
      return true;
    rational_value = rationalt(integer_part, second_part);
  }
  else
  {
    // i.f is i + f/10^k, or i - f/10^k when the text is negative (-0.5).
    const rationalt fraction(second_part, power(10, (unsigned long long)parts[1].size()));
    if(!parts[0].empty() && parts[0][0] == '-')
      rational_value = rationalt(integer_part) - fraction;
    else
      rational_value = rationalt(integer_part) + fraction;
  }
  return false;
}

exprt from_rational(const rationalt &r)
{
  exprt result(QUORVEL_ID("constant"), typet(QUORVEL_ID("rational")));
  result.set(QUORVEL_ID("value"), rational_text(r));
  return result;
}

std::string rational_text(const rationalt &r)
{
  std::ostringstream text;
  text << r;
  return text.str();
}

namespace
{
// Digits from `i` on; true when there was at least one.
bool skip_digits(const std::string &text, std::size_t &i)
{
  const std::size_t start = i;
  while(i < text.size() && text[i] >= '0' && text[i] <= '9')
    ++i;
  return i > start;
}

// A leading '-', then digits with an optional "/d" (d digits, optionally
// negative) or ".f" (digits on at least one side). The constant reader is
// laxer (it takes "", "-" and "1.-5"), which a user's text must not be.
bool is_rational_text(const std::string &text)
{
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const bool integer_digits = skip_digits(text, i);
  if(i == text.size())
    return integer_digits;
  if(text[i] == '/')
  {
    ++i;
    if(i < text.size() && text[i] == '-')
      ++i;
    return integer_digits && skip_digits(text, i) && i == text.size();
  }
  if(text[i] != '.')
    return false;
  ++i;
  return (skip_digits(text, i) || integer_digits) && i == text.size();
}
}

bool text_to_rational(const std::string &text, rationalt &value)
{
  if(!is_rational_text(text))
    return true;
  exprt constant(QUORVEL_ID("constant"));
  constant.set(QUORVEL_ID("value"), text);
  return to_rational(constant, value);
}
