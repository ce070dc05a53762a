// Simplifier rules for "=", "notequal", "<", "<=", ">", ">=" and the IEEE
// relations: comparisons of constants are decided, other comparisons are
// brought into a canonical form (only ">=" and "=" remain), constants move
// to the right-hand side, common addends cancel, and comparisons of
// conditionals whose values are all known are decided.
//
// "=" and "notequal" compare values as the program's trees hold them: over
// floating point a NaN equals a NaN and +0.0 equals -0.0; only
// "ieee_float_equal" and "ieee_float_notequal" follow IEEE comparison.
// Otherwise only the floating-point rewrites that hold for NaN and signed
// zeros are made: a < b is not not(a >= b), a >= a is not true, and addends
// do not cancel (x + inf = y + inf does not give x = y).

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/invariant.h>
#include <util/mp_arith.h>
#include <util/rational.h>
#include <util/rational_tools.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>

#include <utility>

static bool is_null_pointer(const exprt &expr)
{
  return expr.is_constant() && expr.get(QUORVEL_ID("value")) == "NULL";
}

static bool is_address_of_object(const exprt &expr)
{
  if(expr.id() != "address_of" || std::as_const(expr).operands().size() != 1)
    return false;
  const irep_idt &id = expr.op0().id();
  return id == "symbol" || id == "member";
}

bool simplify_exprt::simplify_relation(exprt &expr, modet mode)
{
  const irep_idt id = expr.id();
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();

  if((id == "=" || id == "notequal") && ops.size() == 2 && ops[0].type().id() == "pointer")
  {
    // The address of a variable, or of a member of one, is never null.
    if((is_null_pointer(ops[0]) && is_address_of_object(ops[1])) ||
       (is_null_pointer(ops[1]) && is_address_of_object(ops[0])))
    {
      expr.make_bool(id == "notequal");
      return false;
    }
  }

  if(id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">=")
    return simplify_inequality(expr, mode);

  return true;
}

// The outcome of the relation `id` for the comparison result c (<0, 0, >0).
static bool relation_holds(const irep_idt &id, int c)
{
  if(id == "=")
    return c == 0;
  if(id == "notequal")
    return c != 0;
  if(id == ">=")
    return c >= 0;
  if(id == "<=")
    return c <= 0;
  if(id == ">")
    return c > 0;
  return c < 0;
}

bool simplify_exprt::simplify_inequality(exprt &expr, modet mode)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(std::as_const(expr).type().id() != "bool" || ops.size() != 2 || ops[0].type() != ops[1].type())
    return true;

  const bool c0 = ops[0].is_constant();
  const bool c1 = ops[1].is_constant();

  if(!c0 && !c1)
    return simplify_inequality_not_constant(expr, mode);

  if(!c0 && c1)
    return simplify_inequality_constant(expr, mode);

  const irep_idt id = expr.id();

  if(c0 && !c1)
  {
    // Constant to the right: the relation is mirrored.
    if(id == ">=")
      expr.id(QUORVEL_ID("<="));
    else if(id == "<=")
      expr.id(QUORVEL_ID(">="));
    else if(id == ">")
      expr.id(QUORVEL_ID("<"));
    else if(id == "<")
      expr.id(QUORVEL_ID(">"));
    exprt::operandst &wops = expr.operands();
    wops[0].swap(wops[1]);
    simplify_inequality_constant(expr, mode);
    return false;
  }

  // Both constant: decide by the type of the first operand.
  if(!is_sane_constant(ops[0]) || !is_sane_constant(ops[1]))
    return true;
  const typet &type = ops[0].type();
  const irep_idt &tid = type.id();
  bool outcome;

  if(tid == "bool")
  {
    if(id != "=" && id != "notequal")
      return true;
    const bool equal = ops[0].is_true() == ops[1].is_true();
    outcome = id == "=" ? equal : !equal;
  }
  else if(tid == "fixedbv")
  {
    if(!is_sane_type(type))
      return true;
    const fixedbvt a(ops[0]);
    const fixedbvt b(ops[1]);
    outcome = relation_holds(id, a.get_value().compare(b.get_value()));
  }
  else if(tid == "floatbv")
  {
    if(!is_sane_type(type))
      return true;
    ieee_floatt a;
    a.from_expr(ops[0]);
    ieee_floatt b;
    b.from_expr(ops[1]);
    if(id == "=")
      outcome = a == b;
    else if(id == "notequal")
      outcome = a != b;
    else if(id == ">=")
      outcome = a >= b;
    else if(id == "<=")
      outcome = a <= b;
    else if(id == ">")
      outcome = a > b;
    else
      outcome = a < b;
  }
  else if(tid == "rational")
  {
    rationalt a, b;
    if(to_rational(ops[0], a) || to_rational(ops[1], b))
      return true;
    a.same_denominator(b);
    outcome = relation_holds(id, a.get_numerator().compare(b.get_numerator()));
  }
  else
  {
    BigInt a, b;
    if(read_integer(ops[0], a) || read_integer(ops[1], b))
      return true;
    outcome = relation_holds(id, a.compare(b));
  }

  expr.make_bool(outcome);
  return false;
}

bool simplify_exprt::simplify_inequality_constant(exprt &expr, modet mode)
{
  QUORVEL_ASSERT_MSG(std::as_const(expr).op1().is_constant(), "expr.op1().is_constant()");

  const exprt &cexpr = expr;
  const exprt &op0 = cexpr.op0();
  const exprt &op1 = cexpr.op1();
  const irep_idt id = expr.id();

  if(op1.type().id() == "pointer")
    return true;

  // Constants of a sum move into the right-hand side: x + 3 = 10 gives
  // x = 7. Only non-zero constants of number types are moved; zeros and
  // constants of other kinds (enumerations, the null pointer), which the
  // addition rule would not remove, would otherwise be moved again and again.
  if((id == "=" || id == "notequal") && op0.id() == "+" && op0.has_operands())
  {
    BigInt total = 0;
    std::vector<bool> moved(op0.operands().size(), false);
    bool any = false;
    for(std::size_t i = 0; i < op0.operands().size(); i++)
    {
      const exprt &o = op0.operands()[i];
      BigInt v;
      if(is_number(o.type()) && is_sane_constant(o) &&
         !read_integer(o, v) && !v.is_zero())
      {
        total += v;
        moved[i] = true;
        any = true;
      }
    }

    if(any)
    {
      BigInt rhs;
      if(!is_sane_type(op1.type()) || read_integer(op1, rhs))
        return true;
      exprt new_rhs = from_integer(rhs - total, op1.type());
      if(new_rhs.is_nil())
        return true;

      exprt &sum = expr.op0();
      exprt::operandst &sum_ops = sum.operands();
      for(std::size_t i = 0; i < sum_ops.size(); i++)
        if(moved[i])
        {
          exprt zero = gen_zero(sum_ops[i].type());
          sum_ops[i].swap(zero);
        }
      expr.op1().swap(new_rhs);

      simplify_addition(expr.op0(), mode);
      simplify_inequality(expr, mode);
      return false;
    }
  }

  if(!safe_is_zero(op1))
    return true;

  if(id == ">=" && op0.type().id() == "unsignedbv")
  {
    expr.make_true();
    return false;
  }

  if(id != "=")
    return true;

  if(op0.id() == "unary-" && op0.operands().size() == 1)
  {
    // -x = 0 is x = 0 (the operand keeps the comparison's type).
    if(op0.op0().type() != op0.type())
      return true;
    exprt inner = op0.op0();
    expr.op0().swap(inner);
    return false;
  }

  if(op0.id() == "+" && op0.operands().size() == 2)
  {
    // a + (-b) = 0 is not a = b over floating point (inf + -inf is NaN).
    if(op0.type().id() == "floatbv")
      return true;

    bool result = true;
    if(op0.op0().id() == "unary-")
    {
      exprt::operandst &sum_ops = expr.op0().operands();
      sum_ops[0].swap(sum_ops[1]);
      result = false;
    }

    const exprt &sum = static_cast<const exprt &>(expr).op0();
    if(sum.op1().id() == "unary-" && sum.op1().operands().size() == 1 &&
       sum.op0().type() == sum.op1().op0().type())
    {
      exprt equality("=", std::as_const(expr).type());
      equality.copy_to_operands(sum.op0(), sum.op1().op0());
      expr.swap(equality);
      return false;
    }

    return result;
  }

  return true;
}

bool simplify_exprt::simplify_inequality_not_constant(exprt &expr, modet mode)
{
  const irep_idt id = expr.id();
  const bool is_float = static_cast<const exprt &>(expr).op0().type().id() == "floatbv";

  if(id == "notequal")
  {
    expr.id(QUORVEL_ID("="));
    simplify_inequality_not_constant(expr, mode);
    expr.make_not();
    simplify_not(expr, mode);
    return false;
  }

  if(id == ">" || id == "<")
  {
    // Over floating point a < b is not not(a >= b): both are false for NaN.
    if(is_float)
      return true;
    expr.id(QUORVEL_ID(">="));
    if(id == ">")
    {
      exprt::operandst &ops = expr.operands();
      ops[0].swap(ops[1]);
    }
    simplify_inequality_not_constant(expr, mode);
    expr.make_not();
    simplify_not(expr, mode);
    return false;
  }

  if(id == "<=")
  {
    expr.id(QUORVEL_ID(">="));
    exprt::operandst &ops = expr.operands();
    ops[0].swap(ops[1]);
    simplify_inequality_not_constant(expr, mode);
    return false;
  }

  QUORVEL_ASSERT_MSG(id == ">=" || id == "=", "expr.id()==\">=\" || expr.id()==\"=\"");

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();

  // a >= a does not hold for a NaN.
  if(ops[0] == ops[1] && (id == "=" || !is_float))
  {
    expr.make_true();
    return false;
  }

  std::set<BigInt> values0, values1;
  if(!get_values(ops[0], values0) && !get_values(ops[1], values1))
  {
    bool first = true;
    bool outcome = false;
    bool same = true;
    for(const auto &p : values0)
    {
      for(const auto &q : values1)
      {
        const bool holds = id == ">=" ? p >= q : p == q;
        if(first)
        {
          outcome = holds;
          first = false;
        }
        else if(holds != outcome)
        {
          same = false;
          break;
        }
      }
      if(!same)
        break;
    }
    if(same && !first)
    {
      expr.make_bool(outcome);
      return false;
    }
  }

  if(id == "=" && !is_float)
  {
    exprt::operandst &wops = expr.operands();
    if(!eliminate_common_addends(wops[0], wops[1]))
    {
      simplify_node(wops[0], mode);
      simplify_node(wops[1], mode);
      simplify_inequality(expr, mode);
      return false;
    }
  }

  return true;
}

bool simplify_exprt::get_values(const exprt &expr, std::set<BigInt> &values)
{
  if(expr.is_constant())
  {
    BigInt value;
    if(read_integer(expr, value))
      return true;
    values.insert(value);
    return false;
  }

  if(expr.id() == "if" && std::as_const(expr).operands().size() == 3)
  {
    const bool t = get_values(expr.op1(), values);
    const bool f = get_values(expr.op2(), values);
    return t || f;
  }

  return true;
}

bool simplify_exprt::eliminate_common_addends(exprt &op0, exprt &op1)
{
  if(safe_is_zero(op0) || safe_is_zero(op1))
    return true;

  if(op0.id() == "+")
  {
    if(!op0.has_operands())
      return true;
    bool result = true;
    for(auto &o : op0.operands())
      if(!eliminate_common_addends(o, op1))
        result = false;
    return result;
  }

  if(op1.id() == "+")
  {
    if(!op1.has_operands())
      return true;
    bool result = true;
    for(auto &o : op1.operands())
      if(!eliminate_common_addends(op0, o))
        result = false;
    return result;
  }

  if(op0 == op1)
  {
    // Only where the zero is recognised as one: otherwise the two zeros
    // would match and be replaced again on every later round.
    if(!is_sane_type(op0.type()) || !is_sane_type(op1.type()))
      return true;
    exprt zero0 = gen_zero(op0.type());
    exprt zero1 = gen_zero(op1.type());
    if(!safe_is_zero(zero0) || !safe_is_zero(zero1))
      return true;
    op0.swap(zero0);
    op1.swap(zero1);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_ieee_float_relation(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(std::as_const(expr).type().id() != "bool" || ops.size() != 2 || ops[0].type() != ops[1].type() ||
     ops[0].type().id() != "floatbv")
    return true;

  const bool equal = expr.id() == "ieee_float_equal";

  if(ops[0].is_constant() && ops[1].is_constant())
  {
    if(!is_sane_constant(ops[0]) || !is_sane_constant(ops[1]))
      return true;
    ieee_floatt a;
    a.from_expr(ops[0]);
    ieee_floatt b;
    b.from_expr(ops[1]);
    expr.make_bool(equal ? ieee_equal(a, b) : ieee_not_equal(a, b));
    return false;
  }

  if(ops[0] == ops[1])
  {
    // x equals itself unless it is NaN.
    exprt isnan("isnan", typet("bool"));
    isnan.copy_to_operands(ops[0]);
    if(equal)
    {
      exprt negation("not", typet("bool"));
      negation.move_to_operands(isnan);
      expr.swap(negation);
    }
    else
      expr.swap(isnan);
    return false;
  }

  return true;
}
