// The C type checker's entry into expressions: operands first, then the
// check of the expression's kind by its id; and the checks of the plain
// operators (comma, logical, arithmetic, bitwise, shifts, relations).
#include <ansi-c/c_typecheck_base.h>

#include <util/invariant.h>

namespace
{
// Expects a followed type: a type that still stands behind a name carries another id and would be
// taken as not floating.
bool is_floating(const typet &type)
{
  return type.id() == "floatbv" || type.id() == "fixedbv";
}
}

// Checks the tree bottom-up and in place: the operands get their types first, because the check of
// the node itself reads and converts them.
void c_typecheck_baset::typecheck_expr(exprt &expr)
{
  // A wrapped operand replaces its wrapper and is not checked a second time.
  if(expr.id() == "already_typechecked")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() == 1, "already_typechecked takes one operand");
    // The operand is copied out first because it lives inside `expr`; swapping a node with its own
    // child would tangle the tree.
    exprt operand = expr.op0();
    expr.swap(operand);
    return;
  }

  typecheck_expr_operands(expr);
  typecheck_expr_main(expr);
}

void c_typecheck_baset::typecheck_expr_operands(exprt &expr)
{
  // Operand 1 is the "arguments" node. Its own check does nothing, but the recursion into it
  // checks the arguments one by one.
  if(expr.id() == "sideeffect" && expr.get("statement") == "function_call")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() == 2, "a function call has two operands");
    // The called function is left to the call's own check.
    typecheck_expr(expr.op1());
    return;
  }

  if(expr.id() == "sideeffect" && expr.get("statement") == "statement_expression")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() >= 1 && expr.op0().id() == "code",
                       "a statement expression holds a statement");
    // The statement goes straight to `typecheck_code`. Through `typecheck_expr` its operands would
    // first be checked as expressions and then again as parts of the statement.
    typecheck_code(static_cast<codet &>(expr.op0()));
    return;
  }

  // The bound variable exists before the operands that name it are checked.
  if(expr.id() == "forall" || expr.id() == "exists")
    declare_bound_variable(expr);

  Forall_operands(it, expr)
    typecheck_expr(*it);
}

// Needs the operands checked beforehand, apart from the function of a call. The handlers set the
// type of the node and may rewrite the node or its operands, as a right shift does with its id.
void c_typecheck_baset::typecheck_expr_main(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "sideeffect")
    typecheck_expr_side_effect(static_cast<side_effect_exprt &>(expr));
  else if(id == "constant")
    typecheck_expr_constant(expr);
  else if(id == "infinity")
  {
  }
  else if(id == "symbol")
    typecheck_expr_symbol(expr);
  else if(id == "unary+" || id == "unary-" || id == "bitnot")
    typecheck_expr_unary_arithmetic(expr);
  else if(id == "not")
    typecheck_expr_unary_boolean(expr);
  else if(id == "and" || id == "or")
    typecheck_expr_binary_boolean(expr);
  else if(id == "address_of")
    typecheck_expr_address_of(expr);
  else if(id == "dereference")
    typecheck_expr_dereference(expr);
  else if(id == "member")
    typecheck_expr_member(expr);
  else if(id == "ptrmember")
    typecheck_expr_ptrmember(expr);
  else if(id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">=")
    typecheck_expr_rel(expr);
  else if(id == "index")
    typecheck_expr_index(expr);
  else if(id == "typecast")
    typecheck_expr_typecast(expr);
  else if(id == "sizeof")
    typecheck_expr_sizeof(expr);
  else if(id == "+" || id == "-" || id == "*" || id == "/" || id == "mod" || id == "shl" ||
          id == "shr" || id == "bitand" || id == "bitxor" || id == "bitor")
    typecheck_expr_binary_arithmetic(expr);
  else if(id == "comma")
    typecheck_expr_comma(expr);
  else if(id == "if")
    typecheck_expr_trinary(expr);
  else if(id == "code")
    typecheck_code(static_cast<codet &>(expr));
  else if(id == "builtin_va_arg")
    typecheck_expr_builtin_va_arg(expr);
  else if(id == "builtin_offsetof")
    typecheck_expr_builtin_offsetof(expr);
  else if(id == "string-constant" || id == "arguments")
  {
  }
  else if(id == "designated_initializer" || id == "designated_initializer_list" ||
          id == "initializer_list")
  {
    // Given meaning later by the initializer or cast that holds it.
    expr.type() = typet("empty");
  }
  else if(id == "forall" || id == "exists")
  {
    QUORVEL_ASSERT_MSG(expr.operands().size() == 2, "a quantifier has two operands");
    typecheck_expr_main(expr.op1());
    expr.type() = typet("bool");
  }
  else
  {
    err_location(expr);
    message_text << "unexpected expression: " << expr.pretty();
    throw 0;
  }
}

// Callers run this before they touch `op0()` or `op1()`. The message knows two wordings, so
// `count` must be 1 or 2.
void c_typecheck_baset::expect_operands(const exprt &expr, std::size_t count)
{
  if(expr.operands().size() == count)
    return;
  err_location(expr);
  message_text << "operator `" << expr.id() << "' expects "
               << (count == 1 ? "one operand" : "two operands");
  throw 0;
}

// The right operand decides both type and lvalue mark: with an int `a` and a double variable `b`,
// `(a, b)` is a double and an lvalue if `b` is marked as one.
void c_typecheck_baset::typecheck_expr_comma(exprt &expr)
{
  expect_operands(expr, 2);
  expr.type() = expr.op1().type();
  if(expr.op1().get_bool("#lvalue"))
    expr.set("#lvalue", 1L);
}

void c_typecheck_baset::typecheck_expr_unary_boolean(exprt &expr)
{
  expect_operands(expr, 1);
  implicit_typecast_bool(expr.op0());
  expr.type() = typet("bool");
}

// The two sides are converted separately and need no common type. The result is "bool", not int.
void c_typecheck_baset::typecheck_expr_binary_boolean(exprt &expr)
{
  expect_operands(expr, 2);
  implicit_typecast_bool(expr.op0());
  implicit_typecast_bool(expr.op1());
  expr.type() = typet("bool");
}

void c_typecheck_baset::typecheck_expr_unary_arithmetic(exprt &expr)
{
  expect_operands(expr, 1);
  implicit_typecast_arithmetic(expr.op0());

  // Read after the conversion, so the result has the converted type of the operand, not the one it
  // was written with.
  const typet &type = expr.op0().type();
  // The bits of a floating-point number are no operand of ~.
  if(is_number(type) && !(expr.id() == "bitnot" && is_floating(follow(type))))
  {
    expr.type() = type;
    return;
  }

  err_location(expr);
  message_text << "operator `" << expr.id() << "' not defined for type `" << to_string(type)
               << "'";
  throw 0;
}

void c_typecheck_baset::typecheck_expr_binary_arithmetic(exprt &expr)
{
  expect_operands(expr, 2);

  const irep_idt id = expr.id();
  // Copies, not references: the conversions below rewrite the operands, and an error should name
  // the types they had before.
  const typet type0 = follow(expr.op0().type());
  const typet type1 = follow(expr.op1().type());

  // Shift operands are converted one at a time, since the distance has no influence on the result:
  // an int shifted by a long long stays an int.
  if(id == "shl" || id == "shr")
  {
    implicit_typecast_arithmetic(expr.op0());
    implicit_typecast_arithmetic(expr.op1());

    // Shifts move bits, which floating-point numbers do not offer.
    const typet &shifted = expr.op0().type();
    const typet &distance = expr.op1().type();
    if(is_number(shifted) && is_number(distance) && !is_floating(follow(shifted)) &&
       !is_floating(follow(distance)))
    {
      expr.type() = expr.op0().type();
      // The type of the converted left operand picks the shift. Signed -8 >> 1 becomes "ashr" and
      // gives -4; the same 32 bits as unsigned, 0xFFFFFFF8, become "lshr" and give 0x7FFFFFFC.
      if(id == "shr")
      {
        const irep_idt &kind = follow(expr.op0().type()).id();
        if(kind == "unsignedbv")
          expr.id("lshr");
        else if(kind == "signedbv")
          expr.id("ashr");
      }
      return;
    }
  }
  else
  {
    implicit_typecast_arithmetic(expr.op0(), expr.op1());
    const typet common0 = follow(expr.op0().type());
    const typet common1 = follow(expr.op1().type());

    if(id == "+" || id == "-" || id == "*" || id == "/")
    {
      // Tested before the types are compared, because in `p + 1` they may rightly differ.
      if(common0.id() == "pointer" || common1.id() == "pointer")
      {
        typecheck_expr_pointer_arithmetic(expr);
        return;
      }
      if(common0 == common1 && is_number(common0))
      {
        expr.type() = common0;
        return;
      }
    }
    else if(id == "mod")
    {
      // Narrower than the test for + and *: both sides must have become the same signed or
      // unsigned integer type, so `5.0 % 2` ends in the error below.
      if(common0 == common1 && (common0.id() == "signedbv" || common0.id() == "unsignedbv"))
      {
        expr.type() = common0;
        return;
      }
    }
    else if(common0 == common1 && is_number(common0) && !is_floating(common0))
    {
      // &, ^ and | work on bits, which floating-point numbers do not offer.
      expr.type() = common0;
      return;
    }
  }

  operator_types_error(expr, type0, type1);
}

// The type is set first because the successful paths below return early and rely on it.
void c_typecheck_baset::typecheck_expr_rel(exprt &expr)
{
  expr.type() = typet("bool");
  expect_operands(expr, 2);

  const irep_idt id = expr.id();
  const typet original0 = expr.op0().type();
  const typet original1 = expr.op1().type();

  // Operands of equal type are compared as they are, which lets two structs of one type pass and
  // leaves two chars unconverted. Arrays and incomplete types go on to the conversion below.
  if(id == "=" || id == "notequal")
  {
    const typet &followed0 = follow(original0);
    const irep_idt &kind = followed0.id();
    if(followed0 == follow(original1) && kind != "array" && kind != "incomplete_array" &&
       kind != "incomplete_struct")
    {
      adjust_float_rel(expr);
      return;
    }
  }

  implicit_typecast_arithmetic(expr.op0(), expr.op1());
  const typet type0 = expr.op0().type();
  const typet type1 = expr.op1().type();

  if(type0 == type1)
  {
    if(is_number(type0))
    {
      adjust_float_rel(expr);
      return;
    }
    if(type0.id() == "pointer")
      return;
    // String constants can be tested for equality but not ordered; `<` on them falls through to
    // the error.
    if(type0.id() == "string-constant" && (id == "=" || id == "notequal"))
      return;
  }
  else
  {
    // Must come before the number case below, which would also match a zero: `p == 0` becomes a
    // comparison with a NULL constant of the type of `p`, not with a cast integer.
    if(type0.id() == "pointer" && expr.op1().is_zero())
    {
      exprt null_pointer("constant", type0);
      null_pointer.set("value", "NULL");
      expr.op1().swap(null_pointer);
      return;
    }
    if(type1.id() == "pointer" && expr.op0().is_zero())
    {
      exprt null_pointer("constant", type1);
      null_pointer.set("value", "NULL");
      expr.op0().swap(null_pointer);
      return;
    }
    // A nonzero or non-constant number is cast to the pointer's type, so `p == n` compares two
    // pointers of one type.
    if(type0.id() == "pointer" && is_number(type1))
    {
      expr.op1().make_typecast(type0);
      return;
    }
    if(type1.id() == "pointer" && is_number(type0))
    {
      expr.op0().make_typecast(type1);
      return;
    }
    // Pointers to different types are accepted, and the right side takes the type of the left: for
    // `char *p` and `int *q`, `p < q` casts `q` to `char *`.
    if(type0.id() == "pointer" && type1.id() == "pointer")
    {
      expr.op1().make_typecast(type0);
      return;
    }
  }

  operator_types_error(expr, original0, original1);
}

// The types are passed in because the operands may already be converted when a check fails.
void c_typecheck_baset::operator_types_error(const exprt &expr, const typet &type0,
                                             const typet &type1)
{
  err_location(expr);
  message_text << "operator `" << expr.id() << "' not defined for types `" << to_string(type0)
               << "' and `" << to_string(type1) << "'";
  throw 0;
}

// Looks at the left operand alone, so callers must have made sure that both types agree. IEEE
// equality differs from equality of bits: NaN is unequal to itself, and 0.0 equals -0.0. Orderings
// and "fixedbv" operands keep their id.
void c_typecheck_baset::adjust_float_rel(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.operands().size() == 2, "a relation has two operands");
  if(follow(expr.op0().type()).id() != "floatbv")
    return;
  if(expr.id() == "=")
    expr.id("ieee_float_equal");
  else if(expr.id() == "notequal")
    expr.id("ieee_float_notequal");
}
