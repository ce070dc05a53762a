#include <goto-programs/invariant_set_domain.h>

#include <iterator>

#include <util/simplify_expr.h>

void invariant_set_domaint::initialize(const namespacet &, positiont)
{
  invariant_set.make_true();
}

invariant_set_domaint::~invariant_set_domaint() {}

void invariant_set_domaint::output(const namespacet &, std::ostream &out) const
{
  invariant_set.output(irep_idt(), out);
}

void invariant_set_domaint::transform(const namespacet &ns, positiont from, positiont to)
{
  switch(from->type)
  {
  case GOTO:
  {
    // When the next instruction is also a target, control reaches it
    // whether the guard holds or not: nothing is learnt.
    if(to == std::next(from))
      for(const auto &target : from->targets)
        if(goto_programt::const_targett(target) == to)
          return;

    exprt condition = static_analysis_baset::get_guard(from, to);
    simplify(condition, ns);
    invariant_set.strengthen(condition);
    break;
  }

  case ASSERT:
    // A run on which the assertion fails goes on (a failed assertion that
    // is no target ends nothing), so its condition may be false afterwards.
    break;

  case ASSUME:
  {
    exprt condition = from->guard;
    simplify(condition, ns);
    invariant_set.strengthen(condition);
    break;
  }

  case OTHER:
    if(from->code.is_nil())
      break;
    // A call that is no FUNCTION_CALL is never analysed: it may change
    // anything.
    if(from->code.get_statement() == "function_call")
      invariant_set.forget_all();
    else
      invariant_set.apply_code(from->code);
    break;

  case START_THREAD:
    invariant_set.make_threaded();
    break;

  case ASSIGN:
  {
    const codet &code = from->code;
    invariant_set_shape(code.get_statement() == "assign" && code.operands().size() == 2,
                        "code.get_statement()==\"assign\" && code.operands().size()==2");
    invariant_set.assignment(code.op0(), code.op1());
    break;
  }

  case DECL:
  case FUNCTION_CALL:
    invariant_set.apply_code(from->code);
    break;

  case NO_INSTRUCTION_TYPE:
  case SYNC:
  case SKIP:
  case END_THREAD:
  case LOCATION:
  case END_FUNCTION:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
  case RETURN:
    break;
  }
}
