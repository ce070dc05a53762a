// Conditions, branches, loops, switch, break and continue as guarded GOTOs.
// Every piece is built in its own program and appended, so targets taken
// from a piece stay valid after the append.
#include <goto-programs/goto_convert_class.h>

#include <util/expr_util.h>

namespace
{
exprt true_expr()
{
  exprt e;
  e.make_true();
  return e;
}

// The jump fields that a loop takes over and gives back.
struct saved_loop_targetst
{
  // Copies the flags along with the targets, because the flags are what make convert_break and
  // convert_continue refuse outside a loop.
  explicit saved_loop_targetst(goto_convertt::targetst &_targets)
    : targets(_targets),
      break_target(_targets.break_target),
      break_set(_targets.break_set),
      continue_target(_targets.continue_target),
      continue_set(_targets.continue_set)
  {
  }

  // Has to be called explicitly once the construct is converted, as no destructor does it. Without
  // it, a break after an inner loop would still go to the inner loop's end.
  void restore()
  {
    targets.break_target = break_target;
    targets.break_set = break_set;
    targets.continue_target = continue_target;
    targets.continue_set = continue_set;
  }

  goto_convertt::targetst &targets;
  goto_convertt::targett break_target;
  bool break_set;
  goto_convertt::targett continue_target;
  bool continue_set;
};

// A SKIP with nil code to jump to.
goto_convertt::targett add_skip(goto_programt &program)
{
  goto_convertt::targett t = program.add_instruction();
  t->make_skip();
  return t;
}
}

// Emits code that reaches target_true when guard holds and target_false when it doesn't, so
// control never falls out of its end. A negation swaps the targets; and/or are split into one test
// per operand, which keeps short-circuit order: for a && f() the call is emitted behind the exit
// taken when a is false.
void goto_convertt::generate_conditional_branch(const exprt &guard, targett target_true,
                                                targett target_false, const locationt &location,
                                                goto_programt &dest)
{
  if(guard.id() == "not")
  {
    QUORVEL_ASSERT_MSG(guard.operands().size() == 1, "not takes one operand");
    generate_conditional_branch(guard.op0(), target_false, target_true, location, dest);
    return;
  }

  if(guard.id() == "and")
  {
    // Leaves at the first operand that does not hold.
    std::list<exprt> operands;
    collect_operands(guard, "and", operands);

    // With operands a and b this gives a jump to target_false on !a, another on !b, and then the
    // plain jump to target_true below, reached only when both hold.
    for(const exprt &op : operands)
      generate_conditional_branch(gen_not(op), target_false, location, dest);

    targett t = dest.add_instruction();
    t->make_goto(target_true, true_expr());
    t->location = location;
    return;
  }

  if(guard.id() == "or")
  {
    // Enters at the first operand that holds.
    std::list<exprt> operands;
    collect_operands(guard, "or", operands);

    for(const exprt &op : operands)
      generate_conditional_branch(op, target_true, location, dest);

    targett t = dest.add_instruction();
    t->make_goto(target_false, true_expr());
    t->location = guard.location();
    return;
  }

  // Copied because remove_sideeffects rewrites the expression in place. The instructions it
  // extracts go into dest ahead of the test that uses their result.
  exprt condition = guard;
  remove_sideeffects(condition, dest, true);

  targett t_true = dest.add_instruction();
  t_true->make_goto(target_true, condition);
  t_true->location = location;

  targett t_false = dest.add_instruction();
  t_false->make_goto(target_false, true_expr());
  t_false->location = location;
}

// One-way form: when guard is false, control goes on with whatever is appended to dest next. The
// SKIP that marks this point is made in tmp first, so that it can serve as a target before the
// branch exists.
void goto_convertt::generate_conditional_branch(const exprt &guard, targett target_true,
                                                const locationt &location, goto_programt &dest)
{
  goto_programt tmp;
  targett fall_through = add_skip(tmp);
  generate_conditional_branch(guard, target_true, fall_through, location, dest);
  dest.destructive_append(tmp);
}

// Wraps the existing content of dest so that it runs only under guard: a GOTO on the negated guard
// leads past the old instructions to a new final SKIP. An empty guard leaves dest untouched.
void goto_convertt::guard_program(const guardt &guard, goto_programt &dest)
{
  if(guard.empty())
    return;

  // Added before the jump is inserted, so begin() refers to a real instruction even if dest was
  // empty.
  targett end = dest.add_instruction(SKIP);
  targett jump = dest.insert_before(dest.instructions.begin());
  *jump = goto_programt::instructiont(GOTO);
  jump->targets.push_back(end);
  jump->guard = gen_not(guard.as_expr());
}

// Lays out if(c) A else B as: jump to B unless c, A, jump to end, B, end SKIP. Without an else, or
// with a nil one, the branch goes to the end SKIP directly and the middle jump is left out.
void goto_convertt::convert_ifthenelse(const codet &code, goto_programt &dest)
{
  const std::size_t operand_count = code.operands().size();
  if(operand_count != 2 && operand_count != 3)
  {
    err_location(code);
    throw "ifthenelse takes two or three operands";
  }

  const bool has_else = operand_count == 3 && code.op2().is_not_nil();

  goto_programt then_program;
  convert(to_code(code.op1()), then_program);

  // if(c) goto L; needs no branch of its own: the jump takes the condition.
  if(!has_else && then_program.instructions.size() == 1 &&
     then_program.instructions.front().is_goto() &&
     then_program.instructions.front().guard.is_true())
  {
    // A goto with a guard of its own doesn't get here, as overwriting that guard would lose it.
    exprt condition = code.op0();
    remove_sideeffects(condition, dest, true);
    then_program.instructions.front().guard = condition;
    dest.destructive_append(then_program);
    return;
  }

  goto_programt end_program;
  targett end = add_skip(end_program);

  goto_programt jump_program;
  targett jump = jump_program.add_instruction();
  jump->make_goto(end, true_expr());

  goto_programt else_program;
  targett target_false = end;
  if(has_else)
  {
    convert(to_code(code.op2()), else_program);
    target_false = else_program.instructions.begin();
  }

  goto_programt branch;
  generate_conditional_branch(gen_not(code.op0()), target_false, code.location(), branch);

  dest.destructive_append(branch);
  dest.destructive_append(then_program);
  if(has_else)
  {
    dest.destructive_append(jump_program);
    dest.destructive_append(else_program);
  }
  dest.destructive_append(end_program);
}

// Layout: test, body, back, end. The back jump goes to the first instruction of the test, so side
// effects of the condition run again before every iteration. A continue goes to back and a break
// to end; both exist before the body is converted, because convert_break and convert_continue read
// their target at once.
void goto_convertt::convert_while(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "while takes two operands";
  }

  saved_loop_targetst saved(targets);

  goto_programt end_program;
  targett end = add_skip(end_program);

  goto_programt test;
  generate_conditional_branch(gen_not(code.op0()), end, code.location(), test);
  targett head = test.instructions.begin();

  goto_programt back_program;
  targett back = back_program.add_instruction();

  targets.break_target = end;
  targets.break_set = true;
  targets.continue_target = back;
  targets.continue_set = true;

  goto_programt body;
  convert(to_code(code.op1()), body);

  back->make_goto(head, true_expr());
  back->location = code.location();

  dest.destructive_append(test);
  dest.destructive_append(body);
  dest.destructive_append(back_program);
  dest.destructive_append(end_program);

  saved.restore();
}

// Layout: body, side effects of the condition, back, end. The back jump carries the condition
// itself, so the body runs before the first test and a false condition falls through to end.
void goto_convertt::convert_dowhile(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "dowhile takes two operands";
  }

  const locationt condition_location = code.op0().find_location();

  exprt condition = code.op0();
  goto_programt side_effects;
  remove_sideeffects(condition, side_effects, true);

  saved_loop_targetst saved(targets);

  goto_programt back_program;
  targett back = back_program.add_instruction();

  goto_programt end_program;
  targett end = add_skip(end_program);

  targets.break_target = end;
  targets.break_set = true;
  // A continue still has to evaluate the condition, so it enters at the first side-effect
  // instruction if there is one; going straight to back would test a stale result.
  targets.continue_target =
    side_effects.instructions.empty() ? back : side_effects.instructions.begin();
  targets.continue_set = true;

  goto_programt body;
  convert(to_code(code.op1()), body);

  back->make_goto(body.instructions.begin(), condition);
  back->location = condition_location;

  dest.destructive_append(body);
  dest.destructive_append(side_effects);
  dest.destructive_append(back_program);
  dest.destructive_append(end_program);

  saved.restore();
}

// Layout after the initialisation: side effects of the condition, test, body, step, back, end.
// With i = 0; i < 3; i++ the test leaves for end once i < 3 fails, so a body that leaves i alone
// runs with 0, 1 and 2.
void goto_convertt::convert_for(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 4)
  {
    err_location(code);
    throw "for takes four operands";
  }

  // The initialisation is a block of its own, so that what it declares
  // ends its scope there.
  if(code.op0().is_not_nil())
  {
    codet init_block("block");
    init_block.copy_to_operands(code.op0());
    goto_programt init;
    convert(init_block, init);
    dest.destructive_append(init);
  }

  exprt condition = code.op1();
  goto_programt side_effects;
  remove_sideeffects(condition, side_effects, true);

  saved_loop_targetst saved(targets);

  goto_programt test_program;
  targett test = test_program.add_instruction();

  goto_programt end_program;
  targett end = end_program.add_instruction(SKIP);

  goto_programt step;
  // A missing step still needs one instruction, since continue takes the first instruction of step
  // as its target.
  if(code.op2().is_nil())
    step.add_instruction(SKIP);
  else
    convert(to_code(code.op2()), step);

  targets.break_target = end;
  targets.break_set = true;
  targets.continue_target = step.instructions.begin();
  targets.continue_set = true;

  exprt exit_condition = condition;
  exit_condition.make_not();
  test->make_goto(end, exit_condition);
  test->location = condition.location();

  goto_programt body;
  convert(to_code(code.op3()), body);

  goto_programt back_program;
  targett back = back_program.add_instruction();
  // Starts at the side effects when there are any, so that they are performed for each round and
  // not just the first.
  back->make_goto(side_effects.instructions.empty() ? test : side_effects.instructions.begin(),
                  true_expr());
  back->location = code.location();

  dest.destructive_append(side_effects);
  dest.destructive_append(test_program);
  dest.destructive_append(body);
  dest.destructive_append(step);
  dest.destructive_append(back_program);
  dest.destructive_append(end_program);

  saved.restore();
}

// Builds the test for one switch target: for the value v and the cases 1 and 2 it gives v = 1 or v
// = 2, and for a single case the bare equality. case_values must not be empty.
void goto_convertt::case_guard(const exprt &value, const std::vector<exprt> &case_values,
                               exprt &dest)
{
  QUORVEL_ASSERT_MSG(!case_values.empty(), "a case needs a value");

  dest = exprt("or", typet("bool"));
  dest.operands().reserve(case_values.size());

  for(const exprt &case_value : case_values)
  {
    exprt equal("=", typet("bool"));
    equal.copy_to_operands(value, case_value);
    dest.operands().push_back(equal);
  }

  if(case_values.size() == 1)
  {
    // Copied out first, because op0 is a part of the dest that the swap replaces.
    exprt single = dest.op0();
    dest.swap(single);
  }
}

// Layout: side effects of the value, tests, body, end. The body is converted before the tests are
// built, because that is what fills targets.cases and can change the default target, yet it is
// placed after them. Control runs from one case into the next unless something such as a break
// jumps away.
void goto_convertt::convert_switch(const codet &code, goto_programt &dest)
{
  if(code.operands().size() < 2)
  {
    err_location(code);
    throw "switch takes at least two operands";
  }

  exprt value = code.op0();
  goto_programt side_effects;
  remove_sideeffects(value, side_effects, true);

  saved_loop_targetst saved(targets);
  const targett saved_default_target = targets.default_target;
  const bool saved_default_set = targets.default_set;
  // the enclosing switch's cases, back when this one is done
  switch_casest saved_cases = std::move(targets.cases);

  goto_programt end_program;
  targett end = add_skip(end_program);

  // The continue target is left alone, so a continue in the switch belongs to the enclosing loop,
  // while a break now ends the switch.
  targets.break_target = end;
  targets.break_set = true;
  // Without a default label in the body, a value that matches no case goes to end.
  targets.default_target = end;
  targets.default_set = true;
  targets.cases.clear();

  goto_programt body;
  for(std::size_t i = 1; i < code.operands().size(); i++)
  {
    goto_programt tmp;
    convert(to_code(code.operands()[i]), tmp);
    body.destructive_append(tmp);
  }

  goto_programt tests;
  for(const auto &entry : targets.cases)
  {
    QUORVEL_ASSERT_MSG(!entry.second.empty(), "a case needs a value");

    exprt guard;
    case_guard(value, entry.second, guard);

    targett t = tests.add_instruction();
    t->make_goto(entry.first, guard);
    t->location = entry.second.front().find_location();
  }

  targett to_default = tests.add_instruction();
  to_default->make_goto(targets.default_target, true_expr());
  to_default->location = targets.default_target->location;

  dest.destructive_append(side_effects);
  dest.destructive_append(tests);
  dest.destructive_append(body);
  dest.destructive_append(end_program);

  saved.restore();
  targets.default_target = saved_default_target;
  targets.default_set = saved_default_set;
  targets.cases = std::move(saved_cases);
}

// The target may lie in a piece not yet appended to dest, such as the end SKIP of a loop. Loops
// and switches set break_set and put it back afterwards, so a break outside both throws.
void goto_convertt::convert_break(const code_breakt &code, goto_programt &dest)
{
  if(!targets.break_set)
  {
    err_location(code);
    throw "break without target";
  }

  targett t = dest.add_instruction();
  t->make_goto(targets.break_target, true_expr());
  t->location = code.location();
}

void goto_convertt::convert_continue(const code_continuet &code, goto_programt &dest)
{
  if(!targets.continue_set)
  {
    err_location(code);
    throw "continue without target";
  }

  targett t = dest.add_instruction();
  t->make_goto(targets.continue_target, true_expr());
  t->location = code.location();
}

// Assumes the constraint on the current state, converts the enforced statement, and then attaches
// the constraint, rewritten by make_next_state, to each assignment that came out. A constraint
// that is plainly true adds nothing to the assignments.
void goto_convertt::convert_bp_enforce(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    send_msg(1, "bp_enfroce expects two arguments");
    throw 0;
  }

  exprt constraint = code.op0();
  remove_sideeffects(constraint, dest, true);

  targett assumption = dest.add_instruction();
  assumption->make_assumption(constraint);
  assumption->location = code.location();

  goto_programt constrained;
  convert(to_code(code.op1()), constrained);

  if(!constraint.is_true())
  {
    exprt next_state = constraint;
    make_next_state(next_state);

    for(auto &instruction : constrained.instructions)
    {
      if(instruction.is_assign())
      {
        QUORVEL_ASSERT_MSG(instruction.code.get_statement() == "assign",
                           "an assignment instruction carries an assignment");
        codet constrain("bp_constrain");
        constrain.copy_to_operands(instruction.code, next_state);
        instruction.type = OTHER;
        instruction.code = constrain;
      }
      else if(instruction.is_other() && instruction.code.get_statement() == "bp_constrain")
      {
        QUORVEL_ASSERT_MSG(instruction.code.operands().size() == 2,
                           "bp_constrain takes two operands");
        // Already constrained by a nested bp_enforce, so the constraints add up: inner a and outer
        // b leave both in op1, each in its next-state form.
        instruction.code.op1() = gen_and(instruction.code.op1(), next_state);
      }
    }
  }

  dest.destructive_append(constrained);
}

// The abort condition becomes an assertion of its negation, so arriving here with the condition
// true fails the assertion.
void goto_convertt::convert_bp_abortif(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "bp_abortif expects one argument";
  }

  exprt condition = code.op0();
  remove_sideeffects(condition, dest, true);
  condition.make_not();

  targett t = dest.add_instruction();
  t->make_assertion(condition);
  t->location = code.location();
}
