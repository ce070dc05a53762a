/*
 * Walks both sides of an assignment and collects the shared objects it touches in entries, which
 * accumulate across calls. compute lets assignments through to assign, which sends each side to
 * read_write_rec. That recursion carries the access flags, guard and suffix down to a symbol,
 * where the entry is made.
 */
#include <pointer-analysis/rw_set.h>

#include <goto-programs/instruction_fault.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <util/expr_util.h>

void rw_sett::malformed(const std::string &fault) const
{
  throw instruction_fault(fault, *target);
}

void rw_sett::compute(const codet &code)
{
  if(code.get_statement() != "assign")
    return;

  if(code.operands().size() != 2)
    malformed("assignment expects two operands");

  assign(code.op0(), code.op1());
}

void rw_sett::assign(const exprt &lhs, const exprt &rhs)
{
  // The write is walked last, so its guard is the one kept: for a shared x in x = c ? x : y, x is
  // first recorded as read under c, then the write adds w and replaces that guard with the
  // unconditional one.
  read_write_rec(rhs, true, false, "", guardt());
  read_write_rec(lhs, false, true, "", guardt());
}

void rw_sett::read_write_rec(const exprt &expr, bool r, bool w, const std::string &suffix,
                             const guardt &guard)
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    if(expr.has_operands() && !expr.operands().empty())
      malformed("symbol takes no operands");

    const irep_idt &identifier = expr.get(QUORVEL_ID("identifier"));

    const symbolt *symbol;
    // lookup returns true on failure, so symbol is used only after a hit; an identifier without a
    // symbol is still recorded.
    if(!ns.lookup(identifier, symbol))
    {
      // Locals are not shared; the allocation arrays and the standard
      // streams are the library's, not the program's.
      if(!symbol->static_lifetime || identifier == "c::__ZANTHEK_alloc" ||
         identifier == "c::__ZANTHEK_alloc_size" || identifier == "c::stdin" ||
         identifier == "c::stdout" || identifier == "c::stderr" || identifier == "c::sys_nerr")
        return;
    }

    const irep_idt object = identifier.as_string() + suffix;

    entryt &entry = entries[object];
    entry.object = object;
    if(r)
      entry.r = true;
    if(w)
      entry.w = true;
    entry.guard = guard.as_expr();
  }
  else if(id == "member")
  {
    if(expr.operands().size() != 1)
      malformed("member takes one operand");

    const std::string component = expr.get(QUORVEL_ID("component_name")).as_string();
    // The new part goes in front because the walk runs from the outermost access inwards: a[i].f
    // passes ".f", then "[].f", and ends as a[].f.
    read_write_rec(expr.op0(), r, w, "." + component + suffix, guard);
  }
  else if(id == "index")
  {
    if(expr.operands().size() != 2)
      malformed("index takes two operands");

    read_write_rec(expr.op0(), r, w, "[]" + suffix, guard);
    read(expr.op1(), guard);
  }
  else if(id == "dereference")
  {
    if(expr.operands().size() != 1)
      malformed("dereference takes one operand");

    read(expr.op0(), guard);

    // Resolved in a copy, as the expression is const; the flags and suffix then apply to whatever
    // replaced the dereference.
    exprt objects = expr;
    dereference(target, objects, ns, value_sets);
    read_write_rec(objects, r, w, suffix, guard);
  }
  else if(id == "address_of" || id == "implicit_address_of")
  {
    if(expr.operands().size() != 1)
      malformed(id.as_string() + " takes one operand");
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      malformed("if takes three operands");

    read(expr.op0(), guard);

    // Each branch extends its own copy, so neither condition leaks into the other branch or back
    // to the caller.
    guardt true_guard = guard;
    true_guard.add(expr.op0());
    read_write_rec(expr.op1(), r, w, suffix, true_guard);

    guardt false_guard = guard;
    false_guard.add(gen_not(expr.op0()));
    read_write_rec(expr.op2(), r, w, suffix, false_guard);
  }
  else
  {
    forall_operands(it, expr)
      read_write_rec(*it, r, w, suffix, guard);
  }
}
