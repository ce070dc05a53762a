#include <util/expr.h>

const locationt &exprt::find_location() const
{
  const locationt &own = location();
  if(own.is_not_nil())
    return own;

  if(has_operands())
    for(const exprt &op : operands())
    {
      const locationt &l = op.find_location();
      if(l.is_not_nil())
        return l;
    }

  return static_cast<const locationt &>(get_nil_irep());
}

void exprt::copy_to_operands(const exprt &expr)
{
  // push_back copes with an argument inside the vector itself
  operands().push_back(expr);
}

void exprt::copy_to_operands(const exprt &e1, const exprt &e2)
{
  // Local shares first: reserving may move an argument that lives in the
  // operands.
  exprt c1 = e1, c2 = e2;
  operandst &op = operands();
  op.reserve(op.size() + 2);
  op.push_back(std::move(c1));
  op.push_back(std::move(c2));
}

void exprt::copy_to_operands(const exprt &e1, const exprt &e2, const exprt &e3)
{
  exprt c1 = e1, c2 = e2, c3 = e3;
  operandst &op = operands();
  op.reserve(op.size() + 3);
  op.push_back(std::move(c1));
  op.push_back(std::move(c2));
  op.push_back(std::move(c3));
}

namespace
{
// Takes the tree out of an expression, leaving it nil, without touching the
// tree's count.
inline exprt take(exprt &expr)
{
  exprt moved;
  moved.swap(expr);
  expr = static_cast<const exprt &>(get_nil_irep());
  return moved;
}
}

void exprt::move_to_operands(exprt &expr)
{
  exprt m = take(expr);
  operands().push_back(std::move(m));
}

void exprt::move_to_operands(exprt &e1, exprt &e2)
{
  exprt m1 = take(e1);
  exprt m2 = take(e2);
  operandst &op = operands();
  op.reserve(op.size() + 2);
  op.push_back(std::move(m1));
  op.push_back(std::move(m2));
}

void exprt::move_to_operands(exprt &e1, exprt &e2, exprt &e3)
{
  exprt m1 = take(e1);
  exprt m2 = take(e2);
  exprt m3 = take(e3);
  operandst &op = operands();
  op.reserve(op.size() + 3);
  op.push_back(std::move(m1));
  op.push_back(std::move(m2));
  op.push_back(std::move(m3));
}

void exprt::make_typecast(const typet &_type)
{
  typet type_copy = _type; // _type may live inside this expression
  exprt new_expr(QUORVEL_ID("typecast"));
  new_expr.move_to_operands(*this);
  new_expr.type() = std::move(type_copy);
  swap(new_expr);
}

namespace
{
// The Boolean constant of this value, built on first use; each one is
// built alone, so that its texts are interned when they were before.
// Never destroyed, so trees released at exit may still share it.
const exprt &bool_constant(bool value)
{
  exprt *e = new exprt(QUORVEL_ID("constant"), typet(QUORVEL_ID("bool")));
  e->set(QUORVEL_ID("value"), value ? QUORVEL_ID("true") : QUORVEL_ID("false"));
  return *e;
}
}

void exprt::make_bool(bool value)
{
  // Shared: programs hold thousands of them (the guards of jumps).
  if(value)
  {
    static const exprt &true_constant = bool_constant(true);
    *this = true_constant;
  }
  else
  {
    static const exprt &false_constant = bool_constant(false);
    *this = false_constant;
  }
}

void exprt::make_true()
{
  make_bool(true);
}

void exprt::make_false()
{
  make_bool(false);
}

bool exprt::is_true() const
{
  return is_constant() && type().id() == "bool" && get(QUORVEL_ID("value")) != "false";
}

bool exprt::is_false() const
{
  return is_constant() && type().id() == "bool" && get(QUORVEL_ID("value")) == "false";
}

void exprt::make_not()
{
  if(is_true())
  {
    make_false();
    return;
  }
  if(is_false())
  {
    make_true();
    return;
  }

  // The count goes through the writable operands(), which gives an
  // operand-less "not" an empty "operands" child before it is wrapped.
  if(id() == "not" && operands().size() == 1)
  {
    exprt tmp;
    tmp.swap(op0());
    swap(tmp);
    return;
  }

  exprt new_expr(QUORVEL_ID("not"), type());
  new_expr.move_to_operands(*this);
  swap(new_expr);
}

void exprt::visit(expr_visitort &visitor)
{
  std::vector<exprt *> stack;
  stack.push_back(this);

  while(!stack.empty())
  {
    exprt &expr = *stack.back();
    stack.pop_back();
    visitor(expr);
    if(expr.has_operands())
      for(exprt &op : expr.operands())
        stack.push_back(&op);
  }
}

void exprt::visit(const_expr_visitort &visitor) const
{
  std::vector<const exprt *> stack;
  stack.push_back(this);

  while(!stack.empty())
  {
    const exprt &expr = *stack.back();
    stack.pop_back();
    visitor(expr);
    if(expr.has_operands())
      for(const exprt &op : expr.operands())
        stack.push_back(&op);
  }
}
