// Simplifier rule for "typecast": drops conversions that change nothing,
// turns a conversion to bool into a comparison with zero, folds null
// pointers, nested pointer conversions and constants of every numeric kind,
// drops an inner conversion that the outer one makes redundant, and pushes a
// conversion that does not widen into "+", "-", "*" and "unary-".

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/rational.h>
#include <util/rational_tools.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>

#include <utility>

static bool is_integer_bv(const irep_idt &id)
{
  return id == "unsignedbv" || id == "signedbv";
}

// A new constant of the whole type `type` with the value text `value`.
static exprt make_constant(const typet &type, const std::string &value)
{
  exprt result("constant", type);
  result.set(QUORVEL_ID("value"), value);
  return result;
}

static exprt nil_expr()
{
  exprt result;
  result.make_nil();
  return result;
}

// A fixed-point constant, or nil when its value lies beyond its width: the
// wrapped bits would stand for a number the conversion never gives.
static exprt fixed_constant(const fixedbvt &f)
{
  return f.fits_width() ? f.to_expr() : nil_expr();
}

// Converts the constant `op` to `type`; nil when the pair of kinds is not
// folded. Both types have passed `is_sane_type`.
static exprt convert_constant(const exprt &op, const typet &type)
{
  const typet &op_type = op.type();
  const irep_idt &s = op_type.id();
  const irep_idt &t = type.id();
  const std::string &value = op.get(QUORVEL_ID("value")).as_string();
  const unsigned target_width = static_cast<unsigned>(bv_width(type));

  if(s == "integer" || s == "natural" || s == "c_enum" || s == "incomplete_c_enum")
  {
    const BigInt d = string2integer(value, 10);
    if(t == "bool")
      return make_constant(type, d.is_zero() ? "false" : "true");
    if(is_integer_bv(t))
      return make_constant(type, integer2binary(d, target_width));
    if(t == "integer")
      return make_constant(type, value);
    if(t == "c_enum" || t == "incomplete_c_enum")
      return make_constant(type, integer2string(d, 10));
    return nil_expr();
  }

  if(s == "bool")
  {
    if(is_integer_bv(t) || t == "c_enum" || t == "integer" || t == "natural" || t == "rational")
      return op.is_true() ? gen_one(type) : gen_zero(type);
    return nil_expr();
  }

  if(is_integer_bv(s))
  {
    const BigInt d = binary2integer(value, s == "signedbv");
    if(t == "bool")
    {
      exprt result;
      result.make_bool(!d.is_zero());
      return result;
    }
    if(t == "integer")
      return from_integer(d, type);
    if(t == "natural")
      return d.is_negative() ? nil_expr() : from_integer(d, type);
    if(is_integer_bv(t) || t == "bv")
      return make_constant(type, integer2binary(d, target_width));
    if(t == "c_enum" || t == "incomplete_c_enum")
      return make_constant(type, integer2string(d, 10));
    if(t == "fixedbv")
    {
      fixedbvt f(fixedbv_spect(to_fixedbv_type(type)));
      f.from_integer(d);
      return fixed_constant(f);
    }
    if(t == "floatbv")
    {
      ieee_floatt f(ieee_float_spect(to_floatbv_type(type)));
      f.rounding_mode = ieee_floatt::ROUND_NEAREST_EVEN;
      f.from_integer(d);
      return f.to_expr();
    }
    if(t == "rational")
      return from_rational(rationalt(d));
    return nil_expr();
  }

  if(s == "fixedbv")
  {
    fixedbvt f(op);
    if(is_integer_bv(t))
    {
      // C does not define converting a value the integer type cannot hold;
      // wrapped bits would make a verdict rest on one choice of it.
      const mp_integer i = f.to_integer();
      const exprt result = from_integer(i, type);
      mp_integer kept;
      if(result.is_nil() || to_integer(result, kept) || kept != i)
        return nil_expr();
      return result;
    }
    if(t == "fixedbv")
    {
      f.round(fixedbv_spect(to_fixedbv_type(type)));
      return fixed_constant(f);
    }
    return nil_expr();
  }

  if(s == "floatbv")
  {
    ieee_floatt f;
    f.rounding_mode = ieee_floatt::ROUND_NEAREST_EVEN;
    f.from_expr(op);
    if(is_integer_bv(t))
      return from_integer(f.to_integer(), type);
    if(t == "floatbv")
    {
      f.change_spec(ieee_float_spect(to_floatbv_type(type)));
      return f.to_expr();
    }
    return nil_expr();
  }

  if(s == "bv")
  {
    // The bit pattern itself, read in the new type.
    if(is_integer_bv(t) || t == "floatbv")
      return make_constant(type, integer2binary(binary2integer(value, false), target_width));
    return nil_expr();
  }

  return nil_expr();
}

bool simplify_exprt::simplify_typecast(exprt &expr, modet mode)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1)
    return true;

  const typet &type = std::as_const(expr).type();
  const exprt &op = ops[0];
  const typet &op_type = op.type();

  // No conversion.
  if(type == op_type)
  {
    replace_by(expr, op);
    return false;
  }

  // To bool: not (op = 0).
  if(type == typet("bool"))
  {
    // A type without a zero (or a malformed one) has no comparison to build.
    if(!is_sane_type(op_type))
      return true;
    exprt zero = gen_zero(op_type);
    if(zero.is_nil())
      return true;

    exprt equality("=", typet("bool"));
    const irept &location = expr.find(QUORVEL_ID("#location"));
    if(location.is_not_nil())
      equality.add(QUORVEL_ID("#location")) = location;
    equality.copy_to_operands(op);
    equality.move_to_operands(zero);
    simplify_node(equality, mode);
    equality.make_not();
    simplify_node(equality, mode);
    expr.swap(equality);
    return false;
  }

  // The null pointer keeps being the null pointer.
  if(type.id() == "pointer" && op.is_constant() && op.get(QUORVEL_ID("value")) == "NULL")
  {
    exprt result = op;
    result.type() = type;
    expr.swap(result);
    return false;
  }

  // Pointer of pointer: the inner conversion is dropped.
  if(type.id() == "pointer" && op.id() == "typecast" && op.operands().size() == 1 &&
     op_type.id() == "pointer")
  {
    exprt inner = op.op0();
    expr.op0().swap(inner);
    simplify_node(expr, mode);
    return false;
  }

  if(op.is_constant())
  {
    if(!is_sane_type(type) || !is_sane_constant(op))
      return true;
    exprt result = convert_constant(op, type);
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }

  const int w_type = bv_width(type);
  const int w_op = bv_width(op_type);

  // (T)(S)x is (T)x when S and T are the same kind of integer and S is at
  // least as wide as T.
  if(op.id() == "typecast" && op.operands().size() == 1 && op_type.id() == type.id() &&
     is_integer_bv(type.id()) && w_type <= w_op)
  {
    exprt inner = op.op0();
    expr.op0().swap(inner);
    return false;
  }

  // A conversion that does not widen distributes over wrap-around
  // arithmetic: (T)(a + b) is (T)a + (T)b.
  if(is_integer_bv(type.id()) && is_integer_bv(op_type.id()) &&
     (op.id() == "+" || op.id() == "-" || op.id() == "unary-" || op.id() == "*") &&
     w_type <= w_op)
  {
    // Only over integer operands: the identity does not hold for others.
    for(const auto &o : op.operands())
      if(!is_integer_bv(o.type().id()))
        return true;

    exprt result = op;
    result.type() = type;
    for(auto &o : result.operands())
    {
      o.make_typecast(type);
      simplify_rec(o, mode);
    }
    expr.swap(result);
    return false;
  }

  return true;
}
