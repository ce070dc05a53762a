/*
 * Rewrites an expression tree in place in two passes, each treating a node before its operands.
 * `cnf_propagate_not` strips a negating connective and has `propagate_not` push the negation down;
 * `cnf_join_binary` then merges nested connectives of the same id and type. Operands are moved by
 * swapping, not copied.
 */
#include <util/cnf_simplify.h>

#include <utility>

#include <util/invariant.h>

namespace
{
// `expr` becomes its only operand.
void lift_operand(exprt &expr)
{
  // The operand lives inside `expr`, so it is taken out first; the old node goes with `tmp`.
  exprt tmp;
  tmp.swap(expr.op0());
  expr.swap(tmp);
}
}

void propagate_not(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "and" || id == "or")
  {
    // not(and(a, b)) becomes or(not a, not b): the connective flips here and the operands are
    // negated below.
    expr.id(id == "and" ? QUORVEL_ID("or") : QUORVEL_ID("and"));
    Forall_operands(it, expr)
      propagate_not(*it);
  }
  else if(id == "nor")
    expr.id(QUORVEL_ID("or"));
  else if(id == "nand")
    expr.id(QUORVEL_ID("and"));
  else if(id == "not")
  {
    QUORVEL_ASSERT(expr.operands().size() == 1);
    lift_operand(expr);
  }
  else if(id == "=")
    expr.id(QUORVEL_ID("notequal"));
  else if(id == "notequal")
    expr.id(QUORVEL_ID("="));
  else
  {
    const typet &type = static_cast<const exprt &>(expr).type();
    exprt negation(QUORVEL_ID("not"));
    if(type.is_not_nil())
      negation.type() = type;
    negation.move_to_operands(expr);
    expr.swap(negation);
  }
}

void cnf_propagate_not(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "not")
  {
    if(expr.operands().size() == 1)
    {
      lift_operand(expr);
      propagate_not(expr);
    }
  }
  else if(id == "nor")
  {
    // nor(a, b) is not(or(a, b)), so renaming and then negating yields and(not a, not b).
    expr.id(QUORVEL_ID("or"));
    propagate_not(expr);
  }
  else if(id == "nand")
  {
    expr.id(QUORVEL_ID("and"));
    propagate_not(expr);
  }
  else if(id == "=>")
  {
    if(expr.operands().size() == 2)
    {
      // a => b becomes or(not a, b); only the left side is negated.
      expr.id(QUORVEL_ID("or"));
      propagate_not(expr.op0());
    }
  }

  Forall_operands(it, expr)
    cnf_propagate_not(*it);
}

void cnf_join_binary_collect(exprt &expr, std::vector<exprt> &dest)
{
  Forall_operands(it, expr)
  {
    // Read-only: the writable accessor would add an empty type to an
    // operand that has none.
    if(it->id() == expr.id() && std::as_const(*it).type() == std::as_const(expr).type())
      cnf_join_binary_collect(*it, dest);
    else
    {
      dest.push_back(exprt());
      dest.back().swap(*it);
    }
  }
}

void cnf_join_binary(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "and" || id == "or" || id == "xor" || id == "bitand" || id == "bitor" ||
     id == "bitxor")
  {
    std::vector<exprt> collected;
    cnf_join_binary_collect(expr, collected);

    if(collected.size() == 1)
      expr.swap(collected.front());
    else if(!collected.empty() || expr.has_operands())
      expr.operands().swap(collected);
  }

  Forall_operands(it, expr)
    cnf_join_binary(*it);
}

void cnf_simplify(exprt &expr)
{
  // Negations go first because that exposes nesting: and(a, not(or(b, c))) turns into and(a,
  // and(not b, not c)), which the second pass flattens to and(a, not b, not c).
  cnf_propagate_not(expr);
  cnf_join_binary(expr);
}
