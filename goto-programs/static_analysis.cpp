/*
 * Drives a domain's transform and merge operations over goto programs until no state changes any
 * more. Both call operators first create the states and then start the fixpoint, which repeatedly
 * takes a position from a work list and hands it to visit. There the state is copied, carried over
 * each outgoing edge and joined into the successor, which is queued again if it changed. Calls
 * leave this loop through do_function_call_rec, which resolves the called expression, and
 * do_function_call, which runs the callee's own fixpoint. The states, functions_done and
 * call_chain are shared by these nested runs, so a callee analysed from one call site is run again
 * from another only when its entry state changes.
 */
#include <goto-programs/static_analysis.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include <util/std_code.h>
#include <util/std_expr.h>

void domain_baset::initialize(const namespacet &, positiont)
{
}

domain_baset::~domain_baset() = default;

void domain_baset::output(const namespacet &, std::ostream &) const
{
}

void domain_baset::get_reference_set(const namespacet &, const exprt &, std::list<exprt> &dest)
{
  dest.clear();
}

static_analysis_baset::~static_analysis_baset() = default;

// For a GOTO guarded by x<5, the edge to the jump target yields x<5 and the edge to the next
// instruction yields its negation. The edge out of any other instruction is unconditional.
exprt static_analysis_baset::get_guard(positiont from, positiont to)
{
  if(!from->is_goto())
    return true_exprt();

  exprt tmp = from->guard;

  if(std::next(from) == to)
    tmp.make_not();

  return tmp;
}

// Expects the position after a call, which is what do_function_call passes as the target of the
// return edge. `to` must not be the first instruction of its program, since the step back needs a
// predecessor.
exprt static_analysis_baset::get_return_lhs(positiont to)
{
  // the instruction before `to`
  --to;

  if(to->is_end_function())
    return static_cast<const exprt &>(get_nil_irep());

  QUORVEL_ASSERT_MSG(to->is_function_call(), "to->is_function_call()");

  const code_function_callt &code = to_code_function_call(to->code);
  return code.lhs();
}

void static_analysis_baset::operator()(const goto_functionst &goto_functions)
{
  initialize(goto_functions);
  fixedpoint(goto_functions);
}

void static_analysis_baset::operator()(const goto_programt &goto_program)
{
  initialize(goto_program);
  // The empty function map is the signal by which do_function_call_rec recognises a program
  // analysed on its own and returns at once.
  goto_functionst goto_functions;
  fixedpoint(goto_program, goto_functions);
}

void static_analysis_baset::initialize(const goto_programt &goto_program)
{
  // States are created once. A second run keeps what the first one computed instead of resetting
  // it.
  if(initialized)
    return;
  initialized = true;
  generate_states(goto_program);
}

void static_analysis_baset::initialize(const goto_functionst &goto_functions)
{
  if(initialized)
    return;
  initialized = true;
  generate_states(goto_functions);
}

void static_analysis_baset::generate_states(const goto_programt &goto_program)
{
  for(positiont i = goto_program.instructions.begin(); i != goto_program.instructions.end(); ++i)
    generate_state(i);
}

void static_analysis_baset::generate_states(const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    generate_states(f.second.body);
}

void static_analysis_baset::update(const goto_programt &goto_program)
{
  positiont previous = goto_program.instructions.end();

  for(positiont i = goto_program.instructions.begin(); i != goto_program.instructions.end(); ++i)
  {
    // Positions that already have a state are left alone, so computed results survive. Walking
    // front to back matters when several new instructions stand in a row: each one joins from a
    // neighbour that has just received its own state.
    if(!has_location(i))
    {
      generate_state(i);

      // The first instruction has no predecessor, and `previous` is still end() there, which must
      // not be looked up.
      if(i != goto_program.instructions.begin())
        merge(get_state(i), get_state(previous));
    }

    previous = i;
  }
}

void static_analysis_baset::update(const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    update(f.second.body);
}

void static_analysis_baset::output(const goto_functionst &goto_functions,
                                   std::ostream &out) const
{
  for(const auto &f : goto_functions.function_map)
  {
    if(!f.second.body_available)
      continue;

    out << "////" << '\n';
    out << "//// Function: " << f.first << '\n';
    out << "////" << '\n';
    out << '\n';

    output(f.second.body, f.first, out);
  }
}

void static_analysis_baset::output(const goto_programt &goto_program,
                                   const irep_idt &identifier, std::ostream &out) const
{
  for(positiont i = goto_program.instructions.begin(); i != goto_program.instructions.end(); ++i)
  {
    out << "**** " << i->location << '\n';

    // The state comes before the instruction because it describes what holds before that
    // instruction runs.
    get_state(i).output(ns, out);
    out << '\n';

    goto_program.output_instruction(ns, identifier, out, i);
    out << '\n';
  }
}

static_analysis_baset::positiont static_analysis_baset::get_next(working_sett &working_set)
{
  // Callers must check for emptiness first, as begin() of an empty map cannot be dereferenced.
  // With entries 7, 3 and 12 the position numbered 3 is returned and the other two stay queued.
  QUORVEL_ASSERT_MSG(!working_set.empty(), "!working_set.empty()");

  working_sett::iterator first = working_set.begin();
  positiont l = first->second;
  working_set.erase(first);
  return l;
}

void static_analysis_baset::fixedpoint(const goto_functionst &goto_functions)
{
  for(auto it = goto_functions.function_map.begin(); it != goto_functions.function_map.end(); ++it)
  {
    // A function already analysed through a call from an earlier one is skipped. The insertion
    // happens before the body runs, so calls met inside it see the function as done.
    if(functions_done.insert(it->first).second)
      fixedpoint(it->second.body, goto_functions);
  }
}

bool static_analysis_baset::fixedpoint(goto_functionst::function_mapt::const_iterator it,
                                       const goto_functionst &goto_functions)
{
  functions_done.insert(it->first);
  return fixedpoint(it->second.body, goto_functions);
}

bool static_analysis_baset::fixedpoint(const goto_programt &goto_program,
                                       const goto_functionst &goto_functions)
{
  // Without instructions there is no position to start from, and nothing can change.
  if(goto_program.instructions.empty())
    return false;

  working_sett working_set;
  positiont first = goto_program.instructions.begin();
  // Only the entry is queued. All other positions get in through visit, so code without a path
  // from the entry is not processed.
  working_set.insert(std::make_pair(first->location_number, first));

  bool new_data = false;

  while(!working_set.empty())
  {
    positiont l = get_next(working_set);

    if(visit(l, working_set, goto_program, goto_functions))
      new_data = true;
  }

  return new_data;
}

bool static_analysis_baset::visit(positiont l, working_sett &working_set,
                                  const goto_programt &goto_program,
                                  const goto_functionst &goto_functions)
{
  bool new_data = false;

  domain_baset &current = get_state(l);
  current.seen = true;

  std::list<positiont> successors;
  goto_program.get_successors(l, successors);

  for(positiont to : successors)
  {
    // A successor may be the end of the program, which has no state.
    if(to == goto_program.instructions.end())
      continue;

    // The transformation works on a copy for each edge, because a branch needs different results
    // for its two successors and because `to` may be `l` itself in a self-loop.
    std::unique_ptr<domain_baset> tmp(make_temporary_state(current));

    if(l->is_function_call())
    {
      const code_function_callt &code = to_code_function_call(l->code);
      do_function_call_rec(l, code.function(), code.arguments(), *tmp, goto_functions);
    }
    else
      tmp->transform(ns, l, to);

    domain_baset &dest = get_state(to);

    if(merge(dest, *tmp))
    {
      // Inserting a position that is already queued has no effect, so it is visited once for
      // several pending changes.
      new_data = true;
      working_set.insert(std::make_pair(to->location_number, to));
    }
    else if(!dest.seen)
      working_set.insert(std::make_pair(to->location_number, to));
  }

  return new_data;
}

void static_analysis_baset::do_function_call_rec(positiont l_call, const exprt &function,
                                                 const exprt::operandst &arguments,
                                                 domain_baset &new_state,
                                                 const goto_functionst &goto_functions)
{
  // a program analysed on its own: calls have no effect
  if(goto_functions.function_map.empty())
    return;

  const irep_idt &id = function.id();

  if(id == "symbol")
  {
    const irep_idt &identifier = function.get(QUORVEL_ID("identifier"));

    // recursion: the state before the call goes on unchanged
    if(call_chain.count(identifier) != 0)
      return;

    // The name stays in the chain only while the callee is being analysed, so two calls in
    // sequence to the same function are both followed.
    call_chain.insert(identifier);

    goto_functionst::function_mapt::const_iterator it =
      goto_functions.function_map.find(identifier);

    if(it == goto_functions.function_map.end())
      throw "failed to find function " + identifier.as_string();

    do_function_call(l_call, goto_functions, it, arguments, new_state);

    call_chain.erase(identifier);
  }
  else if(id == "if")
  {
    if(function.operands().size() != 3)
      throw "if takes three arguments";

    // The copy is taken before the first branch alters new_state, so both candidates start from
    // the same state before the call. The join then covers whichever is called.
    std::unique_ptr<domain_baset> n2(make_temporary_state(new_state));

    do_function_call_rec(l_call, function.op1(), arguments, new_state, goto_functions);
    do_function_call_rec(l_call, function.op2(), arguments, *n2, goto_functions);

    merge(new_state, *n2);
  }
  else if(id == "dereference")
  {
    std::list<exprt> values;
    get_reference_set(l_call, function, values);

    for(const exprt &value : values)
    {
      if(value.id() != "object_descriptor")
        continue;

      const object_descriptor_exprt &o = to_object_descriptor_expr(value);

      // Each candidate starts from new_state as joined so far, and its result is joined back in.
      // If no object descriptor is found, new_state remains as it was before the call.
      std::unique_ptr<domain_baset> n2(make_temporary_state(new_state));
      do_function_call_rec(l_call, o.object(), arguments, *n2, goto_functions);
      merge(new_state, *n2);
    }
  }
  else if(id == "NULL-object" || id == "member" || id == "index" || id == "builtin-function")
  {
    // nothing is known to be called
  }
  else
    throw "unexpected function_call argument: " + id.as_string();
}

void static_analysis_baset::do_function_call(positiont l_call,
                                             const goto_functionst &goto_functions,
                                             goto_functionst::function_mapt::const_iterator f_it,
                                             const exprt::operandst &,
                                             domain_baset &new_state)
{
  const goto_functionst::goto_functiont &goto_function = f_it->second;

  // without a body the state before the call goes on unchanged
  if(!goto_function.body_available)
    return;

  QUORVEL_ASSERT_MSG(!goto_function.body.instructions.empty(),
                     "!goto_function.body.instructions.empty()");

  positiont l_begin = goto_function.body.instructions.begin();

  // the call edge
  new_state.transform(ns, l_call, l_begin);

  // The join is done before the test below so that its result is known even for a function seen
  // for the first time. A first call runs the body even if the entry state did not change; later
  // calls run it only if it did.
  bool changed = merge(get_state(l_begin), new_state);

  if(functions_done.insert(f_it->first).second || changed)
    fixedpoint(goto_function.body, goto_functions);

  positiont l_end = std::prev(goto_function.body.instructions.end());
  QUORVEL_ASSERT_MSG(l_end->is_end_function(), "l_end->is_end_function()");

  // The return edge, applied to the stored END_FUNCTION state itself, so
  // that it keeps the effect of every return so far.
  domain_baset &end_state = get_state(l_end);
  end_state.transform(ns, l_end, std::next(l_call));

  // new_state already carries the call edge here, and the callee's final state is joined into it.
  // visit then merges the result into the instruction after the call.
  merge(new_state, end_state);
}
