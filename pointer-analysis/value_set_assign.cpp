// The transfer functions of value sets: assignments (strong or weak),
// free, parameter passing, returns, and the statements of OTHER, RETURN and
// ASSIGN instructions.
//
// Writes to array elements, through byte extracts, to dynamic objects and
// through a pointer that may denote more than one object are always weak:
// the new objects join the old ones.

#include <pointer-analysis/value_set.h>

#include <iostream>
#include <set>

#include <util/base_type.h>
#include <util/c_types.h>
#include <util/i2string.h>
#include <util/std_expr.h>
#include <util/std_types.h>

// Splits the assignment until neither side is a conditional, struct, union or array, recursing
// once per branch, member or element value. What is left is evaluated by get_value_set and stored
// by assign_rec. With accumulate false the caller asks for the old objects to be replaced, but
// assign_rec may still join them.
void value_sett::assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool accumulate)
{
  if(rhs.id() == "if")
  {
    if(rhs.operands().size() != 3)
      throw "if takes three operands";

    assign(lhs, rhs.op1(), ns, accumulate);
    // The second branch has to join, or it would wipe out what the first one stored: p = c ? &a :
    // &b leaves both a and b in p.
    assign(lhs, rhs.op2(), ns, true);
    return;
  }

  const typet &type = ns.follow(lhs.type());

  if(type.id() == "struct" || type.id() == "union")
  {
    const struct_union_typet &struct_type = static_cast<const struct_union_typet &>(type);
    const bool unknown = rhs.id() == "unknown" || rhs.id() == "invalid";

    // Once for the whole struct, not per member: the comparison walks every
    // member, and a struct of n members would cost n^2.
    if(!unknown && !struct_type.components().empty() && !base_type_eq(rhs.type(), type, ns))
      throw "assignment of a value of type `" + rhs.type().id_string() + "' to a " +
        type.id_string();

    for(const auto &component : struct_type.components())
    {
      const typet &subtype = component.type();
      const irep_idt &name = component.get_name();

      // methods hold no values
      if(subtype.id() == "code")
        continue;

      exprt lhs_member(QUORVEL_ID("member"), subtype);
      lhs_member.copy_to_operands(lhs);
      lhs_member.set(QUORVEL_ID("component_name"), name);

      // An unknown or invalid value has no parts to select, so the same id is passed down with the
      // member's type. At the bottom, get_value_set_rec turns either id into the unknown object.
      if(unknown)
        assign(lhs_member, exprt(rhs.id(), subtype), ns, accumulate);
      else
        assign(lhs_member, make_member(rhs, name, ns), ns, accumulate);
    }
    return;
  }

  if(type.id() == "array")
  {
    const typet &subtype = type.subtype();

    exprt lhs_index(QUORVEL_ID("index"), subtype);
    // The index can stay unknown because assign_rec looks only at the array operand: every element
    // is stored under the same "[]" suffix.
    lhs_index.copy_to_operands(lhs, exprt(QUORVEL_ID("unknown"), index_type()));

    if(rhs.id() == "unknown" || rhs.id() == "invalid")
    {
      assign(lhs_index, exprt(rhs.id(), subtype), ns, accumulate);
      return;
    }

    if(!base_type_eq(rhs.type(), type, ns))
      throw "assignment of a value of type `" + rhs.type().id_string() + "' to an array";

    if(rhs.id() == "array_of")
    {
      if(rhs.operands().size() != 1)
        throw "array_of expected to have one operand";
      // The one operand is the value of every element, so a single assignment covers the whole
      // array.
      assign(lhs_index, rhs.op0(), ns, accumulate);
    }
    else if(rhs.id() == "array" || rhs.id() == "constant")
    {
      // All elements land in one entry, so from the second on they must join: { &a, &b } gives a
      // and b. An empty operand list writes nothing.
      bool flag = accumulate;
      for(const exprt &op : rhs.operands())
      {
        assign(lhs_index, op, ns, flag);
        flag = true;
      }
    }
    else if(rhs.id() == "with")
    {
      if(rhs.operands().size() != 3)
        throw "with expected to have three operands";

      // The result holds the old array's elements and the new value. The replaced position, op1,
      // is not needed, since elements are not told apart.
      exprt op0_index(QUORVEL_ID("index"), subtype);
      op0_index.copy_to_operands(rhs.op0(), exprt(QUORVEL_ID("unknown"), index_type()));

      assign(lhs_index, op0_index, ns, accumulate);
      assign(lhs_index, rhs.op2(), ns, true);
    }
    else
    {
      // An array copy reads some element of rhs and joins it to some element of lhs. For b = a
      // with pointer elements, the objects under "a[]" are added to "b[]".
      exprt rhs_index(QUORVEL_ID("index"), subtype);
      rhs_index.copy_to_operands(rhs, exprt(QUORVEL_ID("unknown"), index_type()));
      assign(lhs_index, rhs_index, ns, true);
    }
    return;
  }

  // The right-hand side is evaluated in full into its own map before any entry is written, so that
  // p = p + 1 still reads the old objects of p.
  object_mapt values;
  get_value_set(rhs, values, ns);
  assign_rec(lhs, values, "", ns, accumulate);
}

// Walks the lvalue from the outside in, putting each selection in front of the suffix, until a
// symbol or dynamic object names the entry. For s.f[i] the index gives "[]", the member makes it
// ".f[]", and the symbol then selects entry s with suffix ".f[]".
void value_sett::assign_rec(const exprt &lhs, const object_mapt &values,
                            const std::string &suffix, const namespacet &ns, bool accumulate)
{
  const irep_idt &id = lhs.id();

  if(id == "symbol")
  {
    entryt &e = get_entry(lhs.get(QUORVEL_ID("identifier")), suffix);

    // This is the one place where old objects can be dropped. Maps that share a node already hold
    // the same objects, so there is nothing to copy.
    if(accumulate)
      make_union(e.object_map, values);
    else if(!e.object_map.same_node(values))
      e.object_map.copy_from(values);
    return;
  }

  if(id == "dynamic_object")
  {
    const dynamic_object_exprt &dynamic_object = to_dynamic_object_expr(lhs);

    // get_value_set_rec builds the same name when it reads a dynamic object. The two spellings
    // must stay equal, or reads would miss what is written here.
    const std::string name =
      "value_set::dynamic_object" + dynamic_object.instance().get(QUORVEL_ID("value")).as_string();

    entryt &e = get_entry(name, suffix);
    // Joins whatever accumulate says: one instance number can stand for many run-time objects, for
    // example from an allocation in a loop, and the write changes just one of them.
    make_union(e.object_map, values);
    return;
  }

  if(id == "dereference" || id == "implicit_dereference")
  {
    if(lhs.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";

    object_mapt reference_set;
    get_reference_set_rec(lhs, reference_set, ns);

    // Only a single possible target may be overwritten. If p may point to a or b, *p = &x changes
    // one of them, so both must keep their old objects beside x.
    if(reference_set.read().size() != 1)
      accumulate = true;

    for(const auto &object : reference_set.read())
    {
      // Taken by value because the recursion can number new objects, which may move the storage a
      // reference would point into.
      const exprt object_expr = object_numbering[object.first];

      // a write through a pointer that may point anywhere is not tracked
      if(object_expr.id() != "unknown")
        assign_rec(object_expr, values, suffix, ns, accumulate);
    }
    return;
  }

  // Even a constant index joins: a[1] = &y followed by a[0] = &x leaves both y and x under "a[]".
  if(id == "index")
  {
    // all elements share one entry
    assign_rec(indexed_array(lhs, ns), values, "[]" + suffix, ns, true);
    return;
  }

  if(id == "member")
  {
    const exprt &compound = selected_compound(lhs, ns);
    const std::string &component_name = lhs.get(QUORVEL_ID("component_name")).as_string();
    assign_rec(compound, values, "." + component_name + suffix, ns, accumulate);
    return;
  }

  if(id == "valid_object" || id == "dynamic_size" || id == "dynamic_type" ||
     id == "is_zero_string" || id == "zero_string" || id == "zero_string_length" ||
     id == "string-constant" || id == "NULL-object")
  {
    // nothing that holds pointers is written
    return;
  }

  if(id == "typecast")
  {
    if(lhs.operands().size() != 1)
      throw "typecast expected to have one operand";
    assign_rec(lhs.op0(), values, suffix, ns, accumulate);
    return;
  }

  if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
  {
    if(lhs.operands().size() != 2)
      throw id.as_string() + " expected to have two operands";
    // Writing some of the bytes may leave an old pointer elsewhere in op0, so its objects stay
    // possible. The position in op1 is not looked at.
    assign_rec(lhs.op0(), values, suffix, ns, true);
    return;
  }

  // An lvalue form without a rule stops the analysis, since ignoring it would silently lose a
  // write.
  throw "assign NYI: `" + id.as_string() + "'";
}

// Works in two passes: it collects the instances of the valid dynamic objects op may point to,
// then rewrites every entry that holds an object of those instances. Validity becomes unknown, not
// false, because op may point to several objects and just one of them is released.
void value_sett::do_free(const exprt &op, const namespacet &ns)
{
  if(op.type().id() != "pointer")
    throw "free expected to have pointer-type operand";

  object_mapt value_set;
  get_value_set(op, value_set, ns);

  // the allocations that may be released
  std::set<exprt> to_mark;

  for(const auto &object : value_set.read())
  {
    const exprt &object_expr = object_numbering[object.first];

    if(object_expr.id() != "dynamic_object")
      continue;

    const dynamic_object_exprt &dynamic_object = to_dynamic_object_expr(object_expr);

    // An object whose validity is already unknown adds no instance. If op has no valid dynamic
    // object left, the function returns without touching any entry.
    if(dynamic_object.valid().is_true())
      to_mark.insert(dynamic_object.instance());
  }

  if(to_mark.empty())
    return;

  // Every object of those allocations, whichever entry holds it, may now be
  // invalid. Entries without such objects keep their shared maps.
  auto is_marked = [&to_mark](const exprt &object_expr) {
    return object_expr.id() == "dynamic_object" &&
           to_mark.count(to_dynamic_object_expr(object_expr).instance()) != 0;
  };

  for(auto &e : entry_map)
  {
    const object_map_dt &old_map = e.second.object_map.read();

    bool changed = false;
    for(const auto &object : old_map)
      if(is_marked(object_numbering[object.first]))
      {
        changed = true;
        break;
      }

    if(!changed)
      continue;

    // Built beside the old map, because old_map refers into the entry that is replaced at the end.
    object_mapt new_object_map;

    for(const auto &object : old_map)
    {
      const exprt object_expr = object_numbering[object.first];

      if(is_marked(object_expr))
      {
        // Validity is part of the expression, so the changed copy has a number of its own.
        // is_marked ignores validity, so the copy still counts as marked and cannot collide with
        // an unmarked object stored by the plain assignment below.
        exprt tmp(object_expr);
        to_dynamic_object_expr(tmp).valid() = exprt(QUORVEL_ID("unknown"));
        insert(new_object_map, object_numbering.number(tmp), object.second);
      }
      else
        new_object_map.write()[object.first] = object.second;
    }

    e.second.object_map.copy_from(new_object_map);
  }
}

// Binds arguments in two steps, from the actuals to "value_set::dummy_arg_N" and from there to the
// parameters. In a recursive call f(b, a) inside f(a, b), writing a directly would let its new
// objects leak into b. Both steps join, so parameters keep the objects of earlier calls.
void value_sett::do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                                  const namespacet &ns)
{
  const symbolt &symbol = ns.lookup(function);

  // A goto binary read from a file may call a symbol of any type.
  if(symbol.type.id() != "code")
    throw "function " + function.as_string() + " called without a code type";
  const code_typet &type = to_code_type(symbol.type);
  const code_typet::argumentst &parameters = type.arguments();

  // every actual argument is written before any parameter is
  for(std::size_t i = 0; i < arguments.size(); i++)
  {
    const std::string identifier = "value_set::dummy_arg_" + i2string(static_cast<unsigned long>(i));
    get_entry(identifier, "");

    symbol_exprt dummy_lhs(identifier, arguments[i].type());
    assign(dummy_lhs, arguments[i], ns, true);
  }

  unsigned i = 0;

  for(const auto &parameter : parameters)
  {
    const irep_idt &identifier = parameter.get_identifier();
    if(identifier.empty())
      continue;

    const typet &parameter_type = parameter.type();

    get_entry(identifier, "");

    symbol_exprt actual_lhs(identifier, parameter_type);
    // Typed like the parameter, so that the type comparison in assign sees equal types for structs
    // and arrays. A dummy without an entry reads as the unknown object.
    symbol_exprt v_expr("value_set::dummy_arg_" + i2string(i), parameter_type);

    assign(actual_lhs, v_expr, ns, true);
    i++;
  }
}

void value_sett::do_end_function(const exprt &lhs, const namespacet &ns)
{
  if(lhs.is_nil())
    return;

  // The entry was filled by the return statement in apply_code, so that has to run first. It is
  // read with the type of lhs, and the result replaces the old objects of lhs where assign_rec
  // allows it.
  symbol_exprt rhs(QUORVEL_ID("value_set::return_value"), lhs.type());
  assign(lhs, rhs, ns, false);
}

// Dispatches on the statement kind. Blocks are applied operand by operand in order, and kinds with
// an empty branch leave the entries alone.
void value_sett::apply_code(const codet &code, const namespacet &ns)
{
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
  {
    for(const exprt &op : code.operands())
      apply_code(to_code(op), ns);
  }
  else if(statement == "function_call")
  {
    // calls reach value sets only through do_function_call
    QUORVEL_ASSERT_MSG(false, "statement!=\"function_call\"");
  }
  else if(statement == "assign" || statement == "init")
  {
    if(code.operands().size() != 2)
      throw "assignment expected to have two operands";

    assign(code.op0(), code.op1(), ns, false);
  }
  else if(statement == "decl")
  {
    if(code.operands().size() != 1)
      throw "decl expected to have one operand";

    const exprt &lhs = code.op0();

    if(lhs.id() != "symbol")
      throw "decl expected to have symbol on lhs";

    // a declared pointer points anywhere until it is assigned
    assign(lhs, exprt(QUORVEL_ID("invalid"), lhs.type()), ns, false);
  }
  else if(statement == "specc_notify" || statement == "specc_wait" ||
          statement == "expression" || statement == "cpp_delete" || statement == "cpp_delete[]")
  {
  }
  else if(statement == "free")
  {
    if(code.operands().size() != 1)
      throw "free expected to have one operand";

    do_free(code.op0(), ns);
  }
  else if(statement == "lock" || statement == "unlock" || statement == "asm" ||
          statement == "nondet" || statement == "printf")
  {
  }
  else if(statement == "return")
  {
    if(code.operands().size() == 1)
    {
      // One entry name serves all functions. Each return replaces its content, and a return
      // without an operand leaves it as it was.
      symbol_exprt lhs(QUORVEL_ID("value_set::return_value"), code.op0().type());
      assign(lhs, code.op0(), ns, false);
    }
  }
  else
  {
    std::cerr << code.pretty() << std::endl;
    throw "value_sett: unexpected statement: " + statement.as_string();
  }
}
