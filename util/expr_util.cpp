/*
 * Builds expression nodes by setting an id, a type and either a value text or operands. The
 * connectives for two or three operands do no folding, while the in-place gen_and and gen_or
 * finish an operand list that the caller has already collected, and so may leave a constant or a
 * lone operand. gen_zero and gen_one choose the value text by type id and give nil where they know
 * no such constant, so callers must check for nil before using the result as an operand.
 */
#include <util/expr_util.h>

#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/std_types.h>

namespace
{
// Types whose constants carry no bit width, so zero and one are written as the plain texts 0 and 1
// instead of as a bit string.
bool is_unbounded_number(const irep_idt &id)
{
  return id == "rational" || id == "real" || id == "integer" || id == "natural" ||
         id == "complex";
}

typet bool_type()
{
  return typet(QUORVEL_ID("bool"));
}
} // namespace

exprt gen_zero(const typet &type)
{
  exprt result(QUORVEL_ID("constant"), type);
  const irep_idt &type_id = type.id();

  if(is_unbounded_number(type_id))
    result.set(QUORVEL_ID("value"), QUORVEL_ID("0"));
  else if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "verilogbv" ||
          type_id == "floatbv" || type_id == "fixedbv" || type_id == "c_enum")
  {
    // Width 8 gives 00000000; a width of 0 gives an empty text here, whereas gen_one returns nil
    // for it.
    int width = bv_width(type);
    if(width < 0)
      result.make_nil(); // no value of a negative width exists
    else
      result.set(QUORVEL_ID("value"), std::string(width, '0'));
  }
  else if(type_id == "bool")
    result.make_false();
  else if(type_id == "pointer")
    result.set(QUORVEL_ID("value"), QUORVEL_ID("NULL"));
  else
    result.make_nil();

  return result;
}

exprt gen_one(const typet &type)
{
  exprt result(QUORVEL_ID("constant"), type);
  const irep_idt &type_id = type.id();

  if(type_id == "bool" || is_unbounded_number(type_id))
    result.set(QUORVEL_ID("value"), QUORVEL_ID("1"));
  else if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "c_enum")
  {
    int width = bv_width(type);
    if(width <= 0)
      result.make_nil(); // no one of that width exists
    else
    {
      // The last character is the least significant bit, so width 8 gives 00000001. The check
      // above keeps width - 1 a valid index.
      std::string value(width, '0');
      value[width - 1] = '1';
      result.set(QUORVEL_ID("value"), value);
    }
  }
  else if(type_id == "fixedbv")
  {
    // One is scaled by the fraction bits, so it is not simply the lowest bit: width 8 with 4
    // integer bits gives 00010000. The width is tested first because to_expr asserts that it is
    // not 0.
    fixedbvt one{fixedbv_spect(to_fixedbv_type(type))};
    if(one.spec.width == 0)
      result.make_nil();
    else
    {
      one.from_integer(1);
      result = one.to_expr();
    }
  }
  else if(type_id == "floatbv")
  {
    ieee_floatt one{ieee_float_spect(to_floatbv_type(type))};
    one.from_integer(1);
    result = one.to_expr();
  }
  else
    result.make_nil();

  return result;
}

exprt symbol_expr(const symbolt &symbol)
{
  exprt result(QUORVEL_ID("symbol"), symbol.type);
  result.set(QUORVEL_ID("identifier"), symbol.name);
  return result;
}

typet gen_pointer_type(const typet &subtype)
{
  typet result(QUORVEL_ID("pointer"));
  result.subtype() = subtype;
  return result;
}

exprt gen_address_of(const exprt &op)
{
  exprt result(QUORVEL_ID("address_of"), gen_pointer_type(op.type()));
  result.copy_to_operands(op);
  return result;
}

exprt gen_unary(const std::string &id, const typet &type, const exprt &op)
{
  exprt result(id, type);
  result.copy_to_operands(op);
  return result;
}

exprt gen_binary(const std::string &id, const typet &type, const exprt &op0, const exprt &op1)
{
  exprt result(id, type);
  result.copy_to_operands(op0, op1);
  return result;
}

exprt gen_not(const exprt &op)
{
  return gen_unary("not", bool_type(), op);
}

exprt gen_and(const exprt &a, const exprt &b)
{
  return gen_binary("and", bool_type(), a, b);
}

exprt gen_or(const exprt &a, const exprt &b)
{
  return gen_binary("or", bool_type(), a, b);
}

exprt gen_implies(const exprt &a, const exprt &b)
{
  return gen_binary("=>", bool_type(), a, b);
}

exprt gen_and(const exprt &a, const exprt &b, const exprt &c)
{
  exprt result(QUORVEL_ID("and"), bool_type());
  result.copy_to_operands(a, b, c);
  return result;
}

exprt gen_or(const exprt &a, const exprt &b, const exprt &c)
{
  exprt result(QUORVEL_ID("or"), bool_type());
  result.copy_to_operands(a, b, c);
  return result;
}

void gen_binary(exprt &expr, const std::string &id, bool default_value)
{
  exprt::operandst &operands = expr.operands();

  if(operands.empty())
  {
    // An empty list yields the neutral element passed by the caller: true for "and", false for
    // "or".
    if(default_value)
      expr.make_true();
    else
      expr.make_false();
  }
  else if(operands.size() == 1)
  {
    // The operand lives inside expr, so it is detached into tmp first; the second swap then leaves
    // the old outer node in tmp, which releases it on return.
    exprt tmp;
    tmp.swap(operands.front());
    expr.swap(tmp);
  }
  else
  {
    expr.id(id);
    expr.type() = bool_type();
  }
}

void gen_and(exprt &expr)
{
  gen_binary(expr, "and", true);
}

void gen_or(exprt &expr)
{
  gen_binary(expr, "or", false);
}

exprt make_binary(const exprt &expr)
{
  const exprt::operandst &operands = expr.operands();

  if(operands.size() <= 2)
    return expr;

  // every node is the original with two operands in place of its list
  exprt node_template(expr);
  // Emptying the list once here means that copies made in the loop bring no old operands along,
  // only the id, type and other attributes.
  node_template.operands().clear();

  exprt previous = operands[0];
  // For op(a, b, c), previous starts as a, becomes op(a, b) after i = 1 and op(op(a, b), c) after
  // i = 2.
  for(std::size_t i = 1; i < operands.size(); i++)
  {
    exprt node(node_template);
    exprt::operandst &node_operands = node.operands();
    node_operands.reserve(2);
    node_operands.push_back(std::move(previous));
    node_operands.push_back(operands[i]);
    previous = std::move(node);
  }

  return previous;
}

void make_next_state(exprt &expr)
{
  // Only the id changes, so the identifier is kept, and nodes that are already "next_symbol" stay
  // as they are.
  Forall_operands(it, expr)
    make_next_state(*it);

  if(expr.id() == "symbol")
    expr.id(QUORVEL_ID("next_symbol"));
}
