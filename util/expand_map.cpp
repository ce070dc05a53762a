/*
 * Applies a lambda to its argument by substitution, and builds a lambda skeleton from a mapping
 * type. `expand_map` pairs the bound variable with the argument, or each variable of a bound tuple
 * with the component `tuple_component` yields, then replaces them in the body. Malformed input
 * throws a string literal, so handlers must catch `const char *`.
 */
#include <util/expand_map.h>

#include <util/i2string.h>
#include <util/replace_expr.h>

void tuple_component(const exprt &expr, unsigned i, exprt &dest)
{
  // `expr` may be (part of) `dest`
  const exprt src = expr;
  dest.clear();

  if(src.id() == "tuple")
  {
    if(src.operands().size() <= i)
      throw "tuple has not enough components";
    dest = src.operands()[i];
    return;
  }

  // An argument not written out as a tuple gets a symbolic access: component 1 of t becomes a
  // "member" node over t.
  dest.id(QUORVEL_ID("member"));
  dest.set(QUORVEL_ID("component"), i2string(i));
  dest.copy_to_operands(src);
}

void expand_map(exprt &expr)
{
  if(expr.id() != "map")
    throw "expected mapping";

  const exprt::operandst &operands = static_cast<const exprt &>(expr).operands();

  if(operands.size() != 2)
    throw "mapping takes two operands";

  const exprt &lambda = operands[0];
  const exprt &argument = operands[1];

  if(lambda.id() != "lambda")
    throw "expected lambda expression as first operand";

  if(lambda.operands().size() != 2)
    throw "lambda takes two operands";

  const exprt &bound = lambda.op0();

  replace_mapt substitution;

  if(bound.id() != "tuple")
    substitution.insert(std::make_pair(bound, argument));
  else
  {
    const exprt::operandst &variables = bound.operands();
    for(std::size_t j = 0; j < variables.size(); j++)
    {
      // Bound (x, y) applied to the tuple (3, 4) pairs x with 3 and y with 4; a tuple with too few
      // components throws.
      exprt component;
      tuple_component(argument, static_cast<unsigned>(j), component);
      substitution.insert(std::make_pair(variables[j], component));
    }
  }

  // Works on a copy, as `lambda`, `argument` and `bound` refer into `expr`, which is overwritten
  // only by the final swap.
  exprt body = lambda.op1();
  replace_expr(substitution, body);
  expr.swap(body);
}

void mapping_to_lambda(const typet &type, exprt &dest)
{
  if(type.id() != "mapping")
    throw "expected mapping type";

  // `type` may be (part of) `dest`
  const typet mapping = type;

  if(mapping.subtypes().size() != 2)
    throw "mapping type expected to have two subtypes";

  const typet &domain = mapping.subtypes()[0];
  const typet &range = mapping.subtypes()[1];

  dest = exprt(QUORVEL_ID("lambda"), mapping);

  exprt bound;
  bound.type() = domain;

  if(domain.id() != "tuple")
    bound.id(QUORVEL_ID("quant_symbol"));
  else
  {
    bound.id(QUORVEL_ID("tuple"));
    exprt::operandst &variables = bound.operands();
    for(const typet &subtype : domain.subtypes())
      variables.push_back(exprt(QUORVEL_ID("quant_symbol"), subtype));
  }

  exprt body(irep_idt(), range);

  // Variable first, body second: the order in which `expand_map` reads a lambda's operands.
  dest.move_to_operands(bound, body);
}
