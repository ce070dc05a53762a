// Arithmetic on constant expressions (exprt::sum, subtract, mul, negate,
// is_zero, is_one): each reads the constants' value texts in the form their
// type fixes, computes exactly, and writes the result back in that form.
// Folds return true when they could not fold and then change nothing.
#include <util/expr.h>

#include <cstdlib>

#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/rational.h>
#include <util/rational_tools.h>

namespace
{
enum class foldt
{
  sum,
  subtract,
  mul
};

// strtol of "width", cut to a 32-bit int; false for a negative width, which
// no value has
bool read_width(const typet &type, unsigned &width)
{
  int w = (int)std::strtol(type.get(QUORVEL_ID("width")).c_str(), nullptr, 10);
  if(w < 0)
    return false;
  width = (unsigned)w;
  return true;
}

const std::string &value_text(const exprt &expr)
{
  return expr.get(QUORVEL_ID("value")).as_string();
}

// a op= b, for the exact number types
template <class numbert>
void apply(foldt op, numbert &a, const numbert &b)
{
  switch(op)
  {
  case foldt::sum:
    a += b;
    break;
  case foldt::subtract:
    a -= b;
    break;
  case foldt::mul:
    a *= b;
    break;
  }
}

// true: not folded
bool fold(exprt &dest, const exprt &other, foldt op)
{
  if(!dest.is_constant() || !other.is_constant())
    return true;

  // the writable type(): a missing type becomes the empty type here
  if(dest.type() != other.type())
    return true;

  const irep_idt type_id = dest.type().id();

  if(type_id == "integer" || type_id == "natural")
  {
    mp_integer a = string2integer(value_text(dest), 10);
    mp_integer b = string2integer(value_text(other), 10);
    apply(op, a, b);
    dest.set(QUORVEL_ID("value"), integer2string(a, 10));
    return false;
  }

  if(type_id == "rational")
  {
    rationalt a, b;
    if(to_rational(dest, a) || to_rational(other, b))
      return true;
    apply(op, a, b);
    dest.set(QUORVEL_ID("value"), from_rational(a).get(QUORVEL_ID("value")));
    return false;
  }

  if(type_id == "fixedbv" && op == foldt::sum)
  {
    unsigned width;
    if(!read_width(dest.type(), width))
      return true;
    // A fixed-point sum is only folded where the width holds it: the
    // wrapped bits would stand for a number the program never computes.
    fixedbvt a(fixedbv_spect(width, 0));
    a.set_value(binary2integer(value_text(dest), true) + binary2integer(value_text(other), true));
    if(!a.fits_width())
      return true;
    dest.set(QUORVEL_ID("value"), integer2binary(a.get_value(), width));
    return false;
  }

  if(type_id == "unsignedbv" || type_id == "signedbv")
  {
    unsigned width;
    if(!read_width(dest.type(), width))
      return true;
    // the unsigned readings give the right bits modulo 2^width for both
    mp_integer a = binary2integer(value_text(dest), false);
    mp_integer b = binary2integer(value_text(other), false);
    apply(op, a, b);
    dest.set(QUORVEL_ID("value"), integer2binary(a, width));
    return false;
  }

  if(type_id == "fixedbv" && op == foldt::mul)
  {
    fixedbvt a(dest), b(other);
    a *= b;
    if(!a.fits_width())
      return true;
    dest = a.to_expr();
    return false;
  }

  if(type_id == "floatbv" && op != foldt::subtract)
  {
    ieee_floatt a, b;
    a.from_expr(dest);
    b.from_expr(other);
    if(op == foldt::sum)
      a += b;
    else
      a *= b;
    dest = a.to_expr();
    return false;
  }

  return true;
}

// the constant's value compared with the small number n (0 or 1)
bool has_value(const exprt &expr, int n)
{
  if(!expr.is_constant())
    return false;

  const std::string &value = value_text(expr);
  const irep_idt &type_id = expr.type().id();

  if(type_id == "integer" || type_id == "natural")
    return string2integer(value, 10) == n;

  if(type_id == "rational")
  {
    rationalt r;
    // a text that is not a fraction is neither 0 nor 1
    if(to_rational(expr, r))
      return false;
    return r == rationalt(n);
  }

  if(type_id == "unsignedbv" || type_id == "signedbv")
    return binary2integer(value, false) == n;

  if(type_id == "fixedbv")
    return fixedbvt(expr) == n;

  if(type_id == "floatbv")
  {
    ieee_floatt f;
    f.from_expr(expr);
    return f == n;
  }

  if(type_id == "pointer")
    return n == 0 && value == "NULL";

  return false;
}
} // namespace

bool exprt::sum(const exprt &expr)
{
  return fold(*this, expr, foldt::sum);
}

bool exprt::subtract(const exprt &expr)
{
  return fold(*this, expr, foldt::subtract);
}

bool exprt::mul(const exprt &expr)
{
  return fold(*this, expr, foldt::mul);
}

void exprt::negate()
{
  const irep_idt type_id = type().id();

  if(type_id == "bool")
  {
    make_not();
    return;
  }

  if(type_id != "integer")
  {
    make_nil();
    return;
  }

  if(is_constant())
  {
    mp_integer value = string2integer(value_text(*this), 10);
    value.negate();
    set(QUORVEL_ID("value"), integer2string(value, 10));
  }
  else if(id() == "unary-")
  {
    QUORVEL_ASSERT_MSG(operands().size() == 1, "operands().size()==1");
    exprt tmp;
    tmp.swap(op0());
    swap(tmp);
  }
  else
  {
    exprt tmp(QUORVEL_ID("unary-"), type());
    tmp.move_to_operands(*this);
    swap(tmp);
  }
}

bool exprt::is_zero() const
{
  return has_value(*this, 0);
}

bool exprt::is_one() const
{
  return has_value(*this, 1);
}
