// Removal of side effects from expressions, and expression statements.
#include <goto-programs/goto_convert_class.h>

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

void goto_convertt::remove_sideeffects(exprt &expr, goto_programt &dest, bool result_is_used)
{
  guardt guard;
  remove_sideeffects(expr, guard, dest, result_is_used);
}

void goto_convertt::remove_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                       bool result_is_used)
{
  if(!has_sideeffect(expr))
    return;

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      remove_sideeffects(op, guard, dest, true);

  if(expr.id() != "sideeffect")
    return;

  const irep_idt &statement = expr.get("statement");
  if(statement == "nondet")
    return;

  (void)result_is_used;
  message_text << "cannot remove side effect (" << statement << ")";
  throw 0;
}

void goto_convertt::convert_expression(const code_expressiont &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "expression statement takes one operand";
  }

  exprt expr = code.op0();
  remove_sideeffects(expr, dest, false);

  if(expr.is_not_nil())
  {
    codet statement = code;
    statement.op0() = expr;
    copy(statement, OTHER, dest);
  }
}
