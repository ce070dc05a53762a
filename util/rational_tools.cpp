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
  std::ostringstream text;
  text << r;
  exprt result(QUORVEL_ID("constant"), typet(QUORVEL_ID("rational")));
  result.set(QUORVEL_ID("value"), text.str());
  return result;
}
