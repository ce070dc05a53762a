// The C type checker's expressions with effects and those that take a
// type: increments and decrements, simple and compound assignments, GCC
// statement expressions and conditionals without middle operand, sizeof,
// offsetof and va_arg.
#include <ansi-c/c_typecheck_base.h>

#include <ansi-c/c_sizeof.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/invariant.h>

void c_typecheck_baset::typecheck_expr_side_effect(side_effect_exprt &expr)
{
  const irep_idt statement = expr.get("statement");

  if(statement == "preincrement" || statement == "predecrement" ||
     statement == "postincrement" || statement == "postdecrement")
    typecheck_increment(expr);
  else if(statement.as_string().rfind("assign", 0) == 0)
    typecheck_side_effect_assignment(expr);
  else if(statement == "function_call")
    typecheck_side_effect_function_call(static_cast<side_effect_expr_function_callt &>(expr));
  else if(statement == "statement_expression")
    typecheck_side_effect_statement_expression(expr);
  else if(statement == "gcc_conditional_expression")
    typecheck_side_effect_gcc_conditional_expression(expr);
  else
  {
    err_location(expr);
    message_text << "unknown side effect: " << statement;
    throw 0;
  }
}

void c_typecheck_baset::typecheck_increment(exprt &expr)
{
  const irep_idt statement = expr.get("statement");

  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << statement << "operator expects one operand";
    throw 0;
  }

  const exprt &operand = expr.op0();
  const typet type = operand.type();
  const typet followed = follow(type);

  if(!operand.get_bool("#lvalue"))
  {
    err_location(operand);
    message_text << "prefix operator error: `" << to_string(operand) << "' not an lvalue";
    throw 0;
  }

  if(type.get_bool("#constant"))
  {
    err_location(operand);
    message_text << "error: `" << to_string(operand) << "' is constant";
    throw 0;
  }

  const irep_idt &id = followed.id();
  if(is_number(followed) || id == "bool" || id == "c_enum" || id == "incomplete_c_enum")
  {
    expr.type() = type;
    return;
  }

  if(id == "pointer")
  {
    expr.type() = type;
    typecheck_arithmetic_pointer(expr.op0());
    return;
  }

  err_location(expr);
  message_text << "operator `" << statement << "' not defined for type `" << to_string(type)
               << "'";
  throw 0;
}

namespace
{
// Whether the compound assignment `statement` to a target of type `target`
// with a value of type `value` (both followed) computes in the type the two
// meet in. Only arithmetic types do; %, &, | and ^ take integers alone (a
// floating operand is no C, and its value keeps being converted to the
// target's type as before).
bool computes_in_common_type(const irep_idt &statement, const typet &target,
                             const typet &value)
{
  const auto integer = [](const typet &t) {
    return t.id() == "signedbv" || t.id() == "unsignedbv";
  };
  const auto real = [](const typet &t) { return t.id() == "floatbv" || t.id() == "fixedbv"; };
  const bool integer_value = integer(value) || value.id() == "bool" || value.id() == "c_enum";
  if(!(integer(target) || real(target)) || !(integer_value || real(value)))
    return false;
  if(statement == "assign+" || statement == "assign-" || statement == "assign*" ||
     statement == "assign_div")
    return true;
  return (statement == "assign_mod" || statement == "assign_bitand" ||
          statement == "assign_bitor" || statement == "assign_bitxor") &&
         integer(target) && integer_value;
}
}

void c_typecheck_baset::typecheck_side_effect_assignment(exprt &expr)
{
  const irep_idt statement = expr.get("statement");

  if(expr.operands().size() != 2)
  {
    err_location(expr);
    message_text << "operator `" << statement << "' expects two operands";
    throw 0;
  }

  exprt &target = expr.op0();
  if(target.id() == "typecast")
  {
    // A cast written on the left designates what its operand designates.
    QUORVEL_ASSERT_MSG(target.operands().size() == 1, "a cast has one operand");
    const bool lvalue = target.op0().get_bool("#lvalue");
    const bool constant = target.op0().get_bool("#constant");
    if(lvalue)
      target.set("#lvalue", 1L);
    else
      target.remove("#lvalue");
    if(constant)
      target.set("#constant", 1L);
    else
      target.remove("#constant");
  }

  const typet type0 = expr.op0().type();
  const typet type1 = expr.op1().type();
  const typet followed0 = follow(type0);
  expr.type() = type0;

  if(!expr.op0().get_bool("#lvalue"))
  {
    err_location(expr);
    message_text << "assignment error: `" << to_string(expr.op0()) << "' not an lvalue";
    throw 0;
  }

  if(type0.get_bool("#constant"))
  {
    err_location(expr);
    message_text << "error: `" << to_string(expr.op0()) << "' is constant";
    throw 0;
  }

  if(statement == "assign")
  {
    implicit_typecast(expr.op1(), type0);
    return;
  }

  if(statement == "assign_shl" || statement == "assign_shr")
  {
    implicit_typecast_arithmetic(expr.op1());
    if(is_number(expr.op1().type()))
    {
      expr.type() = type0;
      if(statement == "assign_shl")
        return;
      if(followed0.id() == "unsignedbv")
      {
        expr.set("statement", "assign_lshr");
        return;
      }
      if(followed0.id() == "signedbv" || followed0.id() == "c_enum")
      {
        expr.set("statement", "assign_ashr");
        return;
      }
    }
  }
  else if(followed0.id() == "pointer" && (statement == "assign-" || statement == "assign+"))
  {
    typecheck_expr_pointer_arithmetic(expr);
    return;
  }
  else if(followed0.id() == "bool" || followed0.id() == "c_enum" ||
          followed0.id() == "incomplete_c_enum")
  {
    implicit_typecast_arithmetic(expr.op1());
    if(is_number(expr.op1().type()))
      return;
  }
  else
  {
    if(computes_in_common_type(statement, followed0, follow(expr.op1().type())))
    {
      // `x op= y` is `x = x op y` with x read once: both sides take C's
      // usual arithmetic conversions and only the result becomes x's type
      // (goto conversion reads x in the type y is left in). Converting y
      // to x's type first would make `i *= 0.5` multiply by 0.
      exprt read = expr.op0(), value = expr.op1();
      implicit_typecast_arithmetic(read, value);
      // Types without a C rank (wider than long long) meet in none.
      if(follow(read.type()) == follow(value.type()))
      {
        expr.op1().swap(value);
        expr.type() = type0;
        return;
      }
    }
    implicit_typecast(expr.op1(), type0);
    if(is_number(type0))
    {
      expr.type() = type0;
      return;
    }
  }

  err_location(expr);
  message_text << "assignment `" << statement << "' not defined for types `" << to_string(type0)
               << "' and `" << to_string(type1) << "'";
  throw 0;
}

void c_typecheck_baset::typecheck_side_effect_statement_expression(side_effect_exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "statement expression expects one operand";
    throw 0;
  }

  codet &block = static_cast<codet &>(expr.op0());
  QUORVEL_ASSERT_MSG(block.id() == "code" && block.get("statement") == "block",
                     "a statement expression holds a block");

  if(!block.has_operands() || block.operands().empty())
  {
    expr.type() = typet("empty");
    return;
  }

  codet &last = static_cast<codet &>(block.operands().back());
  QUORVEL_ASSERT_MSG(last.id() == "code", "a block holds statements");
  const irep_idt statement = last.get("statement");

  if(statement == "expression")
  {
    QUORVEL_ASSERT_MSG(last.operands().size() == 1, "an expression statement has one operand");
    expr.type() = last.op0().type();
  }
  else if(statement == "function_call")
  {
    // The call's value becomes the value of the statement expression.
    const code_function_callt &call = to_code_function_call(last);
    const irept location = last.find("#location");

    side_effect_expr_function_callt value;
    value.function() = call.function();
    value.arguments() = call.arguments();
    if(location.is_not_nil())
      value.add("#location") = location;
    value.type() = static_cast<const typet &>(call.function().type().find("return_type"));
    expr.type() = value.type();

    exprt operand;
    if(call.lhs().is_nil())
      operand.swap(value);
    else
    {
      operand = side_effect_exprt("assign");
      if(location.is_not_nil())
        operand.add("#location") = location;
      operand.copy_to_operands(call.lhs());
      operand.move_to_operands(value);
      operand.type() = operand.op1().type();
    }

    codet replacement("expression");
    replacement.type() = typet("code");
    if(location.is_not_nil())
      replacement.add("#location") = location;
    replacement.move_to_operands(operand);
    last.swap(replacement);
  }
  else
    expr.type() = typet("empty");
}

void c_typecheck_baset::typecheck_side_effect_gcc_conditional_expression(
  side_effect_exprt &expr)
{
  if(expr.operands().size() != 2)
  {
    err_location(expr);
    message_text << "gcc conditional_expr expects two operands";
    error();
    throw 0;
  }

  exprt if_expr("if");
  if_expr.copy_to_operands(expr.op0(), expr.op0(), expr.op1());
  const irept &location = expr.find("#location");
  if(location.is_not_nil())
    if_expr.add("#location") = location;

  typecheck_expr_trinary(if_expr);

  expr.op0().swap(if_expr.op1());
  expr.op1().swap(if_expr.op2());
  expr.type() = if_expr.type();
}

void c_typecheck_baset::typecheck_expr_sizeof(exprt &expr)
{
  typet type;
  if(!expr.has_operands() || expr.operands().empty())
  {
    type = static_cast<const typet &>(expr.find("sizeof-type"));
    typecheck_type(type);
  }
  else if(expr.operands().size() == 1)
    type = expr.op0().type();
  else
  {
    err_location(expr);
    message_text << "sizeof operator expects zero or one operand, but got "
                 << expr.operands().size();
    throw 0;
  }

  c_sizeoft sizeof_(*this);
  exprt size = sizeof_.sizeof_rec(type);

  // Also a size beyond unsigned int: it has no constant to be.
  if(size.is_nil())
  {
    err_location(expr);
    message_text << "type has no size: " << to_string(type);
    throw 0;
  }

  size.set("#c_sizeof_type", type);
  expr.swap(size);
}

void c_typecheck_baset::typecheck_expr_builtin_offsetof(exprt &expr)
{
  if(expr.has_operands() && !expr.operands().empty())
  {
    err_location(expr);
    throw "builtin_offsetof expects no operands";
  }

  typet &type = static_cast<typet &>(expr.add("offsetof_type"));
  typecheck_type(type);

  if(type.id() != "symbol")
  {
    err_location(expr);
    throw "builtin_offsetof expects struct type";
  }

  const irep_idt identifier = type.get("identifier");
  // Through the namespace: for the expression entry the tag is in the
  // given table, not in the check's own.
  const symbolt *tag;
  if(lookup(identifier, tag))
  {
    err_location(expr);
    message_text << "typecheck_expr_builtin_offsetof: failed to find symbol `" << identifier
                 << "'";
    throw 0;
  }

  // Only the offset of a member named alone is computed; a designator that
  // goes on into the member is refused rather than answered with the
  // member's own offset.
  if(expr.find("member").get_bool("#designator_continues"))
  {
    err_location(expr);
    message_text << "builtin_offsetof supports a single member name only";
    throw 0;
  }

  const irep_idt member = expr.find("member").get("identifier");
  c_sizeoft sizeof_(*this);
  mp_integer offset = 0;

  for(const irept &component : tag->type.find("components").get_sub())
  {
    if(component.get("name") == member)
    {
      exprt result = from_integer(offset, uint_type());
      expr.swap(result);
      return;
    }

    mp_integer size;
    if(!to_integer(sizeof_.sizeof_rec(static_cast<const typet &>(component.find("type"))), size))
      offset += size;
  }

  err_location(expr);
  message_text << "builtin_offsetof references invalid member";
  throw 0;
}

void c_typecheck_baset::typecheck_expr_builtin_va_arg(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "builtin_va_arg expects one operand";
    throw 0;
  }

  typecheck_type(expr.type());
}
