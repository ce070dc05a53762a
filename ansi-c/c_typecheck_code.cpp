// The C type checker's statements: every statement of a function body is
// checked in place, its expressions through `typecheck_expr` and the
// implicit conversions, and a few forms are rewritten into those that goto
// conversion reads: assignments and calls written as expression statements
// become "assign" and "function_call" statements, a for loop with an
// initializer becomes a block holding the initializer and the loop,
// declaration blocks are flattened into their block (also behind labels),
// and local declarations of functions, types and static objects become
// "skip".
//
// The loop and switch flags are saved before a body and restored after it,
// also when the body's check throws, so they always describe the innermost
// enclosing loop or switch.
//
// Errors follow the checker's three forms: "expected code" is a thrown
// standard string without location, an unknown statement kind is written
// to the stream and 0 thrown, and every other refusal is a thrown C string,
// located at the statement except for the operand-count checks of trees the
// conversion builds itself.
//
// Cost: linear in the size of the body, plus one symbol lookup per local
// declaration.
#include <ansi-c/c_typecheck_base.h>

#include <util/invariant.h>
#include <util/std_expr.h>

namespace
{
// Copies the "#location" child of `from` to `to`, when it has one.
void copy_location(const exprt &from, exprt &to)
{
  const irept &location = from.find("#location");
  if(location.is_not_nil())
    to.add("#location") = location;
}

// A "function_call" statement for a call side effect: `lhs` receives the
// result (nil when none), the arguments go into an "arguments" node.
code_function_callt make_call(const exprt &lhs, exprt &call)
{
  QUORVEL_ASSERT_MSG(call.operands().size() == 2, "a function call has two operands");
  code_function_callt result;
  result.lhs() = lhs;
  result.function().swap(call.op0());
  result.arguments().swap(call.op1().operands());
  return result;
}

bool is_side_effect(const exprt &expr, const char *statement)
{
  return expr.id() == "sideeffect" && expr.get("statement") == statement;
}

// Gives a member of the checker a value for the lifetime of the object and
// then its old value back.
template <typename T>
class scoped_valuet
{
public:
  scoped_valuet(T &_member, const T &value) : member(_member), saved(_member) { member = value; }
  ~scoped_valuet() { member = saved; }
  scoped_valuet(const scoped_valuet &) = delete;
  scoped_valuet &operator=(const scoped_valuet &) = delete;

private:
  T &member;
  const T saved;
};
}

void c_typecheck_baset::start_typecheck_code()
{
  break_is_allowed = false;
  continue_is_allowed = false;
  case_is_allowed = false;
}

void c_typecheck_baset::typecheck_code(codet &code)
{
  if(code.id() != "code")
    throw std::string("expected code, got ") + code.pretty();

  code.type() = typet("code");

  const irep_idt &statement = code.get_statement();

  if(statement == "expression")
    typecheck_expression(code);
  else if(statement == "label")
    typecheck_label(static_cast<code_labelt &>(code));
  else if(statement == "block")
    typecheck_block(code);
  else if(statement == "ifthenelse")
    typecheck_ifthenelse(code);
  else if(statement == "while" || statement == "dowhile")
    typecheck_while(code);
  else if(statement == "for")
    typecheck_for(code);
  else if(statement == "switch")
    typecheck_switch(code);
  else if(statement == "break")
    typecheck_break(code);
  else if(statement == "goto")
    typecheck_goto(code);
  else if(statement == "continue")
    typecheck_continue(code);
  else if(statement == "return")
    typecheck_return(code);
  else if(statement == "decl")
    typecheck_decl(code);
  else if(statement == "decl-block")
    typecheck_decl_block(code);
  else if(statement == "assign")
    typecheck_assign(code);
  else if(statement == "skip")
  {
  }
  else if(statement == "asm")
    typecheck_asm(code);
  else if(statement == "start_thread")
    typecheck_start_thread(code);
  else
  {
    err_location(code);
    message_text << "unexpected statement: " << statement;
    throw 0;
  }
}

void c_typecheck_baset::typecheck_expression(codet &code)
{
  if(code.operands().size() != 1)
    throw "expression statement expected to have one operand";

  exprt &operand = code.op0();
  typecheck_expr(operand);

  if(is_side_effect(operand, "assign"))
  {
    QUORVEL_ASSERT_MSG(operand.operands().size() == 2, "an assignment has two operands");
    exprt lhs, rhs;
    lhs.swap(operand.op0());
    rhs.swap(operand.op1());

    if(is_side_effect(rhs, "function_call"))
    {
      // The call's result goes straight into the left side; the statement
      // is where the call is.
      code_function_callt call = make_call(lhs, rhs);
      copy_location(rhs, call);
      code.swap(call);
      return;
    }

    // The statement keeps its own location.
    code.set_statement("assign");
    code.operands().clear();
    code.move_to_operands(lhs, rhs);
  }
  else if(is_side_effect(operand, "function_call"))
  {
    code_function_callt call = make_call(static_cast<const exprt &>(get_nil_irep()), operand);
    copy_location(code, call);
    code.swap(call);
  }
}

void c_typecheck_baset::typecheck_assign(codet &code)
{
  if(code.operands().size() != 2)
    throw "assignment statement expected to have two operands";

  typecheck_expr(code.op0());
  typecheck_expr(code.op1());
  implicit_typecast(code.op1(), code.op0().type());
}

void c_typecheck_baset::typecheck_asm(codet &)
{
}

void c_typecheck_baset::typecheck_block(codet &code)
{
  if(!code.has_operands())
    return;

  for(exprt &operand : code.operands())
    if(operand.is_not_nil())
      typecheck_code(to_code(operand));

  exprt::operandst old_operands;
  old_operands.swap(code.operands());
  exprt::operandst &new_operands = code.operands();

  // The declarations of a decl-block enter the enclosing block in order.
  const auto add_declarations = [&new_operands](exprt &decl_block) {
    if(!decl_block.has_operands())
      return;
    for(exprt &declaration : decl_block.operands())
      if(declaration.is_not_nil())
      {
        new_operands.push_back(exprt());
        new_operands.back().swap(declaration);
      }
  };

  for(exprt &operand : old_operands)
  {
    if(operand.is_nil())
      continue;

    const irep_idt &statement = operand.get("statement");

    if(statement == "decl-block")
      add_declarations(operand);
    else if(statement == "label")
    {
      // A label on a declaration stays on a skip in front of the
      // declarations, so that the names are declared in this block.
      exprt *last = &operand;
      while(last->get("statement") == "label")
      {
        QUORVEL_ASSERT_MSG(last->operands().size() == 1, "a label has one operand");
        last = &last->op0();
      }

      exprt decl_block;
      if(last->get("statement") == "decl-block")
      {
        decl_block.swap(*last);
        *last = codet("skip");
      }

      new_operands.push_back(exprt());
      new_operands.back().swap(operand);
      add_declarations(decl_block);
    }
    else
    {
      new_operands.push_back(exprt());
      new_operands.back().swap(operand);
    }
  }
}

void c_typecheck_baset::typecheck_break(codet &code)
{
  if(!break_is_allowed)
  {
    err_location(code);
    throw "break not allowed here";
  }
}

void c_typecheck_baset::typecheck_continue(codet &code)
{
  if(!continue_is_allowed)
  {
    err_location(code);
    throw "continue not allowed here";
  }
}

void c_typecheck_baset::typecheck_decl(codet &code)
{
  if(code.operands().size() != 1 && code.operands().size() != 2)
  {
    err_location(code);
    throw "decl expected to have one or two arguments";
  }

  if(code.op0().id() != "symbol")
  {
    err_location(code);
    throw "decl expected to have symbol as first operand";
  }

  replace_symbol(code.op0());
  const irep_idt identifier = code.op0().get("identifier");

  const auto found = context.symbols.find(identifier);
  if(found == context.symbols.end())
  {
    err_location(code);
    throw "failed to find decl symbol in context";
  }
  symbolt &symbol = found->second;

  // Static locals got their value where the symbol was checked; types and
  // functions declare nothing at run time.
  if(symbol.is_type || symbol.type.id() == "code" || symbol.static_lifetime)
  {
    codet skip("skip");
    copy_location(code, skip);
    code.swap(skip);
    return;
  }

  code.add("#location") = symbol.location;

  if(code.operands().size() == 2)
  {
    exprt &initializer = code.op1();
    typecheck_expr(initializer);
    do_initializer(initializer, symbol.type, false);

    // The initializer fixes the size of an array declared without one.
    if(follow(symbol.type).id() == "incomplete_array")
      symbol.type = initializer.type();
  }

  code.op0().type() = symbol.type;

  const irep_idt &final_id = follow(symbol.type).id();
  if(final_id == "incomplete_struct" || final_id == "incomplete_array")
  {
    err_location(code);
    throw "incomplete type not permitted here";
  }
}

void c_typecheck_baset::typecheck_decl_block(codet &code)
{
  if(!code.has_operands())
    return;

  for(exprt &operand : code.operands())
    typecheck_code(to_code(operand));
}

void c_typecheck_baset::typecheck_for(codet &code)
{
  if(code.operands().size() != 4)
    throw "for expected to have four operands";

  if(code.op0().is_not_nil())
  {
    // for(init; c; i) b  is  { init; for(; c; i) b }
    codet block("block");
    copy_location(code, block);

    exprt initializer;
    initializer.swap(code.op0());
    code.op0().make_nil();

    block.move_to_operands(initializer);
    block.move_to_operands(code);
    code.swap(block);
    typecheck_code(code);
    return;
  }

  exprt &condition = code.op1();
  if(condition.is_nil())
    condition = true_exprt();
  else
  {
    typecheck_expr(condition);
    implicit_typecast_bool(condition);
  }

  if(code.op2().is_not_nil())
    typecheck_code(to_code(code.op2()));

  if(code.op3().is_nil())
    return;

  const scoped_valuet<bool> break_scope(break_is_allowed, true);
  const scoped_valuet<bool> continue_scope(continue_is_allowed, true);
  typecheck_code(to_code(code.op3()));
}

void c_typecheck_baset::typecheck_goto(codet &)
{
}

void c_typecheck_baset::typecheck_ifthenelse(codet &code)
{
  if(code.operands().size() != 2 && code.operands().size() != 3)
    throw "ifthenelse expected to have two or three operands";

  exprt &condition = code.op0();
  typecheck_expr(condition);

  if(is_side_effect(condition, "assign"))
  {
    err_location(condition);
    message_text << "warning: assignment in if condition";
    warning();
  }

  implicit_typecast_bool(condition);

  typecheck_code(to_code(code.op1()));

  if(code.operands().size() == 3 && code.op2().is_not_nil())
    typecheck_code(to_code(code.op2()));
}

void c_typecheck_baset::typecheck_label(code_labelt &code)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "label expected to have one operand";
  }

  typecheck_code(to_code(code.op0()));

  if(code.get_bool("default") && !case_is_allowed)
  {
    err_location(code);
    throw "did not expect default label here";
  }

  if(code.find("case").is_nil())
    return;

  if(!case_is_allowed)
  {
    err_location(code);
    throw "did not expect `case' here";
  }

  exprt &values = static_cast<exprt &>(code.add("case"));
  if(!values.has_operands())
    return;

  for(exprt &value : values.operands())
  {
    typecheck_expr(value);
    implicit_typecast(value, switch_op_type);
  }
}

void c_typecheck_baset::typecheck_return(codet &code)
{
  const std::size_t count = code.operands().size();

  if(count == 0)
  {
    if(return_type.id() != "empty")
    {
      err_location(code);
      throw "function expected to return a value";
    }
  }
  else if(count == 1)
  {
    exprt &value = code.op0();
    typecheck_expr(value);

    if(return_type.id() != "empty")
      implicit_typecast(value, return_type);
    else if(value.type().id() != "empty")
    {
      err_location(code);
      throw "function not expected to return a value";
    }
  }
  else
  {
    err_location(code);
    throw "return expected to have 0 or 1 operands";
  }
}

void c_typecheck_baset::typecheck_switch(codet &code)
{
  if(code.operands().size() != 2)
    throw "switch expects two operands";

  exprt &value = code.op0();
  typecheck_expr(value);
  implicit_typecast_arithmetic(value);

  // continue keeps referring to the enclosing loop.
  const scoped_valuet<typet> type_scope(switch_op_type, value.type());
  const scoped_valuet<bool> case_scope(case_is_allowed, true);
  const scoped_valuet<bool> break_scope(break_is_allowed, true);
  typecheck_code(to_code(code.op1()));
}

void c_typecheck_baset::typecheck_while(codet &code)
{
  if(code.operands().size() != 2)
    throw "while expected to have two operands";

  exprt &condition = code.op0();
  typecheck_expr(condition);
  implicit_typecast_bool(condition);

  const scoped_valuet<bool> break_scope(break_is_allowed, true);
  const scoped_valuet<bool> continue_scope(continue_is_allowed, true);
  typecheck_code(to_code(code.op1()));
}

void c_typecheck_baset::typecheck_start_thread(codet &code)
{
  if(code.operands().size() != 1)
    throw "start_thread expected to have one operand";

  typecheck_code(to_code(code.op0()));
}
