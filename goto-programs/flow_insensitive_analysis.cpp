/*
 * Runs an analysis that keeps one abstract state for the whole program instead of one per
 * position. A working set feeds positions to visit, which applies transform to that state along
 * the outgoing edges and queues a target when the state changed or the target is new. Calls go
 * through do_function_call_rec, which finds the callees, and do_function_call, which applies the
 * call edge, the body and the return edge. The sets of analysed functions and visited positions
 * are shared by these methods and last until clear.
 */
#include <goto-programs/flow_insensitive_analysis.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <list>
#include <map>
#include <string>

#include <goto-programs/static_analysis.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
// Erases the identifier from the set when the scope ends, also by an
// exception, so that a failed call does not silence later calls.
class erase_on_exitt
{
public:
  // The destructor erases the identifier even if it was in the set before, so callers must check
  // first that it is absent. The set is held by reference and must outlive the guard.
  erase_on_exitt(std::set<irep_idt> &_set, const irep_idt &_id) : set(_set), id(_id)
  {
    set.insert(id);
  }
  ~erase_on_exitt() { set.erase(id); }
  erase_on_exitt(const erase_on_exitt &) = delete;
  erase_on_exitt &operator=(const erase_on_exitt &) = delete;

private:
  std::set<irep_idt> &set;
  irep_idt id;
};
} // namespace

flow_insensitive_abstract_domain_baset::~flow_insensitive_abstract_domain_baset() = default;

void flow_insensitive_abstract_domain_baset::output(const namespacet &, std::ostream &) const
{
}

void flow_insensitive_abstract_domain_baset::get_reference_set(const namespacet &, const exprt &,
                                                               expr_sett &dest)
{
  dest.clear();
}

exprt flow_insensitive_abstract_domain_baset::get_guard(positiont from, positiont to) const
{
  return static_analysis_baset::get_guard(from, to);
}

exprt flow_insensitive_abstract_domain_baset::get_return_lhs(positiont to) const
{
  // The return edge leads to the instruction after the call, so the one before it is the call
  // whose left-hand side receives the result. The target must not be the first instruction of its
  // program.
  positiont p = std::prev(to);

  if(p->is_end_function())
    return static_cast<const exprt &>(get_nil_irep());

  if(!p->is_function_call())
    throw "return edge in function " + p->function.as_string() +
      " follows neither a call nor an end of function";

  return to_code_function_call(p->code).lhs();
}

// Compares names as text, then location numbers: of positions 7 and 3 in one function, 3 comes off
// the heap first.
bool flow_insensitive_analysis_baset::position_ordert::operator()(positiont a, positiont b) const
{
  // "greater" puts the smallest key on top of the heap
  if(a->function != b->function)
    return a->function.as_string() > b->function.as_string();
  return a->location_number > b->location_number;
}

flow_insensitive_analysis_baset::~flow_insensitive_analysis_baset() = default;

void flow_insensitive_analysis_baset::initialize(const goto_programt &)
{
  is_initialized = true;
}

void flow_insensitive_analysis_baset::initialize(const goto_functionst &)
{
  is_initialized = true;
}

void flow_insensitive_analysis_baset::update(const goto_programt &)
{
}

void flow_insensitive_analysis_baset::update(const goto_functionst &)
{
}

void flow_insensitive_analysis_baset::operator()(const goto_programt &goto_program)
{
  initialize(goto_program);
  // The function map is empty, so a call by name reached in this program throws as not found.
  goto_functionst goto_functions;
  fixedpoint(goto_program, goto_functions);
}

void flow_insensitive_analysis_baset::operator()(const goto_functionst &goto_functions)
{
  initialize(goto_functions);
  fixedpoint(goto_functions);
}

// Forgets the bookkeeping of earlier runs; the state behind get_state is not touched here.
void flow_insensitive_analysis_baset::clear()
{
  visited_positions.clear();
  analysed_functions.clear();
  calls_in_progress.clear();
  recursion_changed.clear();
  recursive_calls.clear();
  is_initialized = false;
}

void flow_insensitive_analysis_baset::output(const goto_functionst &goto_functions,
                                             std::ostream &out) const
{
  for(const auto &f : goto_functions.function_map)
  {
    out << "////" << std::endl;
    out << "//// Function: " << f.first << std::endl;
    out << "////" << std::endl;
    out << std::endl;

    output(f.second.body, f.first, out);
  }
}

void flow_insensitive_analysis_baset::output(const goto_programt &, const irep_idt &,
                                             std::ostream &out) const
{
  // There is no state per function, so this prints the shared one and ignores the body and the
  // name.
  get_state().output(ns, out);
}

flow_insensitive_analysis_baset::positiont
flow_insensitive_analysis_baset::get_next(working_sett &working_set)
{
  QUORVEL_ASSERT_MSG(!working_set.empty(), "!working_set.empty()");
  positiont l = working_set.top();
  working_set.pop();
  return l;
}

void flow_insensitive_analysis_baset::fixedpoint(const goto_functionst &goto_functions)
{
  // Marking comes before the run. A function already analysed through a call from an earlier one
  // is skipped.
  for(const auto &f : goto_functions.function_map)
    if(analysed_functions.insert(f.first).second)
      fixedpoint(f.second.body, goto_functions);
}

bool flow_insensitive_analysis_baset::fixedpoint(goto_functionst::function_mapt::const_iterator it,
                                                 const goto_functionst &goto_functions)
{
  analysed_functions.insert(it->first);
  return fixedpoint(it->second.body, goto_functions);
}

bool flow_insensitive_analysis_baset::fixedpoint(const goto_programt &goto_program,
                                                 const goto_functionst &goto_functions)
{
  if(goto_program.instructions.empty())
    return false;

  working_sett working_set;
  working_set.push(goto_program.instructions.begin());

  // Becomes true when some visit queued a target, which also happens on a first visit without a
  // change of state.
  bool new_data = false;

  while(!working_set.empty())
  {
    positiont l = get_next(working_set);
    if(visit(l, working_set, goto_program, goto_functions))
      new_data = true;
  }

  return new_data;
}

bool flow_insensitive_analysis_baset::visit(positiont l, working_sett &working_set,
                                            const goto_programt &goto_program,
                                            const goto_functionst &goto_functions)
{
  std::list<positiont> successors;
  goto_program.get_successors(l, successors);

  // Marked before the edges are followed, so an instruction that jumps to itself is queued again
  // only if the state changed.
  visited_positions.insert(l);

  bool new_data = false;

  for(positiont to : successors)
  {
    if(to == goto_program.instructions.end())
      continue;

    bool changed;

    if(l->is_function_call())
    {
      const code_function_callt &code = to_code_function_call(to_code(l->code));
      changed = do_function_call_rec(l, code.function(), code.arguments(), get_state(),
                                     goto_functions);
    }
    else
      changed = get_state().transform(ns, l, to);

    if(changed || visited_positions.count(to) == 0)
    {
      working_set.push(to);
      new_data = true;
    }
  }

  return new_data;
}

bool flow_insensitive_analysis_baset::do_function_call_rec(
  positiont l_call, const exprt &function, const exprt::operandst &arguments,
  flow_insensitive_abstract_domain_baset &state, const goto_functionst &goto_functions)
{
  const irep_idt &id = function.id();

  if(id == "symbol")
  {
    const irep_idt &identifier = function.get(QUORVEL_ID("identifier"));

    goto_functionst::function_mapt::const_iterator it =
      goto_functions.function_map.find(identifier);

    if(it == goto_functions.function_map.end())
    {
      std::cout << "failed to find function " << identifier << std::endl;
      throw "failed to find function " + identifier.as_string();
    }

    // A recursive call binds its arguments and return value but does not
    // enter the body that is being analysed; a change brings the body back.
    if(calls_in_progress.count(identifier) != 0)
    {
      std::vector<positiont> &calls = recursive_calls[identifier];
      // Each call position is kept once, since do_function_call replays the return edge for every
      // entry.
      if(std::find(calls.begin(), calls.end(), l_call) == calls.end())
        calls.push_back(l_call);
      bool changed = do_function_call(l_call, goto_functions, it, arguments, state, false);
      if(changed)
        recursion_changed.insert(identifier);
      return changed;
    }

    // Marks the callee as in progress until this call ends; a nested call to it then takes the
    // branch above.
    erase_on_exitt guard(calls_in_progress, identifier);
    return do_function_call(l_call, goto_functions, it, arguments, state);
  }

  if(id == "if")
  {
    if(function.operands().size() != 3)
      throw "if takes three arguments";

    bool changed = do_function_call_rec(l_call, function.op1(), arguments, state, goto_functions);
    // The second branch runs in its own statement: joined with || after the first, it would be
    // skipped once the first reported a change.
    if(do_function_call_rec(l_call, function.op2(), arguments, state, goto_functions))
      changed = true;
    return changed;
  }

  if(id == "dereference")
  {
    expr_sett values(100);
    get_reference_set(l_call, function, values);

    // The callees in the order of their names: the hash order of the set
    // differs between processes.
    std::map<std::string, exprt> callees;
    for(const exprt &value : values)
    {
      if(value.id() != "object_descriptor")
        continue;
      const exprt &object = to_object_descriptor_expr(value).object();
      const irep_idt &name = object.get(QUORVEL_ID("identifier"));
      // Names without an entry in the map are dropped, as the symbol branch would throw for them.
      // The map of callees also merges repeated names, so two descriptors of f cause one call.
      if(goto_functions.function_map.count(name) != 0)
        callees.emplace(name.as_string(), object);
    }

    bool changed = false;
    for(const auto &callee : callees)
      if(do_function_call_rec(l_call, callee.second, arguments, state, goto_functions))
        changed = true;
    return changed;
  }

  // No callee is entered for these; reporting no change lets visit queue the next instruction only
  // if it is new.
  if(id == "NULL-object" || id == "member" || id == "index" || id == "builtin-function")
    return false;

  throw "unexpected function_call argument: " + id.as_string();
}

// With enter_body false only the call and return edges are applied, which keeps recursion finite.
// The argument list goes unused; transform gets the call through l_call.
bool flow_insensitive_analysis_baset::do_function_call(
  positiont l_call, const goto_functionst &goto_functions,
  goto_functionst::function_mapt::const_iterator f_it, const exprt::operandst &,
  flow_insensitive_abstract_domain_baset &state, bool enter_body)
{
  const goto_functionst::goto_functiont &goto_function = f_it->second;

  if(!goto_function.body_available)
    return call_without_body(l_call, f_it, state);

  const goto_programt &body = goto_function.body;
  const std::string &name = f_it->first.as_string();

  if(body.instructions.empty())
    throw "body of function " + name + " is empty";

  positiont l_end = std::prev(body.instructions.end());
  if(!l_end->is_end_function())
    throw "body of function " + name + " does not end with END_FUNCTION";

  bool changed = state.transform(ns, l_call, body.instructions.begin());

  if(enter_body)
  {
    // A first call runs the body and counts as a change in any case; later calls rerun it only if
    // the call edge changed the state.
    if(analysed_functions.insert(f_it->first).second)
    {
      fixedpoint(body, goto_functions);
      changed = true;
    }
    else if(changed)
      fixedpoint(body, goto_functions);

    // A recursive call inside the body handed over what the END_FUNCTION
    // held at that time; once the body is done, hand it over again and go on
    // after those calls until nothing changes.
    for(bool again = true; again;)
    {
      again = false;
      // The mark is erased before each rerun, so a change made by a recursive call during the
      // rerun sets it again and causes another.
      while(recursion_changed.erase(f_it->first) != 0)
        fixedpoint(body, goto_functions);
      // A copy, because resume can add calls to this very list while the loop runs.
      const std::vector<positiont> calls = recursive_calls[f_it->first];
      for(positiont call : calls)
        if(state.transform(ns, l_end, std::next(call)))
        {
          resume(std::next(call), goto_functions);
          again = true;
        }
    }
  }

  if(state.transform(ns, l_end, std::next(l_call)))
    changed = true;

  return changed;
}

void flow_insensitive_analysis_baset::resume(positiont l, const goto_functionst &goto_functions)
{
  // The call may lie in another function: with f calling g and g calling f, the recursive call
  // recorded for f is in g, so g's body must supply the successors.
  const auto f_it = goto_functions.function_map.find(l->function);
  if(f_it == goto_functions.function_map.end())
    throw "failed to find function " + l->function.as_string();
  const goto_programt &program = f_it->second.body;

  working_sett working_set;
  working_set.push(l);
  while(!working_set.empty())
  {
    positiont next = get_next(working_set);
    visit(next, working_set, program, goto_functions);
  }
}

bool flow_insensitive_analysis_baset::call_without_body(
  positiont l_call, goto_functionst::function_mapt::const_iterator f_it,
  flow_insensitive_abstract_domain_baset &state)
{
  const code_function_callt &code = to_code_function_call(to_code(l_call->code));

  // Two instructions play the callee, a return of a nondeterministic value typed like the call's
  // left-hand side and an END_FUNCTION, so transform sees a call edge, a step inside and a return
  // edge as for a real body.
  goto_programt temporary;

  goto_programt::targett r = temporary.add_instruction(RETURN);
  r->code.set_statement(QUORVEL_ID("return"));
  exprt rhs(QUORVEL_ID("sideeffect"));
  rhs.set(QUORVEL_ID("statement"), QUORVEL_ID("nondet"));
  rhs.set(QUORVEL_ID("type"), code.lhs().find(QUORVEL_ID("type")));
  r->code.move_to_operands(rhs);
  r->function = f_it->first;
  r->location_number = 0;

  goto_programt::targett e = temporary.add_instruction(END_FUNCTION);
  e->code.set(QUORVEL_ID("identifier"), code.function());
  e->function = f_it->first;
  e->location_number = 1;

  // These positions die with temporary, so they go straight to transform and are not put in
  // visited_positions or a working set.
  bool changed = state.transform(ns, l_call, r);
  if(state.transform(ns, r, e))
    changed = true;
  if(state.transform(ns, e, std::next(l_call)))
    changed = true;
  return changed;
}
