#include <quorvel/quorvel_instrumenter.h>

#include <sstream>

#include <goto-programs/goto_inline.h>
#include <goto-programs/remove_function_pointers.h>
#include <language/language_util.h>
#include <language/mode.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

quorvel_instrumentert::quorvel_instrumentert(const cmdlinet &_cmdline, contextt &_context,
                                             message_handlert &_message_handler,
                                             goto_functionst &_goto_functions)
  : messaget(_message_handler),
    cmdline(_cmdline),
    ns(_context),
    context(_context),
    goto_functions(_goto_functions)
{
  set_verbosity(10);
  instrumenter_location.set_file("<quorvel-instrumenter>");
}

namespace
{
// An ASSIGN whose right side is the side effect with that statement.
bool is_prob_assignment(goto_programt::const_targett it, const char *statement)
{
  if(!it->is_assign() || it->code.is_nil() || it->code.operands().size() != 2)
    return false;
  const exprt &rhs = it->code.op1();
  return rhs.id() == "sideeffect" && rhs.get(QUORVEL_ID("statement")) == statement;
}

bool is_integer_kind(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "unsignedbv" || id == "signedbv" || id == "integer" || id == "natural";
}
}

bool quorvel_instrumentert::is_prob_coin(const_targett it, typet &type) const
{
  if(!is_prob_assignment(it, "prob_coin"))
    return false;
  type = it->code.op0().type();
  return true;
}

bool quorvel_instrumentert::is_prob_uniform(const_targett it, typet &type) const
{
  if(!is_prob_assignment(it, "prob_uniform"))
    return false;
  type = it->code.op0().type();
  return true;
}

bool quorvel_instrumentert::is_prob(const_targett it, typet &type) const
{
  return is_prob_coin(it, type) || is_prob_uniform(it, type);
}

bool quorvel_instrumentert::is_ndet(const_targett it, typet &type) const
{
  if(it->is_assign() && it->code.is_not_nil() && it->code.operands().size() == 2 &&
     it->code.op1().get(QUORVEL_ID("statement")) == "nondet")
  {
    type = it->code.op0().type();
    return true;
  }

  if(it->is_decl() && it->code.is_not_nil() && it->code.operands().size() == 1)
  {
    type = it->code.op0().type();
    return true;
  }

  return false;
}

bool quorvel_instrumentert::is_target(const_targett it) const
{
  return it->is_assert() && it->location.is_not_nil() &&
         it->location.get_bool(QUORVEL_ID("user-provided"));
}

bool quorvel_instrumentert::check_prob_choice(const_targett it, std::string &problem) const
{
  typet type;
  const bool coin = is_prob_coin(it, type);
  if(!coin && !is_prob_uniform(it, type))
    return false;

  const exprt &rhs = it->code.op1();
  const std::size_t wanted = coin ? 1 : 2;

  if(rhs.operands().size() != wanted)
  {
    problem = coin ? "a coin needs exactly one operand, its probability, but has "
                   : "a uniform choice needs exactly two operands, its bounds, but has ";
    problem += std::to_string(rhs.operands().size());
    return true;
  }

  if(!(rhs.type() == type))
  {
    problem = "the type of the choice differs from the type of its left side";
    return true;
  }

  if(coin)
  {
    const exprt &p = rhs.op0();
    rationalt value;
    if(p.is_constant() && p.type().id() == "rational" && !to_rational(p, value) &&
       (value < rationalt(0) || value > rationalt(1)))
    {
      std::ostringstream text;
      text << "the probability " << value << " of the coin is not between 0 and 1";
      problem = text.str();
      return true;
    }
    return false;
  }

  if(!is_integer_kind(type))
  {
    problem = "the left side of a uniform choice must be of an integer type";
    return true;
  }

  const exprt &lb = rhs.op0();
  const exprt &ub = rhs.op1();
  if(!lb.is_constant() || !ub.is_constant() || !(lb.type() == type) || !(ub.type() == type))
  {
    problem = "the bounds of a uniform choice must be constants of the type of its left side";
    return true;
  }

  mp_integer lb_int, ub_int;
  if(to_integer(lb, lb_int) || to_integer(ub, ub_int))
  {
    problem = "the bounds of a uniform choice must be integer constants";
    return true;
  }

  if(lb_int > ub_int)
  {
    problem = "the lower bound " + integer2string(lb_int, 10) +
              " of the uniform choice is above its upper bound " + integer2string(ub_int, 10);
    return true;
  }

  return false;
}

void quorvel_instrumentert::add_symbols()
{
  probability_symbol.static_lifetime = true;
  probability_symbol.name = "__quorvel::probability";
  probability_symbol.base_name = "probability";
  probability_symbol.type = typet("rational");
  probability_symbol.lvalue = true;
  context.add(probability_symbol);

  mass_symbol.static_lifetime = true;
  mass_symbol.name = "__quorvel::mass";
  mass_symbol.base_name = "mass";
  mass_symbol.type = typet("rational");
  mass_symbol.lvalue = true;
  context.add(mass_symbol);

  symbolt i;
  i.name = "__quorvel::i";
  i.base_name = "i";
  i.type = typet("integer");
  i.static_lifetime = true;
  context.add(i);
}

bool quorvel_instrumentert::make_first_expr(const_targett it, exprt &expr) const
{
  typet type;
  if(is_prob_coin(it, type))
  {
    expr = false_exprt();
    return false;
  }
  if(is_prob_uniform(it, type))
  {
    const exprt &rhs = it->code.op1();
    if(rhs.operands().size() != 2)
      return true;
    expr = rhs.op0();
    return false;
  }
  return true;
}

bool quorvel_instrumentert::make_last_expr(const_targett it, exprt &expr) const
{
  typet type;
  if(is_prob_coin(it, type))
  {
    expr = true_exprt();
    return false;
  }
  if(is_prob_uniform(it, type))
  {
    const exprt &rhs = it->code.op1();
    if(rhs.operands().size() != 2)
      return true;
    expr = rhs.op1();
    return false;
  }
  return true;
}

bool quorvel_instrumentert::make_next_assignment(const_targett it, const exprt &current,
                                                 code_assignt &assignment) const
{
  typet type;
  if(is_prob_coin(it, type))
  {
    assignment = code_assignt(current, true_exprt());
    return false;
  }
  if(is_prob_uniform(it, type))
  {
    exprt one = gen_one(type);
    if(one.is_nil())
      return true;
    exprt plus("+", current.type());
    plus.copy_to_operands(current, one);
    assignment = code_assignt(current, plus);
    return false;
  }
  return true;
}

bool quorvel_instrumentert::replace_prob(exprt &rhs, const exprt &replacement) const
{
  if(rhs.id() != "sideeffect" || !(rhs.type() == replacement.type()))
    return true;
  rhs = replacement;
  return false;
}

void quorvel_instrumentert::fix_function_body(goto_programt &program,
                                              const irep_idt &identifier) const
{
  for(auto &i : program.instructions)
  {
    if(i.is_end_function())
      i.code.set(QUORVEL_ID("identifier"), identifier);
    i.function = identifier;
  }
}

std::string quorvel_instrumentert::expr_text(const exprt &expr) const
{
  if(languages.empty())
    return expr.to_string();
  return from_expr(ns, irep_idt(), expr);
}

std::string quorvel_instrumentert::location_suffix(const locationt &location)
{
  if(location.is_nil())
    return "";
  return " (" + location.as_string() + ")";
}

void quorvel_instrumentert::remove_function_pointers_and_inline()
{
  print(1, "removing function pointers");
  remove_function_pointers(goto_functions);

  print(1, "inlining");
  goto_inline(goto_functions, ns, *get_message_handler());
}

goto_programt *quorvel_instrumentert::find_main_body()
{
  auto main_it = goto_functions.function_map.find("main");
  if(main_it == goto_functions.function_map.end())
  {
    print(1, "failed to find entry function 'main'");
    return nullptr;
  }
  if(!main_it->second.body_available)
  {
    print(1, "failed to find body for entry function 'main'");
    return nullptr;
  }
  return &main_it->second.body;
}

void quorvel_instrumentert::compute_all_numbers()
{
  for(auto &entry : goto_functions.function_map)
    entry.second.body.compute_incoming_edges();
  for(auto &entry : goto_functions.function_map)
    entry.second.body.compute_target_numbers();
  unsigned location_number = 0;
  for(auto &entry : goto_functions.function_map)
    for(auto &instruction : entry.second.body.instructions)
      instruction.location_number = location_number++;
}
