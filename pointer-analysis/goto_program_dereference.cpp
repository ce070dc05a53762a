/*
 * Walks a goto program instruction by instruction and resolves the pointer dereferences in each
 * guard and code operand. dereference_rec descends through an expression while a guard collects
 * the conditions under which the current part is evaluated, and hands each pointer to the
 * dereferencer. That object calls back into the overrides here for points-to sets, failure symbols
 * and failure reports, which rely on current_instruction and failure_location being set
 * beforehand. Reported failures gather in new_assertions until insert_assertions places them in
 * front of the instruction. In checking mode the rewriting happens on copies, so only the
 * assertions remain.
 */
#include <pointer-analysis/goto_program_dereference.h>

#include <goto-programs/instruction_fault.h>

#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>

namespace
{
bool is_dereference(const exprt &expr)
{
  return expr.id() == "dereference" || expr.id() == "implicit_dereference";
}

bool is_boolean(const exprt &expr)
{
  return expr.type().id() == "bool";
}
} // namespace

// Literals thrown here arrive as const char *, composed messages as std::string, so both are
// caught and rethrown with the instruction attached; other exception types pass through unchanged.
// current_instruction must be set before the call.
template <class F>
void goto_program_dereferencet::naming_instruction(F work)
{
  try
  {
    work();
  }
  catch(const char *text)
  {
    throw instruction_fault(text, *current_instruction);
  }
  catch(const std::string &text)
  {
    throw instruction_fault(text, *current_instruction);
  }
}

// The looked-up symbol is discarded: once the lookup returns, the answer is true, which says
// nothing about the object's lifetime.
bool goto_program_dereferencet::is_valid_object(const irep_idt &identifier)
{
  ns.lookup(identifier);
  return true;
}

// The two-argument lookup returns true when it fails, hence the negation. On the early exits
// symbol is not assigned, so a caller may read it only after a true result.
bool goto_program_dereferencet::has_failed_symbol(const exprt &expr, const symbolt *&symbol)
{
  if(expr.id() != "symbol" || expr.get_bool("#invalid_object"))
    return false;

  const symbolt &pointer = ns.lookup(expr.get("identifier"));
  const irep_idt &failed = pointer.type.get("#failed_symbol");
  if(failed.empty())
    return false;

  return !ns.lookup(failed, symbol);
}

// The answer depends on the program point, so current_instruction has to be the instruction that
// evaluates expr.
void goto_program_dereferencet::get_value_set(const exprt &expr, std::list<exprt> &dest)
{
  value_sets.get_values(current_instruction, expr, dest);
}

// The guard describes when the failure happens, so its negation is asserted: a failure under c &&
// p == 0 yields ASSERT !(c && p == 0).
void goto_program_dereferencet::dereference_failure(const std::string &property,
                                                   const std::string &msg, const guardt &guard)
{
  exprt condition = guard.as_expr();
  // The key is the guard alone, before negation and simplification. A second failure under an
  // equal guard adds nothing, even with another property or message; the first report wins.
  if(!asserted_guards.insert(condition).second)
    return;

  condition.make_not();
  if(options.get_bool_option("simplify"))
    simplify(condition, ns);
  if(condition.is_true())
    return;

  goto_programt::targett assertion = new_assertions.add_instruction(ASSERT);
  assertion->guard = condition;
  assertion->code = codet();
  // Set by whoever started the dereference, since this callback receives no expression to take a
  // location from.
  assertion->location = failure_location;
  assertion->location.set("property", property);
  assertion->location.set("comment", "dereference failure: " + msg);
}

// pointer is both input and output: it enters as the address and leaves as the expression for the
// object. The location is stored first because dereference_failure may run during the call.
void goto_program_dereferencet::dereference_pointer(exprt &pointer, const exprt &where,
                                                   guardt &guard, dereferencet::modet mode)
{
  failure_location = where.find_location();
  dereferencer.dereference(pointer, guard, mode);
}

// Rewrites expr in place, operands before the node itself, so an outer dereference sees a pointer
// whose inner ones are already resolved. Conditions added to guard on the way down are removed
// again before a normal return, so the caller gets it back at its former length.
void goto_program_dereferencet::dereference_rec(exprt &expr, guardt &guard,
                                               dereferencet::modet mode)
{
  // Also limits the shape checks below to expressions that contain a dereference.
  if(!dereferencer.has_dereference(expr))
    return;

  // Short-circuit evaluation protects later operands: in p != 0 && *p > 1 the second operand is
  // visited under the guard p != 0, in p == 0 || *p > 1 under !(p == 0).
  if(expr.id() == "and" || expr.id() == "or")
  {
    if(!is_boolean(expr))
      throw expr.id_string() + " must be Boolean, but got " + expr.pretty(0);

    const bool is_and = expr.id() == "and";
    const std::size_t length = guard.size();
    for(auto &op : expr.operands())
    {
      if(!is_boolean(op))
        throw expr.id_string() + " takes Boolean operands only, but got " + op.pretty(0);
      // The operand is rewritten before it joins the guard, so the guards of later operands hold
      // its resolved form. Operands are values, hence read mode whatever mode the caller passed.
      if(dereferencer.has_dereference(op))
        dereference_rec(op, guard, dereferencet::DEREF_READ);
      // Later operands are evaluated only when this one did not decide.
      guard.add(is_and ? op : gen_not(op));
    }
    // Outside this expression the operands' conditions no longer hold.
    guard.resize(length);
    return;
  }

  if(expr.id() == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three arguments";
    if(!is_boolean(expr.op0()))
      throw "first argument of if must be boolean, but got " + expr.op0().to_string();

    // The condition is evaluated in either case, so it runs under the outer guard and is read,
    // while the branches inherit mode because a conditional may itself be the target of a write.
    dereference_rec(expr.op0(), guard, dereferencet::DEREF_READ);

    const bool true_case = dereferencer.has_dereference(expr.op1());
    const bool false_case = dereferencer.has_dereference(expr.op2());
    const std::size_t length = guard.size();

    if(true_case)
    {
      // For c ? *p : *q, *p is visited under c and *q under !c; the resize in between keeps c out
      // of the second guard.
      guard.add(expr.op0());
      dereference_rec(expr.op1(), guard, mode);
      guard.resize(length);
    }

    if(false_case)
    {
      guard.add(gen_not(expr.op0()));
      dereference_rec(expr.op2(), guard, mode);
      guard.resize(length);
    }
    return;
  }

  if(expr.id() == "address_of" || expr.id() == "reference_to")
  {
    if(expr.operands().size() != 1)
      throw expr.id_string() + " expects one operand";

    // &*p is p: no object is read.
    if(is_dereference(expr.op0()))
    {
      if(expr.op0().operands().size() != 1)
        throw "dereference expects one operand";
      // Taken as a copy because expr, which contains it, is overwritten below.
      exprt pointer = expr.op0().op0();
      // The replacement must keep the type that the surrounding expression was built with.
      if(pointer.type() != expr.type())
        pointer.make_typecast(expr.type());
      // Processing continues with the new expr: &**q has become *q here, and that remaining
      // dereference is resolved by the code below.
      expr = pointer;
    }
  }

  for(auto &op : expr.operands())
    dereference_rec(op, guard, mode);

  if(is_dereference(expr))
  {
    if(expr.operands().size() != 1)
      throw "dereference expects one operand";
    // Works on a copy since dereference_pointer overwrites its argument while still reading the
    // location from expr.
    exprt pointer = expr.op0();
    dereference_pointer(pointer, expr, guard, mode);
    expr = pointer;
  }
  else if(expr.id() == "index")
  {
    if(expr.operands().size() != 2)
      throw "index expects two operands";
    // An index into a real array stays an index; the loop above has already handled its operands.
    if(expr.op0().type().id() != "pointer")
      return;

    // p[i] is *(p + i).
    exprt sum = gen_binary("+", expr.op0().type(), expr.op0(), expr.op1());
    dereference_pointer(sum, expr, guard, mode);
    expr = sum;
  }
}

// Each expression starts with an empty guard. With checks_only the rewritten copy is thrown away,
// but the failures reported while rewriting it have been collected.
void goto_program_dereferencet::dereference_expr(exprt &expr, bool checks_only,
                                                dereferencet::modet mode)
{
  guardt guard;
  if(checks_only)
  {
    exprt copy = expr;
    dereference_rec(copy, guard, mode);
  }
  else
    dereference_rec(expr, guard, mode);
}

// The guard comes before the code, and both share asserted_guards, so a failure found in the guard
// is not asserted again for the code under an equal condition.
void goto_program_dereferencet::dereference_instruction(goto_programt::targett target,
                                                       bool checks_only)
{
  current_instruction = target;
  naming_instruction([&] {
    dereference_expr(target->guard, checks_only, dereferencet::DEREF_READ);
    dereference_instruction_code(target, checks_only);
  });
}

// Operand counts are tested before the operands are accessed, and a mismatch is thrown as text for
// naming_instruction to complete. Instruction types without a case have only their guard
// processed.
void goto_program_dereferencet::dereference_instruction_code(goto_programt::targett target,
                                                            bool checks_only)
{
  codet &code = target->code;
  const irep_idt &statement = code.get_statement();

  switch(target->type)
  {
  case ASSIGN:
    if(code.operands().size() != 2)
      throw "assignment expects two operands";
    // The left side goes first, so when both sides fail under the same guard, as may happen in *p
    // = *p + 1, the assertion kept is the one for the write.
    dereference_expr(code.op0(), checks_only, dereferencet::DEREF_WRITE);
    dereference_expr(code.op1(), checks_only, dereferencet::DEREF_READ);
    break;

  case FUNCTION_CALL:
    if(statement != "function_call" || code.operands().size() != 3)
      throw "function call expects three operands";
    // The left-hand side is nil when the call's result is discarded.
    if(code.op0().is_not_nil())
      dereference_expr(code.op0(), checks_only, dereferencet::DEREF_WRITE);
    dereference_expr(code.op1(), checks_only, dereferencet::DEREF_READ);
    dereference_expr(code.op2(), checks_only, dereferencet::DEREF_READ);
    break;

  case RETURN:
    // The returned value is read.
    for(auto &op : code.operands())
      dereference_expr(op, checks_only, dereferencet::DEREF_READ);
    break;

  case DECL:
    // The declared symbol itself is not read; an initial value is.
    for(std::size_t i = 1; i < code.operands().size(); ++i)
      dereference_expr(code.operands()[i], checks_only, dereferencet::DEREF_READ);
    break;

  case OTHER:
    if(statement == "expression")
    {
      if(code.operands().size() != 1)
        throw "expression expects one operand";
      dereference_expr(code.op0(), checks_only, dereferencet::DEREF_READ);
    }
    else if(statement == "printf")
    {
      for(auto &op : code.operands())
        dereference_expr(op, checks_only, dereferencet::DEREF_READ);
    }
    else if(statement == "free")
    {
      if(code.operands().size() != 1)
        throw "free expects one operand";
      // Only the failures count: the statement stays as it is.
      exprt pointer = code.op0();
      // dereference_pointer is bypassed, so the location is set by hand. The empty guard means
      // that the statement frees unconditionally.
      failure_location = pointer.find_location();
      dereferencer.dereference(pointer, guardt(), dereferencet::DEREF_FREE);
    }
    break;

  default:
    break;
  }
}

goto_programt::targett goto_program_dereferencet::insert_assertions(goto_programt &program,
                                                                   goto_programt::targett target)
{
  // Without failures the node stays where it is and the caller simply moves on.
  if(new_assertions.instructions.empty())
    return target;

  // The instruction's node keeps its labels, incoming edges, numbers and
  // the jumps to it, and becomes the first assertion; the instruction moves
  // behind the last one.
  goto_programt::targett moved = program.insert_after(target);
  // Swapping hands the contents over without a copy; what is left in target is overwritten below.
  moved->code.swap(target->code);
  moved->function = target->function;
  moved->location.swap(target->location);
  moved->type = target->type;
  moved->guard.swap(target->guard);
  moved->event = target->event;
  moved->targets.swap(target->targets);

  auto assertion = new_assertions.instructions.begin();
  target->code = assertion->code;
  target->function = assertion->function;
  target->location = assertion->location;
  target->type = assertion->type;
  target->guard = assertion->guard;
  target->event = assertion->event;
  // An assertion does not jump; the instruction's own targets went to moved.
  target->targets.clear();

  new_assertions.instructions.erase(assertion);
  program.instructions.splice(moved, new_assertions.instructions);
  return moved;
}

void goto_program_dereferencet::dereference_program(goto_programt &program, bool checks_only)
{
  for(goto_programt::targett it = program.instructions.begin();
      it != program.instructions.end(); ++it)
  {
    // Both collections cover one instruction only, so equal guards in different instructions are
    // each asserted. Clearing also drops what a run ended by an exception left behind.
    new_assertions.instructions.clear();
    asserted_guards.clear();
    dereference_instruction(it, checks_only);
    // Continuing from the moved instruction keeps the loop from visiting the new assertions or the
    // same instruction again. The next node is therefore one that existed before the pass, as the
    // points-to queries need.
    it = insert_assertions(program, it);
  }
}

void goto_program_dereferencet::dereference_program(goto_functionst &functions, bool checks_only)
{
  for(auto &entry : functions.function_map)
    dereference_program(entry.second.body, checks_only);
}

void goto_program_dereferencet::pointer_checks(goto_programt &program)
{
  dereference_program(program, true);
}

void goto_program_dereferencet::pointer_checks(goto_functionst &functions)
{
  dereference_program(functions, true);
}

// There is no program to insert into, so assertions raised on the way stay in new_assertions;
// dereference_program is the way to get checks.
void goto_program_dereferencet::dereference_expression(goto_programt::const_targett target,
                                                      exprt &expr)
{
  current_instruction = target;
  naming_instruction([&] { dereference_expr(expr, false, dereferencet::DEREF_READ); });
}

void remove_pointers(goto_functionst &functions, contextt &context, const optionst &options,
                     value_setst &value_sets)
{
  // Built over the same context that receives the invalid objects. The dereferencer keeps a
  // reference to it, so it must be declared first and outlive it.
  namespacet ns(context);
  goto_program_dereferencet dereferencer(ns, context, options, value_sets);
  dereferencer.dereference_program(functions, false);
}

void remove_pointers(goto_programt &program, contextt &context, const optionst &options,
                     value_setst &value_sets)
{
  namespacet ns(context);
  goto_program_dereferencet dereferencer(ns, context, options, value_sets);
  dereferencer.dereference_program(program, false);
}

void pointer_checks(goto_programt &program, const namespacet &ns, const optionst &options,
                    value_setst &value_sets)
{
  // Rewritten copies are discarded in this mode, so the invalid objects they mention can vanish
  // with this table.
  contextt scratch;
  goto_program_dereferencet dereferencer(ns, scratch, options, value_sets);
  dereferencer.pointer_checks(program);
}

void pointer_checks(goto_functionst &functions, const namespacet &ns, const optionst &options,
                    value_setst &value_sets)
{
  contextt scratch;
  goto_program_dereferencet dereferencer(ns, scratch, options, value_sets);
  dereferencer.pointer_checks(functions);
}

void dereference(goto_programt::const_targett target, exprt &expr, const namespacet &ns,
                 value_setst &value_sets)
{
  // An empty option set leaves the checks off. Like the scratch table, it is held by reference and
  // must outlive the dereferencer.
  optionst options;
  contextt scratch;
  goto_program_dereferencet dereferencer(ns, scratch, options, value_sets);
  dereferencer.dereference_expression(target, expr);
}
