/*
 * Replaces a pointer expression by the object or objects it may point to. dereference fetches the
 * points-to targets and passes each to build_reference_to, which rejects unusable ones and sends
 * the rest to the dynamic or the plain case. Those return a value and the condition that selects
 * it, and dereference folds them into one case split. Problems found on the way do not stop the
 * work: they go through failure to the callback, with the condition under which they occur.
 */
#include <pointer-analysis/dereference.h>

#include <goto-programs/dynamic_memory.h>
#include <language/language_util.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/pointer_offset_size.h>
#include <util/rename.h>
#include <util/std_types.h>

// Shared by all instances and advanced only in make_invalid_object.
unsigned dereferencet::invalid_counter = 0;

namespace
{
exprt pointer_offset(const exprt &pointer)
{
  exprt result("pointer_offset", index_type());
  result.copy_to_operands(pointer);
  return result;
}

// The constant carries the pointee type of the dereference, so that it can be compared with the
// pointer.
exprt null_pointer(const typet &pointee)
{
  exprt null("constant", typet("pointer"));
  null.type().subtype() = pointee;
  null.set("value", "NULL");
  return null;
}
} // namespace

// Works on a copy of the guard, so conditions added for one report do not leak into the next one
// that a caller makes with the same guard.
void dereferencet::failure(const std::string &property, const std::string &msg,
                           const guardt &guard, std::initializer_list<exprt> conditions)
{
  guardt g = guard;
  for(const auto &c : conditions)
    g.add(c);
  callback.dereference_failure(property, msg, g);
}

std::string dereferencet::type_message(const std::string &prefix, const typet &got,
                                       const typet &expected) const
{
  return prefix + " (got `" + from_type(ns, irep_idt(), got) + "', expected `" +
    from_type(ns, irep_idt(), expected) + "')";
}

void dereferencet::dereference(exprt &dest, const guardt &guard, modet mode)
{
  if(dest.type().id() != "pointer")
    throw "dereference expected pointer type, but got " + dest.type().pretty(0);

  const typet type = dest.type().subtype();
  const exprt pointer = dest;

  std::list<exprt> targets;
  callback.get_value_set(dest, targets);

  // An empty set is only reported here. The loop then does nothing and the fallback below supplies
  // the value.
  if(targets.empty() && options.get_bool_option("pointer-check"))
    failure("pointer dereference", "invalid pointer", guard);

  exprt value;
  value.make_nil();
  for(const auto &target : targets)
  {
    exprt v, pointer_guard;
    build_reference_to(target, mode, pointer, type, v, pointer_guard, guard);
    if(v.is_nil())
      continue;
    // The first value is stored without its condition, since it becomes the final else branch.
    // Targets a, b, c give: if p points to c then c, else if p points to b then b, else a.
    if(value.is_nil())
      value = v;
    else
    {
      exprt choice("if", type);
      choice.operands().reserve(3);
      choice.move_to_operands(pointer_guard);
      choice.move_to_operands(v);
      choice.move_to_operands(value);
      value = choice;
    }
  }

  // Reached when there were no targets or none gave a value, for example when the only target is
  // NULL.
  if(value.is_nil())
  {
    const symbolt *failed;
    if(callback.has_failed_symbol(pointer, failed))
      value = symbol_expr(*failed);
    else
      value = make_invalid_object(type);
    // valid_check looks for this mark and does not query the callback about such an object.
    value.set("#invalid_object", true);
  }

  dest = value;
}

exprt dereferencet::make_invalid_object(const typet &type)
{
  symbolt symbol;
  symbol.name = "symex::invalid_object" + std::to_string(invalid_counter++);
  symbol.base_name = "invalid_object";
  symbol.type = type;
  symbol.lvalue = true;
  symbol.value.make_nil();
  symbol.location.make_nil();
  // The new name has to be settled before symbol_expr copies it into the result, and the result
  // has to be built before the move takes the symbol's contents.
  get_new_name(symbol, ns);

  exprt result = symbol_expr(symbol);
  symbolt *stored;
  context.move(symbol, stored);
  return result;
}

// For s.a[3].b the result is s. It is a reference into the argument, so it must not outlive that
// expression.
const exprt &dereferencet::get_symbol(const exprt &expr)
{
  const exprt *e = &expr;
  while(e->id() == "member" || e->id() == "index")
  {
    if(e->operands().empty())
      throw "points-to object " + e->id_string() + " without operands";
    e = &e->op0();
  }
  return *e;
}

bool dereferencet::has_dereference(const exprt &expr) const
{
  for(const auto &op : expr.operands())
    if(has_dereference(op))
      return true;

  if(expr.id() == "dereference" || expr.id() == "implicit_dereference")
    return true;

  // p[i] on a pointer dereferences p just as *(p + i) does, while indexing an array does not. The
  // operand count is tested first, so that op0 exists when it is read.
  return expr.id() == "index" && expr.operands().size() == 2 &&
    expr.op0().type().id() == "pointer";
}

// The tests run from the most permissive to the most specific, and object is changed only in the
// struct case. An access through a void pointer, whose pointee is "empty", fits any object.
bool dereferencet::dereference_type_compare(exprt &object, const typet &type) const
{
  if(type.id() == "empty")
    return true;

  if(base_type_eq(object.type(), type, ns))
    return true;

  const typet &object_type = ns.follow(object.type());
  const typet &expected = ns.follow(type);
  // An object of struct { int a; int b; } can be used as struct { int a; }, because the expected
  // members come first; the reverse is refused.
  if(object_type.id() == "struct" && expected.id() == "struct" &&
     to_struct_type(expected).is_prefix_of(to_struct_type(object_type)))
  {
    object.make_typecast(type);
    return true;
  }

  // Code types match each other even if their signatures differ.
  return type.id() == "code" && object.type().id() == "code";
}

void dereferencet::build_reference_to(const exprt &target, modet mode, const exprt &pointer,
                                      const typet &type, exprt &value, exprt &pointer_guard,
                                      const guardt &guard)
{
  // With these defaults an early return means that the target contributes no value; the caller
  // tests for nil and then ignores the condition.
  value.make_nil();
  pointer_guard.make_false();

  if(target.id() == "unknown" || target.id() == "invalid")
  {
    if(options.get_bool_option("pointer-check"))
    {
      exprt invalid("invalid-pointer", typet("bool"));
      invalid.copy_to_operands(pointer);
      failure("pointer dereference", "invalid pointer", guard, {invalid});
    }
    return;
  }

  if(target.id() != "object_descriptor")
    throw "unknown points-to: " + target.id_string();

  if(target.operands().size() != 2)
    throw std::string("points-to target object_descriptor expects two operands");

  const exprt &object = target.op0();
  const exprt &offset = target.op1();
  // NULL and dynamic objects may be wrapped in member or index steps, so the case is chosen by the
  // root and not by the object itself.
  const exprt &root = get_symbol(object);

  if(root.id() == "NULL-object")
  {
    if(!options.get_bool_option("pointer-check"))
      return;
    const exprt null = null_pointer(type);
    // With offset zero the pointer must equal NULL for the failure. Otherwise, as for NULL + 4,
    // equality would miss it, so the condition is that the pointer lies in the same object as
    // NULL.
    if(offset.is_zero())
      failure("pointer dereference", "NULL pointer", guard, {predicate_exprt("=", pointer, null)});
    else
      failure("pointer dereference", "NULL plus offset pointer", guard,
              {predicate_exprt("same-object", pointer, null)});
    return;
  }

  if(root.id() == "dynamic_object")
    dereference_dynamic(object, root, offset, pointer, type, value, pointer_guard, guard);
  else
    dereference_plain(object, offset, pointer, type, mode, value, pointer_guard, guard);
}

void dereferencet::dereference_dynamic(const exprt &object, const exprt &root,
                                       const exprt &offset, const exprt &pointer,
                                       const typet &type, exprt &value, exprt &pointer_guard,
                                       const guardt &guard)
{
  if(root.operands().size() != 2)
    throw std::string("points-to object dynamic_object expects two operands");

  // The value stays a "dereference" of the pointer and is not replaced by a named object. It is
  // set before the checks, so the target contributes it whatever they report.
  value = exprt("dereference", type);
  value.copy_to_operands(pointer);

  // Guarded like any other target, so that the case split selects the
  // dynamic object wherever it stands in the points-to list.
  const exprt is_dynamic = is_dynamic_object(pointer);
  pointer_guard = is_dynamic;

  if(!options.get_bool_option("pointer-check"))
    return;

  // A second operand of true means that the object is known to be still valid, and the check is
  // left out.
  if(!root.op1().is_true())
    failure("pointer dereference", "invalidated dynamic object", guard,
            {is_dynamic, gen_not(valid_object(ns, pointer))});

  // Needs both "pointer-check" and "bounds-check", because the function has already returned
  // without the former.
  if(options.get_bool_option("bounds-check") && !offset.is_zero())
  {
    const exprt zero = gen_zero(index_type());
    QUORVEL_ASSERT(zero.is_not_nil());
    // The sign is tested in index_type, before the conversion to size_type below loses it.
    failure("pointer dereference", "dynamic object lower bound", guard,
            {is_dynamic, predicate_exprt("<", pointer_offset(pointer), zero)});

    exprt size = dynamic_size(ns, pointer);
    if(size.type() != size_type())
      size.make_typecast(size_type());
    // Scales the size by the size of the accessed type. A dynamic size of 10 and an element size
    // of 4 give the failure condition 40 <= offset, so 36 passes and 40 fails.
    const mp_integer element_size = pointer_offset_size(ns, type);
    if(element_size != 1)
    {
      size = gen_binary("*", size_type(), size, from_integer(element_size, size_type()));
    }
    exprt offset_as_size = pointer_offset(pointer);
    offset_as_size.make_typecast(size_type());
    failure("pointer dereference", "dynamic object upper bound", guard,
            {is_dynamic, predicate_exprt("<=", size, offset_as_size)});
  }

  // The comparison may add a cast to its argument, so it gets a copy; only its answer matters
  // here.
  exprt object_copy = object;
  if(!dereference_type_compare(object_copy, type))
  {
    exprt has_type("pointer_object_has_type", typet("bool"));
    has_type.copy_to_operands(pointer);
    has_type.add("object_type") = type;
    failure("pointer dereference", type_message("wrong object type", object.type(), type), guard,
            {is_dynamic, gen_not(has_type)});
  }
}

void dereferencet::dereference_plain(const exprt &object, const exprt &offset_in,
                                     const exprt &pointer, const typet &type, modet mode,
                                     exprt &value, exprt &pointer_guard, const guardt &guard)
{
  value = object;

  const exprt address = address_of_exprt(object);
  pointer_guard = predicate_exprt("same-object", pointer, address);
  // Every report for this target uses this narrower guard, so it applies only where the pointer
  // really points to this object.
  guardt pointed = guard;
  pointed.add(pointer_guard);

  valid_check(object, pointed, mode);

  exprt offset;
  // A constant offset from the points-to set is used directly. Otherwise the offset is computed as
  // the distance between the pointer and the address of the object.
  if(offset_in.is_constant())
    offset = offset_in;
  else
    offset = gen_binary("-", index_type(), pointer_offset(pointer), pointer_offset(address));

  if(dereference_type_compare(value, type))
  {
    if(value.id() == "index")
    {
      if(value.operands().size() != 2)
        throw std::string("points-to object index expects two operands");
      // Turns the byte offset into an element index: with 4-byte elements, offset 12 gives index
      // 3. The division is skipped when it would change nothing. The index has to be in place
      // before bounds_check reads it.
      const mp_integer element_size = pointer_offset_size(ns, value.type());
      if(element_size == 1 || offset.is_zero())
        value.op1() = offset;
      else
        value.op1() = gen_binary("/", offset.type(), offset, from_integer(element_size, offset.type()));
      bounds_check(to_index_expr(value), pointed);
    }
    else if(!offset.is_zero() && options.get_bool_option("pointer-check"))
    {
      // Only a failure where the pointer points to this object.
      failure("pointer dereference", "offset not zero (non-array-object)", pointed,
              {gen_not(predicate_exprt("=", offset, gen_zero(offset.type())))});
    }
  }
  else if(!memory_model(value, type, pointed, offset))
  {
    if(options.get_bool_option("pointer-check"))
      failure("pointer dereference",
              type_message("memory model not applicable", value.type(), type), pointed);
    value.make_nil();
  }
}
