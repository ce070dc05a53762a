// The checker's implicit conversions: the conversions of c_typecastt with
// the checker as namespace, their collected texts turned into messages.
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/c_typecast.h>

void c_typecheck_baset::implicit_typecast(exprt &expr, const typet &type)
{
  const typet src_type = expr.type();

  c_typecastt typecast(*this);
  typecast.implicit_typecast(expr, type);

  if(typecast.errors.empty() && typecast.warnings.empty())
    return;

  const std::string conversion =
    "conversion from `" + to_string(src_type) + "' to `" + to_string(type) + "': ";

  for(const std::string &text : typecast.errors)
  {
    err_location(expr);
    message_text << conversion << text;
    error();
  }

  if(!typecast.errors.empty())
    throw 0;

  for(const std::string &text : typecast.warnings)
  {
    err_location(expr);
    message_text << "warning: " << conversion << text;
    warning();
  }
}

void c_typecheck_baset::implicit_typecast_arithmetic(exprt &expr)
{
  c_typecastt typecast(*this);
  typecast.implicit_typecast_arithmetic(expr);
}

void c_typecheck_baset::implicit_typecast_arithmetic(exprt &expr1, exprt &expr2)
{
  c_typecastt typecast(*this);
  typecast.implicit_typecast_arithmetic(expr1, expr2);
}

void c_typecheck_baset::implicit_typecast_bool(exprt &expr)
{
  implicit_typecast(expr, typet("bool"));
}
