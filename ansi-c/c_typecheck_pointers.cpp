// The C type checker's expressions over addresses and aggregates: indexing,
// pointer arithmetic, * and &, member access directly and through a
// pointer, the conditional operator and casts with compound literals.
// Indexing a pointer becomes a dereference of a sum, dereferencing an array
// its element 0, taking the address of an array the address of element 0,
// and p->m becomes (*p).m.
#include <ansi-c/c_typecheck_base.h>

#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/simplify_expr.h>

namespace
{
// Tests the id as it stands, so a symbol type has to be followed before it is passed in.
bool is_array(const typet &type)
{
  return type.id() == "array" || type.id() == "incomplete_array";
}

// The index of element 0 of an array expression.
exprt first_element(const exprt &array, const typet &element_type)
{
  exprt index("index", element_type);
  // The array is copied, so a caller may swap the result into the very expression it passed, as
  // the address-of and typecast code do.
  index.copy_to_operands(array, gen_zero(index_type()));
  return index;
}

// Replaces the whole expression, operands included, by a constant of the given type whose value is
// the text "NULL".
void make_null_pointer(exprt &expr, const typet &type)
{
  exprt null_pointer("constant", type);
  null_pointer.set("value", "NULL");
  expr.swap(null_pointer);
}
}

// Puts the array or pointer first and the index second, converts the index, then handles the two
// kinds separately. An array keeps its "index" node, while a pointer's node is rebuilt as a
// dereference, so p[i] and i[p] both end as *(p + i).
void c_typecheck_baset::typecheck_expr_index(exprt &expr)
{
  expect_operands(expr, 2);

  // An index written before the array is accepted.
  if(!is_array(follow(expr.op0().type())) && follow(expr.op0().type()).id() != "pointer")
  {
    const typet &type1 = follow(expr.op1().type());
    if(is_array(type1) || type1.id() == "pointer")
      expr.op0().swap(expr.op1());
  }

  // This has to follow the swap: in 3[a] the second operand is the array until then, and it would
  // be refused as a non-integer.
  make_index_type(expr.op1());

  // A copy, because the pointer branch moves the operands away and the element type is still
  // needed at the end.
  const typet array_type = follow(expr.op0().type());

  if(is_array(array_type))
  {
    // An element can be assigned or have its address taken only if the array itself can.
    if(expr.op0().get_bool("#lvalue"))
      expr.set("#lvalue", 1L);
  }
  else if(array_type.id() == "pointer")
  {
    typecheck_arithmetic_pointer(expr.op0());
    // The sum takes its type from the pointer before the operands are swapped into it. The swap
    // leaves expr without operands, so the sum becomes the only operand of the dereference.
    exprt sum("+", expr.op0().type());
    sum.operands().swap(expr.operands());
    expr.id("dereference");
    expr.move_to_operands(sum);
    // What a pointer points to is an lvalue even when the pointer is a mere value, as in (p +
    // 1)[2].
    expr.set("#lvalue", 1L);
  }
  else
  {
    err_location(expr);
    message_text << "operator [] must take array or pointer but got `"
                 << to_string(expr.op0().type()) << "'";
    throw 0;
  }

  expr.type() = array_type.subtype();
}

// Casts an index or pointer offset in place, leaving it alone if it already has a suitable type.
// Booleans, enumerations and signed integers go to index_type(); floating-point numbers, pointers
// and aggregates are refused.
void c_typecheck_baset::make_index_type(exprt &expr)
{
  const typet type = follow(expr.type());
  const irep_idt &id = type.id();

  if(id == "bool")
    expr.make_typecast(index_type());
  else if(id == "unsignedbv")
  {
    // Unsigned indexes keep their unsignedness.
    if(bv_width(expr.type()) != static_cast<int>(config.ansi_c.int_width))
      expr.make_typecast(uint_type());
  }
  else if(id == "signedbv" || id == "c_enum" || id == "incomplete_c_enum")
  {
    if(type != index_type())
      expr.make_typecast(index_type());
  }
  else
  {
    err_location(expr);
    message_text << "expected integer type, but got `" << to_string(type) << "'";
    throw 0;
  }
}

// Folds an index that has to be known at check time, such as an array designator. An infinity is
// passed through with its own type, so callers must be ready for a result that is no integer
// constant.
void c_typecheck_baset::make_constant_index(exprt &expr)
{
  make_constant(expr);
  if(expr.id() == "infinity")
    return;

  make_index_type(expr);
  // The conversion may have wrapped the folded constant in a typecast, which is not a constant
  // itself, so it is folded once more.
  simplify(expr, *this);

  if(expr.is_constant())
    return;

  err_location(expr);
  throw "conversion to integer failed";
}

// Refuses to step over an object whose size is unknown. The caller must already have established
// that the expression has pointer type. Only incomplete structs are refused, so a void * passes.
void c_typecheck_baset::typecheck_arithmetic_pointer(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.type().id() == "pointer", "pointer arithmetic on a pointer");
  if(follow(expr.type().subtype()).id() == "incomplete_struct")
  {
    err_location(expr);
    throw "pointer arithmetic with unknown object size";
  }
}

// Types a sum or difference with a pointer in it, both as a plain operator and as the compound
// assignment. The accepted forms are p - q, p - i, p + i and i + p; an integer minus a pointer
// ends in the operand type error.
void c_typecheck_baset::typecheck_expr_pointer_arithmetic(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.operands().size() == 2, "pointer arithmetic has two operands");

  const typet type0 = expr.op0().type();
  const typet type1 = expr.op1().type();
  const irep_idt statement = expr.get("statement");
  const bool is_sideeffect = expr.id() == "sideeffect";

  if(expr.id() == "-" || (is_sideeffect && statement == "assign-"))
  {
    // Two pointers are tested before the single one, since the next case would hand the second
    // pointer to make_index_type, which refuses it.
    if(type0.id() == "pointer" && type1.id() == "pointer")
    {
      expr.type() = pointer_diff_type();
      typecheck_arithmetic_pointer(expr.op0());
      typecheck_arithmetic_pointer(expr.op1());
      return;
    }
    if(type0.id() == "pointer")
    {
      typecheck_arithmetic_pointer(expr.op0());
      make_index_type(expr.op1());
      expr.type() = type0;
      return;
    }
  }
  else if(expr.id() == "+" || (is_sideeffect && statement == "assign+"))
  {
    const bool pointer_first = type0.id() == "pointer";
    QUORVEL_ASSERT_MSG(pointer_first || type1.id() == "pointer", "a sum with a pointer");
    // If both operands are pointers, the second one counts as the integer here and make_index_type
    // reports it, so p + q is an error.
    exprt &pointer = pointer_first ? expr.op0() : expr.op1();
    exprt &integer = pointer_first ? expr.op1() : expr.op0();
    typecheck_arithmetic_pointer(pointer);
    make_index_type(integer);
    expr.type() = pointer.type();
    return;
  }

  operator_types_error(expr, type0, type1);
}

void c_typecheck_baset::typecheck_expr_dereference(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "unary operator * expects one operand";
    throw 0;
  }

  const typet type = follow(expr.op0().type());

  if(is_array(type))
  {
    // The dereference of an array is its element 0.
    expr.id("index");
    expr.type() = type.subtype();
    // The array is already the first operand, so the appended zero completes the same two-operand
    // form that a[0] has.
    expr.copy_to_operands(gen_zero(index_type()));
  }
  else if(type.id() == "pointer")
  {
    if(type.subtype().id() == "empty")
    {
      err_location(expr);
      message_text << "operand of unary * is a void * pointer";
      throw 0;
    }
    expr.type() = type.subtype();
  }
  else
  {
    err_location(expr);
    message_text << "operand of unary * `" << to_string(expr.op0()) << "' is not a pointer";
    throw 0;
  }

  // The mark is set before the next call because a dereferenced function pointer gets wrapped in
  // an implicit address there. The mark then stays on the inner dereference, and the address
  // around it is not an lvalue.
  expr.set("#lvalue", 1L);
  typecheck_expr_function_identifier(expr);
}

void c_typecheck_baset::typecheck_expr_address_of(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "unary operator & expects one operand";
    throw 0;
  }

  exprt &op = expr.op0();

  // &f of a function f is the implicit address of naming it.
  if(op.id() == "address_of" && op.get_bool("#implicit") && op.operands().size() == 1 &&
     op.op0().id() == "symbol" && op.op0().type().id() == "code")
  {
    // The operand is copied out first because it lives inside the expression it replaces. Clearing
    // the mark makes the address an explicit one, so applying & again finds no implicit address to
    // absorb and fails the lvalue test.
    exprt implicit = op;
    implicit.set("#implicit", 0L);
    expr.swap(implicit);
    return;
  }

  expr.type() = typet("pointer");

  // Functions are exempt: they have an address without being lvalues.
  if(op.type().id() != "code" && !op.get_bool("#lvalue"))
  {
    err_location(expr);
    message_text << "address_of error: `" << to_string(op) << "' not an lvalue";
    throw 0;
  }

  const typet op_type = follow(op.type());
  if(op_type.id() == "array")
  {
    // The address of an array is that of its first element.
    exprt index = first_element(op, op_type.subtype());
    const irept &location = expr.find("#location");
    if(location.is_not_nil())
      index.add("#location") = location;
    // For int a[4] the operand is now a[0], so &a gets the type pointer to int.
    op.swap(index);
  }

  // Read only now, since the operand may just have been replaced by the array's first element.
  expr.type().subtype() = op.type();
}

void c_typecheck_baset::typecheck_expr_ptrmember(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "ptrmember operator expects one operand";
    throw 0;
  }

  // An array is accepted too: its dereference yields element 0, so a->m reads a[0].m.
  const typet &type = follow(expr.op0().type());
  if(type.id() != "pointer" && type.id() != "array")
  {
    err_location(expr);
    message_text << "ptrmember operator requires pointer type on left hand side, but got `"
                 << to_string(expr.op0().type()) << "'";
    throw 0;
  }

  exprt dereference("dereference");
  const irept &location = expr.find("#location");
  if(location.is_not_nil())
    dereference.add("#location") = location;
  dereference.move_to_operands(expr.op0());
  // The dereference must be typed before the member lookup, which reads the struct type from it.
  // It also makes the operand an lvalue, and the member inherits that.
  typecheck_expr_dereference(dereference);
  expr.op0().swap(dereference);

  expr.id("member");
  typecheck_expr_member(expr);
}

// Looks the member up in the followed struct or union type and gives the expression the member's
// type plus what it inherits from the whole. typecheck_expr_ptrmember ends here too, once it has
// built the dereference.
void c_typecheck_baset::typecheck_expr_member(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "member operator expects one operand";
    throw 0;
  }

  typet type = expr.op0().type();
  follow_symbol(type);

  if(type.id() == "incomplete_struct")
  {
    err_location(expr);
    message_text << "member operator got incomplete structure type on left hand side";
    throw 0;
  }

  if(type.id() != "struct" && type.id() != "union" && type.id() != "class")
  {
    err_location(expr);
    message_text << "member operator requires structure type on left hand side but got `"
                 << to_string(type) << "'";
    throw 0;
  }

  const irep_idt name = expr.get("component_name");
  const irept &component = to_struct_union_type(type).get_component(name);

  if(component.is_nil())
  {
    err_location(expr);
    message_text << "member `" << name << "' not found";
    throw 0;
  }

  if(component.get("access") == "private")
  {
    err_location(expr);
    message_text << "member `" << name << "' is " << component.get("access");
    throw 0;
  }

  // A member of a qualified struct or union is qualified as its whole is.
  expr.type() = static_cast<const typet &>(component.find("type"));
  c_qualifierst qualifiers;
  // Read from the operand's own type, not the followed one, so that qualifiers attached to a type
  // name count as well.
  qualifiers.read(expr.op0().type());
  add_qualifiers(expr.type(), qualifiers);
  // A member of a mere value is no lvalue, so taking its address is refused later.
  if(expr.op0().get_bool("#lvalue"))
    expr.set("#lvalue", 1L);
  if(expr.op0().get_bool("#constant"))
    expr.set("#constant", 1L);
  if(!component.get("#identifier").empty())
    expr.set("#identifier", component.get("#identifier"));
}

void c_typecheck_baset::typecheck_expr_trinary(exprt &expr)
{
  if(expr.operands().size() != 3)
  {
    err_location(expr);
    message_text << "Boolean operator ?: expects three operands";
    throw 0;
  }

  // Kept for the error message, since the conversions below rewrite the operand types.
  const typet original1 = expr.op1().type();
  const typet original2 = expr.op2().type();

  implicit_typecast_bool(expr.op0());
  implicit_typecast_arithmetic(expr.op1(), expr.op2());

  const bool pointer1 = expr.op1().type().id() == "pointer";
  const bool pointer2 = expr.op2().type().id() == "pointer";
  // With one pointer the other branch is converted to its type, so c ? p : 0 has the type of p.
  if(pointer1 && !pointer2)
  {
    const typet target = expr.op1().type();
    implicit_typecast(expr.op2(), target);
  }
  else if(pointer2 && !pointer1)
  {
    const typet target = expr.op2().type();
    implicit_typecast(expr.op1(), target);
  }

  if(expr.op1().type().id() == "pointer" && expr.op2().type().id() == "pointer" &&
     expr.op1().type() != expr.op2().type())
  {
    // Pointers of different types meet at void *: an int * and a char * give a void * result.
    const typet void_pointer = gen_pointer_type(typet("empty"));
    implicit_typecast(expr.op1(), void_pointer);
    implicit_typecast(expr.op2(), void_pointer);
    expr.type() = void_pointer;
    return;
  }

  if(expr.op1().type() == expr.op2().type())
  {
    expr.type() = expr.op1().type();
    return;
  }

  // One void branch makes the whole expression void. Two void branches have equal types and were
  // settled just above.
  if(expr.op1().type().id() == "empty" || expr.op2().type().id() == "empty")
  {
    expr.type() = typet("empty");
    return;
  }

  err_location(expr);
  message_text << "operator ?: not defined for types `" << to_string(original1) << "' and `"
               << to_string(original2) << "'";
  throw 0;
}

// Separates three cases: a struct or array literal becomes the initialized object itself, a union
// goes to typecheck_union_literal, and anything else stays a typecast node after its target and
// source types are checked.
void c_typecheck_baset::typecheck_expr_typecast(exprt &expr)
{
  if(expr.operands().size() != 1)
  {
    err_location(expr);
    message_text << "typecast operator expects one operand";
    throw 0;
  }

  typecheck_type(expr.type());
  const typet target = follow(expr.type());
  exprt &op = expr.op0();

  const bool is_list = op.id() == "designated_initializer_list" || op.id() == "initializer_list";
  if(target.id() == "struct" || (is_list && (target.id() == "array" || target.id() == "incomplete_array")))
  {
    // A compound literal.
    if(!is_list)
    {
      err_location(expr);
      message_text
        << "type cast to struct requires designated_initializer_list or initializer_list argument";
      throw 0;
    }
    exprt value = op;
    // A plain list is read as the brace list an initializer has.
    if(value.id() == "initializer_list")
    {
      // This is the form in which do_initializer recognizes a brace list: a "constant" of
      // "incomplete_array" type.
      value.id("constant");
      value.type() = typet("incomplete_array");
    }
    // The value comes back with its final type, so (int[]){1, 2, 3} becomes an array of size 3 and
    // no cast remains around it.
    do_initializer(value, target, false);
    expr.swap(value);
    return;
  }

  if(target.id() == "union")
  {
    typecheck_union_literal(expr, target);
    return;
  }

  const irep_idt &to = target.id();
  if(!is_number(target) && to != "bool" && to != "pointer" && to != "array" && to != "empty" &&
     to != "c_enum" && to != "incomplete_c_enum")
  {
    err_location(expr);
    message_text << "type cast to `" << to_string(expr.type()) << "' not permitted";
    throw 0;
  }

  const typet source = follow(op.type());
  const irep_idt &from = source.id();
  if(is_number(source) || from == "c_enum" || from == "incomplete_c_enum" || from == "bool" ||
     from == "pointer")
  {
  }
  else if(is_array(source))
  {
    // An array is cast through the address of its first element, so (long)a converts &a[0].
    exprt address = gen_address_of(first_element(op, source.subtype()));
    op.swap(address);
  }
  else if(from == "empty")
  {
    if(to != "empty")
    {
      err_location(expr);
      message_text << "type cast from void only permitted to void, but got `"
                   << to_string(expr.type()) << "'";
      throw 0;
    }
  }
  else
  {
    err_location(expr);
    message_text << "type cast from `" << to_string(source) << "' not permitted";
    throw 0;
  }

  // A zero cast to a pointer becomes the null constant itself, so (char *)0 leaves no typecast
  // behind.
  if(to == "pointer" && op.is_zero())
  {
    const typet type = expr.type();
    make_null_pointer(expr, type);
    return;
  }

  if(to == "pointer" && op.get_bool("#lvalue"))
    expr.set("#lvalue", 1L);
}

// Builds a union value from a literal with exactly one named member, such as (union u){.m = 1}.
// The result has the same form as in do_initializer_union: the member's name and one operand.
void c_typecheck_baset::typecheck_union_literal(exprt &expr, const typet &union_type)
{
  const exprt &list = expr.op0();
  // The order of these tests matters: each one reads an operand that the test before it has shown
  // to exist.
  const char *problem = nullptr;
  if(list.id() != "designated_initializer_list")
    problem = "type cast to union requires designated_initializer_list argument";
  else if(list.operands().size() != 1)
    problem = "temporary union expects exactly one initializer";
  else if(list.op0().id() != "designated_initializer")
    problem = "temporary union expects designated initializer";
  else if(list.op0().operands().size() != 1)
    problem = "designated initializer expects one operand";

  if(problem != nullptr)
  {
    err_location(expr);
    message_text << problem;
    throw 0;
  }

  const exprt &initializer = list.op0();
  const irep_idt name = initializer.get("component_name");

  // The member is looked up and the value converted to its type.
  const irept &component = to_struct_union_type(union_type).get_component(name);
  if(component.is_nil())
  {
    err_location(expr);
    message_text << "member `" << name << "' not found";
    throw 0;
  }

  // Copied, because the list is still part of expr, which is replaced only at the end.
  exprt value = initializer.op0();
  implicit_typecast(value, static_cast<const typet &>(component.find("type")));

  exprt result("union", union_type);
  const irept &location = expr.find("#location");
  if(location.is_not_nil())
    result.add("#location") = location;
  result.set("component_name", name);
  result.move_to_operands(value);
  expr.swap(result);
}
