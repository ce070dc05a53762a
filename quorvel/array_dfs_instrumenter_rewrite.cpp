// The rewrite of the "dfs-arrays" instrumenter: the driver `instrument`,
// the four functions generated per choice (store, restore, multiply,
// divide) and the rewrite of "main" into a depth-first enumeration with a
// backtracking block per choice and a common tail that dispatches on the
// location value stored for the current depth.
#include <quorvel/array_dfs_instrumenter.h>

#include <iostream>

#include <pointer-analysis/invariant_propagation.h>
#include <pointer-analysis/value_set_analysis.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
typedef goto_programt::targett targett;

exprt binary(const char *id, const typet &type, const exprt &a, const exprt &b)
{
  exprt result(id, type);
  result.copy_to_operands(a, b);
  return result;
}

exprt bool_binary(const char *id, const exprt &a, const exprt &b)
{
  return binary(id, typet("bool"), a, b);
}

typet empty_code_type()
{
  typet type("code");
  type.add(QUORVEL_ID("return_type")) = typet("empty");
  return type;
}

// The end of every generated function: a return and its END_FUNCTION, which
// carries the return's code.
void add_return_and_end(goto_programt &body, const goto_programt::instructiont &ret,
                        goto_programt::instructiont end)
{
  end.code = ret.code;
  body.instructions.push_back(ret);
  body.instructions.push_back(end);
}
}

bool array_dfs_instrumentert::instrument(goto_programt &, rationalt &)
{
  QUORVEL_ASSERT_MSG(false, "false");
  return true;
}

bool array_dfs_instrumentert::instrument(rationalt &bound)
{
  try
  {
    if(refuse_malformed_program() || remove_function_pointers_and_inline())
      return true;

    value_set_analysist value_set_analysis(ns);
    value_set_analysis(goto_functions);

    invariant_propagationt invariant_propagation(ns, value_set_analysis);
    invariant_propagation(goto_functions);
    invariant_propagation.simplify(goto_functions);

    print(1, "instrumenting");

    goto_programt *main_body = find_main_body();
    if(main_body == nullptr)
      return true;
    goto_programt &main_program = *main_body;

    drop_other_assertions(main_program);
    get_targets(main_program);

    // Refused before anything is added, so that a malformed choice leaves
    // no trace in the symbol table.
    for(const auto &choice : prob_targets)
    {
      std::string problem;
      if(check_prob_choice(choice, problem))
      {
        print(1, "malformed probabilistic choice in function 'main'" +
                   location_suffix(choice->location) + ": " + problem);
        return true;
      }
    }

    location_type.set(QUORVEL_ID("width"), static_cast<long>(location_width(prob_targets.size())));

    add_symbols();
    add_target_function(bound);
    get_info(main_program, value_set_analysis);
    add_copies_symbols();

    const bool result = do_instrumentation(main_program);

    compute_all_numbers();

    print(1, "inlining");
    if(inline_into_main())
      return true;

    print_program(std::cout);

    return result;
  }
  catch(const instrumentation_errort &error)
  {
    print(1, error.what());
    return true;
  }
}

goto_programt &array_dfs_instrumentert::add_void_function(const std::string &base_name,
                                                         symbolt &symbol)
{
  symbol.name = "__quorvel::" + base_name;
  symbol.base_name = base_name;
  symbol.location = instrumenter_location;
  symbol.type = empty_code_type();
  context.add(symbol);

  auto &function = goto_functions.function_map[symbol.name];
  function.body_available = true;
  static_cast<typet &>(function.type) = symbol.type;
  return function.body;
}

symbolt array_dfs_instrumentert::do_copies_function(targett choice, bool restore)
{
  const infot &e = info_map[choice];
  const std::string base_name = "prob" + e.id + "_" + (restore ? "re" : "") + "store";

  symbolt symbol;
  goto_programt &body = add_void_function(base_name, symbol);

  auto assign = [&](const exprt &lhs, const exprt &rhs) {
    append(body, make_assign(lhs, rhs));
  };

  if(!restore)
  {
    assign(at_index(location_symbol), e.location_value);
    assign(at_index(mark_symbol), false_exprt());
  }

  for(const auto &entry : copies)
  {
    if(restore)
      assign(entry.first, at_index(entry.second));
    else
      assign(at_index(entry.second), entry.first);
  }

  add_return_and_end(body, make_return(), make_instruction(END_FUNCTION));

  fix_function_body(body, symbol.name);
  return symbol;
}

std::pair<symbolt, bool> array_dfs_instrumentert::do_probability_function(targett choice,
                                                                         bool inverse)
{
  const infot &e = info_map[choice];
  const std::string base_name = "prob" + e.id + "_" + (inverse ? "div" : "mult");

  symbolt symbol;
  goto_programt &body = add_void_function(base_name, symbol);

  // The update goes in front of whatever the body holds; it is inserted
  // after a placeholder that is dropped again.
  targett anchor = body.insert_before(body.instructions.begin());
  const bool failed =
    make_prob_update_code(choice, at_index(e.prres_symbol), inverse, body, anchor);
  body.instructions.erase(anchor);

  add_return_and_end(body, make_return(), make_instruction(END_FUNCTION));

  fix_function_body(body, symbol.name);
  return std::make_pair(symbol, failed);
}

bool array_dfs_instrumentert::do_instrumentation(goto_programt &main_program)
{
  bool failed = false;

  const exprt index = symbol_expr(array_index_symbol);
  const exprt one = gen_one(index.type());

  std::map<exprt, targett> dispatch_map;
  std::list<targett> exit_list;

  for(const targett site : prob_targets)
  {
    const infot &e = info_map[site];
    const symbolt store = do_copies_function(site, false);
    const symbolt restore = do_copies_function(site, true);
    const auto mult = do_probability_function(site, false);
    const auto div = do_probability_function(site, true);

    failed = failed || mult.second || div.second;

    const exprt cur = at_index(e.prres_symbol);
    exprt first, last;
    code_assignt next;
    next.op0() = static_cast<const exprt &>(get_nil_irep());
    next.op1() = static_cast<const exprt &>(get_nil_irep());
    if(!failed)
      failed = make_first_expr(site, first) || make_last_expr(site, last) ||
               make_next_assignment(site, cur, next);

    // An outcome of probability zero adds nothing, and the path probability
    // could not be divided back after it: such outcomes are passed over.
    // With a probability that is no constant, the saved variables are
    // restored before dividing, so that the division sees the probability
    // that the multiplication saw.
    bool constant;
    const exprt zero_outcome = zero_probability_test(site, cur, constant);
    const bool restore_first = !constant;

    // The choice moves one place on; its old position, with every jump to
    // it and its labels, becomes the start of the site.
    targett choice = main_program.insert_after(site);
    choice->code.swap(site->code);
    choice->location.swap(site->location);
    choice->type = site->type;
    choice->guard.swap(site->guard);
    choice->event = site->event;
    choice->targets.swap(site->targets);
    choice->function = site->function;

    replace_in_place(*site, make_assign(index, binary("+", index.type(), index, one)));

    auto before_choice = [&](const goto_programt::instructiont &instruction) {
      return main_program.instructions.insert(choice, instruction);
    };

    before_choice(make_call(store));
    before_choice(make_assign(cur, first));

    targett zero_test = main_program.instructions.end();
    if(zero_outcome.is_not_nil())
      zero_test = before_choice(make_goto(zero_outcome));

    const targett call_mult = before_choice(make_call(mult.first));

    const exprt skip = symbol_expr(e.skip_symbol);
    before_choice(make_assign(skip, side_effect_expr_nondett(typet("bool"))));

    const targett skip_jump = before_choice(make_goto(skip));

    before_choice(make_assign(at_index(mark_symbol), true_exprt()));

    if(!failed)
      failed = replace_prob(choice->code.op1(), cur);

    // The backtracking block, after everything already in "main".
    const targett block = append(main_program, make_call(restore_first ? restore : div.first));
    append(main_program, make_call(restore_first ? div.first : restore));
    dispatch_map[e.location_value] = block;
    skip_jump->targets.push_back(block);

    targett at_last = append(main_program, make_goto(bool_binary("=", cur, last)));
    exit_list.push_back(at_last);
    if(zero_test != main_program.instructions.end())
      zero_test->targets.push_back(at_last);

    append(main_program, make_assign(next));

    append(main_program,
           make_goto(zero_test != main_program.instructions.end() ? zero_test : call_mult,
                     true_exprt()));
  }

  // The common tail: leave a finished choice for the depth above and
  // dispatch to its block.
  auto add = [&](const goto_programt::instructiont &instruction) {
    return append(main_program, instruction);
  };

  targett leave = add(make_assume(bool_binary("=", at_index(mark_symbol), true_exprt())));
  add(make_assume(bool_binary(">", index, one)));
  add(make_assign(index, binary("-", index.type(), index, one)));

  const targett dispatch = add(make_instruction(LOCATION));

  for(const auto &entry : dispatch_map)
  {
    targett jump = add(make_goto(bool_binary("=", at_index(location_symbol), entry.first)));
    jump->targets.push_back(entry.second);
  }

  add(make_assume(false_exprt()));

  if(!assert_targets.empty())
  {
    const symbolt &target = ns.lookup(target_function_id);
    targett call_target = add(make_call(target));

    // An assertion that fails before any choice has nothing to go back to:
    // no location is stored at depth 0.
    add(make_assume(bool_binary(">", index, gen_zero(index.type()))));

    add(make_goto(dispatch, true_exprt()));

    for(const targett assertion : assert_targets)
    {
      exprt condition = assertion->guard;
      condition.make_not();
      assertion->make_goto(call_target, condition);
    }
  }

  add(make_instruction(END_FUNCTION));

  for(const targett jump : exit_list)
    jump->targets.push_back(leave);

  for(const targett end_function : end_function_targets)
    end_function->make_assumption(false_exprt());

  const targett start = main_program.instructions.begin();
  auto before_start = [&](const goto_programt::instructiont &instruction) {
    main_program.instructions.insert(start, instruction);
  };
  before_start(make_assign(symbol_expr(mass_symbol), from_rational(rationalt(0))));
  before_start(make_assign(symbol_expr(probability_symbol), from_rational(rationalt(1))));
  before_start(make_assign(index, gen_zero(index.type())));

  return failed;
}
