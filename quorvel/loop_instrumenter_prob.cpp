// The loop instrumenter's rewrites of probabilistic choices: the checker
// picks the outcome, the run records it, may not go below the last run's
// outcome while it still follows the last run, notes when it leaves the last
// run, and multiplies its probability by the outcome's. Under the full model
// the outcome also moves the index of every nondeterministic record, so that
// runs with different histories read different recorded values.
#include <quorvel/loop_instrumenter.h>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

namespace
{
// The result type is passed separately because a comparison of two integers yields a bool, while a
// sum keeps the type of its operands.
exprt binary(const char *id, const typet &type, const exprt &a, const exprt &b)
{
  exprt result(id, type);
  result.copy_to_operands(a, b);
  return result;
}
}

// Reads the index as a number in base history_base and appends one digit: index * base + digit.
// From 0 with base 8, a visit (1) gives 1, then a uniform outcome at its lower bound (2) gives 1 *
// 8 + 2 = 10. Digits start at 1, so a longer history never repeats a shorter one by a leading
// zero, and each digit must stay below the base.
goto_programt::instructiont loop_instrumentert::make_history_step(const symbolt &index,
                                                                 const exprt &digit) const
{
  const exprt idx = symbol_expr(index);
  const exprt shifted = binary("*", idx.type(), idx, from_integer(history_base, idx.type()));
  return make_assign(idx, binary("+", idx.type(), shifted, digit));
}

// Appends the digit to the index of every recorded nondeterministic choice, wherever it stands in
// the program, because a probabilistic outcome is part of the history of them all. The new steps
// have no entry in ndres_index, so the walk passes over them if it meets them.
void loop_instrumentert::add_ndres_index_updates(goto_programt &program, targett before,
                                                 const exprt &digit)
{
  for(targett j = program.instructions.begin(); j != program.instructions.end(); ++j)
  {
    auto entry = ndres_index.find(j);
    if(entry != ndres_index.end())
      program.instructions.insert(before, make_history_step(entry->second, digit));
  }
}

// Outcomes are ordered false before true. With p = 1/4 and a last outcome of false, a run still
// following may draw false, which keeps the flag and multiplies by 3/4, or true, which clears the
// flag and multiplies by 1/4. After a last outcome of true, step 4 drops false and only true
// remains. Once the flag is cleared, both outcomes are open.
bool loop_instrumentert::replace_prob_coin(goto_programt &program, targett &it)
{
  if(ndet_model > NDET_FULL)
    return true;

  auto sym_it = prres_this_run.find(it);
  QUORVEL_ASSERT_MSG(sym_it != prres_this_run.end(), "sym_it != prres_this_run.end()");
  auto last_it = prres_last_run.find(it);
  QUORVEL_ASSERT(last_it != prres_last_run.end());
  auto index_it = prres_index.find(it);
  const symbolt *index = index_it == prres_index.end() ? nullptr : &index_it->second;

  // Copied, since the instruction is overwritten below while its sides are still needed; p refers
  // into the local copy.
  const codet code = it->code;
  QUORVEL_ASSERT_MSG(code.operands().size() == 2, "code.operands().size() == 2");
  const exprt lhs = code.op0();
  const exprt rhs = code.op1();
  QUORVEL_ASSERT(rhs.operands().size() == 1);
  const exprt &p = rhs.op0();

  // Both records use the same index, so on a cycle the n-th visit is compared with the n-th visit
  // of the last run.
  const exprt this_v = record_expr(sym_it->second, index, lhs.type());
  const exprt last_v = record_expr(last_it->second, index, lhs.type());
  const exprt flag = symbol_expr(is_same_run);
  const exprt probability = symbol_expr(probability_symbol);

  // The instruction is overwritten in its own list node, so jumps to the choice still land on the
  // draw.
  replace_in_place(*it, make_assign(lhs, side_effect_expr_nondett(lhs.type())));

  // Everything is inserted before this fixed position, so the instructions end up in the order of
  // the calls below.
  const targett next = std::next(it);
  auto insert = [&](const goto_programt::instructiont &ins) {
    return program.instructions.insert(next, ins);
  };

  // Forward jumps are inserted with a placeholder target and pointed at
  // their instruction once it exists.
  insert(make_assign(this_v, lhs));                                    // 1
  targett j2 = insert(make_goto(next, not_expr(flag)));                 // 2
  targett j3 = insert(make_goto(next, not_expr(last_v)));               // 3
  goto_programt::instructiont progress = make_instruction(ASSUME);      // 4
  progress.guard = lhs;
  progress.location.set(QUORVEL_ID("comment"), "ensure progress");
  insert(progress);
  targett j5 = insert(make_goto(next, not_expr(flag)));                 // 5
  j2->targets.front() = j3->targets.front() = j5;
  targett j6 = insert(make_goto(next, not_expr(lhs)));                  // 6
  targett j7 = insert(make_goto(next, last_v));                         // 7
  // Reached only when the last outcome was false and this one is true, the one way a coin can
  // leave the last run.
  insert(make_assign(flag, false_exprt()));                             // 8
  targett j9 = insert(make_goto(next, lhs));                            // 9
  j5->targets.front() = j6->targets.front() = j7->targets.front() = j9;

  const exprt one = gen_one(typet("rational"));
  insert(make_assign(probability,                                       // 10
                     binary("*", probability.type(), probability,
                            binary("-", one.type(), one, p))));
  targett j11 = insert(make_goto(next, true_exprt()));                  // 11
  j9->targets.front() =                                                 // 12
    insert(make_assign(probability, binary("*", probability.type(), probability, p)));
  j11->targets.front() = insert(make_instruction(LOCATION));            // 13

  // The index moves only after steps 1, 3 and 7 have used it; moved earlier, they would touch the
  // element of the next visit.
  if(index != nullptr)                                                  // 14
  {
    const exprt idx = symbol_expr(*index);
    insert(make_assign(
      idx, binary("+", idx.type(), idx, from_integer(1, typet("integer")))));
  }

  if(ndet_model == NDET_FULL)                                           // 15
  {
    // Digit 2 for false, 3 for true; 1 is a visit.
    exprt digit("if", typet("integer"));
    digit.copy_to_operands(lhs, from_integer(3, typet("integer")),
                           from_integer(2, typet("integer")));
    add_ndres_index_updates(program, next, digit);
  }

  // The caller's walk requires that the instruction after the returned one is the old successor,
  // so the last insertion is handed back.
  it = insert(make_instruction(LOCATION));                              // 17
  return false;
}

// Needs no last-run record: until step 5 overwrites it, this run's record still holds the value
// copied to the last-run record at the restart. With a last outcome of 3 in 1..6, a following run
// may draw 3 to 6; 3 keeps the flag, 4 to 6 clear it.
bool loop_instrumentert::replace_prob_uniform(goto_programt &program, targett &it)
{
  auto sym_it = prres_this_run.find(it);
  QUORVEL_ASSERT_MSG(sym_it != prres_this_run.end(), "sym_it != prres_this_run.end()");
  auto index_it = prres_index.find(it);
  const symbolt *index = index_it == prres_index.end() ? nullptr : &index_it->second;

  const codet code = it->code;
  QUORVEL_ASSERT_MSG(code.operands().size() == 2, "code.operands().size() == 2");
  const exprt lhs = code.op0();
  const exprt rhs = code.op1();

  // The factor of every outcome is 1/n. Without it the run's probability
  // would be wrong, so a choice whose bounds give no n is refused.
  exprt factor;
  // The factor comes from add_symbols when it could be worked out there. A refusal here leaves the
  // instruction unchanged.
  auto probability_it = probability_map.find(it);
  if(probability_it != probability_map.end())
    factor = probability_it->second;
  else if(make_prob_expr({irep_idt("main"), it}, symbolt(), factor))
  {
    print(2, "could not work out correct probability");
    return true;
  }

  mp_integer lb_int, ub_int;
  if(ndet_model == NDET_FULL)
  {
    // The digit needs a constant lower bound, and history_base was widened only for choices with
    // two constant bounds. to_integer returns true when it fails.
    if(rhs.operands().size() != 2 || to_integer(rhs.op0(), lb_int) ||
       to_integer(rhs.op1(), ub_int))
      return true;
  }

  replace_in_place(*it, make_assign(lhs, side_effect_expr_nondett(lhs.type())));

  QUORVEL_ASSERT_MSG(rhs.operands().size() == 2, "rhs.operands().size() == 2");
  const exprt &lb = rhs.op0();
  const exprt &ub = rhs.op1();

  const exprt this_v = record_expr(sym_it->second, index, lhs.type());
  const exprt flag = symbol_expr(is_same_run);
  const exprt probability = symbol_expr(probability_symbol);
  const typet boolean("bool");

  const targett next = std::next(it);
  auto insert = [&](const goto_programt::instructiont &ins) {
    return program.instructions.insert(next, ins);
  };

  goto_programt::instructiont progress = make_instruction(ASSUME);           // 1
  progress.guard = binary("or", boolean, not_expr(flag), binary(">=", boolean, lhs, this_v));
  progress.location.set(QUORVEL_ID("comment"), "ensure progress");
  insert(progress);

  // The draw ranges over the whole type; without this, values outside the bounds would also count
  // with 1/n each.
  goto_programt::instructiont within = make_instruction(ASSUME);             // 2
  within.guard = binary("and", boolean, binary(">=", boolean, lhs, lb),
                        binary("<=", boolean, lhs, ub));
  within.location.set(QUORVEL_ID("comment"), "ensure choice is within bounds");
  insert(within);

  // The comparison must come before step 5, which would make both sides equal and keep the flag
  // set for good.
  targett j3 = insert(make_goto(                                             // 3
    next, binary("or", boolean, not_expr(flag), binary("=", boolean, lhs, this_v))));
  insert(make_assign(flag, false_exprt()));                                  // 4
  j3->targets.front() = insert(make_assign(this_v, lhs));                    // 5

  if(index != nullptr)                                                       // 6
  {
    const exprt idx = symbol_expr(*index);
    insert(make_assign(
      idx, binary("+", idx.type(), idx, from_integer(1, typet("integer")))));
  }

  it = insert(make_assign(                                                   // 7
    probability, binary("*", probability.type(), probability, factor)));

  if(ndet_model == NDET_FULL)
  {
    // As for a coin: the outcome's offset from the lower bound, plus 2.
    const typet integer("integer");
    // The cast moves the subtraction into unbounded integers, where it cannot wrap. With a lower
    // bound of 1, outcome 4 gives 4 - (1 - 2) = 5, that is offset 3 plus 2.
    exprt value("typecast", integer);
    value.copy_to_operands(lhs);
    add_ndres_index_updates(program, next,
                            binary("-", integer, value, from_integer(lb_int - 2, integer)));
    // With no indexed records nothing was inserted, and this is still step 7.
    it = std::prev(next);
  }

  return false;
}
