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

codet return_code()
{
  codet code("return");
  code.operands();
  return code;
}

// The forms of the instructions that the rewrite generates; each sets every
// field that the form fixes and leaves labels, incoming edges and numbers.
void set_assignment(goto_programt::instructiont &i, const exprt &lhs, const exprt &rhs,
                    const locationt &location)
{
  i.make_assignment();
  i.code = code_assignt(lhs, rhs);
  i.location = location;
  i.function = irep_idt();
}

void set_call(goto_programt::instructiont &i, const symbolt &function,
              const locationt &location)
{
  i.type = FUNCTION_CALL;
  i.targets.clear();
  i.guard.make_true();
  i.event = irep_idt();
  code_function_callt call;
  call.function() = symbol_expr(function);
  i.code = call;
  i.location = location;
  i.function = irep_idt();
}

// The target is filled in later where it does not exist yet.
void set_jump(goto_programt::instructiont &i, const exprt &guard, const locationt &location)
{
  i.type = GOTO;
  i.targets.clear();
  i.guard = guard;
  i.event = irep_idt();
  static_cast<irept &>(i.code) = get_nil_irep();
  i.location = location;
  i.function = irep_idt();
}

void set_assumption(goto_programt::instructiont &i, const exprt &guard,
                    const locationt &location)
{
  i.make_assumption(guard);
  i.location = location;
  i.function = irep_idt();
}

void set_return(goto_programt::instructiont &i, const locationt &location)
{
  i.type = RETURN;
  i.targets.clear();
  i.guard.make_true();
  i.event = irep_idt();
  i.code = return_code();
  i.location = location;
  i.function = irep_idt();
}

// The end of every generated function: a return and its END_FUNCTION.
void add_return_and_end(goto_programt &body, const locationt &location)
{
  targett ret = body.add_instruction();
  set_return(*ret, location);
  targett end = body.add_instruction(END_FUNCTION);
  end->code = ret->code;
  end->location = location;
}

// The probability of the coin at `choice`, when it is a rational constant.
bool constant_probability(goto_programt::const_targett choice, rationalt &value)
{
  const exprt &p = choice->code.op1().op0();
  return p.is_constant() && p.type().id() == "rational" && !to_rational(p, value);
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
    set_assignment(*body.add_instruction(), lhs, rhs, instrumenter_location);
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

  add_return_and_end(body, instrumenter_location);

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

  add_return_and_end(body, instrumenter_location);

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
    exprt zero_outcome = static_cast<const exprt &>(get_nil_irep());
    bool restore_first = false;
    typet type;
    if(is_prob_coin(site, type))
    {
      rationalt p;
      if(constant_probability(site, p))
      {
        if(p.is_zero())
          zero_outcome = cur;
        else if(p == rationalt(1))
          zero_outcome = gen_not(cur);
      }
      else
      {
        restore_first = true;
        const exprt rational_one = gen_one(typet("rational"));
        exprt probability("if", rational_one.type());
        probability.copy_to_operands(
          cur, site->code.op1().op0(),
          binary("-", rational_one.type(), rational_one, site->code.op1().op0()));
        zero_outcome = bool_binary("=", probability, gen_zero(rational_one.type()));
      }
    }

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

    set_assignment(*site, index, binary("+", index.type(), index, one), instrumenter_location);

    auto before_choice = [&]() { return main_program.insert_before(choice); };

    set_call(*before_choice(), store, instrumenter_location);
    set_assignment(*before_choice(), cur, first, instrumenter_location);

    targett zero_test = main_program.instructions.end();
    if(zero_outcome.is_not_nil())
    {
      zero_test = before_choice();
      set_jump(*zero_test, zero_outcome, instrumenter_location);
    }

    targett call_mult = before_choice();
    set_call(*call_mult, mult.first, instrumenter_location);

    const exprt skip = symbol_expr(e.skip_symbol);
    exprt nondet("sideeffect", typet("bool"));
    nondet.set(QUORVEL_ID("statement"), "nondet");
    set_assignment(*before_choice(), skip, nondet, instrumenter_location);

    targett skip_jump = before_choice();
    set_jump(*skip_jump, skip, instrumenter_location);

    set_assignment(*before_choice(), at_index(mark_symbol), true_exprt(), instrumenter_location);

    if(!failed)
      failed = replace_prob(choice->code.op1(), cur);

    // The backtracking block, after everything already in "main".
    targett block = main_program.add_instruction();
    if(restore_first)
    {
      set_call(*block, restore, instrumenter_location);
      set_call(*main_program.add_instruction(), div.first, instrumenter_location);
    }
    else
    {
      set_call(*block, div.first, instrumenter_location);
      set_call(*main_program.add_instruction(), restore, instrumenter_location);
    }
    dispatch_map[e.location_value] = block;
    skip_jump->targets.push_back(block);

    targett at_last = main_program.add_instruction();
    set_jump(*at_last, bool_binary("=", cur, last), instrumenter_location);
    exit_list.push_back(at_last);
    if(zero_test != main_program.instructions.end())
      zero_test->targets.push_back(at_last);

    targett step = main_program.add_instruction();
    step->make_assignment();
    step->code = next;
    step->location = instrumenter_location;

    targett again = main_program.add_instruction();
    set_jump(*again, true_exprt(), instrumenter_location);
    again->targets.push_back(zero_test != main_program.instructions.end() ? zero_test
                                                                           : call_mult);
  }

  // The common tail: leave a finished choice for the depth above and
  // dispatch to its block.
  auto add = [&]() { return main_program.add_instruction(); };

  targett leave = add();
  set_assumption(*leave, bool_binary("=", at_index(mark_symbol), true_exprt()),
                 instrumenter_location);
  set_assumption(*add(), bool_binary(">", index, one), instrumenter_location);
  set_assignment(*add(), index, binary("-", index.type(), index, one), instrumenter_location);

  targett dispatch = add();
  dispatch->type = LOCATION;
  dispatch->location = instrumenter_location;

  for(const auto &entry : dispatch_map)
  {
    targett jump = add();
    set_jump(*jump, bool_binary("=", at_index(location_symbol), entry.first),
             instrumenter_location);
    jump->targets.push_back(entry.second);
  }

  set_assumption(*add(), false_exprt(), instrumenter_location);

  if(!assert_targets.empty())
  {
    const symbolt &target = ns.lookup(target_function_id);
    targett call_target = add();
    set_call(*call_target, target, instrumenter_location);

    // An assertion that fails before any choice has nothing to go back to:
    // no location is stored at depth 0.
    set_assumption(*add(), bool_binary(">", index, gen_zero(index.type())),
                   instrumenter_location);

    targett back = add();
    set_jump(*back, true_exprt(), instrumenter_location);
    back->targets.push_back(dispatch);

    for(const targett assertion : assert_targets)
    {
      exprt condition = assertion->guard;
      condition.make_not();
      assertion->make_goto(call_target, condition);
    }
  }

  targett end = add();
  end->type = END_FUNCTION;
  end->location = instrumenter_location;

  for(const targett jump : exit_list)
    jump->targets.push_back(leave);

  for(const targett end_function : end_function_targets)
    end_function->make_assumption(false_exprt());

  const targett start = main_program.instructions.begin();
  set_assignment(*main_program.insert_before(start), symbol_expr(mass_symbol),
                 from_rational(rationalt(0)), instrumenter_location);
  set_assignment(*main_program.insert_before(start), symbol_expr(probability_symbol),
                 from_rational(rationalt(1)), instrumenter_location);
  set_assignment(*main_program.insert_before(start), index, gen_zero(index.type()),
                 instrumenter_location);

  return failed;
}
