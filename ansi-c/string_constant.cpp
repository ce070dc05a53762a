#include <ansi-c/string_constant.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/invariant.h>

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
