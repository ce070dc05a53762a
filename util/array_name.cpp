/*
 * Names an array expression for messages by descending through nested index expressions to the
 * innermost array.
 */
#include <util/array_name.h>

std::string array_name(const namespacet &ns, const exprt &expr)
{
  if(expr.id() == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";

    // Each index level adds one pair: a[1][2] ends in "[][]".
    return array_name(ns, expr.op0()) + "[]";
  }

  if(expr.id() == "symbol")
  {
    const symbolt &symbol = ns.lookup(expr.get(QUORVEL_ID("identifier")));
    return "array `" + symbol.base_name.as_string() + "'";
  }

  if(expr.id() == "string-constant")
    return "string";

  return "array";
}
