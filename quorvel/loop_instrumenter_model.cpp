// The loop instrumenter's model and prologue: the choice of the
// nondeterminism model, the cycle analysis, the generated symbols with the
// role maps of main's instructions, and the prologue that starts every run.
#include <quorvel/loop_instrumenter.h>

#include <algorithm>
#include <vector>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

namespace
{
const char *const model_names[] = {"uif", "partial", "record", "full"};

typet array_of_infinite_size(const typet &element)
{
  typet array("array");
  array.subtype() = element;
  array.add(QUORVEL_ID("size")) = irept("infinity");
  return array;
}

// A symbol as this instrumenter generates it: static lifetime, an lvalue,
// everything else default.
symbolt make_symbol(const std::string &base_name, const typet &type)
{
  symbolt symbol;
  symbol.name = "quorvel::" + base_name;
  symbol.base_name = base_name;
  symbol.type = type;
  symbol.static_lifetime = true;
  symbol.lvalue = true;
  return symbol;
}

// Whether every part of a value of the type is a pointer. Such a value has
// nothing to choose: a pointer only ever holds addresses the program gives
// it, and the checker reads it as having no value until it is written.
bool holds_only_pointers(const typet &type, const namespacet &ns)
{
  const typet &t = type.id() == "symbol" ? ns.follow(type) : type;
  if(t.id() == "pointer")
    return true;
  if(t.id() == "array")
    return holds_only_pointers(t.subtype(), ns);
  if(t.id() == "struct" || t.id() == "union")
  {
    const auto &components = t.find(QUORVEL_ID("components")).get_sub();
    if(components.empty())
      return false;
    for(const auto &c : components)
      if(!holds_only_pointers(static_cast<const typet &>(c.find(QUORVEL_ID("type"))), ns))
        return false;
    return true;
  }
  return false;
}
}

loop_instrumentert::loop_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                                       message_handlert &_message_handler,
                                       goto_functionst &_goto_functions)
  : quorvel_instrumentert(_cmdline, _context, _message_handler, _goto_functions),
    ndet_model(NDET_FULL)
{
  const char *value = cmdline.getval("ndet-model");
  if(value == nullptr)
    return;

  const std::string model(value);
  for(std::uint32_t m = 0; m < 4; m++)
    if(model == model_names[m])
    {
      ndet_model = static_cast<ndet_modelt>(m);
      return;
    }

  // Falling back to a default would check another program than the one
  // asked for: instrument() refuses to run instead.
  ndet_model_known = false;
  print(1, ndet_model_error(model));
}

bool loop_instrumentert::is_ndet_model(const std::string &value)
{
  return std::find(std::begin(model_names), std::end(model_names), value) !=
         std::end(model_names);
}

std::string loop_instrumentert::ndet_model_error(const std::string &value)
{
  return "error: unknown value for option \"ndet-model\": '" + value +
         "' (expected uif, partial, record or full)";
}

void loop_instrumentert::compute_successors(goto_programt &program)
{
  program.renumber();

  // An instruction lies on a cycle when it can reach itself in one step or
  // more: a self-loop, or a strongly connected component of more than one
  // instruction. The components come from Tarjan's algorithm, run without
  // recursion so that long programs cannot exhaust the stack.
  std::map<targett, std::size_t> index_of;
  std::vector<targett> positions;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    index_of.emplace(it, positions.size());
    positions.push_back(it);
  }

  const std::size_t n = positions.size();
  std::vector<std::vector<std::size_t>> successors(n);
  std::vector<bool> self_loop(n, false);
  std::list<targett> next;
  for(std::size_t i = 0; i < n; i++)
  {
    program.get_successors(positions[i], next);
    for(const targett &s : next)
    {
      if(s == program.instructions.end())
        continue;
      auto sti = index_of.find(s);
      QUORVEL_ASSERT_MSG(sti != index_of.end(), "sti != successor_map.end()");
      successors[i].push_back(sti->second);
      if(sti->second == i)
        self_loop[i] = true;
    }
  }

  const std::size_t unvisited = static_cast<std::size_t>(-1);
  std::vector<std::size_t> order(n, unvisited), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::size_t> stack;
  std::vector<bool> cyclic(n, false);
  std::size_t counter = 0;

  for(std::size_t root = 0; root < n; root++)
  {
    if(order[root] != unvisited)
      continue;

    // Frames of the depth-first walk: a node and its next successor.
    std::vector<std::pair<std::size_t, std::size_t>> walk{{root, 0}};
    order[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = true;

    while(!walk.empty())
    {
      auto &frame = walk.back();
      const std::size_t v = frame.first;
      if(frame.second < successors[v].size())
      {
        const std::size_t w = successors[v][frame.second++];
        if(order[w] == unvisited)
        {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = true;
          walk.emplace_back(w, 0);
        }
        else if(on_stack[w])
          low[v] = std::min(low[v], order[w]);
        continue;
      }

      if(low[v] == order[v])
      {
        std::vector<std::size_t> component;
        std::size_t w;
        do
        {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          component.push_back(w);
        } while(w != v);
        if(component.size() > 1)
          for(std::size_t c : component)
            cyclic[c] = true;
      }

      walk.pop_back();
      if(!walk.empty())
      {
        const std::size_t parent = walk.back().first;
        low[parent] = std::min(low[parent], low[v]);
      }
    }
  }

  for(std::size_t i = 0; i < n; i++)
    in_cycle_map[positions[i]] = cyclic[i] || self_loop[i];
}

bool loop_instrumentert::is_cycle(targett it) const
{
  auto cit = in_cycle_map.find(it);
  QUORVEL_ASSERT_MSG(cit != in_cycle_map.end(), "cit != in_cycle_map.end()");
  return cit->second;
}

bool loop_instrumentert::add_symbols(goto_programt &program)
{
  is_same_run = make_symbol("__ZANTHEK_is_same_run", typet("bool"));
  context.add(is_same_run);

  is_first_run = make_symbol("__ZANTHEK_is_first_run", typet("bool"));
  context.add(is_first_run);

  probability_symbol.name = "quorvel::__ZANTHEK_path_prob";
  probability_symbol.base_name = "__ZANTHEK_path_prob";
  probability_symbol.type = typet("rational");
  context.add(probability_symbol);

  mass_symbol.name = "quorvel::__ZANTHEK_path_prob_sum";
  mass_symbol.base_name = "__ZANTHEK_path_prob_sum";
  mass_symbol.type = typet("rational");
  context.add(mass_symbol);


  unsigned ndet_counter = 0;
  unsigned prob_counter = 0;

  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    is_ndet_map[it] = false;
    is_prob_map[it] = false;
    is_target_map[it] = false;

    // A declaration or a nondeterministic assignment of pointers stays as
    // it is: recording it would make every run read a record that has no
    // value, where the program itself may write the pointer before reading.
    typet type;
    if(is_ndet(it, type) && !holds_only_pointers(type, ns))
    {
      is_ndet_map[it] = true;
      const std::string k = std::to_string(ndet_counter++);
      const bool indexed =
        (is_cycle(it) && ndet_model != NDET_UIF) || ndet_model == NDET_FULL;

      typet record_type = type;
      if(indexed)
      {
        symbolt index = make_symbol("__ZANTHEK_ndres_index" + k, typet("integer"));
        context.add(index);
        ndres_index[it] = index;
        record_type = array_of_infinite_size(type);
      }

      symbolt result = make_symbol("__ZANTHEK_ndres" + k, record_type);
      context.add(result);
      ndres[it] = result;
    }
    else if(is_prob(it, type))
    {
      is_prob_map[it] = true;
      const std::string k = std::to_string(prob_counter++);

      typet record_type = type;
      if(is_cycle(it))
      {
        record_type = array_of_infinite_size(type);
        symbolt index = make_symbol("__ZANTHEK_prres_index" + k, typet("integer"));
        context.add(index);
        prres_index[it] = index;
      }

      symbolt this_run = make_symbol("__ZANTHEK_prres_this_run" + k, record_type);
      context.add(this_run);
      prres_this_run[it] = this_run;

      symbolt last_run = make_symbol("__ZANTHEK_prres_last_run" + k, record_type);
      context.add(last_run);
      prres_last_run[it] = last_run;

      // The probability of one outcome of a uniform choice: 1/n for n
      // outcomes, as every other instrumenter multiplies.
      typet ignored;
      exprt probability;
      if(is_prob_uniform(it, ignored) &&
         !make_prob_expr({irep_idt("main"), it}, symbolt(), probability))
        probability_map[it] = probability;

      // The largest digit an outcome of this choice appends to a history.
      mp_integer lb_int, ub_int;
      if(is_prob_uniform(it, ignored) && it->code.op1().operands().size() == 2 &&
         !to_integer(it->code.op1().op0(), lb_int) && !to_integer(it->code.op1().op1(), ub_int))
      {
        const mp_integer base = ub_int - lb_int + 3;
        if(base > history_base)
          history_base = base;
      }
    }
    else if(is_target(it))
      is_target_map[it] = true;
  }

  return false;
}

bool loop_instrumentert::add_initialisation(goto_programt &program, rationalt &bound)
{
  goto_programt prologue;

  auto append = [&](const goto_programt::instructiont &ins) {
    prologue.instructions.push_back(ins);
    return std::prev(prologue.instructions.end());
  };

  // The instructions of `program` that have an entry in `map`, in program
  // order.
  auto in_program_order = [&](const symbol_mapt &map) {
    std::vector<symbol_mapt::const_iterator> found;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      auto entry = map.find(it);
      if(entry != map.end())
        found.push_back(entry);
    }
    return found;
  };

  const exprt mass = symbol_expr(mass_symbol);

  // 1-4: what holds for all runs.
  targett init = append(make_assign(mass, gen_zero(typet("rational"))));
  init->location.set(QUORVEL_ID("quorvel-init"), 1);

  append(make_assign(symbol_expr(is_first_run), true_exprt()));

  if(ndet_model != NDET_RECORD)
    for(const auto &entry : in_program_order(ndres))
    {
      const symbolt &record = entry->second;
      targett i = append(make_assign(symbol_expr(record), side_effect_expr_nondett(record.type)));
      i->location.set(QUORVEL_ID("comment"), expr_text(entry->first->code));
    }

  for(const auto &entry : in_program_order(prres_this_run))
  {
    targett choice = entry->first;
    QUORVEL_ASSERT_MSG(choice->code.is_not_nil(), "it->code.is_not_nil()");
    QUORVEL_ASSERT_MSG(choice->code.operands().size() == 2,
                       "it->code.operands().size() == 2");

    const typet &lhs_type = choice->code.op0().type();
    exprt first;
    if(lhs_type == typet("bool"))
      first = false_exprt();
    else
    {
      QUORVEL_ASSERT_MSG(choice->code.op1().operands().size() == 2,
                         "it->code.op1().operands().size() == 2");
      first = choice->code.op1().op0();
    }

    if(is_cycle(choice))
    {
      exprt array("array_of", array_of_infinite_size(lhs_type));
      array.copy_to_operands(first);
      first = array;
    }

    append(make_assign(symbol_expr(entry->second), first));
  }

  // 5: the restart point.
  exprt bound_test("<=", typet("bool"));
  bound_test.copy_to_operands(mass, from_rational(bound));
  goto_programt::instructiont assertion = make_instruction(ASSERT);
  assertion.guard = bound_test;
  assertion.location.set(QUORVEL_ID("comment"), "probability mass target");
  assertion.location.set(QUORVEL_ID("quorvel-restart"), 1);
  assertion.location.set(QUORVEL_ID("quorvel-bound-test"), 1);
  targett restart = append(assertion);

  // 6-12: the start of every run.
  append(make_assign(symbol_expr(probability_symbol), gen_one(typet("rational"))));
  append(make_assign(symbol_expr(is_same_run), true_exprt()));

  for(const auto &entry : in_program_order(ndres_index))
    append(make_assign(symbol_expr(entry->second), from_integer(0, typet("integer"))));

  for(const auto &entry : in_program_order(prres_index))
    append(make_assign(symbol_expr(entry->second), from_integer(0, typet("integer"))));

  for(const auto &entry : in_program_order(prres_this_run))
  {
    auto last = prres_last_run.find(entry->first);
    QUORVEL_ASSERT(last != prres_last_run.end());
    append(make_assign(symbol_expr(last->second), symbol_expr(entry->second)));
  }

  targett run_start = append(make_instruction(LOCATION));
  run_start->location.set(QUORVEL_ID("quorvel-run-start"), 1);

  program.instructions.splice(program.instructions.begin(), prologue.instructions);
  restart_target = restart;
  return false;
}

goto_programt::instructiont loop_instrumentert::make_assign(const exprt &lhs,
                                                            const exprt &rhs) const
{
  goto_programt::instructiont ins = quorvel_instrumentert::make_assign(lhs, rhs);
  ins.guard = true_exprt();
  return ins;
}

exprt loop_instrumentert::record_expr(const symbolt &record, const symbolt *index,
                                      const typet &type)
{
  if(index == nullptr)
    return symbol_expr(record);
  exprt element("index", type);
  element.copy_to_operands(symbol_expr(record), symbol_expr(*index));
  return element;
}

exprt loop_instrumentert::not_expr(const exprt &op)
{
  exprt negation("not", typet("bool"));
  negation.copy_to_operands(op);
  return negation;
}
