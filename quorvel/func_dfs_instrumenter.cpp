// The entry of the default instrumenter: normalise the program (no
// function pointers, everything inlined into "main"), run the value-set
// analysis once, then the passes in their fixed order, and finally start
// "main" with the bookkeeping assignments and renumber every function.
#include <quorvel/func_dfs_instrumenter.h>

#include <pointer-analysis/value_set_analysis.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>

bool func_dfs_instrumentert::instrument(goto_programt &, rationalt &)
{
  QUORVEL_ASSERT_MSG(false, "false");
}

bool func_dfs_instrumentert::instrument(rationalt &bound)
{
  try
  {
    if(refuse_malformed_program() || remove_function_pointers_and_inline())
      return true;

    value_set_analysist value_set_analysis(ns);
    value_set_analysis(goto_functions);

    print(1, "instrumenting");

    if(find_main_body() == nullptr)
      return true;

    functions_with_bodyt functions_with_body;
    for(const auto &entry : goto_functions.function_map)
      if(entry.second.body_available)
        functions_with_body.insert(entry.first);

    add_symbols();

    prob_call_mapt prob_call_map;
    prob_ids_mapt prob_ids_map;
    end_targets_mapt end_targets_map;

    if(move_decls())
      return true;
    if(instrument_first_pass(prob_call_map))
      return true;
    // Before the per-choice functions, which save only what is kept, and
    // before "main" is trimmed.
    analyse_kept(value_set_analysis);
    if(instrument_second_pass(prob_call_map, prob_ids_map, value_set_analysis))
      return true;
    if(instrument_third_pass(functions_with_body, prob_call_map, prob_ids_map,
                             value_set_analysis, end_targets_map))
      return true;
    if(instrument_fourth_pass(prob_call_map, prob_ids_map))
      return true;

    add_target_function(bound);
    add_check_function(bound);

    if(instrument_fifth_pass(functions_with_body, prob_call_map, prob_ids_map, end_targets_map))
      return true;

    goto_programt &main_body = goto_functions.function_map["main"].body;

    auto add_first = [&](const exprt &lhs, const exprt &rhs) {
      targett i = main_body.insert_before(main_body.instructions.begin());
      i->make_assignment();
      i->code = code_assignt(lhs, rhs);
      i->location = instrumenter_location;
    };

    if(cmdline.isset("use-arrays"))
      for(const auto &entry : prob_call_map)
        add_first(symbol_expr(entry.second.index_symbol), gen_zero(typet("integer")));

    add_first(symbol_expr(probability_symbol), from_rational(rationalt(1)));
    add_first(symbol_expr(mass_symbol), from_rational(rationalt(0)));
    // The stop flag is false from the start, as after every stopped run:
    // otherwise the first assumption met would turn it from no value into
    // false, and every enumeration around it would leave its view changed.
    if(const auto stop = context.symbols.find(stop_symbol_name); stop != context.symbols.end())
      add_first(symbol_expr(stop->second), false_exprt());

    compute_all_numbers();

    for(auto &entry : goto_functions.function_map)
      if(entry.second.body_available)
        for(auto &instruction : entry.second.body.instructions)
          instruction.function = entry.first;

    return false;
  }
  catch(const instrumentation_errort &error)
  {
    print(1, error.what());
    return true;
  }
}
