// Steps and calls: the initial state, one instruction at a time, calls,
// returns, declarations and assignments.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/pointer_offset_size.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace fendra
{
namespace
{
const exprt *find_side_effect(const exprt &e)
{
  if(e.id() == QUORVEL_ID("sideeffect") &&
     e.get(QUORVEL_ID("statement")) != QUORVEL_ID("nondet"))
    return &e;
  for(const auto &op : e.operands())
    if(const exprt *found = find_side_effect(op))
      return found;
  return nullptr;
}
}

void machinet::expression_statement(const exprt &e) const
{
  // Its value is dropped, and a value drawn for a nondeterministic part of
  // it would be dropped with it: only a side effect could change the state.
  if(const exprt *effect = find_side_effect(e))
    throw undecidedt("unsupported side effect `" +
                     effect->get(QUORVEL_ID("statement")).as_string() + "'");
}

void machinet::declare(const exprt &symbol, statet &s)
{
  if(symbol.id() != QUORVEL_ID("symbol"))
    throw undecidedt("a declaration of something that is not a variable");
  const irep_idt &name = symbol.get(QUORVEL_ID("identifier"));
  drawing_fort naming(*this, name);
  valuet v = nondet(symbol.type(), s);
  s.top_w().locals[name] = v;
}

statet machinet::initial_state()
{
  statet s;
  if(!program.entry)
    throw undecidedt("the program has no function `main'");
  // Only the globals the program can reach are part of the state. A
  // variable without static lifetime that no frame declares is a global
  // too, made when it is first used: it has its place in the layout.
  std::vector<const symbolt *> globals;
  std::vector<irep_idt> names;
  for(unsigned n : program.reachable)
  {
    const symbolt *symbol;
    if(ns.lookup(irep_idt(get_string_container().get_string(n)), symbol) ||
       symbol->is_type || symbol->is_macro || symbol->type.id() == QUORVEL_ID("code"))
      continue;
    names.push_back(symbol->name);
    if(symbol->static_lifetime && symbol->name != program.mass_symbol)
      globals.push_back(symbol);
  }
  s.lay_out_globals(names, program.scale_symbol);
  for(const symbolt *global : globals)
  {
    const symbolt &symbol = *global;
    valuet v;
    try
    {
      if(is_environment_array(symbol.name))
        v = valuet(std::make_shared<const arrayt>()); // no element has a value
      else if(is_environment_value(symbol))
      {
        // What C leaves to the program's environment (the arguments of
        // main, an object declared extern and defined nowhere) may be any
        // value of its type.
        drawing_fort naming(*this, symbol.name);
        v = nondet(symbol.type, s);
      }
      else if(symbol.value.is_nil() || symbol.value.id().empty())
        v = zero(symbol.type); // the tool's own variables start at zero
      else
        v = eval_keep(symbol.value, s);
    }
    catch(const undecidedt &)
    {
      // Left without value: only reading it is an error.
    }
    catch(const need_choicet &)
    {
    }
    s.global_w(symbol.name) = v;
  }
  framet f;
  f.function = *program.entry;
  s.push(f);
  return s;
}

void machinet::call(const instructiont &ins, statet &s)
{
  const exprt &code = *ins.code;
  if(code.operands().size() < 2)
    throw undecidedt("a malformed function call");
  const exprt &function = code.op1();
  std::optional<objreft> lhs;
  if(code.op0().is_not_nil() && !code.op0().id().empty())
    lhs = eval_lvalue(code.op0(), s);
  std::vector<valuet> arguments;
  if(code.operands().size() > 2)
    for(const auto &a : code.op2().operands())
      arguments.push_back(eval_keep(a, s));

  irep_idt name;
  if(function.id() == QUORVEL_ID("symbol"))
    name = function.get(QUORVEL_ID("identifier"));
  else
  {
    // A call through `*fp` calls what `fp` points to.
    valuet p = function.id() == QUORVEL_ID("dereference") && function.operands().size() == 1
                 ? eval(function.op0(), s)
                 : eval(function, s);
    if(!p.is_pointer() || p.get_pointer().root != objreft::roott::function)
      throw undecidedt("a call through a pointer that is not a function");
    name = p.get_pointer().name;
  }
  s.top_w().pc++;
  auto index = program.find_function(name);
  if(!index || !program.functions[*index].has_body)
  {
    // Without a body the call returns any value of its type. Pointers are
    // never enumerated: any address is no set of values to explore.
    if(lhs)
    {
      if(follow_type(ns, code.op0().type()).id() == QUORVEL_ID("pointer"))
        throw pointer_result(name);
      write(*lhs, s, nondet(type_of(*lhs, s), s, name));
    }
    return;
  }
  enter(*index, std::move(lhs), arguments, s);
}

void machinet::enter(std::size_t index, std::optional<objreft> return_to,
                     const std::vector<valuet> &arguments, statet &s)
{
  const functiont &callee = program.functions[index];
  if(s.depth() >= max_call_depth)
    throw undecidedt("calls are nested more than " + std::to_string(max_call_depth) +
                     " deep; if the recursion ends at all, raise the bound with "
                     "`--max-call-depth', an option of fendra run directly");
  // Made where the stack keeps it, not moved there.
  auto frame = make_pooled<framet>();
  framet &f = *frame;
  f.function = index;
  f.return_to = std::move(return_to);
  for(std::size_t i = 0; i < callee.parameters.size(); i++)
  {
    const irep_idt &p = callee.parameters[i];
    if(i < arguments.size())
      f.locals[p] = arguments[i];
    else
    {
      const symbolt *symbol;
      if(ns.lookup(p, symbol))
        throw undecidedt("unknown parameter `" + p.as_string() + "'");
      drawing_fort naming(*this, p);
      f.locals[p] = nondet(symbol->type, s);
    }
  }
  s.push(std::move(frame));
}

void machinet::assign(const exprt &code, statet &s)
{
  if(code.op0().id() == QUORVEL_ID("dynamic_objects"))
  {
    restore_heap(eval_access(code.op1(), s, true), s);
    return;
  }
  objreft lhs = eval_lvalue(code.op0(), s);
  std::optional<drawing_fort> naming;
  if(lhs.root == objreft::roott::global || lhs.root == objreft::roott::local)
    naming.emplace(*this, lhs.name, !lhs.path.empty());
  // A variable copied as a whole carries over even the lack of a value: the
  // instrumenters save and restore every variable the rest of a run may
  // write, also one that gets its first value only after the save. Using
  // such a value in a computation still ends the run undecided.
  valuet v = is_variable_access(code.op1().id()) ? eval_access(code.op1(), s, true)
                                                 : eval_keep(code.op1(), s);
  // The object keeps values of its own type, also when it is written
  // through a pointer to the other signedness.
  if(v.is_integer() || v.is_bool())
    normalise_in_place(v, code.op0().id() == QUORVEL_ID("dereference") ? type_of(lhs, s)
                                                                        : code.op0().type());
  write(lhs, s, v);
  if(naming && lhs.path.empty() && v.is_lazy())
    name_after(v.get_lazy(), lhs.name, s, code.op1().get(QUORVEL_ID("#result_of")));
}

void machinet::assign_outcome(const exprt &lhs, const exprt &value, statet &s)
{
  exprt code(QUORVEL_ID("code"));
  code.copy_to_operands(lhs, value);
  assign(code, s);
  s.top_w().pc++;
}

void machinet::name_after(const lazyt &lazy, const irep_idt &variable, statet &s,
                          const irep_idt &origin)
{
  // A choice drawn into a temporary of the conversion (`t = nondet_int()`
  // goes through one) or into a record the instrumenters made takes the
  // name of the variable it is copied to, and the function whose result it
  // is when the copied expression names one. Copies between the
  // instrumenters' own variables rename nothing: they would rewrite the
  // state at every save and restore, for a name no user knows.
  const choicet &c = *lazy.choice;
  if((c.kind == choicet::kindt::boolean && !names_boolean_choices) || !c.origin.empty() ||
     c.variable == variable || is_tools(variable) ||
     (!c.variable.empty() && c_name(c.variable).find('$') == std::string::npos &&
      !is_tools(c.variable)))
    return;
  choicet named = c;
  named.variable = variable;
  named.element = false;
  named.origin = origin;
  s.rename(lazy.id, named);
}

bool machinet::is_tools(const irep_idt &id)
{
  // The instrumenters name what they add in namespaces of their own.
  const std::string &name = id.as_string();
  return name.rfind("quorvel::", 0) == 0 || name.rfind("__quorvel::", 0) == 0;
}

const lazyt *machinet::pending_jump_choice(const statet &s) const
{
  const framet &frame = s.top();
  const instructiont &ins = program.functions[frame.function].body[frame.pc];
  if(const compiled_instructiont *ci = decoded.find(frame.function, frame.pc))
  {
    // Decoded: the variable is known, and which frames can hold it.
    if(!ci->guard_variable)
      return nullptr;
    const valuet *v = decoded.guard_value(*ci, s);
    return v && v->is_lazy() ? &v->get_lazy() : nullptr;
  }
  const exprt *guard = ins.guard;
  if(guard->id() == QUORVEL_ID("not") && guard->operands().size() == 1)
    guard = &guard->op0();
  if(guard->id() != QUORVEL_ID("symbol") || guard->type().id() != QUORVEL_ID("bool"))
    return nullptr;
  // The variable as evaluation finds it: the topmost frame that has it,
  // else the globals.
  const irep_idt &name = guard->get(QUORVEL_ID("identifier"));
  const valuet *v = nullptr;
  for(std::size_t f = s.depth(); f-- > 0 && !v;)
  {
    const auto &locals = s.frame(f).locals;
    auto it = locals.find(name);
    if(it != locals.end())
      v = &it->second;
  }
  if(!v)
    v = s.find_global(name);
  return v && v->is_lazy() ? &v->get_lazy() : nullptr;
}

step_resultt machinet::step(statet &s, eventst &events)
{
  // A choice is decided by executing the instruction again on a state that
  // holds it decided. One the instruction drew itself and left nowhere in
  // the state (a nondeterministic value inside an expression) would be
  // drawn afresh by that execution, and needed again, for ever.
  const std::uint32_t first_new = s.next_choice;
  try
  {
    return step_once(s, events);
  }
  catch(const need_choicet &c)
  {
    if(c.choice.id >= first_new && !s.choice(c.choice.id))
      throw undecidedt("a nondeterministic value drawn inside an expression is needed there");
    throw;
  }
}

step_resultt machinet::step_once(statet &s, eventst &events)
{
  const framet &frame = s.top();
  const functiont &function = program.functions[frame.function];
  if(frame.pc >= function.body.size())
  {
    // Falling off the end is a return without value.
    do_return(s);
    return s.empty() ? step_resultt::finished : step_resultt::running;
  }
  const instructiont &ins = function.body[frame.pc];
  compiled_instructiont &ci = decoded.at(frame.function, frame.pc);
  // Every kind of instruction is listed: a new one does not compile until
  // a step says what it does.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
  switch(ins.type)
  {
  case GOTO:
    step_goto(ins, ci, s);
    return step_resultt::running;
  case ASSUME:
    return step_assume(ins, ci, s);
  case ASSERT:
    step_assert(ins, ci, s, events);
    return step_resultt::running;
  case ASSIGN:
    step_assign(ins, ci, s, events);
    return step_resultt::running;
  case DECL:
    step_declaration(ins, ci, s);
    return step_resultt::running;
  case OTHER:
    step_other(ins, ci, s);
    return step_resultt::running;
  case FUNCTION_CALL:
    decoded.run_call(ci, ins, s);
    return step_resultt::running;
  case RETURN:
    if(ci.rhs != compiled_instructiont::none)
    {
      valuet v = decoded.run(ci, ci.rhs, s);
      s.top_w().return_value = std::move(v);
    }
    // A return continues at the function's last instruction.
    s.top_w().pc = function.body.size() - 1;
    return step_resultt::running;
  case END_FUNCTION:
    do_return(s);
    return s.empty() ? step_resultt::finished : step_resultt::running;
  case SKIP:
  case LOCATION:
  case NO_INSTRUCTION_TYPE:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
    s.top_w().pc++;
    return step_resultt::running;
  case SYNC:
  case START_THREAD:
  case END_THREAD:
    throw undecidedt("threads are not supported");
  }
#pragma GCC diagnostic pop
  throw undecidedt("an instruction of unknown kind");
}

void machinet::step_goto(const instructiont &ins, compiled_instructiont &ci, statet &s)
{
  bool taken;
  const valuet *direct = ci.guard_direct ? decoded.guard_value(ci, s) : nullptr;
  if(ci.guard_true)
    taken = true;
  else if(direct && direct->is_bool())
    taken = direct->get_bool() != ci.guard_negated;
  else
    taken = decoded.run_condition(ci, ci.guard, s);
  if(taken)
  {
    if(ins.targets.size() != 1)
      throw undecidedt("a jump with several targets");
    s.top_w().pc = ins.targets.front();
  }
  else
    s.top_w().pc++;
}

step_resultt machinet::step_assume(const instructiont &ins, const compiled_instructiont &ci,
                                   statet &s)
{
  if(ci.guard_false || (!ci.guard_true && !ci.unread && !assume(*ins.guard, s)))
  {
    // The environment always has some value that passes the entry's
    // set-up: blocking every run there would report nothing as safe.
    if(ci.sets_up_environment)
      throw undecidedt("the program's arguments have no value that the entry allows");
    return step_resultt::blocked;
  }
  s.top_w().pc++;
  return step_resultt::running;
}

void machinet::step_assert(const instructiont &ins, compiled_instructiont &ci, statet &s,
                           eventst &events)
{
  if(ins.is_bound_assertion)
  {
    if(program.mass_symbol.empty())
      events.check = as_rational(eval(*program.bound_value, s));
    else
      events.check = rationalt(); // measured apart, see the explorer
  }
  else if(!ci.guard_true && !decoded.run_condition(ci, ci.guard, s))
    events.violation = true;
  s.top_w().pc++;
}

void machinet::step_assign(const instructiont &ins, compiled_instructiont &ci, statet &s,
                           eventst &events)
{
  const exprt &code = *ins.code;
  if(ci.code_operands != 2)
    throw undecidedt("a malformed assignment");
  if(ins.mass_increment)
    events.increment = as_rational(eval(*ins.mass_increment, s));
  else if(ins.mass_reset)
    events.reset = *ins.mass_reset;
  else if(ci.unread)
  {
    // The terminating null of the program's arguments: nothing reads it.
  }
  else if(ci.dead)
  {
    // Overwritten before it is read: the value is no part of any future.
    // Carried out on a copy, so that what the program cannot do still
    // ends undecided, while the elements of a record it reads (filled in
    // when first read) and the value itself stay out of the state, where
    // they would only keep alike executions apart. A choice it would need
    // decided is left open.
    statet scratch = s;
    try
    {
      decoded.run_assign(ci, code, scratch);
    }
    catch(const need_choicet &)
    {
    }
  }
  else if(framet *top = decoded.run_assign(ci, code, s))
  {
    top->pc++;
    return;
  }
  s.top_w().pc++;
}

void machinet::step_declaration(const instructiont &ins, compiled_instructiont &ci,
                                statet &s)
{
  const exprt &code = *ins.code;
  if(ci.code_operands == 0)
    throw undecidedt("a malformed declaration");
  const std::uint32_t first_new = s.next_choice;
  if(ci.declared)
  {
    framet &top = s.top_w();
    top.locals.at_or_add(ci.lhs, ci.lhs_slot).set_lazy(s.next_choice++, ci.declared);
    if(ci.code_operands == 1)
    {
      top.pc++;
      return;
    }
  }
  else
    declare(code.op0(), s);
  if(ci.code_operands > 1)
  {
    // The variable is undetermined while its initial value is computed.
    // Executed again with that value decided, the declaration would make
    // it undetermined afresh: the initial value can never be computed.
    const std::uint32_t declared_end = s.next_choice;
    try
    {
      valuet v = eval_keep(code.op1(), s);
      write(eval_lvalue(code.op0(), s), s, v);
    }
    catch(const need_choicet &c)
    {
      if(c.choice.id >= first_new && c.choice.id < declared_end)
        throw undecidedt("the initial value of a declaration reads the variable it declares");
      throw;
    }
  }
  s.top_w().pc++;
}

void machinet::step_other(const instructiont &ins, const compiled_instructiont &ci, statet &s)
{
  if(ci.does_nothing)
  {
    s.top_w().pc++;
    return;
  }
  const exprt &code = *ins.code;
  const irep_idt &statement = code.get(QUORVEL_ID("statement"));
  if(statement == QUORVEL_ID("decl") && !code.operands().empty())
    declare(code.op0(), s);
  else if(statement == QUORVEL_ID("expression") && !code.operands().empty())
    expression_statement(code.op0());
  else if(statement == QUORVEL_ID("free") && code.operands().size() == 1)
    free_object(code.op0(), s);
  else if(statement == QUORVEL_ID("printf"))
    print(code, s);
  else if(statement != QUORVEL_ID("skip") && statement != QUORVEL_ID("dead") &&
          statement != QUORVEL_ID("output") && !statement.empty())
    throw undecidedt("unsupported statement `" + statement.as_string() + "'");
  s.top_w().pc++;
}

void machinet::do_return(statet &s)
{
  // Store the result before the frame goes, so that a write that needs a
  // choice decided leaves the state as it was.
  const framet &done = s.top();
  if(s.depth() > 1 && done.return_to && !done.return_value.is_none())
  {
    objreft to = *done.return_to;
    valuet v = done.return_value;
    // The call's left-hand side may be an integer seen through the other
    // signedness.
    if(v.is_integer())
    {
      const typet object = type_of(to, s);
      if(is_bv(follow_type(ns, object)))
        normalise_in_place(v, object);
    }
    write(to, s, v);
  }
  s.pop();
}

void machinet::print(const exprt &e, statet &s)
{
  // Output changes nothing the program can observe; its arguments are still
  // evaluated, so that reading one C leaves undefined ends undecided.
  for(const auto &argument : e.operands())
    eval_keep(argument, s);
}
}
