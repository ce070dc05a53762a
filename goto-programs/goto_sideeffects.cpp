// Removal of side effects from expressions, and expression statements. The
// instructions that perform a side effect are appended to the destination
// ahead of the use of the expression, which then refers to the results.
// Side effects in operands that C evaluates only under a condition (the
// later operands of "and", "or" and "if") are emitted under a guard.
#include <goto-programs/goto_convert_class.h>

#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/type.h>

#include <optional>
#include <string>

namespace
{
exprt bool_constant(bool value)
{
  exprt e;
  e.make_bool(value);
  return e;
}

exprt if_expr(const exprt &condition, const exprt &when_true, const exprt &when_false)
{
  exprt result("if", typet("bool"));
  result.copy_to_operands(condition, when_true, when_false);
  return result;
}

// The side effect's own location; an empty one when it has none.
locationt own_location(const exprt &expr)
{
  const locationt &location = expr.location();
  if(location.is_nil())
    return locationt();
  return location;
}

// The operator of a compound assignment, empty for any other statement.
const char *compound_operator(const irep_idt &statement)
{
  static const char *const table[][2] = {
    {"assign+", "+"},          {"assign-", "-"},        {"assign*", "*"},
    {"assign_div", "/"},       {"assign_mod", "mod"},   {"assign_shl", "shl"},
    {"assign_ashr", "ashr"},   {"assign_lshr", "lshr"}, {"assign_bitand", "bitand"},
    {"assign_bitxor", "bitxor"}, {"assign_bitor", "bitor"}};
  for(const auto &row : table)
    if(statement == row[0])
      return row[1];
  return "";
}

// The type the compound operator `op` computes in for a target of type
// `target` and a value of type `value` (both followed), where it is not the
// target's: the value's, where that is a number of another type (the type
// checker leaves the value in the type both sides meet in, and a value for
// a Boolean or an enumeration as C promotes it); else int for a Boolean. A
// shift computes in the target's type, and %, &, |, ^ take a floating value
// (no C) as the target's.
std::optional<typet> compound_type(const std::string &op, const typet &target,
                                   const typet &value)
{
  const auto integer = [](const typet &t) {
    return t.id() == "signedbv" || t.id() == "unsignedbv";
  };
  const auto real = [](const typet &t) { return t.id() == "floatbv" || t.id() == "fixedbv"; };
  const bool shift = op == "shl" || op == "ashr" || op == "lshr";
  const bool arithmetic = op == "+" || op == "-" || op == "*" || op == "/";
  const bool arithmetic_target = integer(target) || real(target) || target.id() == "bool" ||
                                 target.id() == "c_enum" ||
                                 target.id() == "incomplete_c_enum";
  if(!shift && arithmetic_target && value != target &&
     (integer(value) || (real(value) && arithmetic)))
    return value;
  if(target.id() == "bool")
    return int_type();
  return std::nullopt;
}

bool is_sideeffect(const exprt &expr, const char *statement)
{
  return expr.id() == "sideeffect" && expr.get("statement") == statement;
}
}

bool goto_convertt::has_sideeffect(const exprt &expr)
{
  if(expr.id() == "sideeffect")
    return true;

  if(expr.has_operands())
    for(const exprt &op : expr.operands())
      if(has_sideeffect(op))
        return true;

  return false;
}

bool goto_convertt::has_function_call(const exprt &expr)
{
  if(is_sideeffect(expr, "function_call"))
    return true;

  if(expr.has_operands())
    for(const exprt &op : expr.operands())
      if(has_function_call(op))
        return true;

  return false;
}

void goto_convertt::remove_sideeffects(exprt &expr, goto_programt &dest, bool result_is_used)
{
  guardt guard;
  remove_sideeffects(expr, guard, dest, result_is_used);
}

void goto_convertt::append_converted(const codet &code, const guardt &guard, goto_programt &dest)
{
  goto_programt tmp;
  convert(code, tmp);
  guard_program(guard, tmp);
  dest.destructive_append(tmp);
}

void goto_convertt::remove_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                       bool result_is_used)
{
  if(!has_sideeffect(expr))
    return;

  const irep_idt &id = expr.id();

  if(id == "and" || id == "or")
  {
    // a && b becomes if(a, if(b, true, false), false), a || b becomes
    // if(a, true, if(b, true, false)): the "if" rule guards the later
    // operands.
    const bool is_and = id == "and";
    const std::string name = is_and ? "and" : "or";

    if(!expr.is_boolean())
      throw "`" + name + "' must be Boolean, but got " + expr.pretty();

    exprt result = bool_constant(is_and);

    for(auto it = expr.operands().rbegin(); it != expr.operands().rend(); ++it)
    {
      if(!it->is_boolean())
        throw "`" + name + "' takes Boolean operands only, but got " + it->pretty();

      if(is_and)
        result = if_expr(*it, result, bool_constant(false));
      else
        result = if_expr(*it, bool_constant(true), result);
    }

    expr.swap(result);
    remove_sideeffects(expr, guard, dest, result_is_used);
    return;
  }

  if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three arguments";

    if(!expr.op0().is_boolean())
      throw "first argument of if must be boolean, but got " + expr.op0().to_string();

    remove_sideeffects(expr.op0(), guard, dest, true);

    const bool true_has_sideeffect = has_sideeffect(expr.op1());
    const bool false_has_sideeffect = has_sideeffect(expr.op2());

    if(!true_has_sideeffect && !false_has_sideeffect)
      return;

    // The condition is evaluated once, before either branch, and only
    // where C evaluates it: under the guard of the operand it belongs to.
    read(expr.op0(), guard, dest);

    if(true_has_sideeffect)
    {
      const std::size_t old_size = guard.size();
      guard.add(expr.op0());
      remove_sideeffects(expr.op1(), guard, dest, true);
      guard.resize(old_size);
    }

    if(false_has_sideeffect)
    {
      const std::size_t old_size = guard.size();
      exprt negated = expr.op0();
      negated.make_not();
      guard.add(negated);
      remove_sideeffects(expr.op2(), guard, dest, true);
      guard.resize(old_size);
    }

    return;
  }

  if(id == "comma")
  {
    exprt result;
    result.make_nil();

    exprt::operandst &operands = expr.operands();
    for(std::size_t i = 0; i < operands.size(); i++)
    {
      if(i + 1 == operands.size())
      {
        result.swap(operands[i]);
        remove_sideeffects(result, guard, dest, result_is_used);
      }
      else
        remove_sideeffects(operands[i], guard, dest, false);
    }

    expr.swap(result);
    return;
  }

  if(id == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast takes one argument";

    remove_sideeffects(expr.op0(), guard, dest, result_is_used);
    return;
  }

  if(is_sideeffect(expr, "gcc_conditional_expression"))
  {
    remove_gcc_conditional_expression(expr, guard, dest);
    return;
  }

  // The block of a statement expression is converted with its control flow;
  // removing the side effects of its operand first would hoist them out of
  // their branches and loops.
  if(is_sideeffect(expr, "statement_expression"))
  {
    remove_statement_expression(expr, guard, dest, result_is_used);
    return;
  }

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      remove_sideeffects(op, guard, dest, true);

  if(id != "sideeffect")
    return;

  const irep_idt statement = expr.get("statement");

  if(statement == "function_call")
    remove_function_call(expr, guard, dest, result_is_used);
  else if(statement == "assign" || *compound_operator(statement) != 0)
    remove_assignment(expr, guard, dest);
  else if(statement == "postincrement" || statement == "postdecrement")
    remove_post(expr, guard, dest, result_is_used);
  else if(statement == "preincrement" || statement == "predecrement")
    remove_pre(expr, guard, dest);
  else if(statement == "cpp_new" || statement == "cpp_new[]")
    remove_cpp_new(expr, guard, dest, result_is_used);
  else if(statement == "temporary_object")
    remove_temporary_object(expr, guard, dest, result_is_used);
  else if(statement == "nondet")
  {
    // A value of its own; it stays.
  }
  else
  {
    message_text << "cannot remove side effect (" << statement << ")";
    throw 0;
  }
}

void goto_convertt::read(exprt &expr, const guardt &guard, goto_programt &dest)
{
  if(expr.is_constant())
    return;

  const locationt location = expr.find_location();
  // Declared on every path: the rewritten expression names it on all of
  // them, and reads it only where the guard held.
  const symbolt &tmp = new_tmp_symbol(expr.type(), dest, location);

  code_assignt assignment(symbol_expr(tmp), expr);
  assignment.location() = location;
  append_converted(assignment, guard, dest);

  expr = symbol_expr(tmp);
}

void goto_convertt::remove_assignment(exprt &expr, guardt &guard, goto_programt &dest)
{
  codet code("expression");
  code.copy_to_operands(expr);
  code.location() = own_location(expr);

  if(expr.operands().size() != 2)
    throw "assignment must have two operands";

  exprt lhs = expr.op0();
  expr.swap(lhs);

  append_converted(code, guard, dest);
}

void goto_convertt::remove_pre(exprt &expr, guardt &guard, goto_programt &dest)
{
  codet code("expression");
  code.copy_to_operands(expr);

  if(expr.operands().size() != 1)
    throw "preincrement/predecrement must have one operand";

  exprt object = expr.op0();
  expr.swap(object);

  append_converted(code, guard, dest);
}

void goto_convertt::remove_post(exprt &expr, guardt &guard, goto_programt &dest,
                                bool result_is_used)
{
  codet code("expression");
  code.copy_to_operands(expr);

  if(expr.operands().size() != 1)
    throw "postincrement/postdecrement must have one operand";

  if(result_is_used)
  {
    exprt old_value = expr.op0();
    read(old_value, guard, dest);
    expr.swap(old_value);
  }
  else
    expr.make_nil();

  append_converted(code, guard, dest);
}

void goto_convertt::remove_function_call(exprt &expr, guardt &guard, goto_programt &dest,
                                         bool result_is_used)
{
  if(!result_is_used)
  {
    codet code("expression");
    code.copy_to_operands(expr);
    append_converted(code, guard, dest);
    return;
  }

  symbolt new_symbol;
  new_symbol.base_name = "return_value";
  new_symbol.type = expr.type();
  new_symbol.location = expr.find_location();
  new_symbol.lvalue = true;
  new_symbol.is_statevar = true;
  new_symbol.is_thread_local = true;

  if(!is_sideeffect(expr, "function_call"))
    throw "expected function call";

  if(expr.operands().empty())
    throw "function_call expects at least one operand";

  if(expr.op0().id() == "symbol")
  {
    const symbolt &function = lookup(expr.op0().get("identifier"));
    temporary_count++;
    new_symbol.base_name = "return_value_" + function.base_name.as_string() + "$" +
                           std::to_string(temporary_count);
    new_symbol.mode = function.mode;
  }

  new_symbol.name = temporary_prefix + new_symbol.base_name.as_string();
  new_name(new_symbol);
  new_temporaries.push_back(new_symbol.name);

  {
    code_declt declaration(symbol_expr(new_symbol));
    declaration.location() = new_symbol.location;
    goto_programt tmp;
    convert(declaration, tmp);
    dest.destructive_append(tmp);
  }

  code_assignt call(symbol_expr(new_symbol), expr);
  call.location() = new_symbol.location;
  append_converted(call, guard, dest);

  expr = symbol_expr(new_symbol);
}

void goto_convertt::remove_cpp_new(exprt &expr, guardt &guard, goto_programt &dest,
                                   bool result_is_used)
{
  codet code;

  if(result_is_used)
  {
    temporary_count++;
    symbolt new_symbol;
    new_symbol.base_name = "new_value$" + std::to_string(temporary_count);
    new_symbol.name = temporary_prefix + new_symbol.base_name.as_string();
    new_symbol.type = expr.type();
    new_symbol.lvalue = true;
    new_name(new_symbol);
    new_temporaries.push_back(new_symbol.name);

    code = code_assignt(symbol_expr(new_symbol), expr);
    expr = symbol_expr(new_symbol);
  }
  else
  {
    code = codet("expression");
    code.move_to_operands(expr);
    expr.make_nil();
  }

  append_converted(code, guard, dest);
}

void goto_convertt::remove_temporary_object(exprt &expr, guardt &, goto_programt &dest, bool)
{
  if(expr.operands().size() >= 2)
    throw "temporary_object takes 0 or 1 operands";

  symbolt &tmp = new_tmp_symbol(expr.type(), dest, expr.find_location());
  tmp.mode = expr.get("mode");

  const exprt &initializer = static_cast<const exprt &>(expr.find("initializer"));

  if(expr.operands().size() == 1)
  {
    QUORVEL_ASSERT_MSG(initializer.is_nil(), "a temporary object has a value or an initializer");
    code_assignt assignment(symbol_expr(tmp), expr.op0());
    goto_programt tmp_program;
    convert(assignment, tmp_program);
    dest.destructive_append(tmp_program);
  }

  if(initializer.is_not_nil())
  {
    exprt initialization = initializer;
    replace_new_object(symbol_expr(tmp), initialization);
    goto_programt tmp_program;
    convert(to_code(initialization), tmp_program);
    dest.destructive_append(tmp_program);
  }

  expr = symbol_expr(tmp);
}

void goto_convertt::replace_new_object(const exprt &object, exprt &dest)
{
  if(dest.id() == "new_object")
  {
    dest = object;
    return;
  }

  if(dest.has_operands())
    for(exprt &op : dest.operands())
      replace_new_object(object, op);
}

void goto_convertt::remove_statement_expression(exprt &expr, guardt &guard, goto_programt &dest,
                                                bool result_is_used)
{
  if(expr.operands().size() != 1)
    throw "statement_expression takes 1 operand";

  if(expr.op0().id() != "code")
    throw "statement_expression takes code as operand";

  codet code = to_code(expr.op0());
  exprt last;

  if(result_is_used)
  {
    if(code.get_statement() != "block")
      throw "statement_expression expects block";

    if(code.operands().empty())
      throw "statement_expression expects non-empty block";

    last.swap(code.operands().back());
    code.operands().pop_back();
  }

  append_converted(code, guard, dest);

  if(!result_is_used)
    return;

  goto_programt tmp;
  remove_sideeffects(last, guard, tmp, true);

  if(last.id() != "code" || last.get("statement") != "expression" ||
     last.operands().size() != 1)
    throw "statement_expression expects expression as last statement";

  dest.destructive_append(tmp);
  exprt value = last.op0();
  expr.swap(value);
}

void goto_convertt::remove_gcc_conditional_expression(exprt &expr, guardt &guard,
                                                      goto_programt &dest)
{
  if(expr.operands().size() != 2)
    throw "conditional_expression takes two operands";

  remove_sideeffects(expr.op0(), guard, dest, true);

  // c ?: a is c ? c : a with c evaluated once; the "if" has the value's
  // type, as the side effect had.
  exprt result("if", expr.type());
  result.copy_to_operands(expr.op0(), expr.op0(), expr.op1());
  result.location() = own_location(expr);

  if(result.op0().type() != typet("bool"))
    result.op0().make_typecast(typet("bool"));

  expr.swap(result);
  remove_sideeffects(expr, guard, dest, true);
}

void goto_convertt::convert_expression(const code_expressiont &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "expression statement takes one operand";
  }

  exprt expr = code.op0();

  if(expr.id() == "sideeffect")
  {
    // A statement expression keeps its side effects in its block.
    if(expr.get("statement") != "statement_expression" && expr.has_operands())
      for(exprt &op : expr.operands())
        remove_sideeffects(op, dest, true);

    goto_programt tmp;
    convert_sideeffect(expr, tmp);
    dest.destructive_append(tmp);
    return;
  }

  // A conditional whose value is dropped runs one arm or the other, as an
  // if statement does, and makes no value of either: a void conditional
  // (the C library's assert among them) has none to make.
  const exprt *value = &expr;
  while(value->id() == "typecast" && value->operands().size() == 1)
    value = &value->op0();
  if(value->id() == "if" && value->operands().size() == 3 && has_sideeffect(*value))
  {
    codet branch(QUORVEL_ID("ifthenelse"));
    branch.copy_to_operands(value->op0(), code_expressiont(value->op1()),
                            code_expressiont(value->op2()));
    branch.location() = code.location();
    convert_ifthenelse(branch, dest);
    return;
  }

  remove_sideeffects(expr, dest, false);

  if(expr.is_nil())
    return;

  // (void)f(); has emitted its call already: what remains is that call,
  // which must not stay behind to be evaluated a second time.
  const exprt *rest = &expr;
  while(rest->id() == "typecast" && rest->operands().size() == 1)
    rest = &rest->op0();
  if(is_sideeffect(*rest, "function_call"))
    return;

  codet statement = code;
  statement.op0() = expr;
  copy(statement, OTHER, dest);
}

void goto_convertt::convert_sideeffect(exprt &expr, goto_programt &dest)
{
  const irep_idt statement = expr.get("statement");

  if(statement == "postincrement" || statement == "preincrement" ||
     statement == "postdecrement" || statement == "predecrement")
  {
    if(expr.operands().size() != 1)
    {
      err_location(expr);
      message_text << statement << " takes one argument";
      throw 0;
    }

    const char *op = (statement == "postincrement" || statement == "preincrement") ? "+" : "-";
    const exprt &object = expr.op0();
    const typet &type = ns.follow(object.type());

    exprt new_value;

    if(type.id() == "bool" || type.id() == "c_enum" || type.id() == "incomplete_c_enum")
    {
      exprt as_int = object;
      as_int.make_typecast(int_type());
      new_value = gen_binary(op, int_type(), as_int, gen_one(int_type()));
      new_value.make_typecast(type.id() == "bool" ? typet("bool") : type);
    }
    else
    {
      exprt one;
      if(type.id() == "pointer")
        one = gen_one(index_type());
      else if(is_number(type))
        one = gen_one(type);
      else
      {
        err_location(expr);
        throw "no constant one of type " + type.to_string();
      }
      new_value = gen_binary(op, object.type(), object, one);
    }

    code_assignt assignment(object, new_value);
    assignment.location() = expr.find_location();
    goto_programt tmp;
    convert(assignment, tmp);
    dest.destructive_append(tmp);
    return;
  }

  if(statement == "assign" || *compound_operator(statement) != 0)
  {
    if(expr.operands().size() != 2)
    {
      err_location(expr);
      message_text << statement << " takes two arguments";
      throw 0;
    }

    goto_programt tmp;

    if(statement == "assign")
    {
      exprt assignment = expr;
      assignment.id("code");
      convert(to_code(assignment), tmp);
    }
    else
    {
      const exprt &lhs = expr.op0();
      const exprt &rhs = expr.op1();
      const char *op = compound_operator(statement);

      // The target is read in the type the operation computes in, and only
      // the result is converted back to the target's type.
      exprt new_value;
      if(const auto type = compound_type(op, ns.follow(lhs.type()), ns.follow(rhs.type())))
      {
        exprt a = lhs, b = rhs;
        for(exprt *operand : {&a, &b})
          if(ns.follow(operand->type()) != *type)
            operand->make_typecast(*type);
        new_value = gen_binary(op, *type, a, b);
        new_value.make_typecast(lhs.type());
      }
      else
        new_value = gen_binary(op, lhs.type(), lhs, rhs);

      code_assignt assignment(lhs, new_value);
      assignment.location() = own_location(expr);
      convert(assignment, tmp);
    }

    dest.destructive_append(tmp);
    return;
  }

  if(statement == "cpp_delete" || statement == "cpp_delete[]")
  {
    exprt deletion = expr;
    deletion.id("code");
    goto_programt tmp;
    convert(to_code(deletion), tmp);
    dest.destructive_append(tmp);
    return;
  }

  if(statement == "function_call")
  {
    if(expr.operands().size() != 2)
    {
      err_location(expr);
      message_text << "function_call sideeffect takes two arguments, but got "
                   << expr.operands().size();
      throw 0;
    }

    code_function_callt call;
    call.function() = expr.op0();
    call.arguments() = expr.op1().operands();
    call.location() = expr.location();
    convert_function_call(call, dest);
    return;
  }

  if(statement == "statement_expression")
  {
    if(expr.operands().size() != 1)
    {
      err_location(expr);
      message_text << "statement_expression sideeffect takes one argument";
      throw 0;
    }

    if(expr.op0().id() != "code")
      throw "statement_expression takes code as operand";

    goto_programt tmp;
    convert(to_code(expr.op0()), tmp);
    dest.destructive_append(tmp);
    return;
  }

  if(statement == "gcc_conditional_expression" || statement == "temporary_object")
  {
    remove_sideeffects(expr, dest, false);
    return;
  }

  err_location(expr);
  message_text << "sideeffect " << statement << " not supported";
  throw 0;
}
