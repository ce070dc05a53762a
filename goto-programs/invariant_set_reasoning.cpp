// Learning facts from conditions and deciding conditions under the facts.
// Both first bring the condition into negation normal form, in which the
// only comparisons are "<=", "<", "=" and "notequal", smaller side first.

#include <goto-programs/invariant_set.h>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// Each caller also sets the id: the swap alone would change the meaning, while a >= b with both
// changes is b <= a.
void swap_operands(exprt &expr)
{
  invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");
  expr.op0().swap(expr.op1());
}

// The ids ">" and ">=" need no entry here, because nnf has rewritten them before implies_rec asks.
bool is_comparison(const exprt &expr)
{
  return expr.id() == "<=" || expr.id() == "<" || expr.id() == "=" || expr.id() == "notequal";
}
}

// Rewrites expr in place into its own normal form, or into that of its negation when negate is
// set, by pushing the negation down to the leaves. A leaf with no direct opposite is wrapped by
// make_not, and such a "not" is later read as no information. Throws when expr is not Boolean.
void invariant_sett::nnf(exprt &expr, bool negate)
{
  if(expr.type().id() != "bool")
    throw "nnf: non-Boolean expression";

  if(expr.is_true())
  {
    if(negate)
      expr.make_false();
  }
  else if(expr.is_false())
  {
    if(negate)
      expr.make_true();
  }
  else if(expr.id() == "not")
  {
    invariant_set_shape(expr.operands().size() == 1, "expr.operands().size()==1");
    // The operand lives inside expr, so it is moved out before it replaces expr.
    exprt tmp;
    tmp.swap(expr.op0());
    nnf(tmp, !negate);
    expr.swap(tmp);
  }
  else if(expr.id() == "and" || expr.id() == "or")
  {
    // De Morgan: the connective flips and each operand is negated. For example, the negation of x
    // < 0 or x > 9 becomes 0 <= x and x <= 9, from which strengthen can learn both bounds; a
    // negated "and" becomes an "or", which teaches it nothing.
    if(negate)
      expr.id(expr.id() == "and" ? "or" : "and");

    if(expr.has_operands())
      Forall_operands(it, expr)
        nnf(*it, negate);
  }
  else if(expr.id() == "typecast")
  {
    invariant_set_shape(expr.operands().size() == 1, "expr.operands().size()==1");

    const typet &op_type = expr.op0().type();
    if(op_type.id() == "unsignedbv" || op_type.id() == "signedbv")
    {
      // a number is true when it is not zero
      equality_exprt is_zero;
      is_zero.op0() = expr.op0();
      is_zero.op1() = gen_zero(op_type);
      exprt tmp = is_zero;
      // The expression built says "is zero", the opposite of the cast, hence the flipped flag: a
      // plain cast of x ends as x notequal 0, a negated one as x = 0.
      nnf(tmp, !negate);
      expr.swap(tmp);
    }
    else if(negate)
      expr.make_not();
  }
  else if(expr.id() == "<=")
  {
    // The negation of a <= b is b < a, so id and order both change. For ">" and ">=" below it is
    // the negated form that already has the smaller side first, and there the id alone changes.
    if(negate)
    {
      expr.id("<");
      swap_operands(expr);
    }
  }
  else if(expr.id() == "<")
  {
    if(negate)
    {
      expr.id("<=");
      swap_operands(expr);
    }
  }
  else if(expr.id() == ">=")
  {
    if(negate)
      expr.id("<");
    else
    {
      expr.id("<=");
      swap_operands(expr);
    }
  }
  else if(expr.id() == ">")
  {
    if(negate)
      expr.id("<=");
    else
    {
      expr.id("<");
      swap_operands(expr);
    }
  }
  else if(expr.id() == "=")
  {
    if(negate)
      expr.id("notequal");
  }
  else if(expr.id() == "notequal")
  {
    if(negate)
      expr.id("=");
  }
  else if(negate)
    expr.make_not();
}

bool invariant_sett::bitand_below_operands(const exprt &bit_and) const
{
  // The bits of b & c are among those of b, so the value is at most b's
  // when no sign bit can turn it around: over unsigned values always, over
  // signed ones when every operand is known to be non-negative (-4 & 7 is
  // 4, above -4).
  const irep_idt &type_id = bit_and.type().id();
  if(type_id == "unsignedbv" || type_id == "bool")
    return true;
  if(type_id != "signedbv")
    return false;

  forall_operands(it, bit_and)
  {
    unsigned n;
    // get_object returns true on failure; without an object nothing is known about the operand's
    // sign, so the answer must be no.
    if(get_object(*it, n))
      return false;
    boundst bounds;
    get_bounds(n, bounds);
    if(!bounds.lower_set || bounds.lower < 0)
      return false;
  }

  return true;
}

// Works on a copy because nnf rewrites its argument.
void invariant_sett::strengthen(const exprt &expr)
{
  exprt tmp(expr);
  nnf(tmp, false);
  strengthen_rec(tmp);
}

// Expects the normal form: a ">" would match no branch and be dropped. The operands of an "and"
// are learnt one after the other, each adding to the same set.
void invariant_sett::strengthen_rec(const exprt &expr)
{
  if(expr.type().id() != "bool")
    throw "non-Boolean argument to strengthen()";

  // Once the set is false no fact can add to it; this also stops the remaining operands of an
  // "and" after a contradiction.
  if(is_false || expr.is_true())
    return;

  const irep_idt &id = expr.id();
  if(expr.is_false())
    make_false();
  else if(id == "and")
  {
    forall_operands(it, expr)
      strengthen_rec(*it);
  }
  else if(id == "<=" || id == "<")
    strengthen_inequality(expr);
  else if(id == "=")
    strengthen_equality(expr);
  else if(id == "notequal")
    strengthen_notequal(expr);

  // anything else ("or", calls, arithmetic, a negation that survived nnf)
  // teaches nothing
}

// Replaces the right side b & c by each operand in turn and learns the results. Over unsigned
// values, x = y & 15 comes here with "<=" and gives x <= y and then x <= 15, the latter as an
// upper bound.
void invariant_sett::strengthen_below_bitand(const exprt &expr, const irep_idt &relation)
{
  if(!bitand_below_operands(expr.op1()))
    return;
  forall_operands(it, expr.op1())
  {
    exprt tmp(expr);
    tmp.op1() = *it;
    tmp.id(relation);
    strengthen_rec(tmp);
  }
}

void invariant_sett::strengthen_inequality(const exprt &expr)
{
  invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");

  // a <= b & c gives a <= b and a <= c where b & c is at most each
  // operand
  if(expr.op1().id() == "bitand")
  {
    strengthen_below_bitand(expr, expr.id());
    return;
  }

  unsigned a, b;
  if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
    return;

  mp_integer i0, i1;
  // to_integer returns true on failure, hence the negations.
  const bool have_i0 = !to_integer(expr.op0(), i0);
  const bool have_i1 = !to_integer(expr.op1(), i1);

  if(expr.id() == "<=")
  {
    // A constant side becomes a numeric bound on the other object, not a pair in le_set. When both
    // sides are constant, b alone gets a bound.
    if(have_i0)
      add_bounds(b, boundst::lower_interval(i0));
    else if(have_i1)
      add_bounds(a, boundst::upper_interval(i1));
    else
      add(ineqt(a, b), le_set);
  }
  else
  {
    // Bounds are inclusive, so a strict comparison shifts the constant by one: 3 < x gives the
    // lower bound 4, x < 10 the upper bound 9.
    if(have_i0)
      add_bounds(b, boundst::lower_interval(i0 + mp_integer(1)));
    else if(have_i1)
      add_bounds(a, boundst::upper_interval(i1 - mp_integer(1)));
    else
    {
      // There is no set for "<": it is stored as "<=" plus "notequal", and implies_rec puts the
      // two together again.
      add(ineqt(a, b), le_set);
      add(ineqt(a, b), ne_set);
    }
  }
}

// Each member pair goes back through strengthen_rec, so nested structs unfold in the same way and
// a contradiction in one member makes the whole set false.
void invariant_sett::strengthen_struct_equality(const exprt &expr, const struct_typet &type)
{
  for(const auto &component : type.components())
  {
    member_exprt lhs_member, rhs_member;
    lhs_member.copy_to_operands(expr.op0());
    lhs_member.set_component_name(component.get_name());
    lhs_member.type() = component.type();
    rhs_member.copy_to_operands(expr.op1());
    rhs_member.set_component_name(component.get_name());
    rhs_member.type() = component.type();

    equality_exprt member_eq;
    member_eq.op0() = lhs_member;
    member_eq.op1() = rhs_member;
    strengthen_rec(member_eq);
  }
}

void invariant_sett::strengthen_equality(const exprt &expr)
{
  invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");

  // Without a namespace the type is taken as it stands.
  const typet &op_type = ns != nullptr ? ns->follow(expr.op0().type()) : expr.op0().type();

  // a struct equality is the equality of its members
  if(op_type.id() == "struct")
  {
    strengthen_struct_equality(expr, to_struct_type(op_type));
    return;
  }

  // a = b & c gives a <= b and a <= c where b & c is at most each
  // operand
  if(expr.op1().id() == "bitand")
  {
    // The equality itself is not recorded on this path, just the upper bounds that follow from it.
    strengthen_below_bitand(expr, "<=");
    return;
  }

  // Turned around so that the branch above handles it. That branch returns first when both sides
  // are a "bitand", so the swap cannot repeat.
  if(expr.op0().id() == "bitand")
  {
    exprt tmp(expr);
    tmp.op0().swap(tmp.op1());
    strengthen_rec(tmp);
    return;
  }

  // Unlike the cases above, these do not return: the equality is still learnt below.
  if(expr.op1().id() == "typecast")
  {
    invariant_set_shape(expr.op1().operands().size() == 1, "expr.op1().operands().size()==1");
    add_type_bounds(expr.op0(), expr.op1().op0().type());
  }
  else if(expr.op0().id() == "typecast")
  {
    invariant_set_shape(expr.op0().operands().size() == 1, "expr.op0().operands().size()==1");
    add_type_bounds(expr.op1(), expr.op0().op0().type());
  }

  unsigned a, b;
  if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
    return;

  mp_integer value;
  if(!to_integer(expr.op0(), value))
    add_bounds(b, boundst(value));
  else if(!to_integer(expr.op1(), value))
    add_bounds(a, boundst(value));

  // The pair may have been recorded either way round, so both orders are looked up. Being equal
  // and unequal at once is a contradiction, which makes the set false.
  if(ne_set.count(ineqt(a, b)) != 0 || ne_set.count(ineqt(b, a)) != 0)
    make_false();
  else if(!eq_set.same_set(a, b))
    add_eq(ineqt(a, b));
}

void invariant_sett::strengthen_notequal(const exprt &expr)
{
  invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");

  unsigned a, b;
  if(get_object(expr.op0(), a) || get_object(expr.op1(), b))
    return;

  if(eq_set.same_set(a, b))
    make_false();
  else
    add(ineqt(a, b), ne_set);
}

// True means that expr follows from the facts. False comes from comparisons alone: "and" and "or"
// answer unknown even when an operand is known to be false.
tvt invariant_sett::implies(const exprt &expr) const
{
  exprt tmp(expr);
  nnf(tmp, false);
  return implies_rec(tmp);
}

tvt invariant_sett::implies_rec(const exprt &expr) const
{
  if(expr.type().id() != "bool")
    throw "implies: non-Boolean expression";

  // A false set describes no state at all, so everything holds in it.
  if(is_false || expr.is_true())
    return tvt(tvt::TVT_TRUE);

  if(expr.id() == "not")
    return tvt(tvt::TVT_UNKNOWN);

  if(expr.id() == "and")
  {
    forall_operands(it, expr)
      if(!implies_rec(*it).is_true())
        return tvt(tvt::TVT_UNKNOWN);
    return tvt(tvt::TVT_TRUE);
  }

  if(expr.id() == "or")
  {
    forall_operands(it, expr)
      if(implies_rec(*it).is_true())
        return tvt(tvt::TVT_TRUE);
    return tvt(tvt::TVT_UNKNOWN);
  }

  if(!is_comparison(expr))
    return tvt(tvt::TVT_UNKNOWN);

  invariant_set_shape(expr.operands().size() == 2, "expr.operands().size()==2");

  unsigned a, b;
  const bool a_fails = get_object(expr.op0(), a);
  const bool b_fails = get_object(expr.op1(), b);
  if(a_fails || b_fails)
    return tvt(tvt::TVT_UNKNOWN);

  const ineqt p(a, b);

  if(expr.id() == "<=")
  {
    // The recorded relations are asked first; the numeric bounds matter when these leave it open.
    tvt r = is_le(p);
    if(r.is_known())
      return r;

    boundst A, B;
    get_bounds(a, A);
    get_bounds(b, B);

    // With a in [0, 3] and b in [3, 9] the answer is true, since 3 <= 3; with a at least 6 and b
    // at most 5 it is false.
    if(A.upper_set && B.lower_set && A.upper <= B.lower)
      return tvt(tvt::TVT_TRUE);
    if(A.lower_set && B.upper_set && A.lower > B.upper)
      return tvt(tvt::TVT_FALSE);
    return tvt(tvt::TVT_UNKNOWN);
  }

  if(expr.id() == "<")
  {
    // a < b means a <= b and a different from b: one of them being false refutes it, but proving
    // it takes both.
    const tvt ne = !is_eq(p);
    const tvt le = is_le(p);

    if(le.is_false() || ne.is_false())
      return tvt(tvt::TVT_FALSE);
    if(le.is_true() && ne.is_true())
      return tvt(tvt::TVT_TRUE);

    boundst A, B;
    get_bounds(a, A);
    get_bounds(b, B);

    // Touching bounds refute a strict comparison: b at most 5 and a at least 5 suffice. Proving it
    // needs a gap, such as a at most 5 and b at least 6.
    if(B.upper_set && A.lower_set && B.upper <= A.lower)
      return tvt(tvt::TVT_FALSE);
    if(B.lower_set && A.upper_set && B.lower > A.upper)
      return tvt(tvt::TVT_TRUE);
    return tvt(tvt::TVT_UNKNOWN);
  }

  if(expr.id() == "=")
    return is_eq(p);

  return !is_eq(p); // "notequal"
}
