/*
 * Rewrites assignments to shared objects so that overlapping accesses by threads violate an
 * assertion. The four-argument overload does the rewriting and takes the write guards from its
 * caller; the other two create the guards, run it on one body or on every body, and then add the
 * initialisation and renumber.
 */
#include <pointer-analysis/add_race_assertions.h>

#include <iterator>

#include <goto-programs/remove_skip.h>
#include <pointer-analysis/rw_set.h>
#include <util/expr_util.h>
#include <util/namespace.h>
#include <util/std_code.h>

void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &program,
                         w_guardst &w_guards)
{
  const namespacet ns(context);

  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    if(!it->is_assign())
      continue;

    rw_sett rw_set(ns, value_sets, it);
    // Must run before the code is swapped out of the instruction below.
    rw_set.compute(it->code);

    if(rw_set.entries.empty())
      continue;

    // The assignment moves behind the raised guards; its position becomes a
    // skip that keeps the labels and that remove_skip later drops.
    goto_programt::instructiont original;
    original.code.swap(it->code);
    original.function.swap(it->function);
    original.location = it->location;
    // Saved before make_skip, which changes the type of the instruction in place.
    original.type = it->type;
    original.guard.swap(it->guard);
    original.event.swap(it->event);
    original.targets.swap(it->targets);
    it->make_skip();

    const locationt location = original.location;
    goto_programt::targett last = it;

    // Appends after the last inserted instruction and advances, so the instructions stand in the
    // order of the calls.
    auto insert = [&](goto_program_instruction_typet kind) {
      last = program.insert_after(last);
      last->type = kind;
      last->location = location;
      return last;
    };

    for(const auto &[object, entry] : rw_set.entries)
      if(entry.w)
        insert(ASSIGN)->code = code_assignt(w_guards.get_w_guard_expr(entry), entry.guard);

    goto_programt::targett copy = insert(original.type);
    copy->code.swap(original.code);
    copy->function.swap(original.function);
    copy->guard.swap(original.guard);
    copy->event.swap(original.event);
    copy->targets.swap(original.targets);

    exprt false_value;
    false_value.make_false();
    for(const auto &[object, entry] : rw_set.entries)
      if(entry.w)
        insert(ASSIGN)->code = code_assignt(w_guards.get_w_guard_expr(entry), false_value);

    // These assertions come after this thread's own guards are lowered; otherwise each write would
    // violate its own assertion. For x = y with both shared, x gets a "W/W" assertion and y an
    // "R/W" one. An object both read and written, as in x = x + 1, counts as written.
    for(const auto &[object, entry] : rw_set.entries)
    {
      goto_programt::targett assertion = insert(ASSERT);
      assertion->make_assertion(gen_not(w_guards.get_guard_symbol_expr(entry.object)));
      assertion->location.set_comment(std::string(entry.w ? "W/W" : "R/W") + " data race on " +
                                      entry.object.as_string());
    }

    // Continues behind the inserted instructions. Without this the loop would meet the moved
    // assignment again and instrument it without end.
    it = last;
  }

  remove_skip(program);
}

void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &program)
{
  w_guardst w_guards(context);
  add_race_assertions(value_sets, context, program, w_guards);
  // Added after the rewrite, so the loop above does not see the initialising assignments.
  w_guards.add_initialization(program);
  program.renumber();
}

void add_race_assertions(value_setst &value_sets, contextt &context, goto_functionst &functions)
{
  // One set for all functions, so that a write in one function and an access in another test the
  // same guard.
  w_guardst w_guards(context);

  for(auto &entry : functions.function_map)
    add_race_assertions(value_sets, context, entry.second.body, w_guards);

  const auto main = functions.function_map.find("main");
  if(main != functions.function_map.end())
    w_guards.add_initialization(main->second.body);

  functions.renumber();
}
