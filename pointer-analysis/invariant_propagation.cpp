/*
 * Computes which facts hold before each instruction and uses them to turn implied assertions into
 * true ones. The initialize methods prepare the states for the inherited analysis: entry states
 * start without facts, all others as unreached, and all share one object store so that object
 * numbers agree between them. They also note for each call, under the address of its state, what
 * it may change; make_temporary_state applies that note whenever it copies such a state. simplify
 * reads the finished states, so it has to run after the analysis and before the instructions
 * change.
 */
#include <pointer-analysis/invariant_propagation.h>

#include <memory>
#include <set>

#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// The functions that a call's function expression names; false when it
// may call something that is no function symbol.
bool called_functions(const exprt &function, std::set<irep_idt> &dest)
{
  // A conditional such as c ? f : g names both f and g, nested ones included.
  if(function.id() == "symbol")
  {
    dest.insert(function.get("identifier"));
    return true;
  }

  if(function.id() == "if" && function.operands().size() == 3)
  {
    // Both branches are evaluated before the results are combined: a short-circuited && would
    // leave the second branch's names out of dest when the first one fails.
    const bool first = called_functions(function.op1(), dest);
    const bool second = called_functions(function.op2(), dest);
    return first && second;
  }

  return false;
}

// The shape is verified before the cast, so that callers can use lhs() and function() without
// checking operands themselves.
const code_function_callt &checked_call(goto_programt::const_targett l)
{
  invariant_set_shape(l->code.get_statement() == "function_call" && l->code.operands().size() == 3,
                      "code.get_statement()==\"function_call\" && code.operands().size()==3");
  return to_code_function_call(l->code);
}

// DECL instructions must declare one plain symbol (possibly with its
// initial value); checked here so that a malformed one fails the analysis
// instead of stopping the program.
void check_decls(const goto_programt &goto_program)
{
  // One operand is a plain declaration, two one with an initial value. The count is tested before
  // op0() is touched.
  for(const auto &i : goto_program.instructions)
    if(i.is_decl())
      invariant_set_shape(i.code.get_statement() == "decl" &&
                            (i.code.operands().size() == 1 || i.code.operands().size() == 2) &&
                            i.code.op0().id() == "symbol" && !i.code.op0().has_operands(),
                          "it->code.operands().size()==1 || it->code.operands().size()==2");
}
}

invariant_propagationt::invariant_propagationt(const namespacet &_ns, value_setst &_value_sets)
  : static_analysist<invariant_set_domaint>(_ns), value_sets(_value_sets), object_store(_ns)
{
}

invariant_propagationt::~invariant_propagationt() {}

// The set receives plain pointers to members of this analysis, so states must not be used after it
// is destroyed.
void invariant_propagationt::configure(invariant_sett &invariant_set)
{
  invariant_set.value_sets = &value_sets;
  invariant_set.object_store = &object_store;
  invariant_set.ns = &ns;
}

// Without a function map no callee can be examined, so every call keeps the opaque mark that
// record_calls gives it.
void invariant_propagationt::initialize(const goto_programt &goto_program)
{
  // States are created once; a repeated call still resets their contents below.
  if(!initialized)
  {
    initialized = true;
    generate_states(goto_program);
  }

  std::list<unsigned> objects;
  // Called for its effect on object_store; the returned numbers are not needed.
  get_globals(objects);
  initialize_body(goto_program);
}

void invariant_propagationt::initialize_body(const goto_programt &goto_program)
{
  for(goto_programt::const_targett i = goto_program.instructions.begin();
      i != goto_program.instructions.end(); ++i)
  {
    invariant_sett &s = state_map[i].invariant_set;

    // True means that nothing is known, as befits an entry; false marks an instruction that no
    // path has reached yet.
    if(i == goto_program.instructions.begin())
      s.make_true();
    else
      s.make_false();

    configure(s);
  }

  add_locals(goto_program);
  record_calls(goto_program);
}

void invariant_propagationt::initialize(const goto_functionst &goto_functions)
{
  if(!initialized)
  {
    initialized = true;
    generate_states(goto_functions);
  }

  // the globals once, not once per function: they come first either way
  std::list<unsigned> objects;
  get_globals(objects);

  for(const auto &f : goto_functions.function_map)
    initialize_body(f.second.body);

  // Must come after all bodies: record_calls marks each call opaque and would overwrite an earlier
  // classification.
  classify_calls(goto_functions);
}

// The key is the state's address because make_temporary_state is handed a state and no
// instruction. The states therefore have to stay in place while call_effects is in use.
void invariant_propagationt::record_calls(const goto_programt &goto_program)
{
  for(goto_programt::const_targett i = goto_program.instructions.begin();
      i != goto_program.instructions.end(); ++i)
  {
    if(!i->is_function_call())
      continue;

    call_effectt &effect = call_effects[&state_map[i]];
    effect.lhs = checked_call(i).lhs();
    effect.opaque = true;
  }
}

// A call is analysed only if each function it may reach directly has a body and cannot lead back
// to the caller. If main calls f, f calls g and g calls f, the call in main is analysed, while
// those in f and g are opaque.
void invariant_propagationt::classify_calls(const goto_functionst &goto_functions)
{
  // the call graph over function symbols
  std::map<irep_idt, std::set<irep_idt>> callees;

  for(const auto &f : goto_functions.function_map)
    for(goto_programt::const_targett i = f.second.body.instructions.begin();
        i != f.second.body.instructions.end(); ++i)
      if(i->is_function_call())
      {
        std::set<irep_idt> called;
        // The result is ignored on purpose: even if part of the expression is unknown, the
        // functions it does name are edges of the graph.
        called_functions(checked_call(i).function(), called);
        callees[f.first].insert(called.begin(), called.end());
      }

  // whether `from` may lead to a call of `to`, itself included
  auto reaches = [&callees](const irep_idt &from, const irep_idt &to) {
    // A worklist search; seen keeps it finite on cycles. Because from itself is tested first, a
    // function calling itself directly counts as recursive.
    std::set<irep_idt> seen{from};
    std::list<irep_idt> todo{from};
    while(!todo.empty())
    {
      const irep_idt f = todo.front();
      todo.pop_front();
      if(f == to)
        return true;
      // A function that makes no calls gets an empty entry here, which ends the search along that
      // path.
      for(const irep_idt &g : callees[f])
        if(seen.insert(g).second)
          todo.push_back(g);
    }
    return false;
  };

  // A second pass, since reachability needs the complete call graph.
  for(const auto &f : goto_functions.function_map)
    for(goto_programt::const_targett i = f.second.body.instructions.begin();
        i != f.second.body.instructions.end(); ++i)
    {
      if(!i->is_function_call())
        continue;

      std::set<irep_idt> called;
      // Starts opaque if the call may go to something other than a function symbol; one unsuitable
      // callee below is enough to make it so as well.
      bool opaque = !called_functions(checked_call(i).function(), called);

      for(const irep_idt &g : called)
      {
        goto_functionst::function_mapt::const_iterator g_it = goto_functions.function_map.find(g);
        // The order matters: g_it may be dereferenced only once it is known not to be the end.
        if(g_it == goto_functions.function_map.end() || !g_it->second.body_available ||
           reaches(g, f.first))
          opaque = true;
      }

      call_effects[&state_map[i]].opaque = opaque;
    }
}

// The caller takes ownership of the returned copy; until release() the unique_ptr frees it should
// an update throw. s must really be an invariant_set_domaint, as the cast is unchecked.
domain_baset *invariant_propagationt::make_temporary_state(domain_baset &s)
{
  std::unique_ptr<invariant_set_domaint> copy(
    new invariant_set_domaint(static_cast<invariant_set_domaint &>(s)));

  // Looked up by the address of the original, since the copy is not registered.
  std::map<const domain_baset *, call_effectt>::const_iterator it = call_effects.find(&s);

  // An unreached state stays unreached, as there are no facts to take back.
  if(it != call_effects.end() && !copy->invariant_set.is_false)
  {
    // Forgetting everything covers the left-hand side too, so modifies is needed only for an
    // analysed call that stores its result.
    if(it->second.opaque)
      copy->invariant_set.forget_all();
    else if(it->second.lhs.is_not_nil())
      copy->invariant_set.modifies(it->second.lhs);
  }

  return copy.release();
}

// The keys of call_effects are addresses of the states that the base class clears, so both have to
// go together.
void invariant_propagationt::clear()
{
  call_effects.clear();
  static_analysist<invariant_set_domaint>::clear();
}

// Numbers the objects without touching any state.
void invariant_propagationt::add_objects(const goto_programt &goto_program)
{
  std::list<unsigned> objects;
  get_globals(objects);
  add_locals(goto_program);
}

void invariant_propagationt::add_locals(const goto_programt &goto_program)
{
  std::list<unsigned> objects;
  // Comes first because the identifiers are collected from these declarations.
  check_decls(goto_program);
  std::set<irep_idt> locals;
  goto_program.get_decl_identifiers(locals);

  if(goto_program.instructions.empty())
    return;

  for(const irep_idt &identifier : locals)
    get_objects(ns.lookup(identifier), objects);
}

void invariant_propagationt::add_objects(const goto_functionst &goto_functions)
{
  std::list<unsigned> objects;
  get_globals(objects);

  for(const auto &f : goto_functions.function_map)
  {
    check_decls(f.second.body);
    std::set<irep_idt> locals;
    // Collects from the function as a whole, where add_locals is given only its body.
    get_local_identifiers(f.second, locals);

    if(f.second.body.instructions.empty())
      continue;

    for(const irep_idt &identifier : locals)
      get_objects(ns.lookup(identifier), objects);
  }
}

// Searches the namespace's first context; without one, no globals are numbered. Only lvalues with
// static lifetime qualify, and dest is appended to, not cleared.
void invariant_propagationt::get_globals(std::list<unsigned> &dest)
{
  const contextt *context = ns.get_context1();
  if(context == nullptr)
    return;

  forall_symbols(it, context->symbols)
    if(it->second.lvalue && it->second.static_lifetime)
      get_objects(it->second, dest);
}

// Splits the symbol into its scalar parts and appends the store's number for each of them.
void invariant_propagationt::get_objects(const symbolt &symbol, std::list<unsigned> &dest)
{
  std::list<exprt> objects;
  get_objects_rec(symbol_expr(symbol), objects);

  for(const exprt &e : objects)
    dest.push_back(object_store.add(e));
}

// For a struct x with int a, a nested struct s holding bool b and int c[4], this yields x.a and
// x.s.b; the array contributes nothing. Pointers are leaves and are not followed, so a list node
// that points to its own type does not recurse endlessly.
void invariant_propagationt::get_objects_rec(const exprt &expr, std::list<exprt> &dest)
{
  const typet &type = ns.follow(expr.type());

  if(type.id() == "struct" || type.id() == "union")
  {
    for(const auto &component : to_struct_union_type(type).components())
    {
      member_exprt member;
      member.copy_to_operands(expr);
      member.set_component_name(component.get_name());
      // The component's type may still be a symbol; the recursive call follows it.
      member.type() = component.type();
      get_objects_rec(member, dest);
    }
  }
  else if(type.id() == "array")
  {
    // arrays and their elements are no objects
  }
  else if(check_type(type))
    dest.push_back(expr);
}

// Accepts pointers, signed and unsigned bit vectors and bool; other types, floating-point ones
// among them, are not tracked. Symbol types are resolved first.
bool invariant_propagationt::check_type(const typet &type) const
{
  if(type.id() == "pointer")
    return true;
  if(type.id() == "struct" || type.id() == "union" || type.id() == "array")
    return false;
  if(type.id() == "symbol")
    return check_type(ns.follow(type));
  return type.id() == "unsignedbv" || type.id() == "signedbv" || type.id() == "bool";
}

void invariant_propagationt::simplify(goto_functionst &goto_functions)
{
  for(auto &f : goto_functions.function_map)
    simplify(f.second.body);
}

void invariant_propagationt::simplify(goto_programt &goto_program)
{
  for(goto_programt::targett i = goto_program.instructions.begin();
      i != goto_program.instructions.end(); ++i)
  {
    if(!i->is_assert())
      continue;

    // Uses find, as operator[] would create a blank state for an instruction that the analysis
    // never saw.
    state_mapt::iterator s_it = state_map.find(goto_programt::const_targett(i));
    if(s_it == state_map.end())
      continue;

    const invariant_sett &invariant_set = s_it->second.invariant_set;

    // A copy, because the guard changes only when it is implied as a whole; a merely simplified
    // form is not written back.
    exprt condition = i->guard;
    invariant_set.simplify(condition);
    ::simplify(condition, ns);

    // Only a definite yes discharges the assertion; an undecided answer leaves it as it was.
    if(invariant_set.implies(condition).is_true())
      i->guard.make_true();
  }
}

// Unlike initialize, this treats entry and inner instructions alike: every state loses its facts.
void invariant_propagationt::make_all_true()
{
  for(auto &s : state_map)
    s.second.invariant_set.make_true();
}

// Marks every state as unreached, the entries included, so an analysis started from here needs an
// entry set to true first.
void invariant_propagationt::make_all_false()
{
  for(auto &s : state_map)
    s.second.invariant_set.make_false();
}
