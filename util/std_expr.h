// Standard expression classes: named views of exprt for the expressions
// that many passes build or take apart. They add no data; constructors
// build the right shape (sharing their arguments, never changing them) and
// the accessors name the operands by position. The checked casts
// to_<kind>_expr test the id (and mostly the operand count) and stop the
// program when the test fails: callers use them only on trees already
// known to be of that kind. Side effects are with the statements
// (std_code.h).
#ifndef QUORVEL_UTIL_STD_EXPR_H
#define QUORVEL_UTIL_STD_EXPR_H

#include <util/expr.h>
#include <util/invariant.h>
#include <util/std_types.h>

// A symbol by its full name; it has no "operands" child.
class symbol_exprt : public exprt
{
public:
  symbol_exprt() : exprt(QUORVEL_ID("symbol")) {}
  explicit symbol_exprt(const irep_idt &identifier) : exprt(QUORVEL_ID("symbol"))
  {
    set_identifier(identifier);
  }
  symbol_exprt(const irep_idt &identifier, const typet &_type) : exprt(QUORVEL_ID("symbol"), _type)
  {
    set_identifier(identifier);
  }

  const irep_idt &get_identifier() const { return get(QUORVEL_ID("identifier")); }
  void set_identifier(const irep_idt &identifier) { set(QUORVEL_ID("identifier"), identifier); }
};

inline const symbol_exprt &to_symbol_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "symbol" && !expr.has_operands(),
                     "expr.id()==\"symbol\" && !expr.has_operands()");
  return static_cast<const symbol_exprt &>(expr);
}

inline symbol_exprt &to_symbol_expr(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "symbol" && !expr.has_operands(),
                     "expr.id()==\"symbol\" && !expr.has_operands()");
  return static_cast<symbol_exprt &>(expr);
}

// Element of an array; its type is the array type's "subtype".
class index_exprt : public exprt
{
public:
  index_exprt(const exprt &_array, const exprt &_index)
    : exprt(QUORVEL_ID("index"), _array.type().subtype())
  {
    copy_to_operands(_array, _index);
  }

  exprt &array() { return op0(); }
  const exprt &array() const { return op0(); }
  exprt &index() { return op1(); }
  const exprt &index() const { return op1(); }
};

inline const index_exprt &to_index_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "index" && expr.operands().size() == 2,
                     "expr.id()==\"index\" && expr.operands().size()==2");
  return static_cast<const index_exprt &>(expr);
}

inline index_exprt &to_index_expr(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "index" && static_cast<const exprt &>(expr).operands().size() == 2,
                     "expr.id()==\"index\" && expr.operands().size()==2");
  return static_cast<index_exprt &>(expr);
}

// Member of a struct or union value, by "component_name".
class member_exprt : public exprt
{
public:
  member_exprt() : exprt(QUORVEL_ID("member")) {}

  exprt &struct_op() { return op0(); }
  const exprt &struct_op() const { return op0(); }

  const irep_idt &get_component_name() const { return get(QUORVEL_ID("component_name")); }
  void set_component_name(const irep_idt &name) { set(QUORVEL_ID("component_name"), name); }
};

inline const member_exprt &to_member_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "member", "expr.id()==\"member\"");
  return static_cast<const member_exprt &>(expr);
}

inline member_exprt &to_member_expr(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "member", "expr.id()==\"member\"");
  return static_cast<member_exprt &>(expr);
}

class if_exprt : public exprt
{
public:
  exprt &cond() { return op0(); }
  const exprt &cond() const { return op0(); }
  exprt &true_case() { return op1(); }
  const exprt &true_case() const { return op1(); }
  exprt &false_case() { return op2(); }
  const exprt &false_case() const { return op2(); }
};

inline const if_exprt &to_if_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "if" && expr.operands().size() == 3,
                     "expr.id()==\"if\" && expr.operands().size()==3");
  return static_cast<const if_exprt &>(expr);
}

class typecast_exprt : public exprt
{
public:
  exprt &op() { return op0(); }
  const exprt &op() const { return op0(); }
};

inline const typecast_exprt &to_typecast_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "typecast" && expr.operands().size() == 1,
                     "expr.id()==\"typecast\" && expr.operands().size()==1");
  return static_cast<const typecast_exprt &>(expr);
}

// The address of an object; its type is a pointer to the object's type.
class address_of_exprt : public exprt
{
public:
  explicit address_of_exprt(const exprt &op) : exprt(QUORVEL_ID("address_of"), pointer_typet())
  {
    type().subtype() = op.type();
    copy_to_operands(op);
  }

  exprt &object() { return op0(); }
  const exprt &object() const { return op0(); }
};

class object_descriptor_exprt : public exprt
{
public:
  exprt &object() { return op0(); }
  const exprt &object() const { return op0(); }
  exprt &offset() { return op1(); }
  const exprt &offset() const { return op1(); }

  // The object below any member and index steps.
  const exprt &root_object() const;
};

inline const object_descriptor_exprt &to_object_descriptor_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "object_descriptor" && expr.operands().size() == 2,
                     "expr.id()==\"object_descriptor\" && expr.operands().size()==2");
  return static_cast<const object_descriptor_exprt &>(expr);
}

// A dynamically created object: operand 0 the instance, 1 a Boolean.
class dynamic_object_exprt : public exprt
{
public:
  explicit dynamic_object_exprt(const typet &_type) : exprt(QUORVEL_ID("dynamic_object"), _type)
  {
    operands().resize(2);
    op0().id(QUORVEL_ID("unknown"));
    op1().id(QUORVEL_ID("unknown"));
  }

  exprt &instance() { return op0(); }
  const exprt &instance() const { return op0(); }
  exprt &valid() { return op1(); }
  const exprt &valid() const { return op1(); }
};

inline const dynamic_object_exprt &to_dynamic_object_expr(const exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "dynamic_object" && expr.operands().size() == 2,
                     "expr.id()==\"dynamic_object\" && expr.operands().size()==2");
  return static_cast<const dynamic_object_exprt &>(expr);
}

inline dynamic_object_exprt &to_dynamic_object_expr(exprt &expr)
{
  QUORVEL_ASSERT_MSG(expr.id() == "dynamic_object" &&
                       static_cast<const exprt &>(expr).operands().size() == 2,
                     "expr.id()==\"dynamic_object\" && expr.operands().size()==2");
  return static_cast<dynamic_object_exprt &>(expr);
}

// The Boolean constants share one tree each (see exprt::make_bool).
class true_exprt : public exprt
{
public:
  true_exprt() { make_true(); }
};

class false_exprt : public exprt
{
public:
  false_exprt() { make_false(); }
};

// A Boolean relation of two operands ("notequal", "<", "<=", ">", ">=" ...).
class predicate_exprt : public exprt
{
public:
  predicate_exprt(const irep_idt &_id, const exprt &_op0, const exprt &_op1)
    : exprt(_id, typet(QUORVEL_ID("bool")))
  {
    copy_to_operands(_op0, _op1);
  }

  exprt &lhs() { return op0(); }
  const exprt &lhs() const { return op0(); }
  exprt &rhs() { return op1(); }
  const exprt &rhs() const { return op1(); }
};

// "=" with two empty operands for the caller to fill.
class equality_exprt : public predicate_exprt
{
public:
  equality_exprt() : predicate_exprt(QUORVEL_ID("="), exprt(), exprt()) {}
};

#endif
