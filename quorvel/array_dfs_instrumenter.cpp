// What the "dfs-arrays" instrumenter learns before it rewrites "main": the
// choices, user assertions and ends of "main", its own symbols, the number
// and symbols of every choice, the variables that the rest of a run may
// write after a choice, and the arrays that hold their saved values.
#include <quorvel/array_dfs_instrumenter.h>

#include <cmath>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

std::int64_t array_dfs_instrumentert::prob_ctr = 0;

namespace
{
// An array of `subtype` without a bound on its size.
typet unbounded_array(const typet &subtype)
{
  typet type("array");
  type.subtype() = subtype;
  type.add(QUORVEL_ID("size")) = irept("infinity");
  return type;
}
}

unsigned array_dfs_instrumentert::location_width(std::size_t n)
{
  if(n == 0)
    return 0;

  // The square root keeps the values that small programs have always had;
  // the logarithm makes room for a value per choice where the square root
  // is too narrow (nine choices in three bits would share a value).
  unsigned root = static_cast<unsigned>(std::sqrt(static_cast<double>(n)));
  while(static_cast<std::size_t>(root) * root < n)
    ++root;
  while(root > 0 && static_cast<std::size_t>(root - 1) * (root - 1) >= n)
    --root;

  unsigned bits = 1;
  while(bits < 64 && (std::size_t(1) << bits) < n)
    ++bits;

  return root > bits ? root : bits;
}

exprt array_dfs_instrumentert::at_index(const symbolt &array) const
{
  return index_exprt(symbol_expr(array), symbol_expr(array_index_symbol));
}

void array_dfs_instrumentert::get_targets(goto_programt &program)
{
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    typet type;
    if(is_prob(it, type))
      prob_targets.push_back(it);
    else if(is_target(it))
      assert_targets.push_back(it);
    else if(it->is_end_function())
      end_function_targets.push_back(it);
  }
}

void array_dfs_instrumentert::add_symbols()
{
  dfs_instrumentert::add_symbols();

  location_symbol.name = "__quorvel::location";
  location_symbol.base_name = "location";
  location_symbol.type = unbounded_array(location_type);
  context.add(location_symbol);

  array_index_symbol.name = "__quorvel::index";
  array_index_symbol.base_name = "index";
  array_index_symbol.type = typet("integer");
  array_index_symbol.lvalue = true;
  context.add(array_index_symbol);

  prob_location_tmp_symbol.name = "__quorvel::prob_location_tmp";
  prob_location_tmp_symbol.base_name = "prob_location_tmp";
  prob_location_tmp_symbol.type = typet("integer");
  prob_location_tmp_symbol.lvalue = true;
  context.add(prob_location_tmp_symbol);

  mark_symbol.name = "__quorvel::mark";
  mark_symbol.base_name = "mark";
  mark_symbol.type = unbounded_array(typet("bool"));
  context.add(mark_symbol);
}

void array_dfs_instrumentert::get_info(goto_programt &main_program, value_setst &value_sets)
{
  const std::set<targett> choices(prob_targets.begin(), prob_targets.end());

  for(targett it = main_program.instructions.begin(); it != main_program.instructions.end();
      ++it)
    if(choices.count(it))
      get_info(main_program, it, info_map[it], value_sets);
}

void array_dfs_instrumentert::get_info(goto_programt &main_program, targett it, infot &info,
                                       value_setst &value_sets)
{
  typet type;
  QUORVEL_ASSERT_MSG(is_prob(it, type), "isprob");

  info.id = std::to_string(prob_ctr);

  const unsigned width = bv_width(location_type);
  exprt value("constant", location_type);
  value.set(QUORVEL_ID("value"), integer2binary(mp_integer(prob_ctr), width));
  info.location_value = value;

  ++prob_ctr;

  symbolt prres;
  prres.name = "__quorvel::prres" + info.id;
  prres.base_name = "prres" + info.id;
  prres.type = unbounded_array(type);
  context.add(prres);
  info.prres_symbol = prres;

  symbolt skip;
  skip.name = "__quorvel::prres" + info.id + "_skip";
  skip.base_name = "prres" + info.id + "_skip";
  skip.type = typet("bool");
  skip.lvalue = true;
  context.add(skip);
  info.skip_symbol = skip;

  get_info_written_symbols(main_program, it, info, value_sets);
}

void array_dfs_instrumentert::get_info_written_symbols(goto_programt &main_program,
                                                       targett start, infot &,
                                                       value_setst &value_sets)
{
  const std::set<targett> ends(end_function_targets.begin(), end_function_targets.end());
  const std::set<targett> choices(prob_targets.begin(), prob_targets.end());
  const targett last = std::prev(main_program.instructions.end());

  auto refuse = [&](targett at, const std::string &why) {
    throw instrumentation_errort("cannot enumerate the outcomes of the probabilistic choice" +
                                 location_suffix(start->location) + ": " + why +
                                 location_suffix(at->location));
  };

  std::list<targett> work_list{start};
  std::set<targett> queued{start};
  std::set<targett> visited;

  while(!work_list.empty())
  {
    targett cur = work_list.back();
    work_list.pop_back();
    queued.erase(cur);

    // A user assertion does not end the walk: when it holds, the run goes
    // on, and what it writes from there must be restored too.
    while(visited.insert(cur).second)
    {
      if(cur->is_return())
        refuse(cur, "a return statement follows it in 'main'");

      if(ends.count(cur) || (cur != start && choices.count(cur)))
        break;

      if(cur->is_assume() && cur->guard.is_false())
        break;

      if(cur->is_goto())
      {
        for(const auto &target : cur->targets)
          if(!visited.count(target) && queued.insert(target).second)
            work_list.push_back(target);
        if(cur->guard.is_true())
          break;
      }

      std::list<exprt> written;
      find_dynamic_changes(cur, value_sets, written);
      if(cur->is_assign())
      {
        if(cur->code.get_statement() != "assign" || cur->code.operands().size() != 2)
          refuse(cur, "an assignment without a left and a right side follows it");
        find_written_symbols(cur, to_code_assign(cur->code).lhs(), value_sets, written);
      }
      // A declaration gives its variable a fresh value, the adversary's:
      // a later outcome must find the one it held at the choice, not one
      // picked on an earlier outcome's run, after that outcome was seen.
      if(cur->is_decl() && !cur->code.operands().empty())
        find_written_symbols(cur, cur->code.op0(), value_sets, written);
      written_symbols.insert(written.begin(), written.end());

      if(cur == last)
        refuse(cur, "'main' ends without an end of function after it");
      ++cur;
    }
  }
}

void array_dfs_instrumentert::add_copies_symbols()
{
  for(const auto &x : written_symbols)
  {
    const std::optional<symbolt> saved = saved_variable(x);
    if(!saved)
      throw "could not work out how to store " + expr_text(x);
    const symbolt &symbol = *saved;

    // In the instrumenter's own scope, so that no user variable can have
    // the name of a copy.
    symbolt copy;
    copy.name = "__quorvel::" + symbol.name.as_string() + "_copy";
    copy.base_name = symbol.base_name.as_string() + "_copy";
    copy.type = unbounded_array(symbol.type);
    context.add(copy);

    copies[x] = copy;
  }
}
