// The copying engine of the default instrumenter and what happens at the
// ends of the pieces it makes: trimming every function to what its start
// reaches before the first choices (pass 3), and the jumps, blocks, target
// calls and returns at the ends of each piece (pass 5).
#include <quorvel/func_dfs_instrumenter.h>

#include <optional>
#include <set>
#include <vector>

#include <util/expr_util.h>
#include <util/std_expr.h>

void func_dfs_instrumentert::copy_function_body(goto_programt &from_function, targett start,
                                                std::list<targett> end_points,
                                                goto_programt &to_function,
                                                from_to_mapt &from_to_map,
                                                value_setst &value_sets,
                                                std::list<exprt> &written,
                                                end_targetst &end_targets)
{
  // Checked first: the walk relies on an END_FUNCTION to stop at.
  QUORVEL_ASSERT_MSG(!from_function.instructions.empty() &&
                       from_function.instructions.back().is_end_function(),
                     "from_function.instructions.back().is_end_function()");

  const std::set<targett> end_point_set(end_points.begin(), end_points.end());
  const targett source_last = std::prev(from_function.instructions.end());

  // The positions waiting on the worklist, so that a jump target is
  // queued once without searching the list (a switch jumps to every case).
  std::vector<targett> worklist;
  std::set<targett> queued;
  worklist.push_back(start);
  queued.insert(start);

  while(!worklist.empty())
  {
    targett from_it = worklist.back();
    worklist.pop_back();
    queued.erase(from_it);

    while(true)
    {
      if(from_to_map.find(from_it) != from_to_map.end())
      {
        targett jump = to_function.add_instruction(GOTO);
        jump->guard = true_exprt();
        jump->location = instrumenter_location;
        jump->targets.push_back(from_it);
        break;
      }

      targett to_it = to_function.add_instruction();
      *to_it = *from_it;
      from_to_map[from_it] = to_it;

      QUORVEL_ASSERT_MSG(!to_it->is_return(), "!to_it->is_return()");

      if(from_it->is_end_function())
      {
        to_it->make_skip();
        to_it->location = instrumenter_location;
        end_targets.end_functions.push_back(to_it);
        break;
      }

      if(end_point_set.find(from_it) != end_point_set.end())
      {
        end_targets.end_points.push_back(to_it);
        break;
      }

      if(collect_written)
        find_dynamic_changes(from_it, value_sets, written);
      // Targets are followed and re-pointed whatever the instruction's
      // kind, as a program's copy does: a thread's start names one too,
      // where its starter goes on.
      for(const auto &target : to_it->targets)
      {
        if(queued.find(target) == queued.end() && from_to_map.find(target) == from_to_map.end())
        {
          worklist.push_back(target);
          queued.insert(target);
        }
      }
      if(to_it->is_goto())
      {
        if(to_it->guard.is_true())
          break;
      }
      else if(is_target(from_it))
        end_targets.user_assertions.push_back(to_it);
      else if(to_it->is_assume())
        end_targets.assumptions.push_back(to_it);
      else if(to_it->is_assign())
      {
        const code_assignt &assignment = to_code_assign(to_it->code);
        if(collect_written)
          find_written_symbols(from_it, assignment.lhs(), value_sets, written);
      }
      else if(to_it->is_assert())
      {
        // Only the bound assertion may decide the checker's verdict: an
        // assertion that is not the target would turn every bound into a
        // lower bound when it fails.
        to_it->make_skip();
      }

      QUORVEL_ASSERT_MSG(from_it != source_last, "from_it != --from_function.instructions.end()");
      ++from_it;
    }
  }

  targett end = to_function.add_instruction(END_FUNCTION);
  end->location = instrumenter_location;

  for(auto &instruction : to_function.instructions)
  {
    for(auto &target : instruction.targets)
    {
      auto from_target = from_to_map.find(target);
      QUORVEL_ASSERT_MSG(from_target != from_to_map.end(), "from_target != from_to_map.end()");
      target = from_target->second;
    }
  }
}

bool func_dfs_instrumentert::instrument_third_pass(functions_with_bodyt &functions_with_body,
                                                   const prob_call_mapt &prob_call_map,
                                                   prob_ids_mapt &prob_ids_map,
                                                   value_setst &value_sets,
                                                   end_targets_mapt &end_targets_map)
{
  for(const auto &function : functions_with_body)
  {
    print(6, "trimming control-flow of function '" + function.as_string() + "'");

    auto fit = goto_functions.function_map.find(function);
    QUORVEL_ASSERT_MSG(fit != goto_functions.function_map.end(),
                       "fit != functions.function_map.end()");
    QUORVEL_ASSERT_MSG(fit->second.body_available, "function.body_available");
    goto_programt &body = fit->second.body;

    std::list<targett> end_points;
    get_end_points(body, end_points);

    // What a function writes before its first choices is never restored,
    // so a write that could not be is no reason to refuse it.
    goto_programt trimmed;
    from_to_mapt from_to_map;
    std::list<exprt> written;
    end_targetst end_targets;
    collect_written = false;
    copy_function_body(body, body.instructions.begin(), end_points, trimmed, from_to_map,
                       value_sets, written, end_targets);
    collect_written = true;

    end_targets_map[function] = end_targets;

    for(const auto &pair : from_to_map)
    {
      auto pc_it = prob_call_map.find(prob_keyt(function, pair.first));
      if(pc_it == prob_call_map.end())
        continue;
      prob_idst &ids = prob_ids_map[prob_keyt(function, pair.second)];
      ids.prob_function = pc_it->second.prob_function;
      ids.loop_function = pc_it->second.loop_function;
    }

    body.instructions.swap(trimmed.instructions);
    trimmed_away.push_back(std::move(trimmed.instructions));
  }

  return false;
}

bool func_dfs_instrumentert::instrument_fifth_pass(functions_with_bodyt &functions_with_body,
                                                   const prob_call_mapt &prob_call_map,
                                                   prob_ids_mapt &prob_ids_map,
                                                   end_targets_mapt &end_targets_map)
{
  for(const auto &function : functions_with_body)
  {
    auto im_it = end_targets_map.find(function);
    QUORVEL_ASSERT_MSG(im_it != end_targets_map.end(), "im_it != end_targets_map.end()");
    instrument_function_end_points(function, prob_call_map, prob_ids_map, im_it->second, false);
  }

  for(const auto &entry : prob_call_map)
    instrument_function_end_points(entry.second.prob_function, prob_call_map, prob_ids_map,
                                   entry.second.end_targets, true);

  return false;
}

const symbolt &func_dfs_instrumentert::stop_symbol()
{
  symbolt stop;
  stop.name = stop_symbol_name;
  stop.base_name = "stop";
  stop.type = typet("bool");
  stop.lvalue = true;
  context.add(stop);
  return ns.lookup(stop.name);
}

bool func_dfs_instrumentert::instrument_function_end_points(const irep_idt &function,
                                                            const prob_call_mapt &,
                                                            const prob_ids_mapt &,
                                                            const end_targetst &end_targets,
                                                            bool)
{
  auto &entry = goto_functions.function_map[function];
  if(!entry.body_available)
    return false;

  goto_programt &body = entry.body;
  QUORVEL_ASSERT_MSG(!body.instructions.empty() && body.instructions.back().is_end_function(),
                     "body.instructions.back().is_end_function()");
  const targett last = std::prev(body.instructions.end());

  targett target_call = body.instructions.end();
  if(!end_targets.user_assertions.empty())
  {
    const symbolt &target_symbol = ns.lookup(target_function_id);
    target_call = body.insert_before(last);
    target_call->type = FUNCTION_CALL;
    target_call->location = instrumenter_location;
    code_function_callt call;
    call.function() = symbol_expr(target_symbol);
    target_call->code = call;
  }

  const targett ret = body.insert_before(last);
  ret->type = RETURN;
  ret->code = return_without_value();

  const std::set<targett> end_functions(end_targets.end_functions.begin(),
                                        end_targets.end_functions.end());
  const std::set<targett> user_assertions(end_targets.user_assertions.begin(),
                                          end_targets.user_assertions.end());
  const std::set<targett> end_points(end_targets.end_points.begin(),
                                     end_targets.end_points.end());
  const std::set<targett> assumptions(end_targets.assumptions.begin(),
                                      end_targets.assumptions.end());

  // Without skipping, every outcome of every enumeration is explored in
  // turn, so a run that ends without reaching the target, or that an
  // assumption stops, must return and let the enumeration go on; blocking
  // it would block all later outcomes.
  const bool block_ends = !cmdline.isset("no-skip");

  // Where a run stops at an assumption, `stop` is put back to false on the
  // way out: it is true only between its test and the return, so that the
  // enumeration around the piece leaves it as it found it and the checker
  // can reuse its search.
  std::optional<targett> stopped;
  auto stop_and_return = [&](const exprt &stop) {
    if(!stopped)
    {
      stopped = body.insert_before(last);
      (*stopped)->make_assignment();
      (*stopped)->code = code_assignt(stop, false_exprt());
      (*stopped)->location = instrumenter_location;
      targett back = body.insert_before(last);
      back->make_goto(ret, true_exprt());
      back->location = instrumenter_location;
    }
    return *stopped;
  };

  auto jump_to_return_after = [&](targett it) {
    targett jump = body.insert_after(it);
    jump->make_goto(ret, true_exprt());
    jump->location = instrumenter_location;
    return jump;
  };

  for(targett it = body.instructions.begin(); it != body.instructions.end(); ++it)
  {
    if(end_functions.find(it) != end_functions.end())
    {
      if(block_ends)
        it->make_assumption(false_exprt());
      it = jump_to_return_after(it);
    }
    else if(user_assertions.find(it) != user_assertions.end())
    {
      exprt condition = it->guard;
      condition.make_not();
      it->make_goto(target_call, condition);
      it->location = instrumenter_location;
    }
    else if(end_points.find(it) != end_points.end())
    {
      // The enumeration is called after the resets its choice's place
      // became the first of.
      if(const auto call = call_after_resets.find(it); call != call_after_resets.end())
        it = call->second;
      it = jump_to_return_after(it);
    }
    else if(!block_ends && assumptions.find(it) != assumptions.end() && !it->guard.is_true())
    {
      // The checker may stop the run here and return: that adds nothing,
      // which is what a run that the assumption stops adds. Where the
      // assumption holds, going on is the better choice, and the assumption
      // itself still narrows the values it constrains.
      const exprt stop = symbol_expr(stop_symbol());
      const exprt condition = it->guard;
      const locationt location = it->location;
      it->make_assignment();
      it->code = code_assignt(stop, side_effect_expr_nondett(stop.type()));
      it->location = instrumenter_location;
      targett jump = body.insert_after(it);
      jump->make_goto(stop_and_return(stop), stop);
      jump->location = instrumenter_location;
      it = body.insert_after(jump);
      it->make_assumption(condition);
      it->location = location;
    }
  }

  return false;
}
