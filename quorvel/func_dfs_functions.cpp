// Pass 2 of the default instrumenter: for every probabilistic choice k the
// continuation `__quorvel::prob<k>` (the outcome assigned, then the rest of
// the run up to the next choices) and the enumeration
// `__quorvel::prob<k>_loop` (every outcome from the first to the last, with
// the written variables saved and restored and the path probability
// multiplied and divided back around the call of the continuation).
#include <quorvel/func_dfs_instrumenter.h>

#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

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
  prob_infot &info = pc_it->second;

  const irep_idt &function = choice.first;
  const targett c = choice.second;

  auto &from = goto_functions.function_map[function];
  auto &to = goto_functions.function_map[info.prob_function];
  to.body_available = true;

  ns.lookup(info.prob_function);

  targett first = to.body.add_instruction();
  first->make_assignment();
  first->location = instrumenter_location;
  first->code = c->code;
  QUORVEL_ASSERT_MSG(first->code.operands().size() >= 2, "i->code.operands().size() >= 2");
  const bool result = replace_prob(first->code.op1(), outcome_expr(info));

  // The variables of the choice's own left side come first.
  find_written_symbols(c, c->code.op0(), value_sets, info.written);

  std::list<targett> end_points;
  get_end_points(from.body, end_points);

  from_to_mapt from_to_map;
  copy_function_body(from.body, std::next(c), end_points, to.body, from_to_map, value_sets,
                     info.written, info.end_targets);

  fix_function_body(to.body, info.prob_function);

  for(const auto &pair : from_to_map)
  {
    auto copied = prob_call_map.find(prob_keyt(function, pair.first));
    if(copied == prob_call_map.end())
      continue;
    prob_idst &ids = prob_ids_map[prob_keyt(info.prob_function, pair.second)];
    ids.prob_function = copied->second.prob_function;
    ids.loop_function = copied->second.loop_function;
  }

  return result;
}

bool func_dfs_instrumentert::add_quorvel_loop_function(const prob_keyt &choice,
                                                       const prob_call_mapt &prob_call_map)
{
  auto pc_it = prob_call_map.find(choice);
  QUORVEL_ASSERT_MSG(pc_it != prob_call_map.end(), "pc_it != prob_call_map.end()");
  const prob_infot &info = pc_it->second;
  const exprt outcome = outcome_expr(info);

  const bool use_arrays = cmdline.isset("use-arrays");
  const bool no_skip = cmdline.isset("no-skip");
  const bool no_restore = cmdline.isset("no-restore");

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
  bool failed = make_first_expr(c, first) || make_last_expr(c, last) ||
                make_next_assignment(c, outcome, next);

  auto add = [&](goto_program_instruction_typet kind) {
    targett i = body.add_instruction(kind);
    i->location = instrumenter_location;
    return i;
  };
  auto add_assignment = [&](const exprt &lhs, const exprt &rhs) {
    targett i = body.add_instruction();
    i->make_assignment();
    i->code = code_assignt(lhs, rhs);
    i->location = instrumenter_location;
    return i;
  };
  auto add_decl = [&](const exprt &symbol) {
    targett i = add(DECL);
    codet decl("decl");
    decl.copy_to_operands(symbol);
    i->code = decl;
  };
  auto add_goto = [&](const exprt &guard) {
    // The target is filled in once the instruction it jumps to exists.
    targett i = body.add_instruction();
    i->make_goto(i, guard);
    i->targets.clear();
    i->location = instrumenter_location;
    return i;
  };
  auto step_index = [&](const char *op) {
    const exprt index = symbol_expr(info.index_symbol);
    exprt sum(op, index.type());
    sum.copy_to_operands(index, gen_one(typet("integer")));
    return add_assignment(index, sum);
  };

  if(!use_arrays)
    add_decl(symbol_expr(info.result_symbol));
  else
    step_index("+");

  add_assignment(outcome, first);

  std::list<targett> to_test;
  targett head;
  if(!no_skip)
  {
    const exprt skip = symbol_expr(info.skip_symbol);
    add_decl(skip);
    exprt nondet("sideeffect", typet("bool"));
    nondet.set(QUORVEL_ID("statement"), "nondet");
    head = add_assignment(skip, nondet);
    to_test.push_back(add_goto(skip));
  }
  else
    head = add(LOCATION);

  // An outcome of probability zero adds nothing to the mass, and its
  // probability could not be divided back: it is passed over.
  typet coin_type;
  if(is_prob_coin(c, coin_type))
  {
    const exprt &p = c->code.op1().op0();
    rationalt value;
    if(p.is_constant() && p.type().id() == "rational" && !to_rational(p, value))
    {
      if(value.is_zero())
        to_test.push_back(add_goto(outcome));
      else if(value == rationalt(1))
      {
        exprt not_outcome("not", typet("bool"));
        not_outcome.copy_to_operands(outcome);
        to_test.push_back(add_goto(not_outcome));
      }
    }
    else
    {
      const exprt one = gen_one(typet("rational"));
      exprt one_minus_p("-", one.type());
      one_minus_p.copy_to_operands(one, p);
      exprt probability("if", one.type());
      probability.copy_to_operands(outcome, p, one_minus_p);
      exprt is_zero("=", typet("bool"));
      is_zero.copy_to_operands(probability, gen_zero(one.type()));
      to_test.push_back(add_goto(is_zero));
    }
  }

  std::map<exprt, symbolt> copies;
  if(!no_restore)
  {
    for(auto w_it = info.written.rbegin(); w_it != info.written.rend(); ++w_it)
    {
      const exprt &x = *w_it;
      if(copies.find(x) != copies.end())
        continue;

      if(x.id() != "symbol")
      {
        print(2, "could not figure out how to 'restore' the value of '" + expr_text(x) + "'");
        continue;
      }

      const irep_idt &identifier = to_symbol_expr(x).get_identifier();
      const symbolt &symbol = ns.lookup(identifier);

      symbolt copy;
      copy.name = info.loop_function.as_string() + "::" + identifier.as_string() + "_copy";
      copy.base_name = symbol.base_name.as_string() + "_copy";
      if(use_arrays)
      {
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
        add_assignment(element, symbol_expr(symbol));
      }
      else
      {
        add_decl(symbol_expr(copy));
        add_assignment(symbol_expr(copy), symbol_expr(symbol));
      }
    }
  }

  if(!failed)
  {
    targett position = std::prev(body.instructions.end());
    failed = make_prob_update_code(c, outcome, false, body, position);
  }

  const symbolt &prob_function = ns.lookup(info.prob_function);
  targett call = add(FUNCTION_CALL);
  code_function_callt call_code;
  call_code.function() = symbol_expr(prob_function);
  call->code = call_code;

  if(!failed)
  {
    targett position = std::prev(body.instructions.end());
    failed = make_prob_update_code(c, outcome, true, body, position);
  }

  for(const auto &entry : copies)
  {
    if(use_arrays)
    {
      exprt element("index", entry.second.type.subtype());
      element.copy_to_operands(symbol_expr(entry.second), symbol_expr(info.index_symbol));
      add_assignment(entry.first, element);
    }
    else
      add_assignment(entry.first, symbol_expr(entry.second));
  }

  exprt at_last("=", typet("bool"));
  at_last.copy_to_operands(outcome, last);
  targett test = add_goto(at_last);

  targett step = body.add_instruction();
  step->make_assignment();
  step->code = next;
  step->location = instrumenter_location;

  targett back = add_goto(true_exprt());
  back->targets.push_back(head);

  targett exit;
  if(use_arrays)
    exit = step_index("-");

  targett ret = add(RETURN);
  ret->code = code_returnt();
  ret->code.operands();
  if(!use_arrays)
    exit = ret;

  add(END_FUNCTION);

  test->targets.push_back(exit);
  for(auto &jump : to_test)
    jump->targets.push_back(test);

  fix_function_body(body, info.loop_function);
  return failed;
}
