// The effect of statements on an invariant set: an assignment forgets what
// it may overwrite and then learns lhs = rhs; a write that may reach
// objects the set cannot name (through a pointer) forgets everything.

#include <goto-programs/invariant_set.h>

#include <iostream>

#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
const typet &followed(const namespacet *ns, const typet &type)
{
  return ns != nullptr ? ns->follow(type) : type;
}
}

void invariant_sett::assignment(const exprt &lhs, const exprt &rhs)
{
  equality_exprt eq;
  eq.op0() = lhs;
  eq.op1() = rhs;

  // the right side is read in the state before the assignment
  simplify(eq.op1());
  if(ns != nullptr)
    ::simplify(eq.op1(), *ns);

  modifies(lhs);
  strengthen(eq);
}

void invariant_sett::modifies_components(const exprt &lhs)
{
  const typet &type = followed(ns, lhs.type());
  if(type.id() != "struct" && type.id() != "union")
    return;

  for(const auto &component : to_struct_union_type(type).components())
  {
    member_exprt member;
    member.copy_to_operands(lhs);
    member.set_component_name(component.get_name());
    member.type() = component.type();

    unsigned a;
    if(!get_object(member, a))
      modifies(a);
    else
      modifies_components(member);
  }
}

void invariant_sett::modifies(const exprt &lhs)
{
  const irep_idt &id = lhs.id();

  if(id == "symbol" || id == "member")
  {
    // The object below the member steps decides what the write reaches; a
    // write into a union member changes every member of that union.
    const exprt *root = &lhs;
    const exprt *union_prefix = nullptr;
    while(root->id() == "member")
    {
      invariant_set_shape(root->operands().size() == 1, "lhs.operands().size()==1");
      root = &root->op0();
      if(followed(ns, root->type()).id() == "union")
        union_prefix = root;
    }

    if(root->id() == "symbol")
    {
      unsigned a;
      if(union_prefix != nullptr)
        modifies_components(*union_prefix);
      else if(!get_object(lhs, a))
        modifies(a);
      else
        modifies_components(lhs); // an aggregate is its members
    }
    else if(root->id() == "index")
      modifies(*root);
    else
      forget_all(); // through a pointer, or an expression naming no variable
  }
  else if(id == "index")
  {
    // Array elements are no objects, but indexing a pointer writes where it
    // points.
    if(lhs.operands().size() >= 1 && followed(ns, lhs.op0().type()).id() == "pointer")
      forget_all();
  }
  else if(id == "dereference" || id == "object_value")
  {
    // The pointer may denote any object, so no fact about one is safe.
    forget_all();
  }
  else if(id == "if")
  {
    invariant_set_shape(lhs.operands().size() == 3, "lhs.operands().size()==3");
    modifies(lhs.op1());
    modifies(lhs.op2());
  }
  else if(id == "typecast")
  {
    invariant_set_shape(lhs.operands().size() == 1, "lhs.operands().size()==1");
    modifies(lhs.op0());
  }
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
  {
    invariant_set_shape(lhs.operands().size() == 2, "lhs.operands().size()==2");
    modifies(lhs.op0());
  }
  else if(id == "valid_object" || id == "dynamic_size" || id == "NULL-object" ||
          id == "is_zero_string" || id == "zero_string" || id == "zero_string_length")
  {
    // no program object
  }
  else
    throw "modifies: unexpected lhs: " + id.as_string();
}

void invariant_sett::apply_code(const codet &code)
{
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
  {
    forall_operands(it, code)
    {
      invariant_set_shape(it->id() == "code", "expr.id()==\"code\"");
      apply_code(static_cast<const codet &>(*it));
    }
  }
  else if(statement == "assign" || statement == "init")
  {
    if(code.operands().size() != 2)
      throw "assignment expected to have two operands";
    assignment(code.op0(), code.op1());
  }
  else if(statement == "decl")
  {
    if(code.operands().size() == 2)
      assignment(code.op0(), code.op1());
    else
    {
      invariant_set_shape(code.operands().size() == 1, "code.operands().size()==1");
      modifies(code.op0());
    }
  }
  else if(statement == "expression")
  {
  }
  else if(statement == "function_call")
  {
    // the callee may change anything
    make_true();
  }
  else if(statement == "cpp_delete" || statement == "cpp_delete[]" || statement == "free" ||
          statement == "printf" || statement == "lock" || statement == "unlock" ||
          statement == "asm")
  {
  }
  else
  {
    std::cerr << code.pretty() << "\n";
    throw "invariant_sett: unexpected statement: " + statement.as_string();
  }
}
