// Simplifier rules for "+", "-", "*", "/", "mod" and "unary-": constant
// folding per type, neutral and absorbing elements where they are exact,
// and subtraction turned into addition of the negation.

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

bool simplify_exprt::simplify_addition(exprt &expr, modet)
{
  const typet &type = std::as_const(expr).type();
  if(!is_number(type) && type.id() != "pointer")
    return true;

  QUORVEL_ASSERT_MSG(expr.id() == "+", "expr.id()==\"+\"");

  // A zero of a malformed type could not be built.
  if(!is_sane_type(type))
    return true;

  exprt::operandst ops = static_cast<const exprt &>(expr).operands();
  std::vector<bool> drop(ops.size(), false);
  bool changed = false;

  auto foldable = [](const exprt &op) {
    return is_number(op.type()) && is_sane_constant(op);
  };

  // Constants are folded into the first one. A folded operand is dropped
  // outright rather than left as a zero: a floating-point +0.0 is not
  // neutral (-0.0 + +0.0 is +0.0), so it could not be removed below.
  // A floating-point sum is evaluated from the left and rounds at every
  // step, so only the constants that lead it are folded.
  const bool in_order = type.id() == "floatbv";
  std::size_t count = 0;
  for(const auto &op : ops)
    if(foldable(op))
      count++;

  if(count >= 2)
  {
    std::size_t acc = ops.size();
    for(std::size_t i = 0; i < ops.size(); i++)
    {
      if(!foldable(ops[i]))
      {
        if(in_order)
          break;
        continue;
      }
      if(acc == ops.size())
      {
        acc = i;
        continue;
      }
      exprt tmp = ops[acc];
      if(!tmp.sum(ops[i]))
      {
        ops[acc].swap(tmp);
        drop[i] = true;
        changed = true;
      }
    }
  }

  // Neutral elements. For floating point only -0.0 is neutral (x + -0.0 is
  // x for every x, while -0.0 + +0.0 is +0.0); a sum made only of -0.0 keeps
  // one of them.
  std::size_t kept_float_zero = ops.size();
  for(std::size_t i = 0; i < ops.size(); i++)
  {
    if(drop[i] || !is_number(ops[i].type()) || !safe_is_zero(ops[i]))
      continue;
    if(ops[i].type().id() == "floatbv")
    {
      if(!is_negative_float_zero(ops[i]))
        continue;
      kept_float_zero = i;
    }
    drop[i] = true;
    changed = true;
  }

  exprt::operandst kept;
  for(std::size_t i = 0; i < ops.size(); i++)
    if(!drop[i])
      kept.push_back(ops[i]);

  if(kept.empty() && kept_float_zero != ops.size())
    kept.push_back(ops[kept_float_zero]);

  if(kept.empty())
  {
    exprt zero = gen_zero(type);
    if(zero.is_nil())
      return true;
    expr.swap(zero);
    return false;
  }

  if(kept.size() == 1)
  {
    replace_by(expr, kept.front());
    return false;
  }

  if(!changed)
    return true;

  expr.operands().swap(kept);
  return false;
}

bool simplify_exprt::simplify_subtraction(exprt &expr, modet mode)
{
  const typet &type = std::as_const(expr).type();
  if(!is_number(type) && type.id() != "pointer")
    return true;

  QUORVEL_ASSERT_MSG(expr.id() == "-", "expr.id()==\"-\"");

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 2)
    return true;

  // Pointer differences are never rewritten.
  if(!is_number(type) || !is_number(ops[0].type()) || !is_number(ops[1].type()))
    return true;

  exprt negation("unary-", type);
  negation.copy_to_operands(ops[1]);
  simplify_node(negation, mode);

  exprt sum("+", type);
  sum.copy_to_operands(ops[0]);
  sum.move_to_operands(negation);

  expr.swap(sum);
  simplify_node(expr, mode);
  return false;
}

bool simplify_exprt::simplify_multiplication(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  if(!is_number(type) || !is_sane_type(type))
    return true;

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.empty())
    return true;

  exprt::operandst kept;
  kept.reserve(ops.size());
  std::size_t acc = ops.size();
  bool merged = false;
  // A floating-point product is evaluated from the left and rounds at every
  // step ((x * 1e200) * 1e200 overflows where x * 1e400 would not be
  // formed), so only the constants that lead it are folded.
  const bool in_order = type.id() == "floatbv";
  bool leading = true;

  for(std::size_t i = 0; i < ops.size(); i++)
  {
    const exprt &op = ops[i];
    const bool folding = !in_order || leading;

    if(!is_number(op.type()))
    {
      // The rest is left as it is.
      if(!merged)
        return true;
      for(std::size_t j = i; j < ops.size(); j++)
        kept.push_back(ops[j]);
      expr.operands().swap(kept);
      return false;
    }

    // A floating-point zero does not absorb: 0.0 * NaN is NaN, 0.0 * -1.0
    // is -0.0.
    if(op.type().id() != "floatbv" && type.id() != "floatbv" && safe_is_zero(op))
    {
      exprt zero = gen_zero(type);
      if(zero.is_nil())
        return true;
      expr.swap(zero);
      return false;
    }

    if(folding && op.type() == type && is_sane_constant(op))
    {
      if(acc == ops.size())
      {
        acc = kept.size();
        kept.push_back(op);
        continue;
      }
      exprt tmp = kept[acc];
      if(!tmp.mul(op))
      {
        kept[acc].swap(tmp);
        merged = true;
        continue;
      }
    }

    leading = false;
    kept.push_back(op);
  }

  if(kept.size() == 1)
  {
    replace_by(expr, kept.front());
    return false;
  }

  if(acc != ops.size() && safe_is_one(kept[acc]))
  {
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(acc));
    if(kept.size() == 1)
    {
      replace_by(expr, kept.front());
      return false;
    }
    expr.operands().swap(kept);
    return false;
  }

  if(!merged)
    return true;

  expr.operands().swap(kept);
  return false;
}

bool simplify_exprt::simplify_division(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  if(!is_number(type) || !is_sane_type(type))
    return true;

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 2 || ops[0].type() != type || ops[1].type() != type)
    return true;

  const irep_idt &tid = type.id();

  if(tid == "signedbv" || tid == "unsignedbv" || tid == "natural" || tid == "integer")
  {
    BigInt a, b;
    const bool a_known = !read_integer(ops[0], a);
    const bool b_known = !read_integer(ops[1], b);

    // Division by zero is left for the program to fail on.
    if(b_known && b.is_zero())
      return true;

    if((b_known && b == 1) || (a_known && a.is_zero()))
    {
      replace_by(expr, ops[0]);
      return false;
    }

    if(a_known && b_known)
    {
      exprt result = from_integer(a / b, type);
      if(result.is_nil())
        return true;
      expr.swap(result);
      return false;
    }

    return true;
  }

  if(tid == "rational")
  {
    rationalt a, b;
    const bool a_known = is_sane_constant(ops[0]) && !to_rational(ops[0], a);
    const bool b_known = is_sane_constant(ops[1]) && !to_rational(ops[1], b);

    if(b_known && b.is_zero())
      return true;

    if((b_known && b == rationalt(1)) || (a_known && a.is_zero()))
    {
      replace_by(expr, ops[0]);
      return false;
    }

    if(a_known && b_known)
    {
      exprt result = from_rational(a / b);
      if(result.is_nil())
        return true;
      expr.swap(result);
      return false;
    }

    return true;
  }

  if(tid == "fixedbv")
  {
    if(safe_is_one(ops[1]))
    {
      replace_by(expr, ops[0]);
      return false;
    }

    if(is_sane_constant(ops[0]) && is_sane_constant(ops[1]))
    {
      fixedbvt a(ops[0]);
      const fixedbvt b(ops[1]);
      if(b.is_zero())
        return true;
      a /= b;
      if(!a.fits_width())
        return true;
      exprt result = a.to_expr();
      expr.swap(result);
      return false;
    }

    return true;
  }

  if(tid == "floatbv")
  {
    if(safe_is_one(ops[1]))
    {
      replace_by(expr, ops[0]);
      return false;
    }

    if(is_sane_constant(ops[0]) && is_sane_constant(ops[1]))
    {
      ieee_floatt a;
      a.from_expr(ops[0]);
      ieee_floatt b;
      b.from_expr(ops[1]);
      if(b.is_zero() || b.is_NaN())
        return true;
      a /= b;
      exprt result = a.to_expr();
      expr.swap(result);
      return false;
    }

    return true;
  }

  return true;
}

bool simplify_exprt::simplify_modulo(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  if(!is_number(type) || !is_sane_type(type))
    return true;

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 2)
    return true;

  const irep_idt &tid = type.id();
  if(tid != "signedbv" && tid != "unsignedbv" && tid != "natural" && tid != "integer")
    return true;

  if(ops[0].type() != type || ops[1].type() != type)
    return true;

  BigInt a, b;
  const bool a_known = !read_integer(ops[0], a);
  const bool b_known = !read_integer(ops[1], b);

  if(b_known && b.is_zero())
    return true;

  if((b_known && b == 1) || (a_known && a.is_zero()))
  {
    exprt zero = gen_zero(type);
    if(zero.is_nil())
      return true;
    expr.swap(zero);
    return false;
  }

  if(a_known && b_known)
  {
    // Remainder of truncating division: the sign of the dividend.
    exprt result = from_integer(a % b, type);
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_unary_minus(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || !is_number(type) || ops[0].type() != type || !is_sane_type(type))
    return true;

  const exprt &op = ops[0];

  if(op.id() == "unary-")
  {
    const exprt::operandst &inner = op.operands();
    // The inner operand must have the node's type, or the double negation
    // would change the type of the expression.
    if(inner.size() != 1 || !is_number(op.type()) || inner[0].type() != type)
      return true;
    replace_by(expr, inner[0]);
    return false;
  }

  if(!is_sane_constant(op))
    return true;

  const irep_idt &tid = type.id();

  if(tid == "integer" || tid == "signedbv" || tid == "unsignedbv")
  {
    BigInt v;
    if(read_integer(op, v))
      return true;
    exprt result = from_integer(-v, type);
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }

  if(tid == "rational")
  {
    rationalt r;
    if(to_rational(op, r))
      return true;
    exprt result = from_rational(rationalt(0) - r);
    expr.swap(result);
    return false;
  }

  if(tid == "fixedbv")
  {
    fixedbvt f(op);
    f.negate();
    if(!f.fits_width())
      return true;
    exprt result = f.to_expr();
    expr.swap(result);
    return false;
  }

  if(tid == "floatbv")
  {
    ieee_floatt f;
    f.from_expr(op);
    f.negate();
    exprt result = f.to_expr();
    expr.swap(result);
    return false;
  }

  return true;
}
