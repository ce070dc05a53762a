/*
 * Replaces calls by copies of the called bodies, depth first. goto_inline_rec walks a program and
 * offers its instructions to inline_instruction, which picks out calls and passes them to
 * expand_function_call. For a callee with a body, that method copies the body, rewrites its
 * returns, puts the parameter code in front and runs goto_inline_rec on the result before splicing
 * it in behind the call. The levels share expanding_functions, the chain of callees under way,
 * which is what ends recursion.
 */
#include <goto-programs/goto_inline.h>

#include <iterator>
#include <ostream>
#include <string>

#include <goto-programs/remove_skip.h>
#include <language/language_util.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
bool is_bv_or_bool(const typet &type)
{
  return type.id() == "signedbv" || type.id() == "unsignedbv" || type.id() == "bool";
}

// The call instruction after its expansion: a LOCATION that keeps its guard,
// location and labels, with the code emptied.
void make_call_location(goto_programt::targett target)
{
  // The instruction stays in the list instead of being erased, because jumps elsewhere in the
  // program may target it.
  target->type = LOCATION;
  target->code.clear();
}

// Puts the instructions of code directly after target and moves target to
// the instruction that followed it before.
void insert_after_call(goto_programt &dest, goto_programt::targett &target, goto_programt &code)
{
  // Splicing moves list nodes without copying them, so jumps inside the inserted code keep valid
  // targets. Moving target past the insertion means that a scan continuing there does not visit
  // the new code again.
  const goto_programt::targett next = std::next(target);
  dest.instructions.splice(next, code.instructions);
  target = next;
}
}

void goto_inlinet::warning()
{
  send_msg(2, message_text.str());
  // str() replaces the text and clear() resets only the stream's state flags, so neither call
  // makes the other redundant.
  message_text.str(std::string());
  message_text.clear();
  sequence_number++;
}

// Walks formals and actuals in step. Formals a, b with actuals 1, 2 give DECL a, a := 1, DECL b, b
// := 2. With the single actual 1 the throw comes at b, when the code for a is already in dest.
void goto_inlinet::parameter_assignments(const locationt &location, const code_typet &code_type,
                                         const exprt::operandst &arguments, goto_programt &dest)
{
  const code_typet::argumentst &formals = code_type.arguments();

  // Actual arguments beyond the formals are neither assigned nor evaluated.
  if(formals.empty())
    return;

  exprt::operandst::const_iterator actual = arguments.begin();

  for(auto formal = formals.begin(); formal != formals.end(); ++formal, ++actual)
  {
    if(actual == arguments.end())
    {
      // The exception carries only text, so the place is stored before it is thrown.
      saved_location = location;
      throw "function call: not enough arguments";
    }

    const typet &arg_type = ns.follow(formal->type());

    const irep_idt &identifier = formal->get_identifier();
    if(identifier.empty())
    {
      saved_location = location;
      throw "no identifier for function argument";
    }

    const symbolt &symbol = ns.lookup(identifier);

    {
      code_declt decl(symbol_expr(symbol));
      decl.location() = location;

      goto_programt::targett d = dest.add_instruction(DECL);
      d->code = decl;
      d->location = location;
      d->function = location.get_function();
    }

    // A nil actual leaves its formal declared but without an assignment.
    if(actual->is_nil())
      continue;

    exprt value = *actual;

    if(!base_type_eq(arg_type, value.type(), ns))
    {
      const typet &formal_type = ns.follow(arg_type);
      const typet &actual_type = ns.follow(value.type());

      // A cast bridges three kinds of mismatch: pointer to pointer, a pointer given for an array
      // with the identical element type, and any mix of signedbv, unsignedbv and bool. Other
      // mismatches, such as a pointer given for a signedbv formal, end in the error below.
      if((formal_type.id() == "pointer" && actual_type.id() == "pointer") ||
         (formal_type.id() == "array" && actual_type.id() == "pointer" &&
          formal_type.subtype() == actual_type.subtype()) ||
         (is_bv_or_bool(formal_type) && is_bv_or_bool(actual_type)))
      {
        value.make_typecast(arg_type);
      }
      else
      {
        saved_location = location;
        message_text << "function call: argument `" << identifier
                     << "' type mismatch: got " << from_type(ns, identifier, value.type())
                     << ", expected " << from_type(ns, identifier, arg_type);
        throw 0;
      }
    }

    code_assignt assignment(symbol_exprt(identifier, arg_type), value);
    assignment.location() = location;

    goto_programt::targett a = dest.add_instruction(ASSIGN);
    a->code = assignment;
    a->location = location;
    a->function = location.get_function();
  }
}

// With left side x, "return 3" becomes x := 3 followed by a jump to the last instruction. With a
// nil left side the operand is still evaluated, as an expression statement, before the jump; a
// return without an operand then becomes the jump alone. An empty program is left as it is,
// because the loop never starts.
void goto_inlinet::replace_return(goto_programt &dest, const exprt &lhs, const exprt &constraint)
{
  typedef goto_programt::instructiont instructiont;

  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end(); ++it)
  {
    if(!it->is_return())
      continue;

    const exprt::operandst &operands = static_cast<const codet &>(it->code).operands();

    instructiont replacement;
    bool replaced = false;

    if(lhs.is_not_nil())
    {
      if(operands.size() != 1)
      {
        err_location(it->code);
        message_text << "return expects one operand!" << std::endl;
        warning();
        continue;
      }

      code_assignt assignment(lhs, operands.front());
      if(static_cast<const irept &>(assignment.rhs().type()) !=
         static_cast<const irept &>(lhs.type()))
        assignment.rhs().make_typecast(lhs.type());

      replacement = instructiont(ASSIGN);
      replacement.code = assignment;

      // The assignment and its constraint travel in one OTHER instruction, in the operand order
      // that inline_instruction expects of bp_constrain. A constraint that is nil or true adds
      // nothing, so the plain assignment stays.
      if(constraint.is_not_nil() && !constraint.is_true())
      {
        codet constrain(QUORVEL_ID("bp_constrain"));
        constrain.copy_to_operands(assignment, constraint);
        replacement.type = OTHER;
        replacement.code = constrain;
      }

      replaced = true;
    }
    else if(!operands.empty())
    {
      code_expressiont expression;
      expression.move_to_operands(it->code.op0());

      replacement = instructiont(OTHER);
      replacement.code = expression;
      replaced = true;
    }

    if(replaced)
    {
      replacement.location = it->location;
      replacement.function = it->location.get_function();

      // The replacement takes over the return's position, so jumps to the
      // return and its labels reach the replacement first; the return moves
      // right behind it.
      const goto_programt::targett ret = dest.instructions.insert(std::next(it), std::move(*it));
      replacement.labels.swap(ret->labels);
      replacement.location_number = ret->location_number;
      replacement.loop_number = ret->loop_number;
      replacement.target_number = ret->target_number;
      *it = std::move(replacement);
      // Continues at the moved return, which becomes the jump below, so the loop then steps past
      // both instructions.
      it = ret;
    }

    it->make_goto(std::prev(dest.instructions.end()), true_exprt());
  }
}

void goto_inlinet::expand_function_call(goto_programt &dest, goto_programt::targett &target,
                                        const exprt &lhs, const exprt &function,
                                        const exprt::operandst &arguments,
                                        const exprt &constraint, bool full)
{
  // inline_instruction filters plain calls by this condition but not calls inside bp_constrain, so
  // those are stopped here.
  if(function.id() != "symbol")
  {
    err_location(function);
    throw "function_call expects symbol as function operand, but got `" +
      function.id().as_string() + "'";
  }

  const irep_idt identifier = function.get(QUORVEL_ID("identifier"));

  // Expanding a callee that is already on the chain would not end. If f calls g and g calls f, the
  // set holds f and g when the inner call of f arrives. Full mode drops that call; partial mode
  // leaves it standing.
  if(expanding_functions.count(identifier) != 0)
  {
    if(full)
    {
      err_location(function);
      // emplace does not overwrite an entry, so later recursive calls of the same callee keep the
      // first location.
      ignored_recursion.emplace(identifier, saved_location);
      send_msg(2, "recursion is ignored");
      target->make_skip();
    }

    ++target;
    return;
  }

  const auto f_it = goto_functions.function_map.find(identifier);

  // A function absent from the map is an error in both modes, unlike one that is present without a
  // body.
  if(f_it == goto_functions.function_map.end())
  {
    err_location(function);
    message_text << "failed to find function `" << identifier << "'";
    throw 0;
  }

  const goto_functionst::goto_functiont &f = f_it->second;

  if(!full)
  {
    // Partial mode leaves calls of functions without a body untouched. A limit of 0 admits only
    // "#inlined" callees, since an available body holds at least its END_FUNCTION.
    if(!f.body_available ||
       (!f.type.get_bool(QUORVEL_ID("#inlined")) &&
        f.body.instructions.size() > inline_size_limit))
    {
      ++target;
      return;
    }
  }

  if(f.body_available)
  {
    // Entered before the nested expansion and erased after it, so only calls nested inside this
    // one count as recursion; a later call of the same function is expanded again.
    expanding_functions.insert(identifier);

    goto_programt body;
    body.copy_from(f.body);

    QUORVEL_ASSERT_MSG(!body.instructions.empty() && body.instructions.back().is_end_function(),
                       "tmp2.instructions.back().is_end_function()");
    // The single exit of the copy.
    body.instructions.back().type = LOCATION;

    // Returns are rewritten while the copy holds only the callee's own code, so they are tied to
    // the left side of this call and not to those of nested calls.
    replace_return(body, lhs, constraint);

    goto_programt expansion;
    parameter_assignments(body.instructions.front().location, f.type, arguments, expansion);
    expansion.destructive_append(body);

    // The whole expansion, parameter code included, takes the position of the call. Because nested
    // calls are expanded afterwards, bodies copied for them keep their own locations unless those
    // functions are hidden too.
    if(f.type.get_bool(QUORVEL_ID("#hide")))
    {
      const locationt &call_location = function.find_location();

      if(call_location.is_not_nil())
      {
        for(auto &instruction : expansion.instructions)
        {
          instruction.location.id(irep_idt());
          instruction.location.set_file(call_location.get_file());
          instruction.location.set_line(call_location.get_line());
          instruction.location.set_column(call_location.get_column());
          instruction.location.set_function(call_location.get_function());
          instruction.function = call_location.get_function();
        }
      }
    }

    // Nested calls must be expanded before the splice, while identifier is still in the set. Left
    // for the caller's scan, a recursive call would no longer be recognised.
    goto_inline_rec(expansion, full);

    make_call_location(target);
    insert_after_call(dest, target, expansion);

    expanding_functions.erase(identifier);
    return;
  }

  // No body: the arguments are still evaluated, and the result is anything.
  if(warned_no_body.insert(identifier).second)
  {
    err_location(function);
    message_text << "no body for function `" << identifier << "'";
    warning();
  }

  const locationt call_location = target->location;
  const irep_idt call_function = call_location.get_function();

  // For x = f(a, b) this collects one OTHER for a, one for b, and then x := nondet. Without a left
  // side only the arguments remain.
  goto_programt evaluation;

  for(const auto &argument : arguments)
  {
    goto_programt::targett e = evaluation.add_instruction(OTHER);
    e->code = code_expressiont(argument);
    e->location = call_location;
    e->function = call_function;
  }

  if(lhs.is_not_nil())
  {
    side_effect_expr_nondett nondet(lhs.type());
    nondet.location() = call_location;
    // Whose result the value is: the checker names the function when the
    // value stops it, as it does for a call it runs itself.
    nondet.set("#result_of", identifier);

    code_assignt assignment(lhs, nondet);
    assignment.location() = call_location;

    goto_programt::targett a = evaluation.add_instruction(ASSIGN);
    a->code = assignment;
    a->location = call_location;
    a->function = call_function;
  }

  make_call_location(target);
  insert_after_call(dest, target, evaluation);
}

// Recognises two forms of call: a FUNCTION_CALL instruction, and a bp_constrain whose assignment
// has a call side effect on its right. True means that target was handled and moved, even if the
// call was left in place.
bool goto_inlinet::inline_instruction(goto_programt &dest, bool full,
                                      goto_programt::targett &target)
{
  // Copies: expanding rewrites the instruction that holds them.
  if(target->is_function_call())
  {
    const code_function_callt &call = to_code_function_call(to_code(target->code));

    // A call through a pointer has no symbol to look up and stays in the program.
    if(call.function().id() != "symbol")
      return false;

    const exprt lhs = call.lhs();
    const exprt function = call.function();
    const exprt::operandst arguments = call.arguments();

    expand_function_call(dest, target, lhs, function, arguments,
                         static_cast<const exprt &>(get_nil_irep()), full);
    return true;
  }

  if(target->is_other())
  {
    const codet &code = target->code;

    if(code.get_statement() != "bp_constrain" || code.operands().size() != 2)
      return false;

    const exprt &assignment = code.op0();
    if(assignment.operands().size() != 2)
      return false;

    const exprt &side_effect = assignment.op1();
    // A call side effect without its two operands is no call to expand.
    if(side_effect.get(QUORVEL_ID("statement")) != "function_call" ||
       side_effect.operands().size() != 2)
      return false;

    const exprt lhs = assignment.op0();
    const exprt function = side_effect.op0();
    // The side effect keeps its arguments one level down, as the operands of its second operand.
    const exprt::operandst arguments = side_effect.op1().operands();
    const exprt constraint = code.op1();

    expand_function_call(dest, target, lhs, function, arguments, constraint, full);
    return true;
  }

  return false;
}

void goto_inlinet::goto_inline_rec(goto_programt &dest, bool full)
{
  bool changed = false;

  // The loop header has no increment, because inline_instruction moves the iterator itself when it
  // returns true.
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end();)
  {
    if(inline_instruction(dest, full, it))
      changed = true;
    else
      ++it;
  }

  if(!changed)
    return;

  // Skips go first, so that the numbers are given to the instructions that remain.
  remove_skip(dest);
  dest.renumber();
}

void goto_inlinet::goto_inline(goto_programt &dest)
{
  goto_inline_rec(dest, true);
  // Nil for the left side means that the program's own return values are evaluated and then
  // dropped.
  replace_return(dest, static_cast<const exprt &>(get_nil_irep()),
                 static_cast<const exprt &>(get_nil_irep()));
}
