// The statements that become one instruction, after the instructions that
// perform the side effects of their operands.
#include <goto-programs/goto_convert_class.h>

#include <util/expr_util.h>

namespace
{
// A location that can carry named children: an absent one becomes empty.
locationt claim_location(const locationt &location)
{
  if(location.is_nil())
    return locationt();
  return location;
}
}

// Emits DECL, and for a declaration with an initial value the side effects of that value before it
// and an ASSIGN after it. Symbols with static lifetime and function symbols produce no
// instruction, not even for an initial value.
void goto_convertt::convert_decl(const code_declt &code, goto_programt &dest)
{
  const exprt &op0 = code.op0();

  if(op0.id() != "symbol")
  {
    err_location(op0);
    throw "decl statement expects symbol as first operand";
  }

  const symbolt &symbol = lookup(op0.get("identifier"));

  if(symbol.static_lifetime || symbol.type.id() == "code")
    return;

  if(code.operands().size() == 1)
  {
    copy(code, DECL, dest);
    return;
  }

  codet declaration = code;
  declaration.operands().resize(1);
  exprt initial_value = code.op1();

  goto_programt side_effects;
  remove_sideeffects(initial_value, side_effects, true);
  dest.destructive_append(side_effects);

  copy(declaration, DECL, dest);

  code_assignt assignment(op0, initial_value);
  assignment.location() = code.location();
  copy(assignment, ASSIGN, dest);
}

// Removes side effects from the left side first, then from the right. A function call or a cpp_new
// on the right does not become an ASSIGN here: lhs is handed to do_function_call or do_cpp_new,
// which takes over the rest.
void goto_convertt::convert_assign(const code_assignt &code, goto_programt &dest)
{
  exprt lhs = code.lhs();
  exprt rhs = code.rhs();

  remove_sideeffects(lhs, dest, true);

  if(rhs.id() == "sideeffect" && rhs.get("statement") == "function_call")
  {
    if(rhs.operands().size() != 2)
    {
      err_location(rhs);
      throw "function_call sideeffect takes two operands";
    }

    // op0 is the called function and op1 holds the arguments as its operands; the side effects of
    // both have to come before the call.
    remove_sideeffects(rhs.op0(), dest, true);
    remove_sideeffects(rhs.op1(), dest, true);

    do_function_call(lhs, rhs.op0(), rhs.op1().operands(), dest);
    return;
  }

  if(rhs.id() == "sideeffect" &&
     (rhs.get("statement") == "cpp_new" || rhs.get("statement") == "cpp_new[]"))
  {
    if(rhs.has_operands())
      for(exprt &op : rhs.operands())
        remove_sideeffects(op, dest, true);

    do_cpp_new(lhs, rhs, dest);
    return;
  }

  remove_sideeffects(rhs, dest, true);

  // Moves a cast from the left side to the right, so that the object itself is assigned: (T)x = r
  // becomes x = (type of x)r.
  if(lhs.id() == "typecast")
  {
    QUORVEL_ASSERT_MSG(lhs.operands().size() == 1, "typecast takes one operand");
    rhs.make_typecast(lhs.op0().type());
    exprt object = lhs.op0();
    lhs.swap(object);
  }

  codet assignment = code;
  assignment.op0() = lhs;
  assignment.op1() = rhs;
  copy(assignment, ASSIGN, dest);
}

// Relabels the statement as assign and sends it through convert, so it is treated like an ordinary
// assignment.
void goto_convertt::convert_init(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "init statement takes two operands";
  }

  codet assignment = code;
  assignment.set_statement("assign");
  convert(assignment, dest);
}

void goto_convertt::convert_assert(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "assert statement takes one operand";
  }

  exprt condition = code.op0();
  remove_sideeffects(condition, dest, true);

  // Checked only after the side effects are in dest, so turning assertions off drops the check but
  // not what its operand does to the state.
  if(!options.get_bool_option("assertions"))
    return;

  targett t = dest.add_instruction();
  t->make_assertion(condition);
  t->location = claim_location(code.location());
  t->location.set_property("assertion");
  t->location.set("user-provided", 1l);
}

void goto_convertt::convert_assume(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "assume statement takes one operand";
  }

  exprt condition = code.op0();
  remove_sideeffects(condition, dest, true);

  targett t = dest.add_instruction();
  t->make_assumption(condition);
  t->location = code.location();
}

// Emits the side effects of the value and then RETURN. The value has to agree with
// targets.has_return_value, which convert_function derives from the return type: it must be
// present when that is set, and otherwise may only be of type empty, as when returning the result
// of a void call.
void goto_convertt::convert_return(const code_returnt &code, goto_programt &dest)
{
  if(!targets.return_set)
  {
    err_location(code);
    throw "return without target";
  }

  if(!code.operands().empty() && code.operands().size() != 1)
  {
    err_location(code);
    throw "return takes none or one operand";
  }

  codet new_code = code;

  // Read through the original: asking the copy for its operands would give
  // it an empty operand list.
  const bool has_value = code.operands().size() == 1;

  if(has_value)
  {
    goto_programt side_effects;
    remove_sideeffects(new_code.op0(), side_effects, true);
    dest.destructive_append(side_effects);
  }

  if(targets.has_return_value)
  {
    if(!has_value)
    {
      err_location(code);
      throw "function must return value";
    }
  }
  else if(has_value && new_code.op0().type().id() != "empty")
  {
    err_location(code);
    throw "function must not return value";
  }

  targett t = dest.add_instruction(RETURN);
  t->code = new_code;
  t->location = code.location();
}

namespace
{
// Throws the pointer itself, so text must outlive the call; the callers pass string literals.
void expect_no_operands(goto_convertt &converter, const codet &code, const char *text)
{
  if(!code.operands().empty())
  {
    converter.err_location(code);
    throw text;
  }
}
}

void goto_convertt::convert_atomic_begin(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "atomic_begin expects no operands");
  copy(code, ATOMIC_BEGIN, dest);
}

void goto_convertt::convert_atomic_end(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "atomic_end expects no operands");
  copy(code, ATOMIC_END, dest);
}

void goto_convertt::convert_end_thread(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "end_thread expects no operands");
  copy(code, END_THREAD, dest);
}

void goto_convertt::convert_sync(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "sync expects no operands");
  copy(code, SYNC, dest);
  // Relies on copy having put its instruction at the end of dest.
  dest.instructions.back().event = code.get("event");
}

// For a body that is not a goto the layout is START_THREAD, body, END_THREAD, SKIP, with the SKIP
// as the target of START_THREAD. The END_THREAD keeps the thread that runs the body from going on
// into the code after the statement.
void goto_convertt::convert_start_thread(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "start_thread expects one operand";
  }

  targett start = dest.add_instruction(START_THREAD);
  start->location = code.location();

  const codet &body = to_code(code.op0());

  // A thread that starts at a label: the target is resolved with the gotos.
  if(body.get_statement() == "goto")
  {
    start->code.set("destination", body.get("destination"));
    targets.gotos.insert(start);
    return;
  }

  goto_programt tmp;
  convert(body, tmp);
  tmp.add_instruction(END_THREAD);
  dest.destructive_append(tmp);

  targett continuation = dest.add_instruction(SKIP);
  start->targets.push_back(continuation);
}

void goto_convertt::convert_cpp_delete(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "cpp_delete statement takes one operand";
  }

  // Worked on as a copy, because remove_sideeffects rewrites the operand and code is const.
  codet new_code = code;
  remove_sideeffects(new_code.op0(), dest, true);
  copy(new_code, OTHER, dest);
}

void goto_convertt::convert_specc_par(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

void goto_convertt::convert_specc_wait(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

void goto_convertt::convert_specc_notify(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

// Walks an event expression and collects the event names in a set, so the and/or structure is not
// kept and a repeated event appears once. Anything other than and, or and specc_event is an error.
void goto_convertt::convert_specc_event(const exprt &expr, std::set<irep_idt> &events)
{
  if(expr.id() == "or" || expr.id() == "and")
  {
    if(expr.has_operands())
      for(const exprt &op : expr.operands())
        convert_specc_event(op, events);
    return;
  }

  if(expr.id() == "specc_event")
  {
    const std::string &identifier = expr.get("identifier").as_string();
    // The prefix is seven characters long, so specc::e is stored as e; a name shorter than that
    // simply fails the comparison.
    if(identifier.compare(0, 7, "specc::") == 0)
      events.insert(identifier.substr(7));
    else
      events.insert(identifier);
    return;
  }

  err_location(expr);
  throw "convert_convert_event got " + expr.id_string();
}
