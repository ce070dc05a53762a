// The update of the path probability at a probabilistic choice: the path
// probability is multiplied by the probability of the outcome taken, and
// an enumeration that goes back multiplies by the reciprocal. A coin
// outcome of probability zero has no reciprocal; the enumerations never
// take such an outcome, and its reciprocal factor is written as 1 so that
// no division by zero stands in the program.
#include <quorvel/quorvel_instrumenter.h>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

namespace
{
// Outcomes can be counted by subtracting bounds only for these types; for a left side of another
// type, such as bool, the caller answers true.
bool is_integer_kind(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "unsignedbv" || id == "signedbv" || id == "integer" || id == "natural";
}

// 1/x, or 1 when x is the constant 0.
exprt reciprocal(const exprt &one, const exprt &x, const namespacet &ns)
{
  // to_rational answers true on failure, so value is read only after a successful conversion. Only
  // a constant zero is caught here; for a symbolic x the quotient 1/x stays in the program.
  rationalt value;
  if(x.is_constant() && !to_rational(x, value) && value.is_zero())
    return one;
  exprt result("/", one.type());
  result.copy_to_operands(one, x);
  simplify(result, ns);
  return result;
}

// The number n of outcomes of a well-formed uniform choice; true when the
// choice's probability cannot be expressed.
bool uniform_outcomes(goto_programt::const_targett from, mp_integer &n)
{
  // Each test protects the operand accesses after it, so a choice of the wrong shape is refused
  // before a missing operand is read.
  if(from->code.is_nil() || from->code.operands().size() != 2)
    return true;

  const typet &type = from->code.op0().type();
  if(!is_integer_kind(type))
    return true;

  const exprt &rhs = from->code.op1();
  if(rhs.operands().size() != 2)
    return true;

  const exprt &lb = rhs.op0();
  const exprt &ub = rhs.op1();
  if(!(lb.type() == type) || lb.id() != "constant" || !(ub.type() == type) ||
     ub.id() != "constant")
    return true;

  mp_integer lb_int, ub_int;
  if(to_integer(lb, lb_int) || to_integer(ub, ub_int))
    return true;

  if(lb_int > ub_int)
    return true;

  // Both bounds belong to the range: 1 to 6 gives 6 - 1 + 1 = 6, and equal bounds give 1. The
  // order test above keeps n at least 1, so a caller can form 1/n.
  n = ub_int - lb_int + 1;
  return false;
}
}

// Needs add_symbols to have run, because the update is built from probability_symbol. `position`
// is not moved: the new code starts at the instruction after it. Every refusal returns before the
// first insertion.
bool quorvel_instrumentert::make_prob_update_code(const_targett choice, const exprt &outcome,
                                                  bool inverse, goto_programt &program,
                                                  targett &position)
{
  typet type;
  const exprt probability = symbol_expr(probability_symbol);

  auto update = [&](const exprt &factor) {
    exprt product("*", probability.type());
    product.copy_to_operands(probability, factor);
    return code_assignt(probability, product);
  };

  if(is_prob_coin(choice, type))
  {
    if(choice->code.is_nil() || choice->code.operands().size() != 2 ||
       choice->code.op1().operands().size() != 1)
      return true;

    const exprt &p = choice->code.op1().op0();
    const exprt one = gen_one(typet("rational"));

    exprt one_minus_p("-", one.type());
    one_minus_p.copy_to_operands(one, p);
    simplify(one_minus_p, ns);

    exprt f1, f0;
    // With p = 1/4 the factors are 1/4 for true and 3/4 for false; going back they are 4 and 4/3,
    // so a forward and an inverse update for the same outcome cancel.
    if(inverse)
    {
      f1 = reciprocal(one, p, ns);
      f0 = reciprocal(one, one_minus_p, ns);
    }
    else
    {
      f1 = p;
      f0 = one_minus_p;
    }

    // i1 jumps to i4 when the outcome is false; otherwise i2 multiplies by f1 and i3 jumps over
    // i4, which multiplies by f0, to the common end i5. All five are inserted before they are
    // filled in, because the jumps need iterators to later instructions.
    if(!cmdline.isset("do-ifs"))
    {
      targett i1 = program.insert_after(position);
      targett i2 = program.insert_after(i1);
      targett i3 = program.insert_after(i2);
      targett i4 = program.insert_after(i3);
      targett i5 = program.insert_after(i4);

      exprt not_outcome("not", typet("bool"));
      not_outcome.copy_to_operands(outcome);
      simplify(not_outcome, ns);

      i1->make_goto(i4, not_outcome);
      i1->location = instrumenter_location;

      i2->make_assignment();
      i2->code = update(f1);
      i2->location = instrumenter_location;

      i3->make_goto(i5, true_exprt());
      i3->location = instrumenter_location;

      i4->make_assignment();
      i4->code = update(f0);
      i4->location = instrumenter_location;

      i5->type = LOCATION;
      i5->location = instrumenter_location;
    }
    else
    {
      // With "do-ifs" the branch moves into the factor, outcome ? f1 : f0, so a single assignment
      // without jumps does the update.
      exprt c("if", f1.type());
      c.copy_to_operands(outcome, f1, f0);
      targett i = program.insert_after(position);
      i->make_assignment();
      i->code = update(c);
      i->location = instrumenter_location;
    }
    return false;
  }

  if(is_prob_uniform(choice, type))
  {
    mp_integer n;
    if(uniform_outcomes(choice, n))
      return true;

    // The outcomes are equally likely, so `outcome` is not consulted: six outcomes give 1/6, and 6
    // going back.
    const exprt factor = inverse ? from_rational(rationalt(n)) : from_rational(rationalt(1, n));
    targett i = program.insert_after(position);
    i->make_assignment();
    i->code = update(factor);
    i->location = instrumenter_location;
    return false;
  }

  return true;
}

// Changes neither the program nor the path probability. A coin with p = 1/4 gives symbol ? 1/4 :
// 3/4, a uniform choice from 1 to 6 the constant 1/6. `expr` is written only on success.
bool quorvel_instrumentert::make_prob_expr(const std::pair<irep_idt, const_targett> &choice,
                                           const symbolt &symbol, exprt &expr)
{
  typet type;
  const_targett from = choice.second;

  if(is_prob_coin(from, type))
  {
    if(from->code.is_nil() || from->code.operands().size() != 2 ||
       from->code.op1().operands().size() != 1)
      return true;

    const exprt &p = from->code.op1().op0();
    const exprt one = gen_one(typet("rational"));
    exprt one_minus_p("-", one.type());
    one_minus_p.copy_to_operands(one, p);
    simplify(one_minus_p, ns);

    exprt result("if", p.type());
    result.copy_to_operands(symbol_expr(symbol), p, one_minus_p);
    simplify(result, ns);
    expr = result;
    return false;
  }

  if(is_prob_uniform(from, type))
  {
    mp_integer n;
    if(uniform_outcomes(from, n))
      return true;
    expr = from_rational(rationalt(1, n));
    return false;
  }

  return true;
}
