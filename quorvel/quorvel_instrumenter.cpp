/*
 * Supplies the steps from which a concrete instrumenter assembles its rewriting of the goto
 * functions. Program-wide steps check the shape of the bodies, remove function pointers, refuse
 * recursion and inline into "main"; the shape check belongs first, since later steps read operands
 * without testing for them. For a single choice, check_prob_choice vets it, and the first, next
 * and last helpers then enumerate its outcomes. Generated instructions share instrumenter_location
 * and get their function from fix_function_body. Numbers come last, from compute_all_numbers, once
 * the bodies no longer change.
 */
#include <quorvel/quorvel_instrumenter.h>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <ansi-c/expr2c.h>
#include <goto-programs/goto_inline.h>
#include <goto-programs/remove_function_pointers.h>
#include <language/language_util.h>
#include <language/mode.h>
#include <util/arith_tools.h>
#include <util/choice_statements.h>
#include <util/expr_util.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

// The command line, symbol table and goto functions are held by reference and must outlive the
// object. `ns` is declared before `context` and so initialised first, which is why it is built
// from the parameter and not from the member.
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
bool is_prob_assignment(goto_programt::const_targett it, const irep_idt &statement)
{
  // The operand count is tested before op1 is read, so an assignment without a right side is
  // simply no match.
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

// `type` is written only after a match; is_prob relies on this when it tries both recognisers with
// the same variable.
bool quorvel_instrumentert::is_prob_coin(const_targett it, typet &type) const
{
  if(!is_prob_assignment(it, prob_coin_statement()))
    return false;
  type = it->code.op0().type();
  return true;
}

bool quorvel_instrumentert::is_prob_uniform(const_targett it, typet &type) const
{
  if(!is_prob_assignment(it, prob_uniform_statement()))
    return false;
  type = it->code.op0().type();
  return true;
}

bool quorvel_instrumentert::is_prob(const_targett it, typet &type) const
{
  return is_prob_coin(it, type) || is_prob_uniform(it, type);
}

// Two forms count: an assignment from a "nondet" side effect, and a declaration with one operand,
// which leaves its variable without a value. A declaration with a second operand, the initial
// value, does not match.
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

goto_programt::instructiont
quorvel_instrumentert::make_instruction(goto_program_instruction_typet type) const
{
  goto_programt::instructiont instruction(type);
  instruction.location = instrumenter_location;
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_assign(const exprt &lhs,
                                                               const exprt &rhs) const
{
  return make_assign(code_assignt(lhs, rhs));
}

// The code is stored after make_assignment has set up the instruction, so that whatever the call
// does to the code cannot overwrite it.
goto_programt::instructiont quorvel_instrumentert::make_assign(const codet &code) const
{
  goto_programt::instructiont instruction = make_instruction(ASSIGN);
  instruction.make_assignment();
  instruction.code = code;
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_goto(const exprt &guard) const
{
  goto_programt::instructiont instruction = make_instruction(GOTO);
  // get_nil_irep returns a plain irept, which cannot be assigned to a codet directly; the cast
  // assigns through the base class.
  static_cast<irept &>(instruction.code) = get_nil_irep();
  instruction.guard = guard;
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_goto(targett target,
                                                             const exprt &guard) const
{
  goto_programt::instructiont instruction = make_goto(guard);
  // The target is an iterator, so the instruction it names must already stand in the program that
  // will hold this jump.
  instruction.targets.push_back(target);
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_assume(const exprt &guard) const
{
  goto_programt::instructiont instruction = make_instruction(ASSUME);
  instruction.make_assumption(guard);
  return instruction;
}

// Only the function operand is filled in; the result and the arguments keep the defaults of
// code_function_callt.
goto_programt::instructiont quorvel_instrumentert::make_call(const symbolt &function) const
{
  goto_programt::instructiont instruction = make_instruction(FUNCTION_CALL);
  code_function_callt call;
  call.function() = symbol_expr(function);
  instruction.code = call;
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_decl(const exprt &symbol) const
{
  goto_programt::instructiont instruction = make_instruction(DECL);
  codet decl("decl");
  decl.copy_to_operands(symbol);
  instruction.code = decl;
  return instruction;
}

goto_programt::instructiont quorvel_instrumentert::make_return() const
{
  goto_programt::instructiont instruction = make_instruction(RETURN);
  instruction.code = return_without_value();
  return instruction;
}

// The returned iterator can serve as a jump target for instructions built later.
quorvel_instrumentert::targett
quorvel_instrumentert::append(goto_programt &program, const goto_programt::instructiont &instruction)
{
  program.instructions.push_back(instruction);
  return std::prev(program.instructions.end());
}

// Fields are copied one by one because assigning the whole instruction would also overwrite what
// `at` has to keep. Jumps hold iterators to the element, which stays where it is. Targets in
// `form` must lie in the same program as `at`.
void quorvel_instrumentert::replace_in_place(goto_programt::instructiont &at,
                                             const goto_programt::instructiont &form)
{
  at.code = form.code;
  at.function = form.function;
  at.location = form.location;
  at.type = form.type;
  at.guard = form.guard;
  at.event = form.event;
  at.targets = form.targets;
}

codet quorvel_instrumentert::return_without_value()
{
  code_returnt code;
  code.add(QUORVEL_ID("operands"));
  return code;
}

// The coin must have passed check_prob_choice, since its operand is read without a count test.
// With p = 0 the outcome true is impossible, so the condition is the outcome itself; with p = 1 it
// is the negation; with p = 1/4 it is nil.
exprt quorvel_instrumentert::zero_probability_test(const_targett choice, const exprt &outcome,
                                                  bool &constant) const
{
  constant = true;
  typet type;
  if(!is_prob_coin(choice, type))
    return static_cast<const exprt &>(get_nil_irep());

  const exprt &p = choice->code.op1().op0();
  rationalt value;
  if(p.is_constant() && p.type().id() == "rational" && !to_rational(p, value))
  {
    if(value.is_zero())
      return outcome;
    if(value == rationalt(1))
      return gen_not(outcome);
    return static_cast<const exprt &>(get_nil_irep());
  }

  // The value of p is not known here, so the test is left to the program: (outcome ? p : 1 - p) =
  // 0.
  constant = false;
  const exprt one = gen_one(typet("rational"));
  exprt one_minus_p("-", one.type());
  one_minus_p.copy_to_operands(one, p);
  exprt probability("if", one.type());
  probability.copy_to_operands(outcome, p, one_minus_p);
  exprt is_zero("=", typet("bool"));
  is_zero.copy_to_operands(probability, gen_zero(one.type()));
  return is_zero;
}

// The tests run from shape to value: operand count, then types, then constants, then range, each
// relying on the ones before. `problem` is written only when the answer is true.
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
    if(p.is_constant() && p.type().id() == "rational" && to_rational(p, value))
    {
      problem = "the probability '" + p.get(QUORVEL_ID("value")).as_string() +
                "' of the coin is not a rational number";
      return true;
    }
    // `value` is set whenever this condition reads it, because a rational constant that failed to
    // convert has returned above. 0 and 1 are accepted and 3/2 is refused; a probability that is
    // no rational constant passes without a range check.
    if(p.is_constant() && p.type().id() == "rational" &&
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

  // Every outcome is one round of the enumeration the checker runs; as
  // many as a nondeterministic value may take are the most it explores.
  const mp_integer outcomes = ub_int - lb_int + 1;
  // The count is an mp_integer, so wide bounds cannot overflow it. The limit itself is allowed: 0
  // to 65535 has 65536 outcomes and passes, 0 to 65536 is refused.
  if(outcomes > max_uniform_outcomes)
  {
    problem = "the uniform choice has " + integer2string(outcomes, 10) +
              " outcomes, too many to explore (at most " +
              std::to_string(max_uniform_outcomes) + ")";
    return true;
  }

  return false;
}

// Must run before any code is built from probability_symbol or mass_symbol, whose names and types
// are set here. Both are rational, so products and sums of probabilities are exact. `i` is kept
// only in the symbol table, where users look it up by name.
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

// Together with make_next_assignment and make_last_expr this drives an enumeration: for bounds 1
// to 3 it starts at 1, steps to 2 and 3, and ends when the value equals the last expression.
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

// Knows no upper end: a coin goes to true whatever it held, and a uniform choice adds 1 even at
// its upper bound. The caller must compare with make_last_expr before each step, or the value
// leaves the bounds.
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
    // gen_one gives nil for a type that has no constant one; the step cannot be written then.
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

// Equal types keep the assignment well typed. Once the side effect is gone, the recognisers no
// longer match the instruction, so make_prob_update_code and the other helpers need the choice
// before this call or a copy of it.
bool quorvel_instrumentert::replace_prob(exprt &rhs, const exprt &replacement) const
{
  if(rhs.id() != "sideeffect" || !(rhs.type() == replacement.type()))
    return true;
  rhs = replacement;
  return false;
}

// Run it once a generated body is complete: instructions added afterwards are not stamped.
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
    return expr2c(expr, ns);
  return from_expr(ns, irep_idt(), expr);
}

// Symbols without a mode are left alone, as they already print in the default language. The
// language object is created only to learn whether the mode is registered, and is freed at the end
// of each round.
void quorvel_instrumentert::print_program(std::ostream &out) const
{
  // The copies, with no mode, come first in the namespace's lookup and
  // print in the default language.
  contextt printable;
  forall_symbols(it, context.symbols)
  {
    const symbolt &symbol = it->second;
    if(symbol.mode.empty())
      continue;
    std::unique_ptr<languaget> language(get_language_from_mode(symbol.mode));
    if(language != nullptr)
      continue;
    symbolt copy = symbol;
    copy.mode = irep_idt();
    printable.add(copy);
  }
  goto_functions.output(namespacet(printable, context), out);
}

std::string quorvel_instrumentert::location_suffix(const locationt &location)
{
  if(location.is_nil())
    return "";
  return " (" + location.as_string() + ")";
}

// The order matters: refuse_recursion follows only calls that name their function by a symbol, so
// a cycle through a pointer would escape it if pointers were still there. It must also come before
// inlining, which would erase the recursive calls it looks for.
bool quorvel_instrumentert::remove_function_pointers_and_inline()
{
  print(1, "removing function pointers");
  remove_function_pointers(goto_functions);

  if(refuse_recursion())
    return true;

  print(1, "inlining");
  return inline_into_main();
}

// The inliner signals failure by throwing an int, which becomes the result true; exceptions of
// other types pass through to the caller.
bool quorvel_instrumentert::inline_into_main()
{
  try
  {
    goto_inline(goto_functions, ns, *get_message_handler());
  }
  catch(int)
  {
    return true;
  }
  return false;
}

namespace
{
// The function that a call instruction expands to when inlined: the
// identifier of a direct call, or of the call inside a constrained
// assignment; empty for anything else.
irep_idt called_function(const goto_programt::instructiont &instruction)
{
  const exprt *function = nullptr;
  const codet &code = instruction.code;
  // A call statement holds result, function and arguments, so the function is op1. The side effect
  // in a constrained assignment has no result operand, and there the function is op0.
  if(instruction.is_function_call() && code.get_statement() == "function_call" &&
     code.operands().size() == 3)
    function = &code.op1();
  else if(instruction.is_other() && code.get_statement() == "bp_constrain" &&
          code.operands().size() == 2 && code.op0().operands().size() == 2)
  {
    const exprt &side_effect = code.op0().op1();
    if(side_effect.get(QUORVEL_ID("statement")) == "function_call" &&
       side_effect.operands().size() == 2)
      function = &side_effect.op0();
  }
  // A call through anything but a symbol, such as a dereferenced pointer, names no function and
  // counts as no call.
  if(function == nullptr || function->id() != "symbol")
    return irep_idt();
  return function->get(QUORVEL_ID("identifier"));
}
}

// Walks the calls with its own stack, so a deep call chain cannot exhaust the C++ one. If main
// calls f, f calls g and g calls f, f is still on the path when g reaches it and is reported. If f
// and g both call h, h is done at the second call and is passed over. Without a "main" body there
// is nothing to refuse.
bool quorvel_instrumentert::refuse_recursion()
{
  auto main_it = goto_functions.function_map.find("main");
  if(main_it == goto_functions.function_map.end() || !main_it->second.body_available)
    return false;

  // Depth-first over the functions with a body that "main" calls; a call
  // of a function still on the walk's path closes a cycle.
  enum class statet { on_path, done };
  std::map<irep_idt, statet> state;
  struct framet
  {
    irep_idt function;
    goto_programt::instructionst::const_iterator next;
    goto_programt::instructionst::const_iterator end;
  };
  std::vector<framet> path;

  auto enter = [&](const irep_idt &name, const goto_programt &body) {
    state[name] = statet::on_path;
    path.push_back({name, body.instructions.begin(), body.instructions.end()});
  };
  enter(main_it->first, main_it->second.body);

  while(!path.empty())
  {
    framet &frame = path.back();
    if(frame.next == frame.end)
    {
      state[frame.function] = statet::done;
      path.pop_back();
      continue;
    }

    // The position moves on before a callee is entered: `enter` appends to the vector, which may
    // relocate the frames and leave `frame` dangling. The walk also resumes after the call when
    // the callee is done.
    const irep_idt callee = called_function(*frame.next++);
    if(callee.empty())
      continue;
    auto callee_it = goto_functions.function_map.find(callee);
    if(callee_it == goto_functions.function_map.end() || !callee_it->second.body_available)
      continue;

    auto s = state.find(callee);
    if(s == state.end())
      enter(callee, callee_it->second.body);
    else if(s->second == statet::on_path)
    {
      print(1, "function '" + callee.as_string() +
                 "' is recursive: inlining cannot expand its recursive calls, and ignoring "
                 "them would bound another program");
      return true;
    }
  }
  return false;
}

namespace
{
// What is wrong with the shape of an assigned lvalue; empty when nothing.
std::string malformed_lvalue(const exprt &lvalue)
{
  // Follows the written object inwards, checking each operand count before an operand is read. For
  // a member of an array element it checks "member" for one operand, "index" for two, and stops at
  // the symbol, which like any other id is accepted.
  const irep_idt &id = lvalue.id();
  std::size_t wanted;
  if(id == "index" || id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
    wanted = 2;
  else if(id == "member" || id == "typecast" || id == "dereference")
    wanted = 1;
  else if(id == "if")
    wanted = 3;
  else
    return "";

  const std::size_t operands = lvalue.operands().size();
  if(operands != wanted)
    return "an assigned \"" + id.as_string() + "\" with " + std::to_string(operands) +
           " operands instead of " + std::to_string(wanted);

  // The address of a dereference and the index and condition of the
  // others are read, not written.
  if(id == "dereference")
    return "";
  // Either branch may be the one written, so both are checked; the first problem found is
  // reported.
  if(id == "if")
  {
    std::string problem = malformed_lvalue(lvalue.op1());
    return problem.empty() ? malformed_lvalue(lvalue.op2()) : problem;
  }
  return malformed_lvalue(lvalue.op0());
}

// What is wrong with the shape of an instruction; empty when nothing.
std::string malformed_instruction(const goto_programt::instructiont &instruction)
{
  // The passes move only the targets of jumps; any other would be left
  // naming an instruction of another function.
  if(!instruction.targets.empty() && !instruction.is_goto() && !instruction.is_start_thread())
    return "a jump target on an instruction that does not jump";
  const codet &code = instruction.code;
  if(instruction.is_assign())
  {
    if(code.get_statement() != "assign" || code.operands().size() != 2)
      return "an assignment without a left and a right side";
    return malformed_lvalue(code.op0());
  }
  if(instruction.is_function_call())
  {
    if(code.get_statement() != "function_call" || code.operands().size() != 3)
      return "a function call without its result, function and arguments";
    // A call that discards its result has a nil left side, whose id matches none of the checked
    // kinds, so it passes.
    return malformed_lvalue(code.op0());
  }
  if(instruction.is_decl())
  {
    if(code.get_statement() != "decl" || code.operands().empty() || code.operands().size() > 2)
      return "a declaration without its variable";
  }
  return "";
}
}

// Functions without a body are skipped, and the first problem found ends the check. It only reads
// the program, so a refusal leaves everything as it was.
bool quorvel_instrumentert::refuse_malformed_program()
{
  for(const auto &entry : goto_functions.function_map)
  {
    if(!entry.second.body_available)
      continue;
    const goto_programt &body = entry.second.body;
    const std::string in_function = " in function '" + entry.first.as_string() + "'";

    // The test for emptiness comes first because back() on an empty list is undefined.
    if(body.instructions.empty() || !body.instructions.back().is_end_function())
    {
      print(1, "malformed program: the body of function '" + entry.first.as_string() +
                 "' does not end with END_FUNCTION");
      return true;
    }

    for(const auto &instruction : body.instructions)
    {
      const std::string problem = malformed_instruction(instruction);
      if(!problem.empty())
      {
        print(1, "malformed program: " + problem + in_function +
                   location_suffix(instruction.location));
        return true;
      }
    }
  }
  return false;
}

// The instruction is turned into a SKIP and not erased, so jumps that target it stay valid. The
// loop uses iterators because is_target takes one.
void quorvel_instrumentert::drop_other_assertions(goto_programt &program) const
{
  for(auto it = program.instructions.begin(); it != program.instructions.end(); ++it)
    if(it->is_assert() && !is_target(it))
      it->make_skip();
}

// The pointer leads into goto_functions, which keeps ownership; the caller may edit the body
// through it but must not delete it.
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

// Call it after the last insertion or replacement, because instructions added later would carry no
// valid numbers or incoming edges.
void quorvel_instrumentert::compute_all_numbers()
{
  goto_functions.renumber();
}
