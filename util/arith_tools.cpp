#include <util/arith_tools.h>

#include <string>

namespace
{
// An optional '-' and at least one decimal digit, nothing else.
bool is_decimal_text(const std::string &s)
{
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  if(i == s.size())
    return false;
  for(; i < s.size(); ++i)
    if(s[i] < '0' || s[i] > '9')
      return false;
  return true;
}

// Exactly width characters '0' and '1'.
bool is_binary_text(const std::string &s, int width)
{
  if(width < 0 || s.size() != (std::size_t)width)
    return false;
  for(char c : s)
    if(c != '0' && c != '1')
      return false;
  return true;
}
}

bool to_integer(const exprt &expr, mp_integer &int_value)
{
  if(expr.id() != QUORVEL_ID("constant"))
    return true;

  const std::string &value = expr.get(QUORVEL_ID("value")).as_string();
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == QUORVEL_ID("pointer"))
  {
    if(value != "NULL")
      return true;
    int_value = 0;
    return false;
  }
  if(type_id == QUORVEL_ID("integer") || type_id == QUORVEL_ID("natural") || type_id == QUORVEL_ID("c_enum"))
  {
    // The reader would take a malformed text as 0 (or as its leading
    // digits); that must not pass for a value.
    if(!is_decimal_text(value))
      return true;
    int_value = string2integer(value, 10);
    return false;
  }
  if(type_id == QUORVEL_ID("unsignedbv") || type_id == QUORVEL_ID("signedbv"))
  {
    if(!is_binary_text(value, bv_width(type)))
      return true;
    int_value = binary2integer(value, type_id == QUORVEL_ID("signedbv"));
    return false;
  }
  return true;
}

exprt from_integer(const mp_integer &int_value, const typet &type)
{
  exprt expr(QUORVEL_ID("constant"), type);
  const irep_idt &type_id = type.id();

  if(type_id == QUORVEL_ID("integer"))
  {
    expr.set(QUORVEL_ID("value"), integer2string(int_value, 10));
    return expr;
  }
  if(type_id == QUORVEL_ID("natural"))
  {
    if(!int_value.is_negative())
    {
      expr.set(QUORVEL_ID("value"), integer2string(int_value, 10));
      return expr;
    }
  }
  else if(type_id == QUORVEL_ID("unsignedbv") || type_id == QUORVEL_ID("signedbv"))
  {
    // A negative width is not a width: it must not become a huge one.
    const int width = bv_width(type);
    if(width >= 0)
    {
      expr.set(QUORVEL_ID("value"), integer2binary(int_value, (unsigned)width));
      return expr;
    }
  }
  else if(type_id == QUORVEL_ID("bool"))
  {
    if(int_value.is_zero())
    {
      expr.make_false();
      return expr;
    }
    if(int_value == 1)
    {
      expr.make_true();
      return expr;
    }
  }

  exprt nil;
  nil.make_nil();
  return nil;
}
