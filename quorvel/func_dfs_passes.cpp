// The passes of the default instrumenter that rename and replace in place:
// declarations moved to the start of their function, the symbols of every
// probabilistic choice (pass 1), and the choices replaced by calls of
// their loop functions (pass 4).
#include <quorvel/func_dfs_instrumenter.h>

#include <string>

#include <util/expr_util.h>
#include <util/std_expr.h>

// Numbers each probabilistic choice, creates the symbols for its outcome and the two functions
// that stand for it, and later overwrites the choice with a call. instrument_first_pass records
// these in prob_call_map under the function and the instruction's position; instrument_fourth_pass
// finds them there or in prob_ids_map, which trimming fills for copied instructions. The recorded
// positions must therefore stay valid between the passes. Where a method returns true, it has
// printed a message and bodies may already be partly changed.
std::int64_t func_dfs_instrumentert::prob_ctr = 0;

// The index symbol is filled in only under use-arrays, so this relies on the same option setting
// as the first pass. The element type is the array type's subtype, which that pass sets to the
// choice's type.
exprt func_dfs_instrumentert::outcome_expr(const prob_infot &info) const
{
  if(!cmdline.isset("use-arrays"))
    return symbol_expr(info.result_symbol);

  exprt index("index", info.result_symbol.type.subtype());
  index.copy_to_operands(symbol_expr(info.result_symbol), symbol_expr(info.index_symbol));
  return index;
}

// Rewrites each declaration as an assignment where it stands, then puts one decl per distinct
// symbol at the front. A symbol declared at two places is thus declared once and assigned twice.
bool func_dfs_instrumentert::move_decls()
{
  for(auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;

    goto_programt &body = entry.second.body;
    std::set<exprt> declared;

    for(targett it = body.instructions.begin(); it != body.instructions.end(); ++it)
    {
      if(!it->is_decl() || it->code.is_nil())
        continue;

      const std::size_t operands = it->code.operands().size();
      if(operands != 1 && operands != 2)
      {
        print(1, "malformed declaration with " + std::to_string(operands) +
                   " operands in function '" + entry.first.as_string() + "'" +
                   location_suffix(it->location));
        return true;
      }

      const exprt symbol = it->code.op0();
      declared.insert(symbol);
      it->type = ASSIGN;

      if(operands == 1)
      {
        // Without an initial value the variable gets a new nondeterministic one at each visit, so
        // a declaration inside a loop does not keep the previous round's value.
        it->code = code_assignt(symbol, side_effect_expr_nondett(symbol.type()));
      }
      else
      {
        const exprt value = it->code.op1();
        it->code = code_assignt(symbol, value);
      }
    }

    for(const auto &symbol : declared)
    {
      // Jumps to the old first instruction still land behind these declarations, so a loop back to
      // it does not run them again.
      targett decl = body.insert_before(body.instructions.begin());
      decl->type = OTHER;
      decl->location = instrumenter_location;
      codet code("decl");
      code.copy_to_operands(symbol);
      decl->code = code;
    }
  }

  return false;
}

bool func_dfs_instrumentert::instrument_first_pass(prob_call_mapt &prob_call_map)
{
  const bool use_arrays = cmdline.isset("use-arrays");
  const bool no_skip = cmdline.isset("no-skip");

  for(auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;

    goto_programt &body = entry.second.body;

    for(targett it = body.instructions.begin(); it != body.instructions.end(); ++it)
    {
      typet type;
      if(!is_prob(it, type))
        continue;

      std::string problem;
      if(check_prob_choice(it, problem))
      {
        print(1, "malformed probabilistic choice in function '" + entry.first.as_string() +
                   "'" + location_suffix(it->location) + ": " + problem);
        return true;
      }

      // With prob_ctr at 3 the result is "__quorvel::PROB3::prres3", or "prres3_array" and
      // "prres3_index" in that scope under use-arrays, and the functions are "__quorvel::prob3"
      // and "__quorvel::prob3_loop".
      const std::string k = std::to_string(prob_ctr);
      const std::string scope = "__quorvel::PROB" + k + "::";
      prob_infot info;

      if(use_arrays)
      {
        symbolt array;
        array.name = scope + "prres" + k + "_array";
        array.base_name = "prres" + k + "_array";
        array.type = typet("array");
        array.type.subtype() = type;
        // The array has no fixed length, so its size sets no limit on the integer index.
        array.type.add(QUORVEL_ID("size")) = irept("infinity");
        context.add(array);

        symbolt index;
        index.name = scope + "prres" + k + "_index";
        index.base_name = "prres" + k + "_index";
        index.type = typet("integer");
        index.lvalue = true;
        context.add(index);

        info.result_symbol = array;
        info.index_symbol = index;
      }
      else
      {
        symbolt result;
        result.name = scope + "prres" + k;
        result.base_name = "prres" + k;
        result.type = type;
        result.lvalue = true;
        context.add(result);
        info.result_symbol = result;
      }

      if(!no_skip)
      {
        symbolt skip;
        skip.name = scope + "prres" + k + "_skip";
        skip.base_name = "prres" + k + "_skip";
        skip.type = typet("bool");
        skip.lvalue = true;
        context.add(skip);
        info.skip_symbol = skip;
      }

      typet code_type("code");
      code_type.add(QUORVEL_ID("return_type")) = typet("empty");

      symbolt prob_function;
      prob_function.name = "__quorvel::prob" + k;
      prob_function.base_name = "prob" + k;
      prob_function.type = code_type;
      prob_function.location = it->location;

      symbolt loop_function;
      loop_function.name = "__quorvel::prob" + k + "_loop";
      loop_function.base_name = "prob" + k + "_loop";
      loop_function.type = code_type;
      loop_function.location = it->location;

      // Raised once per choice and not reset between functions, so names stay distinct across the
      // whole function map.
      ++prob_ctr;
      context.add(prob_function);
      context.add(loop_function);

      info.prob_function = prob_function.name;
      info.loop_function = loop_function.name;
      // The key holds the position in the body before trimming; the third pass enters the position
      // of each copied choice in prob_ids_map.
      prob_call_map[prob_keyt(entry.first, it)] = info;
    }
  }

  return false;
}

bool func_dfs_instrumentert::instrument_fourth_pass(const prob_call_mapt &prob_call_map,
                                                    prob_ids_mapt &prob_ids_map)
{
  for(auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;

    for(targett it = entry.second.body.instructions.begin();
        it != entry.second.body.instructions.end(); ++it)
    {
      const prob_keyt key(entry.first, it);
      irep_idt loop_function;

      auto pc_it = prob_call_map.find(key);
      if(pc_it != prob_call_map.end())
        loop_function = pc_it->second.loop_function;
      else
      {
        // A choice in a trimmed body is a copy, so only this map knows its position.
        auto pi_it = prob_ids_map.find(key);
        if(pi_it == prob_ids_map.end())
          continue;
        loop_function = pi_it->second.loop_function;
      }

      print(6, "replacing probabilistic choice with a call to '" + loop_function.as_string() +
                 "' in function '" + entry.first.as_string() + "'" +
                 location_suffix(it->location));

      const symbolt &symbol = ns.lookup(loop_function);

      // What the choice resets is set before the call; the choice's place
      // becomes the first of those, so that the jumps to it still arrive.
      const auto choice = choice_of_loop.find(loop_function);
      // With two resets x and y, this place becomes x := 0, a new instruction after it y := 0, and
      // another one the call. call_after_resets then leads from the place to the call, so that the
      // fifth pass puts its jump to the return behind the call and not between the resets.
      const targett place = it;
      if(choice != choice_of_loop.end())
        for(const exprt &x : reset_at(choice->second))
        {
          goto_programt::instructiont reset = make_assign(x, gen_zero(x.type()));
          reset.location = it->location;
          replace_in_place(*it, reset);
          it = entry.second.body.insert_after(it);
          it->location = reset.location;
        }
      if(it != place)
        call_after_resets[place] = it;

      it->type = FUNCTION_CALL;
      // The instruction is reused, so the choice's jump targets and guard must go for the call to
      // run unconditionally.
      it->targets.clear();
      it->guard.make_true();
      it->event = irep_idt();
      code_function_callt call;
      call.function() = symbol_expr(symbol);
      it->code = call;
    }
  }

  return false;
}
