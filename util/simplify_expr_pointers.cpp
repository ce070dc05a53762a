// Simplifier rules for pointers: "address_of", "dereference",
// "pointer_offset" and the object predicates ("pointer_object",
// "is_dynamic_object", "dynamic_size", "valid_object", "same-object").
// Byte sizes and member offsets are computed only over types whose symbols
// all resolve and which do not contain themselves.

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/pointer_offset_size.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>

#include <utility>

// Each simplify rule rewrites its expression in place and returns true when nothing changed, false
// when it did. The rules feed one another: an address with a non-zero index becomes a base address
// plus that index, and the sum case of the offset rule later turns this into bytes, asking a
// recursive helper for the offset of the base itself. Object comparison first strips arithmetic
// and conversions from both pointers, then compares what remains. A case that cannot be worked out
// is left as it stands.
bool simplify_exprt::simplify_address_of(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || std::as_const(expr).type().id() != "pointer")
    return true;

  const exprt &object = ops[0];

  if(object.id() == "NULL-object")
  {
    exprt null("constant", std::as_const(expr).type());
    null.set(QUORVEL_ID("value"), "NULL");
    expr.swap(null);
    return false;
  }

  // The zero check makes the rewrite stop: &a[0] would otherwise become &a[0] + 0, whose first
  // operand matches again.
  if(object.id() == "index" && object.operands().size() == 2 && !safe_is_zero(object.op1()))
  {
    // &a[i] is &a[0] + i.
    exprt index = object.op1();
    if(!is_sane_type(index.type()))
      return true;
    exprt zero = gen_zero(index.type());
    if(zero.is_nil())
      return true;
    expr.op0().op1().swap(zero);

    exprt sum("+", std::as_const(expr).type());
    // By now expr is &a[0]; it moves into the sum, which then takes its place.
    sum.move_to_operands(expr, index);
    expr.swap(sum);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_dereference(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || ops[0].type().id() != "pointer")
    return true;

  if(ops[0].id() == "address_of" && ops[0].operands().size() == 1)
  {
    replace_by(expr, ops[0].op0());
    return false;
  }

  return true;
}

// Walks down to the symbol or string constant, which has offset zero, and adds member offsets on
// the way back; nil means the offset is not known. For a member at byte 4 of a symbol the result
// is 0 + 4 = 4.
exprt simplify_exprt::pointer_offset(const exprt &expr, const typet &type)
{
  exprt nil;
  nil.make_nil();

  if(expr.id() == "symbol" || expr.id() == "string-constant")
  {
    if(!is_sane_type(type))
      return nil;
    return gen_zero(type);
  }

  if(expr.id() == "member")
  {
    if(std::as_const(expr).operands().size() != 1)
      return nil;
    const exprt &structure = expr.op0();
    const typet *followed = follow_type(structure.type());
    if(followed == nullptr || followed->id() != "struct" || !sizes_computable(*followed))
      return nil;

    const exprt offset = pointer_offset(structure, type);
    BigInt base;
    // read_integer returns true on failure, so an inner offset that is no readable integer also
    // gives nil.
    if(offset.is_nil() || read_integer(offset, base))
      return nil;

    const BigInt member =
      member_offset(ns, to_struct_type(*followed), expr.get(QUORVEL_ID("component_name")));
    return from_integer(base + member, type);
  }

  if(expr.id() == "index")
  {
    if(std::as_const(expr).operands().size() != 2)
      return nil;
    const exprt offset = pointer_offset(expr.op0(), type);
    if(offset.is_nil() || expr.op1().is_nil())
      return nil;
    // Element zero starts where its array starts. Any other index gives nil here, as it is
    // expected in the form &a[0] + i.
    if(safe_is_zero(expr.op1()))
      return offset;
    return nil;
  }

  return nil;
}

bool simplify_exprt::simplify_pointer_offset(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || ops[0].type().id() != "pointer")
    return true;

  const exprt &ptr = ops[0];
  const typet &type = std::as_const(expr).type();

  if(ptr.id() == "address_of")
  {
    if(ptr.operands().size() != 1)
      return true;
    exprt offset = pointer_offset(ptr.op0(), type);
    if(offset.is_nil())
      return true;
    expr.swap(offset);
    return false;
  }

  if(ptr.id() == "typecast")
  {
    if(ptr.operands().size() != 1)
      return true;
    // The copy is needed because the inner pointer is part of the operand it replaces.
    exprt inner = ptr.op0();
    expr.op0().swap(inner);
    simplify_node(expr, MODE_NORMAL);
    return false;
  }

  if(ptr.id() == "+")
  {
    exprt::operandst pointers, integers;
    for(const auto &op : ptr.operands())
    {
      if(op.type().id() == "pointer")
        pointers.push_back(op);
      else if(!safe_is_zero(op))
        integers.push_back(op);
    }

    // Exactly one pointer must supply the base. With only zero addends there is nothing to scale,
    // so the expression stays.
    if(pointers.size() != 1 || integers.empty())
      return true;

    const exprt &p = pointers.front();
    const typet &subtype = p.type().subtype();
    if(!sizes_computable(subtype) || !is_sane_type(type))
      return true;
    // The addends count elements, so they are scaled by the size of the pointed-to type. With
    // 4-byte elements, the offset of &a[0] + 3 is 0 + 3 * 4 = 12.
    const BigInt size = pointer_offset_size(ns, subtype);
    if(size.is_zero())
      return true;
    exprt size_expr = from_integer(size, type);
    if(size_expr.is_nil())
      return true;

    // Every addend is brought to the result type first, so that the sum, the product and the size
    // share one type.
    for(auto &op : integers)
      if(op.type() != type)
      {
        op.make_typecast(type);
        simplify_node(op, MODE_NORMAL);
      }

    exprt base("pointer_offset", type);
    base.copy_to_operands(p);
    simplify_node(base, MODE_NORMAL);

    exprt index;
    if(integers.size() == 1)
      index = integers.front();
    else
    {
      index = exprt("+", type);
      index.operands().swap(integers);
      simplify_node(index, MODE_NORMAL);
    }

    exprt product("*", type);
    product.move_to_operands(index, size_expr);
    simplify_node(product, MODE_NORMAL);

    exprt sum("+", type);
    sum.move_to_operands(base, product);
    // `type` refers into expr, so expr is replaced only after the last use of it.
    expr.swap(sum);
    simplify_node(expr, MODE_NORMAL);
    return false;
  }

  return true;
}

// Reduces a pointer to the one it was derived from, so (T)(p + 4) becomes p. The result has a
// different value and fits only where the object alone matters.
bool simplify_exprt::simplify_object(exprt &expr)
{
  if(expr.id() == "+" && std::as_const(expr).type().id() == "pointer")
  {
    for(const auto &op : static_cast<const exprt &>(expr).operands())
      if(op.type().id() == "pointer")
      {
        replace_by(expr, op);
        simplify_object(expr);
        return false;
      }
    return true;
  }

  // A conversion from a non-pointer is kept, as there is no inner pointer to follow.
  if(expr.id() == "typecast" && std::as_const(expr).operands().size() == 1 &&
     std::as_const(expr).op0().type().id() == "pointer")
  {
    replace_by(expr, static_cast<const exprt &>(expr).op0());
    simplify_object(expr);
    return false;
  }

  return true;
}

// Answers true or unknown, never false: failing to match does not prove that the objects differ.
tvt simplify_exprt::objects_equal(const exprt &a, const exprt &b)
{
  if(a == b)
    return tvt(tvt::TVT_TRUE);

  if(a.id() == "address_of" && b.id() == "address_of" && a.operands().size() == 1 &&
     b.operands().size() == 1)
    return objects_equal_address_of(a.op0(), b.op0());

  if(a.is_constant() && b.is_constant() && a.get(QUORVEL_ID("value")) == "NULL" &&
     b.get(QUORVEL_ID("value")) == "NULL")
    return tvt(tvt::TVT_TRUE);

  return tvt(tvt::TVT_UNKNOWN);
}

tvt simplify_exprt::objects_equal_address_of(const exprt &a, const exprt &b)
{
  if(a == b)
    return tvt(tvt::TVT_TRUE);

  if(a.id() == "symbol" && b.id() == "symbol")
  {
    // Only the identifiers are compared, so two symbols that differ elsewhere still count as one
    // object.
    if(a.get(QUORVEL_ID("identifier")) == b.get(QUORVEL_ID("identifier")))
      return tvt(tvt::TVT_TRUE);
    return tvt(tvt::TVT_UNKNOWN);
  }

  // Elements of one array, and members of one structure, lie in one object.
  if(a.id() == "index" && b.id() == "index" && a.operands().size() == 2 &&
     b.operands().size() == 2)
    return objects_equal_address_of(a.op0(), b.op0());

  // The component names are deliberately not compared: &s.x and &s.y both lead to s.
  if(a.id() == "member" && b.id() == "member" && a.operands().size() == 1 &&
     b.operands().size() == 1)
    return objects_equal_address_of(a.op0(), b.op0());

  return tvt(tvt::TVT_UNKNOWN);
}

bool simplify_exprt::simplify_same_object(exprt &expr)
{
  if(static_cast<const exprt &>(expr).operands().size() != 2)
    return true;

  // Works on copies, so expr keeps its operands when neither can be reduced.
  exprt a = static_cast<const exprt &>(expr).op0();
  exprt b = static_cast<const exprt &>(expr).op1();
  const bool a_unchanged = simplify_object(a);
  const bool b_unchanged = simplify_object(b);

  if(objects_equal(a, b).is_true())
  {
    expr.make_true();
    return false;
  }

  // Reporting a change here would be wrong, as both operands are as they were.
  if(a_unchanged && b_unchanged)
    return true;

  // Undecided, but shorter: same-object(&a[0] + i, &b[0]) becomes same-object(&a[0], &b[0]).
  exprt::operandst &ops = expr.operands();
  ops[0].swap(a);
  ops[1].swap(b);
  return false;
}
