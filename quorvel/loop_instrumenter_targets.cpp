// The loop instrumenter's entry and its walk over main: the rewrite of a
// target ends the run and jumps back to the restart point, the rewrite of a
// nondeterministic choice reads or writes its record by the model.
#include <quorvel/loop_instrumenter.h>

#include <goto-programs/remove_function_pointers.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

namespace
{
std::string location_suffix(const locationt &location)
{
  std::string text;
  if(!location.get_file().empty())
    text += " file " + location.get_file().as_string();
  if(!location.get_line().empty())
    text += " line " + location.get_line().as_string();
  return text;
}
}

bool loop_instrumentert::instrument(rationalt &bound)
{
  if(!ndet_model_known || refuse_malformed_program())
    return true;

  remove_function_pointers(goto_functions);
  if(refuse_recursion() || inline_into_main())
    return true;

  goto_programt *main_body = find_main_body();
  if(main_body == nullptr)
    return true;

  goto_programt &body = *main_body;
  drop_other_assertions(body);
  compute_successors(body);

  if(instrument(body, bound))
  {
    print(1, "failed to instrument program");
    return true;
  }

  body.renumber();

  if(ndet_model == NDET_UIF)
    print(2, "warning: using model \"uif\" for non-deterministic choice limits the possible "
             "schedulers in the instrumented program");
  else if(ndet_model == NDET_PARTIAL)
    print(2, "warning: using model \"partial\" for non-deterministic choice the possible "
             "schedulers in the instrumented program");

  return false;
}

bool loop_instrumentert::find_malformed_choice(const goto_programt &program,
                                               std::string &problem) const
{
  for(const_targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    typet type;
    if(!is_prob(it, type))
      continue;

    std::string reason;
    if(check_prob_choice(it, reason))
      ;
    else if(is_prob_coin(it, type) && !(type == typet("bool")))
      reason = "the left side of a coin must be of type bool";
    else
      continue;

    // Qualified: this file's form (file and line), not the base class's.
    problem = "malformed probabilistic choice" + ::location_suffix(it->location) + ": " + reason;
    return true;
  }
  return false;
}

bool loop_instrumentert::instrument(goto_programt &program, rationalt &bound)
{
  // A malformed choice would otherwise stop the program in the middle of a
  // rewrite, or multiply by a probability that is not the choice's.
  std::string problem;
  if(find_malformed_choice(program, problem))
  {
    print(1, problem);
    return true;
  }

  add_symbols();
  bool failed = add_symbols(program);
  add_initialisation(program, bound);

  auto role = [](const flag_mapt &map, targett it) {
    auto entry = map.find(it);
    return entry != map.end() && entry->second;
  };

  for(targett it = program.instructions.begin(); it != program.instructions.end();)
  {
    const targett next = std::next(it);

    if(role(is_prob_map, it))
    {
      if(!failed)
        failed = replace_prob(program, it);
    }
    else if(role(is_ndet_map, it))
    {
      if(!failed)
        failed = replace_ndet(program, it);
    }
    else if(role(is_target_map, it))
    {
      if(!failed)
        failed = replace_target(program, it);
    }

    const targett next2 = std::next(it);
    QUORVEL_ASSERT_MSG(next == next2, "next == next2");
    it = next;
  }

  program.renumber();

  return failed;
}

bool loop_instrumentert::replace_target(goto_programt &program, targett &it)
{
  exprt guard = it->guard;
  const locationt location = it->location;
  const targett next = std::next(it);

  simplify(guard, ns);
  goto_programt::instructiont holds = make_goto(next, guard);
  holds.location = location;
  replace_in_place(*it, holds);

  auto insert = [&](goto_programt::instructiont ins) {
    ins.location = location;
    return program.instructions.insert(next, ins);
  };

  targett run_end = insert(make_instruction(LOCATION));
  run_end->location.set(QUORVEL_ID("quorvel-run-end"), 1);

  // A run that has left the last run adds its probability; one that still
  // follows it all the way may do so only as the very first run.
  targett left_last_run = insert(make_goto(next, not_expr(symbol_expr(is_same_run))));

  goto_programt::instructiont first_run_only = make_instruction(ASSUME);
  first_run_only.guard = symbol_expr(is_first_run);
  insert(first_run_only);

  const exprt mass = symbol_expr(mass_symbol);
  exprt sum("+", mass.type());
  sum.copy_to_operands(mass, symbol_expr(probability_symbol));
  left_last_run->targets.front() = insert(make_assign(mass, sum));

  insert(make_assign(symbol_expr(is_first_run), false_exprt()));
  it = insert(make_goto(restart_target, true_exprt()));
  return false;
}

bool loop_instrumentert::replace_ndet(goto_programt &program, targett &it)
{
  const codet code = it->code;
  QUORVEL_ASSERT_MSG(code.operands().size() >= 1, "code.operands().size() >= 1");
  const exprt lhs = code.op0();

  auto sym_it = ndres.find(it);
  QUORVEL_ASSERT_MSG(sym_it != ndres.end(), "sym_it != ndres.end()");
  auto index_it = ndres_index.find(it);
  const symbolt *index = index_it == ndres_index.end() ? nullptr : &index_it->second;
  exprt v = record_expr(sym_it->second, index, lhs.type());
  // The result of a function without a body, marked so by the inliner: the
  // record keeps the mark, so that the checker names the function whose
  // result a value is, also when it reads it from the record.
  const irep_idt origin =
    code.operands().size() >= 2 ? code.op1().get("#result_of") : irep_idt();
  side_effect_expr_nondett fresh(lhs.type());
  if(!origin.empty())
  {
    v.set("#result_of", origin);
    fresh.set("#result_of", origin);
  }

  const targett next = std::next(it);
  auto insert = [&](const goto_programt::instructiont &ins) {
    return program.instructions.insert(next, ins);
  };
  auto index_step = [&](const exprt &step) {
    const exprt idx = symbol_expr(*index);
    exprt sum("+", idx.type());
    sum.copy_to_operands(idx, step);
    return make_assign(idx, sum);
  };

  switch(ndet_model)
  {
  case NDET_UIF:
    it->type = ASSIGN;
    it->code = code_assignt(lhs, v);
    return false;

  case NDET_PARTIAL:
    replace_in_place(*it, make_assign(lhs, v));
    if(index != nullptr)
      it = insert(index_step(from_integer(1, typet("integer"))));
    return false;

  case NDET_RECORD:
  {
    // While a run repeats the last run, it reuses the value recorded for
    // this history; the first run and a run that has left the last one draw
    // a fresh value and record it.
    exprt repeats("and", typet("bool"));
    repeats.copy_to_operands(symbol_expr(is_same_run), not_expr(symbol_expr(is_first_run)));
    replace_in_place(*it, make_goto(next, repeats));
    insert(make_assign(v, fresh));
    it->targets.front() = insert(make_assign(lhs, v));
    if(index != nullptr)
      it = insert(index_step(from_integer(1, typet("integer"))));
    else
    {
      goto_programt::instructiont end(LOCATION);
      it = insert(end);
    }
    return false;
  }

  case NDET_FULL:
    // The visit appends its digit, so the next visit reads another record.
    replace_in_place(*it, make_assign(lhs, v));
    it = insert(make_history_step(*index, from_integer(1, typet("integer"))));
    return false;
  }

  return true;
}

bool loop_instrumentert::replace_prob(goto_programt &program, targett &it)
{
  if(it->code.op0().type() == typet("bool"))
    return replace_prob_coin(program, it);
  return replace_prob_uniform(program, it);
}
