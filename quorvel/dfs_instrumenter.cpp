/*
 * Works out which variables an assignment can change and builds the function that adds a run's
 * probability to the mass and asserts the bound. The walk strips a left side down to its root and
 * asks the value sets at each dereference, so its result is a list of whole variables plus one
 * marker for the dynamic objects, or an exception. An unknown pointer is first retried through the
 * objects behind it, then judged by the types that variables hold. Those types are collected once
 * and kept, so symbols added to the table later do not count. saved_variable turns a listed entry
 * into a symbol that a copy can be modelled on.
 */
#include <quorvel/dfs_instrumenter.h>

#include <algorithm>

#include <pointer-analysis/value_sets.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

// Each call builds an equal expression, so a map keyed by expression, like the copies in
// save_written, holds the marker once however often it is listed.
exprt gen_dynamic_objects()
{
  return exprt("dynamic_objects", typet("dynamic_objects"));
}

std::optional<symbolt> dfs_instrumentert::saved_variable(const exprt &written) const
{
  if(written.id() == "symbol")
    return ns.lookup(to_symbol_expr(written).get_identifier());
  if(written.id() != "dynamic_objects")
    return std::nullopt;
  // This symbol is not entered in the symbol table. save_written reads just these three fields,
  // which give a copy named after the loop function with "::dynamic_objects_copy" at the end.
  symbolt heap;
  heap.name = "dynamic_objects";
  heap.base_name = "dynamic_objects";
  heap.type = written.type();
  return heap;
}

void dfs_instrumentert::get_end_points(goto_programt &program, std::list<targett> &end_points)
{
  typet type;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(is_prob(it, type))
      end_points.push_back(it);
}

// The left side is passed twice: the first shrinks as the recursion descends, the second stays
// whole so that an error can name the full assignment.
void dfs_instrumentert::find_written_symbols(const_targett at, const exprt &lvalue,
                                             value_setst &value_sets,
                                             std::list<exprt> &written) const
{
  find_written_symbols_rec(at, lvalue, lvalue, value_sets, written);
}

void dfs_instrumentert::find_dynamic_changes(const_targett at, value_setst &value_sets,
                                             std::list<exprt> &written) const
{
  // Allocations and pointer conversions can sit inside the code or the guard, so both are
  // searched. The marker is appended once even when several conditions hold.
  if((at->is_other() && at->code.get_statement() == "free") ||
     changes_dynamic_objects(at, at->code, value_sets) ||
     changes_dynamic_objects(at, at->guard, value_sets))
    written.push_back(gen_dynamic_objects());
}

bool dfs_instrumentert::changes_dynamic_objects(const_targett at, const exprt &e,
                                                value_setst &value_sets) const
{
  if(e.id() == "sideeffect" && e.get("statement") == "malloc")
    return true;
  // Both types are followed first, so a pointer type behind a tag counts too. The question is
  // asked of the pointer before the conversion.
  if(e.id() == "typecast" && e.operands().size() == 1 &&
     ns.follow(e.type()).id() == "pointer" && ns.follow(e.op0().type()).id() == "pointer")
  {
    std::list<exprt> values;
    value_sets.get_values(at, e.op0(), values);
    for(const auto &value : values)
    {
      // Unknown may include a dynamic object, so it counts as one. A pointer that reaches named
      // variables only does not.
      if(value.id() == "unknown")
        return true;
      if(value.id() == "object_descriptor" && value.operands().size() == 2 &&
         value.op0().id() == "dynamic_object")
        return true;
    }
  }
  for(const auto &operand : e.operands())
    if(changes_dynamic_objects(at, operand, value_sets))
      return true;
  return false;
}

void dfs_instrumentert::unsaveable_write(const_targett at, const exprt &write,
                                         const char *what) const
{
  // `what` completes the phrase "may write ...", so it has to be a noun phrase: "an unknown
  // object" fits.
  std::string text = "the assignment to '" + expr_text(write) + "' may write " + what +
                     ", which cannot be saved and restored between the outcomes of a "
                     "probabilistic choice";
  if(at->location.is_not_nil())
    text += " (" + at->location.as_string() + ")";
  throw instrumentation_errort(text);
}

void dfs_instrumentert::find_written_symbols_rec(const_targett at, const exprt &lvalue,
                                                 const exprt &write, value_setst &value_sets,
                                                 std::list<exprt> &written) const
{
  const irep_idt &id = lvalue.id();

  // Each step removes one layer: s.a[i] goes from index to member to symbol and lists all of s.
  // The index i is only read and is not visited.
  if(id == "symbol")
    written.push_back(lvalue);
  else if(id == "index")
    find_written_symbols_rec(at, to_index_expr(lvalue).array(), write, value_sets, written);
  else if(id == "member")
  {
    QUORVEL_ASSERT_MSG(lvalue.operands().size() == 1, "expr.operands().size()==1");
    find_written_symbols_rec(at, lvalue.op0(), write, value_sets, written);
  }
  else if(id == "if")
  {
    // The condition is only read. Which branch is written is not known here, so both are listed.
    const if_exprt &if_expr = to_if_expr(lvalue);
    find_written_symbols_rec(at, if_expr.op1(), write, value_sets, written);
    find_written_symbols_rec(at, if_expr.op2(), write, value_sets, written);
  }
  else if(id == "typecast" && lvalue.operands().size() == 1)
  {
    // The value sets wrap an element of an array seen through another
    // array type in a cast: the write still lands in the array.
    find_written_symbols_rec(at, lvalue.op0(), write, value_sets, written);
  }
  else if(id == "dynamic_object")
    written.push_back(gen_dynamic_objects());
  else if(id == "dereference")
  {
    if(lvalue.operands().size() != 1)
      unsaveable_write(at, write, "an object behind a malformed dereference");

    // An empty value set means that no run reaches the write with the
    // pointer pointing anywhere: the write is unreachable and changes
    // nothing.
    std::list<exprt> values;
    pointer_targets(at, lvalue.op0(), value_sets, values);

    for(const auto &value : values)
    {
      if(value.id() == "unknown")
      {
        // `lvalue` is the dereference itself, so this is the type of the object pointed to, not of
        // the field written: for p->x it is the type of *p.
        if(!only_dynamic_objects_have(lvalue.type()))
          unsaveable_write(at, write, "an unknown object");
        written.push_back(gen_dynamic_objects());
        // The other values are still visited, since the same set may also name variables.
        continue;
      }
      // Here the written pointer itself may be invalid. pointer_targets drops invalid entries only
      // for the pointers read on the way to it.
      if(value.id() == "invalid")
        unsaveable_write(at, write, "an invalid object");
      const object_descriptor_exprt &object = to_object_descriptor_expr(value);
      // The object may again be a part of something larger, so it goes through the same walk. Its
      // offset does not matter, because the whole variable is listed.
      find_written_symbols_rec(at, object.object(), write, value_sets, written);
    }
  }
  // Everything else ("NULL-object", "string-constant", "valid_object",
  // "invalid_object", "zero_string" and other ids) holds no variable.
}

namespace
{
bool is_unknown(const exprt &value)
{
  return value.id() == "unknown";
}

// The innermost operand of a chain of member, index and typecast steps.
exprt &access_root(exprt &expr)
{
  exprt *root = &expr;
  // Follows operand 0 only: for (*p).a[i].next it stops at *p. The result refers into `expr`, so
  // assigning to it rewrites `expr` in place.
  while((root->id() == "member" || root->id() == "index" || root->id() == "typecast") &&
        root->has_operands())
    root = &root->op0();
  return *root;
}
}

void dfs_instrumentert::pointer_targets(const_targett at, const exprt &pointer,
                                        value_setst &value_sets, std::list<exprt> &values) const
{
  std::list<exprt> found;
  value_sets.get_values(at, pointer, found);
  // Without an unknown entry the direct answer stands. Otherwise the lookup is refined below, and
  // each case that cannot be refined returns this first answer, unknown entry included.
  if(std::none_of(found.begin(), found.end(), is_unknown))
  {
    values.splice(values.end(), found);
    return;
  }

  // A pointer read out of an object reached through another pointer
  // (head->next) is unknown as soon as that other pointer may be null: the
  // value sets know nothing stored in the null object. A run that reads
  // through a null or invalid pointer never gets to the write (the checker
  // ends it without a verdict), so the pointer is looked at again in each
  // object the other pointer may really reach.
  exprt rewritten = pointer;
  exprt &root = access_root(rewritten);
  if(root.id() != "dereference" || root.operands().size() != 1)
  {
    values.splice(values.end(), found);
    return;
  }
  // Kept as a value, because the loop overwrites `root`.
  const typet root_type = ns.follow(root.type());
  std::list<exprt> bases;
  // The inner pointer is a smaller expression, so the recursion ends: for a->b->c the objects
  // behind a->b are found first, and for those the ones behind a.
  pointer_targets(at, root.op0(), value_sets, bases);

  std::list<exprt> refined;
  for(const auto &base : bases)
  {
    if(base.id() == "invalid")
      continue;
    mp_integer offset;
    // Putting the object in place of the dereference is right only when the pointer points to its
    // start. An unknown base, an offset that is not a constant or one other than 0 gives up the
    // refinement.
    if(base.id() != "object_descriptor" || base.operands().size() != 2 ||
       to_integer(base.op1(), offset) || offset != 0)
    {
      values.splice(values.end(), found);
      return;
    }
    const exprt &object = base.op0();
    if(object.id() == "NULL-object")
      continue;
    // The member and index steps around the root were built for `root_type` and would not fit an
    // object of another type.
    if(ns.follow(object.type()) != root_type)
    {
      values.splice(values.end(), found);
      return;
    }
    // Turns head->next into y.next for a base object y. The next round overwrites the same place,
    // so one `rewritten` serves all bases.
    root = object;
    pointer_targets(at, rewritten, value_sets, refined);
  }
  // When each base is null or invalid this adds nothing, and the caller takes the write as
  // unreachable.
  values.splice(values.end(), refined);
}

void dfs_instrumentert::collect_variable_types(const typet &type, bool named,
                                               variable_typest &types) const
{
  // A pointer type matches no case here: a variable of type struct node * holds no struct node.
  const irep_idt &id = type.id();
  if(id == "symbol")
  {
    const irep_idt &tag = type.get(QUORVEL_ID("identifier"));
    const symbolt *symbol;
    // The tag is inserted before its definition is entered, so a type met again is not walked
    // twice.
    if(types.tags.insert(tag).second && !ns.lookup(tag, symbol))
      collect_variable_types(symbol->type, true, types);
  }
  else if(id == "struct" || id == "union" || id == "class")
  {
    // A definition reached through its tag is already recorded by that tag. Only one written out
    // in place has to be kept whole.
    if(!named)
      types.unnamed.push_back(type);
    for(const auto &component : to_struct_union_type(type).components())
      collect_variable_types(component.type(), false, types);
  }
  else if(id == "array" || id == "vector")
    collect_variable_types(type.subtype(), false, types);
}

bool dfs_instrumentert::only_dynamic_objects_have(const typet &type) const
{
  // The checker lets a pointer to a struct or union reach only a part of
  // exactly that type (a run that goes elsewhere ends without a verdict),
  // so where no variable holds such a part, every object the pointer
  // reaches is dynamically allocated.
  if(type.id() != "symbol")
    return false;
  const typet &followed = ns.follow(type);
  if(followed.id() != "struct" && followed.id() != "union")
    return false;

  if(!variable_types)
  {
    variable_typest types;
    forall_symbols(it, context.symbols)
    {
      const symbolt &symbol = it->second;
      // Types, macros and functions hold no data that a pointer to a struct could reach.
      if(!symbol.is_type && !symbol.is_macro && symbol.type.id() != "code")
        collect_variable_types(symbol.type, false, types);
    }
    variable_types = std::move(types);
  }

  if(variable_types->tags.count(type.get(QUORVEL_ID("identifier"))) != 0)
    return false;
  // `followed` is the definition behind the tag, so a type written out in place with the same
  // definition counts as held.
  for(const auto &unnamed : variable_types->unnamed)
    if(unnamed == followed)
      return false;
  return true;
}

void dfs_instrumentert::add_target_function(rationalt &bound)
{
  typet code_type("code");
  code_type.add(QUORVEL_ID("return_type")) = typet("empty");

  symbolt symbol;
  symbol.name = "__quorvel::target";
  symbol.base_name = "target";
  symbol.type = code_type;
  symbol.location = instrumenter_location;
  // The symbol table outlives one bound, so from the second bound on the name is already there.
  // The body below is built anew for each bound, as the function map is.
  context.add(symbol);

  target_function_id = "__quorvel::target";

  auto &function = goto_functions.function_map[target_function_id];
  static_cast<typet &>(function.type) = code_type;
  function.body_available = true;
  goto_programt &body = function.body;

  const exprt mass = symbol_expr(mass_symbol);
  const exprt probability = symbol_expr(probability_symbol);

  // The addition comes before the assertion, so the run that has just reached the target is
  // counted.
  targett assign = body.add_instruction(ASSIGN);
  exprt sum("+", mass.type());
  sum.copy_to_operands(mass, probability);
  assign->code = code_assignt(mass, sum);
  assign->location = instrumenter_location;

  targett assertion = body.add_instruction(ASSERT);
  // Equality passes: with a bound of 1/4, two runs of 1/8 give a mass of 1/4 and hold, and a third
  // of 1/16 gives 5/16 and fails.
  exprt guard("<=", typet("bool"));
  guard.copy_to_operands(mass, from_rational(bound));
  assertion->guard = guard;
  assertion->location = instrumenter_location;

  targett ret = body.add_instruction(RETURN);
  ret->code = return_without_value();
  ret->location = instrumenter_location;

  targett end = body.add_instruction(END_FUNCTION);
  end->location = instrumenter_location;

  fix_function_body(body, target_function_id);
}

void dfs_instrumentert::add_check_function(rationalt &)
{
}
