/*
 * Turns the bodies of all function symbols into goto programs and stores them in one map. The free
 * goto_convert builds a converter and runs it under goto_convert_reporting; the member
 * goto_convert lists the functions, passes each to convert_function, renumbers the map and runs
 * partial inlining last, when the callees have been converted too. convert_function resets the
 * state it shares with the base class, jump targets and temporary names, so that nothing carries
 * over from one function to the next.
 */
#include <goto-programs/goto_convert_functions.h>

#include <vector>

#include <goto-programs/goto_convert.h>
#include <goto-programs/goto_inline.h>
#include <goto-programs/remove_skip.h>
#include <util/std_code.h>

void goto_convert_functionst::goto_convert()
{
  // Taken whole first: converting adds temporaries to the table.
  std::vector<irep_idt> identifiers;
  forall_symbols(it, context.symbols)
    if(!it->second.is_type && it->second.type.id() == "code")
      identifiers.push_back(it->first);

  for(const irep_idt &identifier : identifiers)
    convert_function(identifier);

  functions.renumber();

  try
  {
    goto_partial_inline(functions, ns, *get_message_handler(), 0);
  }
  catch(int)
  {
    // The inliner has reported its error through the same handler.
    error_flag = true;
    throw;
  }
}

void goto_convert_functionst::convert_function(const irep_idt &identifier)
{
  const symbolt *symbol;
  // lookup returns true when it fails.
  if(ns.lookup(identifier, symbol))
    throw "identifier " + identifier.as_string() + " not found";

  goto_functionst::goto_functiont &f = functions.function_map[identifier];

  // With the function name in the prefix, the count can restart at 0 without temporaries of two
  // functions sharing a name.
  temporary_prefix = symbol->name.as_string() + "::$tmp::";
  temporary_count = 0;

  f.type = static_cast<const code_typet &>(symbol->type);
  f.body_available = symbol->value.is_not_nil();

  if(!f.body_available)
    return;

  if(symbol->value.id() != "code")
  {
    err_location(symbol->value);
    throw "got invalid code for function `" + identifier.as_string() + "'";
  }

  const codet &code = to_code(symbol->value);

  locationt end_location;
  if(code.get_statement() == "block")
    end_location = static_cast<const locationt &>(code.find("#end_location"));
  else
    end_location.make_nil();

  targets = targetst();
  targets.return_set = true;
  // A constructor, for example, gets has_return_value false: convert_return then rejects a
  // non-empty value and no RETURN is added at the end.
  const irep_idt &return_type = f.type.return_type().id();
  targets.has_return_value =
    return_type != "empty" && return_type != "constructor" && return_type != "destructor";

  goto_convert_rec(code, f.body);

  if(targets.has_return_value)
    add_return(f, end_location);

  goto_programt::targett end = f.body.add_instruction(END_FUNCTION);
  end->location = end_location;
  end->code.set("identifier", identifier);

  for(auto &instruction : f.body.instructions)
    instruction.function = identifier;

  f.body.compute_target_numbers();
  remove_skip(f.body);
  // Comes after remove_skip, since removing instructions would leave gaps in the numbers.
  f.body.renumber();

  if(hide(f.body))
    f.type.set("#hide", "1");
}

void goto_convert_functionst::add_return(goto_functionst::goto_functiont &f,
                                         const locationt &location)
{
  // Only the last instruction is looked at. A body ending in an if/else whose branches both return
  // ends in a SKIP, so it still gets this RETURN.
  if(!f.body.instructions.empty())
  {
    const goto_programt::instructiont &last = f.body.instructions.back();
    if(last.is_return() || (last.is_goto() && last.guard.is_true()))
      return;
  }

  goto_programt::targett t = f.body.add_instruction(RETURN);
  t->location = location;

  // Falling off the end returns some value of the return type.
  codet return_code("return");
  return_code.copy_to_operands(side_effect_expr_nondett(f.type.return_type()));
  t->code = return_code;
}

bool goto_convert_functionst::hide(const goto_programt &program)
{
  for(const auto &instruction : program.instructions)
    for(const irep_idt &label : instruction.labels)
      if(label == "__ZANTHEK_HIDE")
        return true;
  return false;
}

void goto_convert(contextt &context, const optionst &options, goto_functionst &functions,
                  message_handlert &message_handler)
{
  goto_convert_functionst converter(context, options, functions, message_handler);
  goto_convert_reporting(converter, [&] { converter.goto_convert(); });
}
