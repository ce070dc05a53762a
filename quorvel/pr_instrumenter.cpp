/*
 * Rewrites each function body of a goto program so that one shared symbol carries the probability
 * of the current path, and checks that symbol against a bound where a user assertion fails. The
 * symbol is set to 1 at the start of main and updated at each probabilistic choice, whose outcome
 * is then left to the checker. A failing user assertion becomes a call to one generated function
 * that asserts the bound. The choices are checked in a first walk and rewritten in a second; the
 * generated function must exist before the second, which looks it up to build the calls.
 */
#include <quorvel/pr_instrumenter.h>

#include <iostream>

#include <goto-programs/remove_function_pointers.h>
#include <pointer-analysis/invariant_propagation.h>
#include <pointer-analysis/value_set_analysis.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
exprt bool_binary(const char *id, const exprt &a, const exprt &b)
{
  exprt result(id, typet("bool"));
  result.copy_to_operands(a, b);
  return result;
}
}

// With a bound of 1/10, a path that arrives here with probability 1/8 violates the assertion, and
// one with 1/16 returns to its caller. The function is entered both as a symbol, for the lookup
// when calls are built, and in the function map, which holds its body.
void pr_instrumentert::add_target_function(rationalt &bound)
{
  typet code_type("code");
  code_type.add(QUORVEL_ID("return_type")) = typet("empty");

  target_function_id = "__quorvel::target";

  symbolt symbol;
  symbol.name = target_function_id;
  symbol.base_name = "target";
  symbol.location = instrumenter_location;
  symbol.type = code_type;
  context.add(symbol);

  auto &function = goto_functions.function_map[target_function_id];
  static_cast<typet &>(function.type) = code_type;
  function.body_available = true;
  goto_programt &body = function.body;

  goto_programt::instructiont assertion = make_instruction(ASSERT);
  assertion.guard = bool_binary("<=", symbol_expr(probability_symbol), from_rational(bound));
  append(body, assertion);
  append(body, make_return());
  append(body, make_instruction(END_FUNCTION));

  fix_function_body(body, target_function_id);
}

// Returns true on failure, which in the second walk can come after some functions have already
// been rewritten.
bool pr_instrumentert::instrument(rationalt &bound)
{
  try
  {
    if(refuse_malformed_program())
      return true;

    print(1, "removing function pointers");
    remove_function_pointers(goto_functions);

    // The order matters: the value sets are computed on the program without function pointers, the
    // invariants build on the value sets, and the simplification uses the invariants.
    value_set_analysist value_set_analysis(ns);
    value_set_analysis(goto_functions);

    invariant_propagationt invariant_propagation(ns, value_set_analysis);
    invariant_propagation(goto_functions);
    invariant_propagation.simplify(goto_functions);

    // Every choice is checked before anything changes.
    for(auto &entry : goto_functions.function_map)
    {
      if(!entry.second.body_available)
        continue;
      goto_programt &body = entry.second.body;
      drop_other_assertions(body);
      for(targett it = body.instructions.begin(); it != body.instructions.end(); ++it)
      {
        std::string problem;
        if(check_prob_choice(it, problem))
        {
          print(1, "malformed probabilistic choice in function '" + entry.first.as_string() +
                     "'" + location_suffix(it->location) + ": " + problem);
          return true;
        }
      }
    }

    add_symbols();
    add_target_function(bound);

    for(auto &entry : goto_functions.function_map)
    {
      if(!entry.second.body_available)
        continue;
      goto_programt &body = entry.second.body;

      for(targett it = body.instructions.begin(); it != body.instructions.end();)
      {
        // Taken before the rewrite, so that the walk skips the instructions inserted in front of
        // it.
        const targett next = std::next(it);
        typet type;

        if(is_target(it))
        {
          // The jump for a holding assertion needs an instruction to land on, and the end of the
          // list is none.
          if(next == body.instructions.end())
          {
            print(1, "the user assertion" + location_suffix(it->location) +
                       " is the last instruction of function '" + entry.first.as_string() +
                       "'");
            return true;
          }

          // A run on which the assertion holds jumps over the call.
          const exprt condition = it->guard;
          it->make_goto(next, condition);

          body.instructions.insert(next, make_call(ns.lookup(target_function_id)));
        }
        else if(is_prob(it, type))
        {
          const exprt outcome = it->code.op0();
          targett position = it;
          // Must run while the instruction still holds the choice; the replacement below removes
          // the right side.
          if(make_prob_update_code(it, outcome, false, body, position))
          {
            print(1, "cannot update the path probability at the probabilistic choice in "
                     "function '" + entry.first.as_string() + "'" +
                       location_suffix(it->location));
            return true;
          }

          // The checker picks the outcome; a uniform choice must stay
          // within its bounds, or runs with outcomes that the program
          // cannot produce would count.
          typet uniform_type;
          if(is_prob_uniform(it, uniform_type))
          {
            const exprt &rhs = it->code.op1();
            // For bounds 1 and 6, a run in which the checker picks 9 is dropped here.
            body.instructions.insert(
              std::next(it), make_assume(bool_binary("and", bool_binary("<=", rhs.op0(), outcome),
                                                     bool_binary("<=", outcome, rhs.op1()))));
          }

          replace_prob(it->code.op1(), side_effect_expr_nondett(type));
        }

        it = next;
      }

      fix_function_body(body, entry.first);
    }

    goto_programt *main_body = find_main_body();
    if(main_body == nullptr)
      return true;

    goto_programt &main_program = *main_body;
    // 1 is the neutral start for a product. Jumps back to main's former first instruction land
    // behind this assignment and do not reset the probability.
    main_program.instructions.push_front(
      make_assign(symbol_expr(probability_symbol), from_rational(rationalt(1))));

    // Numbering waits until the last instruction is inserted.
    compute_all_numbers();

    print_program(std::cout);

    return false;
  }
  catch(const instrumentation_errort &error)
  {
    print(1, error.what());
    return true;
  }
}
