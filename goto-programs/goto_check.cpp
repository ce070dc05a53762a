/*
 * Inserts assertions in front of the instructions of a goto program for bounds, division,
 * overflow, NaN and pointer comparison errors, as the options ask. For each instruction, its
 * expressions are walked recursively with a guard that holds the conditions under which the
 * current subexpression is evaluated. The single checks build a claim and hand it to one common
 * method, which simplifies it, puts the guard in front and collects it in new_checks. After the
 * walk the collected claims are spliced in before the instruction. new_checks, added_claims and
 * current belong to one instruction at a time and are set anew for the next.
 */
#include <goto-programs/goto_check.h>

#include <iterator>
#include <utility>

#include <goto-programs/instruction_fault.h>
#include <util/arith_tools.h>
#include <util/array_name.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>

void goto_checkt::malformed(const std::string &fault) const
{
  // Without a current instruction there is nothing to attach the fault to, so the bare text is
  // thrown.
  if(current == nullptr)
    throw fault;
  throw instruction_fault(fault, *current);
}

std::string goto_checkt::array_name(const exprt &expr)
{
  // The leading :: is needed: the member hides the free function of the same name.
  return ::array_name(ns, expr);
}

void goto_checkt::check(const exprt &expr)
{
  // Each expression starts with an empty guard, so no condition carries over from one expression
  // to the next.
  guardt guard;
  check_rec(expr, guard, false);
}

// With address set, the expression is only located and not read, so no claim is made for the node
// itself. For &a[i / j] the access to a gets no bounds claim, but i / j is computed and gets its
// division claim. The guard is changed during the walk and is back at its old size when a call
// returns.
void goto_checkt::check_rec(const exprt &expr, guardt &guard, bool address)
{
  const irep_idt &id = expr.id();

  if(address)
  {
    if(id == "dereference")
    {
      if(expr.operands().size() != 1)
        malformed("dereference takes one operand");
      // The pointer itself is read to form the address, so its expression is walked as a value
      // again.
      check_rec(expr.op0(), guard, false);
    }
    else if(id == "index")
    {
      if(expr.operands().size() != 2)
        malformed("index takes two operands");
      check_rec(expr.op0(), guard, true);
      // The index is computed even when only the element's address is taken.
      check_rec(expr.op1(), guard, false);
    }
    else
    {
      forall_operands(it, expr)
        check_rec(*it, guard, true);
    }
    return;
  }

  if(id == "address_of")
  {
    if(expr.operands().size() != 1)
      malformed("address_of takes one operand");
    check_rec(expr.op0(), guard, true);
    return;
  }

  if(id == "and" || id == "or")
  {
    if(!expr.is_boolean())
      throw id.as_string() + " must be Boolean, but got " + expr.pretty();

    // The operands add to the guard one by one; the size kept here lets all of them be dropped
    // together at the end. In "i != 0 && 10 / i > 1" the division is walked with i != 0 in the
    // guard, so its claim holds trivially when i is 0. For "or" the negated operand is added
    // instead.
    const std::size_t old_size = guard.size();

    forall_operands(it, expr)
    {
      if(!it->is_boolean())
        throw id.as_string() + " takes Boolean operands only, but got " + it->pretty();

      check_rec(*it, guard, false);
      // Later operands are evaluated only when this one did not decide.
      guard.add(id == "and" ? *it : gen_not(*it));
    }

    guard.resize(old_size);
    return;
  }

  if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three arguments";

    const exprt &condition = expr.op0();
    if(!condition.is_boolean())
      throw "first argument of if must be boolean, but got " + condition.to_string();

    // The condition is evaluated in either case, so it is walked before it joins the guard.
    check_rec(condition, guard, false);

    const std::size_t old_size = guard.size();
    guard.add(condition);
    check_rec(expr.op1(), guard, false);
    // The condition must go before its negation is added; with both in the guard, each claim of
    // the third operand would be vacuously true.
    guard.resize(old_size);

    guard.add(gen_not(condition));
    check_rec(expr.op2(), guard, false);
    guard.resize(old_size);
    return;
  }

  // Operands come first, so the claims of inner expressions stand before those of the expression
  // that uses them.
  forall_operands(it, expr)
    check_rec(*it, guard, false);

  if(id == "index")
    bounds_check(expr, guard);
  else if(id == "/" || id == "mod")
  {
    div_by_zero_check(expr, guard);
    nan_check(expr, guard);
  }
  else if(id == "+" || id == "-" || id == "*" || id == "unary-" || id == "typecast")
  {
    if(expr.type().id() == "signedbv")
      overflow_check(expr, guard);
    else if(expr.type().id() == "floatbv")
      nan_check(expr, guard);
  }
  else if(id == "<=" || id == "<" || id == ">=" || id == ">")
    pointer_rel_check(expr, guard);
}

void goto_checkt::bounds_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("bounds-check") || expr.id() != "index")
    return;

  // Only an attribute that is present and false switches the check off; a missing one leaves it
  // on.
  if(expr.find(QUORVEL_ID("bounds_check")).is_not_nil() && !expr.get_bool(QUORVEL_ID("bounds_check")))
    return;

  if(expr.operands().size() != 2)
    throw "index takes two operands";

  const exprt &array = expr.op0();
  const exprt &index = expr.op1();
  const typet &array_type = ns.follow(array.type());

  // A pointer's type carries no size to compare the index with.
  if(array_type.id() == "pointer")
    return;

  // An array declared without a size (extern int a[]) has no upper bound
  // to compare with, like an array of infinite size; its lower bound is
  // still checked.
  const bool incomplete = array_type.id() == "incomplete_array";
  if(!incomplete && array_type.id() != "array")
    throw "bounds check expected array type, got " + array_type.id_string();

  const std::string name = array_name(array);
  const locationt &location = expr.find_location();

  bool lower_needed = true;
  if(index.type().id() == "unsignedbv")
    lower_needed = false;
  else if(index.id() == "typecast" && index.operands().size() == 1 &&
          index.op0().type().id() == "unsignedbv")
    lower_needed = false;
  else
  {
    mp_integer value;
    // to_integer returns false on success. A constant index 3 thus needs no lower bound claim,
    // while -1 or a non-constant index keeps it.
    if(!to_integer(index, value) && value >= 0)
      lower_needed = false;
  }

  if(lower_needed)
  {
    const exprt zero = gen_zero(index.type());
    if(zero.is_nil())
      throw "no zero constant of index type " + index.type().to_string();

    exprt claim(QUORVEL_ID(">="), typet(QUORVEL_ID("bool")));
    claim.copy_to_operands(index, zero);
    add_guarded_claim(claim, name + " lower bound", "array bounds", location, guard);
  }

  if(incomplete)
    return;

  const exprt &size = static_cast<const exprt &>(array_type.find(QUORVEL_ID("size")));
  if(size.is_nil())
    throw "index array operand of wrong type";

  // An infinite array has no upper bound to violate; the lower bound claim was already added
  // above.
  if(size.id() == "infinity")
    return;

  exprt claim(QUORVEL_ID("<"), typet(QUORVEL_ID("bool")));
  claim.copy_to_operands(index, size);
  // The size is cast to the type of the index so that both sides of the comparison have one type.
  if(size.type() != index.type())
    claim.op1().make_typecast(index.type());

  add_guarded_claim(claim, name + " upper bound", "array bounds", location, guard);
}

void goto_checkt::div_by_zero_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("div-by-zero-check"))
    return;

  if(expr.operands().size() != 2)
    throw expr.id_string() + " takes two arguments";

  // The zero is built in the divisor's own type; a type for which gen_zero yields nil is refused.
  const exprt zero = gen_zero(expr.op1().type());
  if(zero.is_nil())
    throw "no zero of argument type of operator " + expr.id_string();

  exprt claim(QUORVEL_ID("notequal"), typet(QUORVEL_ID("bool")));
  claim.copy_to_operands(expr.op1(), zero);

  add_guarded_claim(claim, "division by zero", "division-by-zero", expr.find_location(), guard);
}

void goto_checkt::overflow_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("overflow-check") || expr.type().id() != "signedbv")
    return;

  // The operator becomes part of the predicate's id, as in "overflow-+" or "overflow-unary-". The
  // predicate says that the operation overflows, so it is negated below to form the claim.
  exprt overflow(irep_idt("overflow-" + expr.id_string()), typet(QUORVEL_ID("bool")));
  overflow.operands() = expr.operands();

  if(expr.id() == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast takes one operand";

    unsigned new_width = static_cast<unsigned>(expr.type().get_int(QUORVEL_ID("width")));
    const unsigned old_width = static_cast<unsigned>(expr.op0().type().get_int(QUORVEL_ID("width")));

    // An unsigned source needs one more bit than a signed target of the
    // same width offers.
    if(expr.op0().type().id() == "unsignedbv")
      new_width--;

    // A cast that cannot lose values needs no claim. From unsigned 16 to signed 32 bits, 31 >= 16
    // returns here; from unsigned 32 to signed 32 bits, 31 < 32 goes on and the id becomes
    // "overflow-typecast-31".
    if(new_width >= old_width)
      return;

    overflow.id(irep_idt(overflow.id_string() + "-" + std::to_string(new_width)));
  }

  overflow.make_not();
  add_guarded_claim(overflow, "arithmetic overflow on " + expr.id_string(), "overflow",
                    expr.find_location(), guard);
}

void goto_checkt::nan_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("nan-check") || expr.type().id() != "floatbv")
    return;

  const irep_idt &id = expr.id();
  // The caller also passes "mod", "unary-" and "typecast" nodes; these get no NaN claim.
  if(id != "+" && id != "*" && id != "/" && id != "-")
    return;

  exprt isnan(QUORVEL_ID("isnan"), typet(QUORVEL_ID("bool")));
  // The claim is about the result of the whole operation, not about its operands.
  isnan.copy_to_operands(expr);
  isnan.make_not();

  add_guarded_claim(isnan, "NaN on " + id.as_string(), "NaN", expr.find_location(), guard);
}

void goto_checkt::pointer_rel_check(const exprt &expr, const guardt &guard)
{
  // The operand count is checked even when pointer-check is off, so a malformed comparison is
  // refused in either case.
  if(expr.operands().size() != 2)
    throw expr.id_string() + " takes two arguments";

  if(expr.op0().type().id() != "pointer" || expr.op1().type().id() != "pointer" ||
     !options.get_bool_option("pointer-check"))
    return;

  // The claim asks that both pointers point into the same object.
  exprt same_object(QUORVEL_ID("same-object"), typet(QUORVEL_ID("bool")));
  same_object.copy_to_operands(expr.op0(), expr.op1());

  add_guarded_claim(same_object, "same object violation", "pointer", expr.find_location(), guard);
}

void goto_checkt::add_guarded_claim(const exprt &claim, const std::string &comment,
                                    const std::string &property, const locationt &location,
                                    const guardt &guard)
{
  const bool all_claims = options.get_bool_option("all-claims");
  const bool do_simplify = options.get_bool_option("simplify");

  exprt expr = claim;
  if(do_simplify)
    simplify(expr, ns);

  // With simplify on, a divisor of 2 turns "2 != 0" into true and the claim is dropped here,
  // unless all-claims asks to keep such claims.
  if(!all_claims && expr.is_true())
    return;

  const exprt guard_expr = guard.as_expr();

  exprt guarded;
  // An empty guard would only add "true =>" in front, so the claim is used as it is.
  if(guard_expr.is_true())
    guarded.swap(expr);
  else
  {
    guarded = exprt(QUORVEL_ID("=>"), typet(QUORVEL_ID("bool")));
    guarded.copy_to_operands(guard_expr, expr);
  }

  // The key is the guarded expression alone, without comment or property: of equal claims for one
  // instruction, the first is kept. The insertion must come before the swap below, which takes the
  // expression out of guarded.
  if(!added_claims.insert(guarded).second)
    return;

  goto_programt::targett t = new_checks.add_instruction(ASSERT);
  t->guard.swap(guarded);
  t->location = location;
  t->location.set_comment(comment);
  t->location.set_property(property);
}

void goto_checkt::goto_check(goto_programt &goto_program)
{
  for(goto_programt::targett it = goto_program.instructions.begin();
      it != goto_program.instructions.end(); ++it)
  {
    goto_programt::instructiont &i = *it;
    // Lets malformed name the instruction at fault.
    current = &i;

    new_checks.instructions.clear();
    // Duplicates are dropped within one instruction only; the same claim is needed again at a
    // later one, where the variables may have changed.
    added_claims.clear();

    // The guard is checked whatever the type of the instruction.
    check(i.guard);

    if(i.is_other())
    {
      const irep_idt &statement = i.code.get_statement();
      if(statement == "expression")
        check(i.code);
      else if(statement == "printf")
      {
        forall_operands(op, i.code)
          check(*op);
      }
    }
    else if(i.is_assign())
    {
      if(i.code.operands().size() != 2)
        throw "assignment expects two operands";
      // The left-hand side is walked as a value too, so writing to a[i] gets the same bounds
      // claims as reading it.
      check(i.code.op0());
      check(i.code.op1());
    }
    else if(i.is_function_call())
    {
      forall_operands(op, i.code)
        check(*op);
    }
    else if(i.is_return())
    {
      if(i.code.operands().size() == 1)
        check(i.code.op0());
    }

    // This must be done before the splicing below, which moves the location and function out of
    // the instruction that i refers to.
    for(auto &claim : new_checks.instructions)
    {
      // A claim about a node without a location stands where the
      // instruction stands; its comment and property are kept.
      if(claim.location.is_nil())
      {
        locationt location = i.location;
        location.set_comment(claim.location.get_comment());
        location.set_property(claim.location.get_property());
        claim.location.swap(location);
      }
      if(claim.function.empty())
        claim.function = i.function;
    }

    // Each claim takes the position of the instruction, which moves one
    // place on; labels and the jumps to the position stay with the first
    // claim, the instruction keeps its own targets.
    while(!new_checks.instructions.empty())
    {
      goto_programt::targett next = goto_program.insert_after(it);
      goto_programt::instructiont &claim = new_checks.instructions.front();
      goto_programt::instructiont &moved = *next;

      moved.code.swap(it->code);
      moved.function.swap(it->function);
      moved.location.swap(it->location);
      std::swap(moved.type, it->type);
      moved.guard.swap(it->guard);
      moved.event.swap(it->event);
      moved.targets.swap(it->targets);

      it->code.swap(claim.code);
      it->function.swap(claim.function);
      it->location.swap(claim.location);
      std::swap(it->type, claim.type);
      it->guard.swap(claim.guard);
      it->event.swap(claim.event);
      it->targets.swap(claim.targets);

      new_checks.instructions.pop_front();
      // The iterator follows the instruction, so the outer loop goes on behind it and does not
      // check the inserted claims.
      it = next;
    }
  }

  // The pointer refers into this program's list and must not be used for faults found after the
  // pass.
  current = nullptr;
}

void goto_check(const namespacet &ns, const optionst &options, goto_functionst &goto_functions)
{
  // One checker serves all functions, as its collected claims are cleared at every instruction.
  goto_checkt goto_check(ns, options);
  for(auto &entry : goto_functions.function_map)
    goto_check.goto_check(entry.second.body);
}

void goto_check(const namespacet &ns, const optionst &options, goto_programt &goto_program)
{
  goto_checkt goto_check(ns, options);
  goto_check.goto_check(goto_program);
}
