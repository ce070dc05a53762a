/*
 * Builds and joins string constants. After construction the value changes through set_value, so
 * the array size in the type follows the bytes.
 */
#include <ansi-c/string_constant.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/invariant.h>

#include <string>
#include <utility>

string_constantt::string_constantt() : exprt(QUORVEL_ID("string-constant"))
{
  typet &array = type();
  array.id(QUORVEL_ID("array"));
  array.subtype() = char_type();
  set(QUORVEL_ID("value"), irep_idt());
}

void string_constantt::set_value(const irep_idt &value)
{
  type().set(QUORVEL_ID("size"), from_integer(value.size() + 1, int_type()));
  set(QUORVEL_ID("value"), value);
}

void join_string_constants(exprt &first)
{
  string_constantt &joined = to_string_constant(first);
  // With no operands there is nothing to join, and value and size stay as they are.
  if(!joined.has_operands())
    return;
  std::string text = joined.get_value().as_string();
  for(const exprt &piece : std::as_const(joined).operands())
    text += to_string_constant(piece).get_value().as_string();
  joined.remove(QUORVEL_ID("operands"));
  // One call for the whole text: "ab" with the operand "cd" gives "abcd" and size 5, the four
  // bytes plus the terminating zero.
  joined.set_value(text);
}

const string_constantt &to_string_constant(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "string-constant", "expr.id()==\"string-constant\"");
  return static_cast<const string_constantt &>(expr);
}

string_constantt &to_string_constant(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "string-constant", "expr.id()==\"string-constant\"");
  return static_cast<string_constantt &>(expr);
}
