#include <util/guard.h>

#include <ostream>

namespace
{
exprt bool_constant(bool value)
{
  exprt result;
  result.make_bool(value);
  return result;
}
}

void guardt::add(const exprt &expr)
{
  if(expr.id() == "and" && expr.type().id() == "bool")
  {
    forall_operands(it, expr)
      add(*it);
    return;
  }

  if(expr.is_true())
    return;

  push_back(expr);
}

exprt guardt::as_expr(const_iterator from) const
{
  if(from == end())
    return bool_constant(true);

  if(std::next(from) == end())
    return *from;

  exprt result("and", typet("bool"));
  exprt::operandst &ops = result.operands();
  ops.reserve(std::distance(from, end()));

  for(const_iterator it = from; it != end(); ++it)
  {
    if(!it->is_boolean())
      throw "guard is expected to be Boolean";
    ops.push_back(*it);
  }

  return result;
}

void guardt::guard_expr(exprt &dest) const
{
  if(empty())
    return;

  if(dest.is_false())
  {
    exprt negation("not", typet("bool"));
    negation.operands().push_back(as_expr());
    dest.swap(negation);
    return;
  }

  exprt implication("=>", typet("bool"));
  exprt::operandst &ops = implication.operands();
  ops.reserve(2);
  ops.push_back(as_expr());
  ops.push_back(dest);
  dest.swap(implication);
}

bool guardt::is_false() const
{
  for(const exprt &conjunct : *this)
    if(conjunct.is_false())
      return true;
  return false;
}

guardt &operator-=(guardt &g1, const guardt &g2)
{
  guardt::const_iterator it2 = g2.begin();

  while(!g1.empty() && it2 != g2.end() && g1.front() == *it2)
  {
    g1.pop_front();
    ++it2;
  }

  return g1;
}

guardt &operator|=(guardt &g1, const guardt &g2)
{
  if(g2.is_false())
    return g1;

  if(g1.is_false())
  {
    g1 = g2;
    return g1;
  }

  // the common leading part
  guardt::iterator it1 = g1.begin();
  guardt::const_iterator it2 = g2.begin();

  while(it1 != g1.end() && it2 != g2.end() && *it1 == *it2)
  {
    ++it1;
    ++it2;
  }

  // g2 is a leading part of g1 (or equal to it): c or (c and r) is c, so
  // g1 is cut back to the common part, which is g2.
  if(it2 == g2.end())
  {
    g1.erase(it1, g1.end());
    return g1;
  }

  const exprt e1 = g1.as_expr(it1);
  const exprt e2 = g2.as_expr(it2);

  g1.erase(it1, g1.end());

  exprt not_e2 = e2;
  not_e2.make_not();

  // (c and e) or (c and not e) is c; so is (c) or (c and e2).
  if(not_e2 == e1 || e1.is_true() || e2.is_true())
    return g1;

  exprt disjunction("or", typet("bool"));
  exprt::operandst &ops = disjunction.operands();
  ops.reserve(2);
  ops.push_back(e1);
  ops.push_back(e2);
  g1.add(disjunction);

  return g1;
}

std::ostream &operator<<(std::ostream &out, const guardt &guard)
{
  for(const exprt &conjunct : guard)
    out << "*** " << conjunct.pretty(0) << '\n';
  return out;
}
