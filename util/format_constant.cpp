/*
 * Picks a writer by the type of a constant, passing itself as the options to the fixed-point and
 * floating-point ones; integers ignore the options.
 */
#include <util/format_constant.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>

std::string format_constantt::operator()(const exprt &expr)
{
  if(expr.is_constant())
  {
    const irep_idt &type_id = expr.type().id();

    if(type_id == "natural" || type_id == "integer" || type_id == "unsignedbv" ||
       type_id == "signedbv")
    {
      mp_integer i;
      if(to_integer(expr, i))
        return "(number conversion failed)";
      return integer2string(i, 10);
    }

    if(type_id == "fixedbv")
      return fixedbvt(expr).format(*this);

    if(type_id == "floatbv")
    {
      ieee_floatt f;
      f.from_expr(expr);
      return f.format(*this);
    }
  }
  else if(expr.id() == "string-constant")
    return expr.get(QUORVEL_ID("value")).as_string();

  // Constants of other types also end here, and the text names the expression's id, so a Boolean
  // gives "(format-constant failed: constant)".
  return "(format-constant failed: " + expr.id().as_string() + ")";
}
