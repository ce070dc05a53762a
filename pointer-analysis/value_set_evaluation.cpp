// Evaluation against one value set: the objects an expression may point to
// (its value set) and the objects an lvalue may denote (its reference set).
// Whatever cannot be resolved gives the unknown object; malformed
// expressions throw.
//
// Objects are copied out of the numbering before recursing: numbering a new
// object may move the numbering's storage.

#include <pointer-analysis/value_set.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
exprt unknown_object(const typet &type)
{
  return exprt(QUORVEL_ID("unknown"), type);
}

// Appends without clearing dest or looking for duplicates, so whatever the caller already
// collected stays in front.
void append_objects(const value_sett &value_set, const value_sett::object_mapt &object_map,
                    std::list<exprt> &dest)
{
  const value_sett::object_map_dt &map = object_map.read();
  for(value_sett::object_map_dt::const_iterator it = map.begin(); it != map.end(); ++it)
    dest.push_back(value_set.to_expr(it));
}
} // namespace

// Simplifies a copy first, then starts the recursion with an empty suffix and the simplified
// expression's own type as the fallback. Results are added to dest, which is not emptied.
void value_sett::get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const
{
  exprt tmp(expr);
  simplify(tmp, ns);

  get_value_set_rec(tmp, dest, "", tmp.type(), ns);
}

void value_sett::get_value_set(const exprt &expr, std::list<exprt> &dest,
                               const namespacet &ns) const
{
  object_mapt object_map;
  get_value_set(expr, object_map, ns);
  append_objects(*this, object_map, dest);
}

// Takes the expression as it stands; unlike get_value_set, it does not simplify first.
void value_sett::get_reference_set(const exprt &expr, std::list<exprt> &dest,
                                   const namespacet &ns) const
{
  object_mapt object_map;
  get_reference_set_rec(expr, object_map, ns);
  append_objects(*this, object_map, dest);
}

// The reading counterpart of assign_rec: index and member extend the suffix at the front and move
// on to their operand, until a name gives the entry. fallback_type stays the type of the whole
// expression on the way down, so an unknown result has the type the caller asked for and not that
// of an inner operand.
void value_sett::get_value_set_rec(const exprt &expr, object_mapt &dest,
                                   const std::string &suffix, const typet &fallback_type,
                                   const namespacet &ns) const
{
  const irep_idt &id = expr.id();

  if(id == "index")
    get_value_set_rec(indexed_array(expr, ns), dest, "[]" + suffix, fallback_type, ns);
  else if(id == "member")
  {
    const std::string &component_name = expr.get(QUORVEL_ID("component_name")).as_string();
    get_value_set_rec(selected_compound(expr, ns), dest, "." + component_name + suffix,
                      fallback_type, ns);
  }
  else if(id == "symbol")
  {
    const irep_idt &identifier = expr.get(QUORVEL_ID("identifier"));
    // Entries are found by the identifier directly followed by the suffix: reading s.f looks up
    // "s.f".
    entry_value_set(suffix.empty() ? identifier : irep_idt(identifier.as_string() + suffix), dest,
                    fallback_type);
  }
  else if(id == "dynamic_object")
  {
    const dynamic_object_exprt &dynamic_object = to_dynamic_object_expr(expr);
    entry_value_set("value_set::dynamic_object" +
                      dynamic_object.instance().get(QUORVEL_ID("value")).as_string() + suffix,
                    dest, fallback_type);
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    // The condition is not evaluated, so the objects of both branches are possible.
    get_value_set_rec(expr.op1(), dest, suffix, fallback_type, ns);
    get_value_set_rec(expr.op2(), dest, suffix, fallback_type, ns);
  }
  else if(id == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast takes one operand";
    get_value_set_rec(expr.op0(), dest, suffix, fallback_type, ns);
  }
  else if(id == "address_of")
  {
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";
    // A pointer made by & points to just what its operand denotes, so the question passes to the
    // reference side. The suffix is dropped, since an address has no parts.
    get_reference_set_rec(expr.op0(), dest, ns);
  }
  else if(id == "dereference" || id == "implicit_dereference" || id == "reference_to")
    dereferenced_value_set(expr, dest, suffix, fallback_type, ns);
  else if(expr.is_constant())
  {
    // A null pointer gets an object of its own, at offset 0, which keeps it apart from unknown.
    // Any other constant, such as a number, names no object.
    if(expr.get(QUORVEL_ID("value")) == "NULL" && expr.type().id() == "pointer")
      insert(dest, exprt(QUORVEL_ID("NULL-object"), expr.type().subtype()), mp_integer(0));
    else
      insert(dest, unknown_object(fallback_type));
  }
  else if(id == "+" || id == "-")
    pointer_arithmetic_value_set(expr, dest, fallback_type, ns);
  else if(id == "sideeffect")
    sideeffect_value_set(expr, dest, suffix, fallback_type);
  else if(id == "struct")
  {
    // a constant struct value
    insert(dest, address_of_exprt(expr), mp_integer(0));
  }
  else if(id == "with")
    with_value_set(expr, dest, suffix, fallback_type, ns);
  else
  {
    // "unknown", "invalid", the array constructors (which assign takes
    // apart) and whatever else: nothing known.
    insert(dest, unknown_object(fallback_type));
  }
}

// Without an entry nothing is recorded about the variable, so the answer is unknown, not empty. An
// entry that exists is joined as it is, even when its map holds no object.
void value_sett::entry_value_set(const irep_idt &key, object_mapt &dest,
                                 const typet &fallback_type) const
{
  entry_mapt::const_iterator e_it = entry_map.find(key);

  if(e_it != entry_map.end())
    make_union(dest, e_it->second.object_map);
  else
    insert(dest, unknown_object(fallback_type));
}

// Reads in two steps: first the objects the expression may denote, then the value stored in each,
// with the suffix applied. If p points to s, (*p).f arrives here with suffix ".f" and reads the
// entry "s.f".
void value_sett::dereferenced_value_set(const exprt &expr, object_mapt &dest,
                                        const std::string &suffix, const typet &fallback_type,
                                        const namespacet &ns) const
{
  object_mapt reference_set;
  get_reference_set_rec(expr, reference_set, ns);

  // With no target there is nothing to read from. The unknown object keeps this from looking like
  // a value that points nowhere.
  if(reference_set.read().size() == 0)
  {
    insert(dest, unknown_object(fallback_type));
    return;
  }

  // the value read through a pointer is the value stored in each object
  // it may point to
  for(const auto &object : reference_set.read())
  {
    const exprt object_expr = object_numbering[object.first];
    get_value_set_rec(object_expr, dest, suffix, fallback_type, ns);
  }
}

// Moves the pointer's objects by a constant where possible: the objects stay the same and only
// their offsets change. Offsets count bytes, so with 4-byte elements p + 3 moves offset 0 to 12
// and p - 3 moves it to -12.
void value_sett::pointer_arithmetic_value_set(const exprt &expr, object_mapt &dest,
                                              const typet &fallback_type,
                                              const namespacet &ns) const
{
  const irep_idt &id = expr.id();
  if(expr.operands().size() < 2)
    throw id.as_string() + " expected to have at least two operands";

  // Integer arithmetic ends here, including the difference of two pointers, so the search below
  // sees pointer results only.
  if(expr.type().id() != "pointer")
  {
    insert(dest, unknown_object(fallback_type));
    return;
  }

  const exprt *ptr_operand = nullptr;

  // Exactly one operand may be a pointer; none or several throw.
  for(const exprt &op : expr.operands())
  {
    if(op.type().id() != "pointer")
      continue;
    if(ptr_operand != nullptr)
      throw "more than one pointer operand in pointer arithmetic";
    ptr_operand = &op;
  }

  if(ptr_operand == nullptr)
    throw "pointer type sum expected to have pointer operand";

  bool i_is_set = false;
  mp_integer i;

  // Only the form with one pointer and one other operand gives a constant shift. With three or
  // more operands i_is_set stays false and every offset becomes unknown.
  if(expr.operands().size() == 2)
  {
    const exprt &i_expr = expr.op0().type().id() != "pointer" ? expr.op0() : expr.op1();

    // to_integer returns true when it fails, so this branch is taken for a constant index.
    if(!to_integer(i_expr, i))
    {
      i *= pointer_offset_size(ns, ptr_operand->type().subtype());
      if(id == "-")
        i.negate();
      i_is_set = true;
    }
  }

  object_mapt pointer_values;
  get_value_set_rec(*ptr_operand, pointer_values, "", ptr_operand->type(), ns);

  for(const auto &object : pointer_values.read())
  {
    objectt new_object = object.second;

    // Only an object at offset 0 is shifted. One already moved becomes unknown instead of adding
    // up: with 4-byte elements p + 1 gives 4, and adding 1 to that pointer gives an unknown
    // offset. Adding 0 to a nonzero offset loses it as well.
    if(new_object.offset_known && i_is_set && new_object.offset == 0)
      new_object.offset = i;
    else
      new_object.offset_known = false;

    insert(dest, object.first, new_object);
  }
}

// Turns an allocation into a dynamic object at offset 0. Other side effects give the unknown
// object, except a function call, which must not occur in an evaluated expression and throws.
void value_sett::sideeffect_value_set(const exprt &expr, object_mapt &dest,
                                      const std::string &suffix,
                                      const typet &fallback_type) const
{
  const irep_idt &statement = expr.get(QUORVEL_ID("statement"));

  if(statement == "function_call")
    throw "unexpected function_call sideeffect";

  const bool is_malloc = statement == "malloc";
  const bool is_new = statement == "cpp_new" || statement == "cpp_new[]";
  if(!is_malloc && !is_new)
  {
    insert(dest, unknown_object(fallback_type));
    return;
  }

  // An allocation yields a pointer: it has no components or elements a
  // suffix could name, whatever a goto binary claims.
  if(!suffix.empty())
    throw statement.as_string() + " sideeffect read through a member or an index";

  if(is_new && expr.type().id() != "pointer")
    throw statement.as_string() + " sideeffect expected to have pointer type";

  // malloc carries the type of the allocated object under "#type", while the cpp_new forms take it
  // from the type they point to. That is why the latter have to have pointer type.
  dynamic_object_exprt dynamic_object(
    is_malloc ? static_cast<const typet &>(expr.find(QUORVEL_ID("#type")))
              : expr.type().subtype());
  // The instance is the location number of this value set, so repeated runs of the same allocation
  // give the same object. assign_rec therefore joins on every write to it.
  dynamic_object.instance() = from_integer(location_number, typet(QUORVEL_ID("natural")));
  // Starts out as valid; do_free later changes this to unknown in the entries that hold the
  // object.
  dynamic_object.valid() = true_exprt();

  insert(dest, dynamic_object, mp_integer(0));
}

void value_sett::with_value_set(const exprt &expr, object_mapt &dest, const std::string &suffix,
                                const typet &fallback_type, const namespacet &ns) const
{
  if(expr.operands().size() != 3)
    throw "with expected to have three operands";

  // The old value's objects and the new part's objects, joined. For a
  // struct too: the suffix may or may not lead into the replaced
  // component, and both sides together never miss an object.
  object_mapt old_values;
  object_mapt new_values;
  // op1, which names the replaced part, is not looked at. Reading an element of an array a updated
  // with &x gives the objects under "a[]" and also x.
  get_value_set_rec(expr.op0(), old_values, suffix, fallback_type, ns);
  get_value_set_rec(expr.op2(), new_values, suffix, fallback_type, ns);

  make_union(dest, old_values);
  make_union(dest, new_values);
}

// Finds the objects an lvalue may denote and adds them to dest. For index and member it first
// finds the objects of the operand, then wraps each in an index or member expression with a number
// of its own. It and get_value_set_rec call each other: & leads from values to references, and a
// dereference leads back.
void value_sett::get_reference_set_rec(const exprt &expr, object_mapt &dest,
                                       const namespacet &ns) const
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "dynamic_object" || id == "string-constant")
  {
    // all elements of a multi-dimensional array are one object with an
    // offset nobody tracks
    if(expr.type().id() == "array" && expr.type().subtype().id() == "array")
      insert(dest, expr);
    else
      insert(dest, expr, mp_integer(0));
    return;
  }

  if(id == "dereference" || id == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";

    // *p denotes whatever p points to, so the value set of p, offsets included, is already the
    // answer.
    get_value_set_rec(expr.op0(), dest, "", expr.op0().type(), ns);
    return;
  }

  if(id == "index")
  {
    const exprt &array = indexed_array(expr, ns);
    const exprt &index = expr.op1();
    const typet &array_type = ns.follow(array.type());

    object_mapt array_references;
    get_reference_set_rec(array, array_references, ns);

    for(const auto &a : array_references.read())
    {
      const exprt object = object_numbering[a.first];

      // An element of an unknown array is unknown too, but the loop goes on, since other objects
      // in the set may be known.
      if(object.id() == "unknown")
      {
        insert(dest, unknown_object(expr.type()));
        continue;
      }

      exprt index_expr(QUORVEL_ID("index"), expr.type());
      // Each element is written as element zero, and the real position goes into the offset. With
      // 4-byte elements, a[1] and a[2] are the same numbered object at offsets 4 and 8, and a map
      // keeps one offset per object.
      index_expr.copy_to_operands(object, gen_zero(index_type()));

      if(ns.follow(object.type()) != array_type)
        index_expr.make_typecast(array.type());

      objectt o = a.second;
      mp_integer i;

      // Index zero leaves the array's offset as it is, even a nonzero one. Another constant is
      // scaled by the element size, but only from offset 0: with 4-byte elements, a[2] gives 8.
      // Any other case makes the offset unknown.
      if(index.is_zero())
      {
      }
      else if(!to_integer(index, i) && o.offset_known && o.offset == 0)
        o.offset = i * pointer_offset_size(ns, array_type.subtype());
      else
        o.offset_known = false;

      insert(dest, object_numbering.number(index_expr), o);
    }
    return;
  }

  if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member expected to have one operand";

    const exprt &struct_op = expr.op0();
    const irep_idt &component_name = expr.get(QUORVEL_ID("component_name"));

    object_mapt struct_references;
    get_reference_set_rec(struct_op, struct_references, ns);

    for(const auto &s : struct_references.read())
    {
      const exprt object = object_numbering[s.first];

      if(object.id() == "unknown")
      {
        insert(dest, unknown_object(expr.type()));
        continue;
      }

      const typet &object_type = ns.follow(object.type());

      // A pointer may lead to an object that is no struct or union, for example after a cast. It
      // has no component to select, so the result is unknown.
      if(object_type.id() != "struct" && object_type.id() != "union")
      {
        insert(dest, unknown_object(expr.type()));
        continue;
      }

      exprt member_expr(QUORVEL_ID("member"), expr.type());
      member_expr.copy_to_operands(object);
      member_expr.set(QUORVEL_ID("component_name"), component_name);

      // An object of another struct type is cast to the type the expression expects, so that the
      // component is selected from a type meant to have it.
      if(ns.follow(struct_op.type()) != object_type)
        member_expr.op0().make_typecast(struct_op.type());

      // The offset of the struct is passed on unchanged: the position of the component is
      // expressed by the member expression, not added to the offset.
      insert(dest, object_numbering.number(member_expr), s.second);
    }
    return;
  }

  if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";

    get_reference_set_rec(expr.op1(), dest, ns);
    get_reference_set_rec(expr.op2(), dest, ns);
    return;
  }

  // Every other form, a typecast included, denotes the unknown object instead of throwing.
  insert(dest, unknown_object(expr.type()));
}

// Gives the value of one component, taking it straight out of src where src spells out its parts.
// assign thereby goes on with the actual part, and a member expression is built only as the last
// resort. A type without the component throws.
exprt value_sett::make_member(const exprt &src, const irep_idt &component_name,
                              const namespacet &ns)
{
  const typet &type = ns.follow(src.type());
  if(type.id() != "struct" && type.id() != "union")
    throw "member of a value of type `" + type.id_string() + "', not of a struct or union";
  const struct_union_typet &struct_type = to_struct_union_type(type);
  if(struct_type.get_component(component_name).is_nil())
    throw "no component `" + component_name.as_string() + "' in a value of its struct type";

  if(src.id() == "struct" || src.id() == "constant")
  {
    // The operands of a struct value stand in component order, so the component's number is also
    // its operand's position. The check covers values with too few operands.
    unsigned no = struct_type.component_number(component_name);
    if(no >= src.operands().size())
      throw "struct value without its component `" + component_name.as_string() + "'";
    return src.operands()[no];
  }

  if(src.id() == "with")
  {
    if(src.operands().size() != 3)
      throw "with expected to have three operands";

    // The outermost replacement wins. In (s with .a = x) with .b = y, asking for b gives y at
    // once; asking for a steps to op0, where x is found. A component nobody replaced comes from s
    // itself.
    if(src.op1().get(QUORVEL_ID("component_name")) == component_name)
      return src.op2();

    return make_member(src.op0(), component_name, ns);
  }

  if(src.id() == "typecast")
  {
    if(src.operands().size() != 1)
      throw "typecast takes one operand";
    // The component is looked up again by name in the operand's own type, so a cast from a struct
    // without it throws.
    return make_member(src.op0(), component_name, ns);
  }

  exprt member_expr(QUORVEL_ID("member"), struct_type.component_type(component_name));
  member_expr.copy_to_operands(src);
  member_expr.set(QUORVEL_ID("component_name"), component_name);
  return member_expr;
}

// Strips pointer casts and puts the first expression under them in dest. Each cast on the way must
// itself have pointer type: a pointer cast of an integer cast throws at the inner one.
void value_sett::dereference_rec(const exprt &src, exprt &dest) const
{
  if(src.id() == "typecast")
  {
    if(src.type().id() != "pointer")
      throw "typecast of a pointer expected to have pointer type";

    if(src.operands().size() != 1)
      throw "typecast expects one operand";

    dereference_rec(src.op0(), dest);
    return;
  }

  dest = src;
}

// Checks the shape of an index expression for the reading, writing and reference sides alike. The
// result refers into the argument, so it lives no longer than that does. op1 is not examined.
const exprt &value_sett::indexed_array(const exprt &index, const namespacet &ns)
{
  if(index.operands().size() != 2)
    throw "index expected to have two operands";
  const typet &type = ns.follow(index.op0().type());
  if(type.id() != "array" && type.id() != "incomplete_array")
    throw "index of a value of type `" + type.id_string() + "', not of an array";
  return index.op0();
}

const exprt &value_sett::selected_compound(const exprt &member, const namespacet &ns)
{
  if(member.operands().size() != 1)
    throw "member expected to have one operand";
  const typet &type = ns.follow(member.op0().type());
  const irep_idt &id = type.id();
  // Incomplete types are accepted, since callers here only need the operand and the component's
  // name, not the list of components.
  if(id != "struct" && id != "union" && id != "incomplete_struct" && id != "incomplete_union")
    throw "member of a value of type `" + type.id_string() + "', not of a struct or union";
  return member.op0();
}
