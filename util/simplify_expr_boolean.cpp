// Simplifier rules for the Boolean connectives, negation and the
// conditional expression, and the branch rules that simplify the two
// branches of a conditional under what its condition says.

#include <util/mp_arith.h>
#include <util/simplify_expr_class.h>

#include <utility>

// Simplifies Boolean nodes in two ways. The rules for connectives, negation and conditionals look
// at one node and its operands, and they call simplify_node on negations they build. The branch
// rules instead carry a fact into a whole subtree: simplify_if_branch chooses the walk that suits
// the condition, and simplify_if_cond uses the same kind of walk between the parts of a
// conjunction. These walks only put in Boolean constants, and simplify_rec then removes what the
// constants make redundant.
bool simplify_exprt::simplify_boolean(exprt &expr, modet mode)
{
  if(!expr.has_operands() || std::as_const(expr).type().id() != "bool")
    return true;

  const irep_idt id = expr.id();
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();

  if(id == "=>")
  {
    if(ops.size() != 2 || ops[0].type().id() != "bool" || ops[1].type().id() != "bool")
      return true;
    // a => b is (not a) or b.
    expr.id(QUORVEL_ID("or"));
    exprt &first = expr.op0();
    first.make_not();
    // The new negation is simplified before the disjunction, so that the second call sees its
    // final form. If a is true, the first operand becomes false and the "or" reduces to b.
    simplify_node(first, mode);
    simplify_node(expr, mode);
    return false;
  }

  if(id == "<=>")
  {
    if(ops.size() != 2 || ops[0].type().id() != "bool" || ops[1].type().id() != "bool")
      return true;

    if(ops[0].is_false())
    {
      expr.id(QUORVEL_ID("not"));
      // With false on one side, the equivalence is the negation of the other side. Removing the
      // constant leaves exactly the one operand that "not" takes.
      expr.operands().erase(expr.operands().begin());
      return false;
    }
    if(ops[0].is_true())
    {
      replace_by(expr, ops[1]);
      return false;
    }
    if(ops[1].is_false())
    {
      expr.id(QUORVEL_ID("not"));
      expr.operands().pop_back();
      return false;
    }
    if(ops[1].is_true())
    {
      replace_by(expr, ops[0]);
      return false;
    }
    return true;
  }

  if(id == "or" || id == "and" || id == "xor")
  {
    if(ops.empty())
      return true;

    const bool is_and = id == "and";
    const bool is_or = id == "or";
    // Survivors are collected apart, so the node is untouched if nothing was removed and the walk
    // reads the original list throughout.
    exprt::operandst kept;
    kept.reserve(ops.size());
    bool removed = false;

    for(std::size_t i = 0; i < ops.size(); i++)
    {
      const exprt &op = ops[i];

      if(op.type().id() != "bool")
      {
        // The walk ends here; what was removed stays removed.
        if(!removed)
          return true;
        for(std::size_t j = i; j < ops.size(); j++)
          kept.push_back(ops[j]);
        expr.operands().swap(kept);
        return false;
      }

      if(is_and && op.is_false())
      {
        expr.make_false();
        return false;
      }
      if(is_or && op.is_true())
      {
        expr.make_true();
        return false;
      }

      // Sorted operands put duplicates next to each other; xor keeps them.
      if(!kept.empty() && !(id == "xor") && op == kept.back())
      {
        removed = true;
        continue;
      }

      // Drops the neutral element, which is true for "and" and false for the other two. A true
      // operand of "xor" stays because it flips the result.
      if(is_and ? op.is_true() : op.is_false())
      {
        removed = true;
        continue;
      }

      kept.push_back(op);
    }

    if(is_and || is_or)
    {
      // x together with not x.
      std::set<exprt> negated;
      // The negated operands are collected before any comparison, so x is matched whether it comes
      // before or after its negation.
      for(const auto &op : kept)
        if(op.id() == "not" && op.type().id() == "bool" && op.operands().size() == 1)
          negated.insert(op.op0());

      if(!negated.empty())
        for(const auto &op : kept)
          if(negated.count(op) != 0)
          {
            // x or not x is true, while x and not x is false.
            expr.make_bool(is_or);
            return false;
          }
    }

    if(kept.empty())
    {
      // Only neutral operands were present, so their value is the result: true for "and", false
      // for "or" and "xor".
      expr.make_bool(is_and);
      return false;
    }

    if(kept.size() == 1)
    {
      replace_by(expr, kept.front());
      return false;
    }

    if(!removed)
      return true;

    expr.operands().swap(kept);
    return false;
  }

  if(id == "=" || id == "notequal")
  {
    // Over floating point a value need not equal itself (NaN).
    if(ops.size() == 2 && ops[0] == ops[1] && ops[0].type().id() != "floatbv")
    {
      expr.make_bool(id == "=");
      return false;
    }
    return true;
  }

  return true;
}

bool simplify_exprt::simplify_not(exprt &expr, modet mode)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || std::as_const(expr).type().id() != "bool" || ops[0].type().id() != "bool")
    return true;

  const exprt &op = ops[0];

  if(op.id() == "not")
  {
    if(op.operands().size() != 1)
      return true;
    replace_by(expr, op.op0());
    return false;
  }

  if(op.is_false())
  {
    expr.make_true();
    return false;
  }
  if(op.is_true())
  {
    expr.make_false();
    return false;
  }

  if(op.id() == "and" || op.id() == "or")
  {
    // De Morgan.
    replace_by(expr, op);
    if(expr.has_operands())
      for(auto &o : expr.operands())
      {
        o.make_not();
        simplify_node(o, mode);
      }
    expr.id(expr.id() == "and" ? QUORVEL_ID("or") : QUORVEL_ID("and"));
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_if(exprt &expr)
{
  const exprt::operandst &cops = static_cast<const exprt &>(expr).operands();
  if(cops.size() != 3)
    return true;

  // Equal branches make the condition irrelevant, so this comes before the condition is looked at.
  if(cops[1] == cops[2])
  {
    replace_by(expr, cops[1]);
    return false;
  }

  bool result = true;

  if(rewrite_boolean_ifs)
  {
    // (not c) ? a : b becomes c ? b : a. The inner condition is copied out before the swap because
    // it lies inside the operand being replaced.
    if(cops[0].id() == "not" && cops[0].operands().size() == 1)
    {
      exprt::operandst &ops = expr.operands();
      exprt cond = ops[0].op0();
      ops[0].swap(cond);
      ops[1].swap(ops[2]);
      result = false;
    }

    // The operands are fetched again, since the writing access above may have given the node its
    // own operand list.
    const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
    if(std::as_const(expr).type() == typet("bool"))
    {
      if(ops[1].is_true() && ops[2].is_false())
      {
        replace_by(expr, ops[0]);
        return false;
      }
      if(ops[1].is_false() && ops[2].is_true())
      {
        exprt cond = ops[0];
        cond.make_not();
        expr.swap(cond);
        return false;
      }
    }
  }

  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  // Applies whether or not rewrite_boolean_ifs is set, and after the swap above, so a constant
  // under a negation is seen as well.
  if(ops[0].is_true())
  {
    replace_by(expr, ops[1]);
    return false;
  }
  if(ops[0].is_false())
  {
    replace_by(expr, ops[2]);
    return false;
  }

  return result;
}

// Reads a constant of an integer kind by the type `type`; false when the
// kind is not one of them.
static bool read_by_type(const exprt &expr, const typet &type, BigInt &value)
{
  // Returns true on success, the opposite of read_integer and of the rules.
  const irep_idt &id = type.id();
  const std::string &text = expr.get(QUORVEL_ID("value")).as_string();
  if(text.size() > simplify_exprt::max_width)
    return false;
  if(id == "integer" || id == "natural")
    value = string2integer(text, 10);
  else if(id == "unsignedbv")
    value = binary2integer(text, false);
  else if(id == "signedbv")
    value = binary2integer(text, true);
  else
    return false;
  return true;
}

// Decides expr from the fact that cond has the given truth. A false return means that value was
// set; on true it must not be read. Equality with cond works for both truths, while the two range
// rules need cond to be true, as a failed bound gives no upper or lower limit of the same form.
bool simplify_exprt::simplify_if_implies(exprt &expr, const exprt &cond, bool truth,
                                         bool &value)
{
  if(expr == cond)
  {
    value = truth;
    return false;
  }

  if(!truth)
    return true;

  if(cond.id() != "<" || expr.id() != "<" || cond.operands().size() != 2 ||
     std::as_const(expr).operands().size() != 2)
    return true;

  const exprt &a1 = cond.op0();
  const exprt &b1 = cond.op1();
  const exprt &a2 = std::as_const(expr).op0();
  const exprt &b2 = std::as_const(expr).op1();

  // a < b1 and b1 <= b2 give a < b2.
  if(a1 == a2 && b1.is_constant() && b2.is_constant() && b1.type() == b2.type())
  {
    BigInt v1, v2;
    // From x < 5 follows x < 8, because 5 <= 8. The reverse is not concluded.
    if(read_by_type(b1, b1.type(), v1) && read_by_type(b2, b1.type(), v2) && v1 <= v2)
    {
      value = true;
      return false;
    }
  }

  // a1 < b and a2 <= a1 give a2 < b.
  if(b1 == b2 && a1.is_constant() && a2.is_constant() && a1.type() == a2.type())
  {
    BigInt v1, v2;
    // From 3 < x follows 1 < x, because 1 <= 3.
    if(read_by_type(a1, a1.type(), v1) && read_by_type(a2, a1.type(), v2) && v2 <= v1)
    {
      value = true;
      return false;
    }
  }

  return true;
}

// Works from the top down: a Boolean node decided by the fact is replaced as a whole, and only
// undecided nodes are searched further.
bool simplify_exprt::simplify_if_recursive(exprt &expr, const exprt &cond, bool truth)
{
  if(std::as_const(expr).type().id() == "bool")
  {
    bool value;
    if(!simplify_if_implies(expr, cond, truth, value))
    {
      // A constant that already has the value is no change; counting it as
      // one would keep `simplify_if_cond` from ending.
      if(value ? expr.is_true() : expr.is_false())
        return true;
      expr.make_bool(value);
      return false;
    }
  }

  if(!expr.has_operands())
    return true;

  bool result = true;
  // There is no early exit, because each operand has to be visited even after one has changed.
  for(auto &op : expr.operands())
    if(!simplify_if_recursive(op, cond, truth))
      result = false;
  return result;
}

// A true conjunction makes each of its parts true, so occurrences of any part are replaced. Under
// the condition a and b, the branch a ? p : q becomes true ? p : q. The parts are matched only by
// equality, without the range rules.
bool simplify_exprt::simplify_if_conj(exprt &expr, const exprt &cond)
{
  for(const auto &op : cond.operands())
    if(expr == op)
    {
      expr.make_true();
      return false;
    }

  if(!expr.has_operands())
    return true;

  bool result = true;
  for(auto &op : expr.operands())
    if(!simplify_if_conj(op, cond))
      result = false;
  return result;
}

// The counterpart for the other branch: a false disjunction makes each of its parts false.
bool simplify_exprt::simplify_if_disj(exprt &expr, const exprt &cond)
{
  for(const auto &op : cond.operands())
    if(expr == op)
    {
      expr.make_false();
      return false;
    }

  if(!expr.has_operands())
    return true;

  bool result = true;
  for(auto &op : expr.operands())
    if(!simplify_if_disj(op, cond))
      result = false;
  return result;
}

bool simplify_exprt::simplify_if_branch(exprt &trueexpr, exprt &falseexpr, const exprt &cond,
                                        modet mode)
{
  bool tresult, fresult;

  // A conjunction says something about its parts only when it is true, and a disjunction only when
  // it is false. In the opposite branch the condition is known just as a whole, so that side uses
  // the general walk.
  if(cond.id() == "and")
  {
    tresult = simplify_if_conj(trueexpr, cond);
    fresult = simplify_if_recursive(falseexpr, cond, false);
  }
  else if(cond.id() == "or")
  {
    tresult = simplify_if_recursive(trueexpr, cond, true);
    fresult = simplify_if_disj(falseexpr, cond);
  }
  else
  {
    tresult = simplify_if_recursive(trueexpr, cond, true);
    fresult = simplify_if_recursive(falseexpr, cond, false);
  }

  // Only a branch that received a constant is walked again; an unchanged one needs no second pass.
  if(!tresult)
    simplify_rec(trueexpr, mode);
  if(!fresult)
    simplify_rec(falseexpr, mode);

  return tresult && fresult;
}

// Simplifies each part of a conjunction under the assumption that the others hold. In x < 5 and x
// < 8, the second part becomes true and simplify_rec can drop it. The loop also ends when the
// expression is no longer an "and".
bool simplify_exprt::simplify_if_cond(exprt &expr, modet mode)
{
  bool result = true;

  // Every pass that goes on has replaced a condition by a constant; the
  // bound only guards against a rule that would undo that.
  for(unsigned pass = 0;
      pass < 1000 && expr.id() == "and" && !static_cast<const exprt &>(expr).operands().empty();
      pass++)
  {
    bool changed = false;
    exprt::operandst &ops = expr.operands();
    // Facts are read from the current list, not from a snapshot. In p and p, the first p becomes
    // true, and the second is then tested against true and survives; with a snapshot the two would
    // remove each other.
    for(std::size_t i = 0; i < ops.size(); i++)
      for(std::size_t j = 0; j < ops.size(); j++)
      {
        if(i == j)
          continue;
        // The fact is copied: operand i may change and must not alias it.
        const exprt fact = ops[j];
        if(!simplify_if_recursive(ops[i], fact, true))
          changed = true;
      }

    if(!changed)
      break;

    simplify_rec(expr, mode);
    result = false;
  }

  return result;
}
