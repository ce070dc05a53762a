/*
 * Hands out one Boolean guard symbol per object name and emits the assignments that clear them.
 * Requests for the same object share a symbol. add_initialization covers the guards recorded so
 * far, so it belongs after the last request.
 */
#include <pointer-analysis/w_guards.h>

#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/namespace.h>
#include <util/std_code.h>

exprt w_guardst::get_guard_symbol_expr(const irep_idt &object)
{
  const irep_idt name = object.as_string() + "$w_guard";

  const auto existing = context.symbols.find(name);
  if(existing != context.symbols.end())
    return symbol_expr(existing->second);

  // Reached for new symbols only, so no guard is listed, and later cleared, twice.
  guard_identifiers.push_back(name);

  symbolt symbol;
  symbol.name = name;
  symbol.base_name = name;
  symbol.type = typet(QUORVEL_ID("bool"));
  symbol.value.make_false();
  symbol.static_lifetime = true;

  symbolt *stored;
  context.move(symbol, stored);
  return symbol_expr(*stored);
}

exprt w_guardst::get_w_guard_expr(const rw_sett::entryt &entry)
{
  QUORVEL_ASSERT_MSG(entry.w, "entry.w");
  return get_guard_symbol_expr(entry.object);
}

void w_guardst::add_initialization(goto_programt &program) const
{
  const namespacet ns(context);
  // Fixed before the loop: each assignment goes in front of this instruction and behind the
  // earlier ones.
  const goto_programt::targett first = program.instructions.begin();

  for(const auto &identifier : guard_identifiers)
  {
    const symbolt &symbol = ns.lookup(identifier);

    exprt false_value;
    false_value.make_false();

    goto_programt::targett t = program.insert_before(first);
    t->type = ASSIGN;
    t->code = code_assignt(symbol_expr(symbol), false_value);
  }
}
