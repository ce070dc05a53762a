// Pass 2 of the default instrumenter: for every probabilistic choice k the
// continuation `__quorvel::prob<k>` (the outcome assigned, then the rest of
// the run up to the next choices) and the enumeration
// `__quorvel::prob<k>_loop` (every outcome from the first to the last, with
// the written variables saved and restored and the path probability
// multiplied and divided back around the call of the continuation).
#include <quorvel/func_dfs_instrumenter.h>

#include <optional>

#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

// Returns true on failure. After the first failure the remaining choices are still announced, but
// nothing more is generated for them.
bool func_dfs_instrumentert::instrument_second_pass(prob_call_mapt &prob_call_map,
                                                    prob_ids_mapt &prob_ids_map,
                                                    value_setst &value_sets)
{
  bool failed = false;

  for(auto &entry : prob_call_map)
  {
    const irep_idt &function = entry.first.first;
    auto fit = goto_functions.function_map.find(function);
    QUORVEL_ASSERT_MSG(fit != goto_functions.function_map.end(),
                       "fit != functions.function_map.end()");
    QUORVEL_ASSERT_MSG(fit->second.body_available, "fit->second.body_available");

    print(6, "generating control-flow '" + entry.second.prob_function.as_string() +
               "' for the probabilistic choice in function '" + function.as_string() + "'" +
               location_suffix(entry.first.second->location));

    if(!failed)
    {
      // The continuation has to come first: building it fills `info.written`, from which the
      // enumeration decides what to save.
      failed = add_quorvel_function(entry.first, prob_call_map, prob_ids_map, value_sets);
      if(!failed)
        failed = add_quorvel_loop_function(entry.first, prob_call_map);
    }
  }

  return failed;
}

bool func_dfs_instrumentert::add_quorvel_function(const prob_keyt &choice,
                                                  prob_call_mapt &prob_call_map,
                                                  prob_ids_mapt &prob_ids_map,
                                                  value_setst &value_sets)
{
  auto pc_it = prob_call_map.find(choice);
  QUORVEL_ASSERT_MSG(pc_it != prob_call_map.end(), "pc_it != prob_call_map.end()");
  // A reference into the map, so the written variables and end targets found here stay available
  // to later steps.
  prob_infot &info = pc_it->second;

  const irep_idt &function = choice.first;
  const targett c = choice.second;

  auto &from = goto_functions.function_map[function];
  auto &to = goto_functions.function_map[info.prob_function];
  to.body_available = true;

  ns.lookup(info.prob_function);

  targett first = append(to.body, make_assign(c->code));
  QUORVEL_ASSERT_MSG(first->code.operands().size() >= 2, "i->code.operands().size() >= 2");
  // The probabilistic call on the right side gives way to the current outcome. A failure is
  // returned only at the end, after the rest of the body has been built.
  const bool result = replace_prob(first->code.op1(), outcome_expr(info));

  // The variables of the choice's own left side come first.
  find_written_symbols(c, c->code.op0(), value_sets, info.written);

  std::list<targett> end_points;
  // Lists the choices of the whole function, including `c` and those before it, since a loop can
  // bring the run back to them.
  get_end_points(from.body, end_points);

  from_to_mapt from_to_map;
  // Starts after the choice, whose assignment has already been emitted above with the outcome
  // filled in.
  copy_function_body(from.body, std::next(c), end_points, to.body, from_to_map, value_sets,
                     info.written, info.end_targets);

  fix_function_body(to.body, info.prob_function);

  for(const auto &pair : from_to_map)
  {
    // Pairs an original position with its copy. Positions that are not choices are passed over. A
    // copied choice gets the functions of its original: a copy of choice 2 inside the continuation
    // of choice 1 uses the continuation and enumeration of choice 2.
    auto copied = prob_call_map.find(prob_keyt(function, pair.first));
    if(copied == prob_call_map.end())
      continue;
    prob_idst &ids = prob_ids_map[prob_keyt(info.prob_function, pair.second)];
    ids.prob_function = copied->second.prob_function;
    ids.loop_function = copied->second.loop_function;
  }

  return result;
}

// Emits the body in the order in which it runs: loop head, save, multiply, call, divide, restore,
// tail. On failure the body is still completed, without the updates that could not be made, and
// true is returned.
bool func_dfs_instrumentert::add_quorvel_loop_function(const prob_keyt &choice,
                                                       const prob_call_mapt &prob_call_map)
{
  auto pc_it = prob_call_map.find(choice);
  QUORVEL_ASSERT_MSG(pc_it != prob_call_map.end(), "pc_it != prob_call_map.end()");
  const prob_infot &info = pc_it->second;
  const exprt outcome = outcome_expr(info);

  auto &function = goto_functions.function_map[info.loop_function];
  function.body_available = true;
  const symbolt &function_symbol = ns.lookup(info.loop_function);
  function.type = to_code_type(function_symbol.type);
  goto_programt &body = function.body;

  const targett c = choice.second;
  typet type;
  QUORVEL_ASSERT_MSG(is_prob(c, type), "false");

  exprt first, last;
  code_assignt next;
  // Stops at the first failure, so the later expressions may stay unset. The result then reports
  // failure.
  bool failed = make_first_expr(c, first) || make_last_expr(c, last) ||
                make_next_assignment(c, outcome, next);

  std::list<targett> to_test;
  const targett head = add_loop_head(body, info, c, outcome, first, to_test);
  // The saving code lies after `head`, so it runs again in each round, on values that the round
  // before has restored.
  const copiest copies = save_written(body, info, c);

  if(!failed)
  {
    targett position = std::prev(body.instructions.end());
    // Multiplies the path probability by that of the outcome: 1/2 becomes 1/6 for an outcome of
    // 1/3, and the division after the call makes it 1/2 again.
    failed = make_prob_update_code(c, outcome, false, body, position);
  }

  append(body, make_call(ns.lookup(info.prob_function)));

  if(!failed)
  {
    targett position = std::prev(body.instructions.end());
    // Has to come before the tail steps to the next outcome, or it would divide by the probability
    // of a different one.
    failed = make_prob_update_code(c, outcome, true, body, position);
  }

  restore_written(body, info, copies);
  add_loop_tail(body, info, c, outcome, last, next, head, to_test);
  choice_of_loop[info.loop_function] = c;

  fix_function_body(body, info.loop_function);
  return failed;
}

// "+" on entry and "-" on exit give each running enumeration a slot of its own. If the index is 3
// at the call, this one works in slot 4, one nested inside it in slot 5, and the exits lead back
// to 3.
func_dfs_instrumentert::targett
func_dfs_instrumentert::step_choice_index(goto_programt &body, const prob_infot &info,
                                          const char *op)
{
  const exprt index = symbol_expr(info.index_symbol);
  exprt sum(op, index.type());
  sum.copy_to_operands(index, gen_one(typet("integer")));
  return append(body, make_assign(index, sum));
}

func_dfs_instrumentert::targett
func_dfs_instrumentert::add_loop_head(goto_programt &body, const prob_infot &info, targett choice,
                                      const exprt &outcome, const exprt &first,
                                      std::list<targett> &to_test)
{
  // Without arrays a declaration gives this call its own result variable. With arrays the index
  // has to move first, because the copies saved later go into the slot it selects.
  if(!cmdline.isset("use-arrays"))
    append(body, make_decl(symbol_expr(info.result_symbol)));
  else
    step_choice_index(body, info, "+");

  append(body, make_assign(outcome, first));

  targett head;
  if(!cmdline.isset("no-skip"))
  {
    const exprt skip = symbol_expr(info.skip_symbol);
    append(body, make_decl(skip));
    // The loop returns to this assignment, not to the declaration, so each outcome gets a fresh
    // choice of whether to skip it. Skipping can only leave probability out of the mass, so a mass
    // above the bound still shows that the bound is exceeded.
    head = append(body, make_assign(skip, side_effect_expr_nondett(typet("bool"))));
    to_test.push_back(append(body, make_goto(skip)));
  }
  else
    head = append(body, make_instruction(LOCATION));

  bool constant;
  // An outcome of probability 0 has to bypass the updates: once the path probability is multiplied
  // by 0, no division brings it back. A nil test means that no jump is emitted.
  const exprt zero_probability = zero_probability_test(choice, outcome, constant);
  if(zero_probability.is_not_nil())
    to_test.push_back(append(body, make_goto(zero_probability)));
  return head;
}

func_dfs_instrumentert::copiest func_dfs_instrumentert::save_written(goto_programt &body,
                                                                     const prob_infot &info,
                                                                     targett choice)
{
  copiest copies;
  // With no copies, restore_written emits nothing either.
  if(cmdline.isset("no-restore"))
    return copies;

  const bool use_arrays = cmdline.isset("use-arrays");
  // Goes from the back, so the variables of the choice's own left side, which were listed first,
  // are saved last.
  for(auto w_it = info.written.rbegin(); w_it != info.written.rend(); ++w_it)
  {
    const exprt &x = *w_it;
    // The list may name a variable several times; one copy is enough.
    if(copies.find(x) != copies.end() || !must_keep(choice, x))
      continue;

    const std::optional<symbolt> saved = saved_variable(x);
    if(!saved)
    {
      print(2, "could not figure out how to 'restore' the value of '" + expr_text(x) + "'");
      continue;
    }
    const symbolt &symbol = *saved;

    symbolt copy;
    // The loop function's name keeps copies of the same variable apart between choices: c::x in
    // the loop of choice 1 becomes __quorvel::prob1_loop::c::x_copy.
    copy.name = info.loop_function.as_string() + "::" + symbol.name.as_string() + "_copy";
    copy.base_name = symbol.base_name.as_string() + "_copy";
    if(use_arrays)
    {
      // One element for each enumeration running at the same time. How deep they nest is not known
      // here, so the array has no fixed size.
      copy.type = typet("array");
      copy.type.subtype() = symbol.type;
      copy.type.add(QUORVEL_ID("size")) = irept("infinity");
    }
    else
      copy.type = symbol.type;
    context.add(copy);
    copies[x] = copy;

    if(use_arrays)
    {
      exprt element("index", symbol.type);
      element.copy_to_operands(symbol_expr(copy), symbol_expr(info.index_symbol));
      append(body, make_assign(element, x));
    }
    else
    {
      append(body, make_decl(symbol_expr(copy)));
      append(body, make_assign(symbol_expr(copy), x));
    }
  }
  return copies;
}

void func_dfs_instrumentert::restore_written(goto_programt &body, const prob_infot &info,
                                             const copiest &copies)
{
  // Goes in the order of the map, not of the list. That is fine because each entry is a whole
  // variable and no two overlap.
  for(const auto &entry : copies)
  {
    if(cmdline.isset("use-arrays"))
    {
      // The copy is an array here, so the element takes its subtype, the type of the variable
      // itself.
      exprt element("index", entry.second.type.subtype());
      element.copy_to_operands(symbol_expr(entry.second), symbol_expr(info.index_symbol));
      append(body, make_assign(entry.first, element));
    }
    else
      append(body, make_assign(entry.first, symbol_expr(entry.second)));
  }
}

void func_dfs_instrumentert::add_loop_tail(goto_programt &body, const prob_infot &info,
                                           targett choice, const exprt &outcome,
                                           const exprt &last, const code_assignt &next,
                                           targett head, const std::list<targett> &to_test)
{
  const bool use_arrays = cmdline.isset("use-arrays");

  // Tested before stepping, so the last outcome is run too and the enumeration never goes past it:
  // from 0 to 2 in steps of one, it runs 0, 1 and 2 and then leaves.
  exprt at_last("=", typet("bool"));
  at_last.copy_to_operands(outcome, last);
  targett test = append(body, make_goto(at_last));

  append(body, make_assign(next));

  append(body, make_goto(head, true_exprt()));

  // What the choice resets, reset again: its caller reset it before the
  // call, so the enumeration leaves it as it found it.
  const std::vector<exprt> &resets = reset_at(choice);
  // The first instruction after the loop: the first reset if there is one, else the index step,
  // else the return. Leaving to a later one would miss the resets or leave the index one too high.
  std::optional<targett> exit;
  for(const exprt &x : resets)
  {
    const targett reset = append(body, make_assign(x, gen_zero(x.type())));
    if(!exit)
      exit = reset;
  }
  if(use_arrays)
  {
    // Undoes the step made in the loop head, once for each call.
    const targett step = step_choice_index(body, info, "-");
    if(!exit)
      exit = step;
  }

  targett ret = append(body, make_return());
  if(!exit)
    exit = ret;

  append(body, make_instruction(END_FUNCTION));

  // The jumps get their targets only now, because the instructions they lead to did not exist when
  // they were emitted.
  test->targets.push_back(*exit);
  // A skipped outcome goes to the test for the last one, not to the step. Otherwise skipping the
  // last outcome would step beyond it and the loop would miss its end.
  for(targett jump : to_test)
    jump->targets.push_back(test);
}
