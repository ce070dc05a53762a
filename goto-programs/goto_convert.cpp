/*
 * Turns a statement tree into a goto program by recursive dispatch and reports what fails on the
 * way. The entry points build a converter and run it inside a wrapper that turns thrown texts into
 * messages. The dispatcher empties its destination, so compound statements convert each part into
 * a fresh program and move it to the end of their own. Labels, cases and pending gotos gather in
 * shared jump targets, and gotos are resolved only after the whole tree, since a label may follow
 * its goto. New temporaries gather in a shared list that the enclosing block drains.
 */
#include <goto-programs/goto_convert.h>

#include <goto-programs/destructor.h>
#include <goto-programs/goto_convert_class.h>

#include <util/expr_util.h>
#include <util/rename.h>

#include <string>

namespace
{
bool is_prefix(const std::string &prefix, const std::string &text)
{
  // A text shorter than the prefix compares unequal rather than failing, and an empty prefix
  // matches every text.
  return text.compare(0, prefix.size(), prefix) == 0;
}
}

void goto_convertt::goto_convert(const codet &code, goto_programt &dest)
{
  goto_convert_rec(code, dest);
}

void goto_convertt::goto_convert_rec(const codet &code, goto_programt &dest)
{
  convert(code, dest);
  // Must come after the whole tree is converted: only then are the labels of forward jumps in the
  // map.
  finish_gotos();
}

void goto_convertt::copy(const codet &code, goto_program_instruction_typet kind,
                         goto_programt &dest)
{
  targett t = dest.add_instruction(kind);
  t->code = code;
  t->location = code.location();
}

void goto_convertt::convert(const codet &code, goto_programt &dest)
{
  // Whatever dest held is lost here, so a caller that is collecting instructions must pass a fresh
  // program and append it afterwards.
  dest.instructions.clear();

  // Picks the converter by the statement's name. An unknown name is no error: the statement is
  // kept whole in an OTHER instruction.
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
    convert_block(code, dest);
  else if(statement == "decl")
    convert_decl(to_code_decl(code), dest);
  else if(statement == "expression")
    convert_expression(to_code_expression(code), dest);
  else if(statement == "assign")
    convert_assign(to_code_assign(code), dest);
  else if(statement == "init")
    convert_init(code, dest);
  else if(statement == "assert")
    convert_assert(code, dest);
  else if(statement == "assume")
    convert_assume(code, dest);
  else if(statement == "function_call")
    convert_function_call(to_code_function_call(code), dest);
  else if(statement == "label")
    convert_label(to_code_label(code), dest);
  else if(statement == "for")
    convert_for(code, dest);
  else if(statement == "while")
    convert_while(code, dest);
  else if(statement == "dowhile")
    convert_dowhile(code, dest);
  else if(statement == "switch")
    convert_switch(code, dest);
  else if(statement == "break")
    convert_break(to_code_break(code), dest);
  else if(statement == "return")
    convert_return(to_code_return(code), dest);
  else if(statement == "continue")
    convert_continue(to_code_continue(code), dest);
  else if(statement == "goto")
    convert_goto(code, dest);
  else if(statement == "non-deterministic-goto")
    convert_non_deterministic_goto(code, dest);
  else if(statement == "skip")
    convert_skip(code, dest);
  else if(statement == "ifthenelse")
    convert_ifthenelse(code, dest);
  else if(statement == "specc_notify")
    convert_specc_notify(code, dest);
  else if(statement == "specc_wait")
    convert_specc_wait(code, dest);
  else if(statement == "specc_par")
    convert_specc_par(code, dest);
  else if(statement == "start_thread")
    convert_start_thread(code, dest);
  else if(statement == "end_thread")
    convert_end_thread(code, dest);
  else if(statement == "sync")
    convert_sync(code, dest);
  else if(statement == "atomic_begin")
    convert_atomic_begin(code, dest);
  else if(statement == "atomic_end")
    convert_atomic_end(code, dest);
  else if(statement == "bp_enforce")
    convert_bp_enforce(code, dest);
  else if(statement == "bp_abortif")
    convert_bp_abortif(code, dest);
  else if(statement == "cpp_delete" || statement == "cpp_delete[]")
    convert_cpp_delete(code, dest);
  else
    copy(code, OTHER, dest);

  // Jumps need something to land on.
  if(dest.instructions.empty())
  {
    // An empty block, for example, yields no instructions. convert_label takes the first
    // instruction of the converted statement as its jump target, so it relies on there being at
    // least one.
    targett t = dest.add_instruction(SKIP);
    t->code.make_nil();
  }
}

void goto_convertt::convert_skip(const codet &code, goto_programt &dest)
{
  targett t = dest.add_instruction(SKIP);
  t->code = code;
  t->location = code.location();
}

symbolt &goto_convertt::new_tmp_symbol(const typet &type, goto_programt &dest,
                                       const locationt &location)
{
  symbolt new_symbol;
  new_symbol.type = type;
  new_symbol.lvalue = true;
  new_symbol.is_thread_local = true;

  symbolt *symbol_ptr;
  // move returns true while the name is taken, so the counter advances until a free one is found.
  // With the prefix "goto_convertt::" and the counter at 0, the first try is
  // "goto_convertt::tmp$1", and if that exists, "goto_convertt::tmp$2".
  do
  {
    temporary_count++;
    new_symbol.base_name = "tmp$" + std::to_string(temporary_count);
    new_symbol.name = temporary_prefix + new_symbol.base_name.as_string();
  } while(context.move(new_symbol, symbol_ptr));

  // convert_block takes the name from this list, so that the temporary is destroyed together with
  // the block's locals.
  new_temporaries.push_back(symbol_ptr->name);

  targett t = dest.add_instruction(DECL);
  t->code = code_declt(symbol_expr(*symbol_ptr));
  t->location = location;

  return *symbol_ptr;
}

void goto_convertt::new_name(symbolt &symbol)
{
  get_new_name(symbol, ns);
  context.add(symbol);
}

const symbolt &goto_convertt::lookup(const irep_idt &identifier) const
{
  const symbolt *symbol;
  // The namespace lookup returns true when the symbol is missing.
  if(ns.lookup(identifier, symbol))
    throw "failed to find symbol " + identifier.as_string();
  return *symbol;
}

const std::string &goto_convertt::get_string_constant(const exprt &expr)
{
  if(expr.id() == "typecast" && expr.operands().size() == 1)
    return get_string_constant(expr.op0());

  if(expr.id() == "address_of" && expr.operands().size() == 1 && expr.op0().id() == "index" &&
     expr.op0().operands().size() == 2 && expr.op0().op0().id() == "string-constant")
    return expr.op0().op0().get("value").as_string();

  // The location is saved and the text written before the integer is thrown, because
  // goto_convert_reporting sends that stored text when it catches an int.
  err_location(expr);
  message_text << "expected string constant, but got: " << expr.pretty() << "\n";
  throw 0;
}

void goto_convertt::collect_operands(const exprt &expr, const irep_idt &id,
                                     std::list<exprt> &dest)
{
  // Any node with another operator is a leaf and is kept whole. For "and", the tree (a and (b or
  // c)) and d gives a, b or c, d.
  if(expr.id() != id)
  {
    dest.push_back(expr);
    return;
  }

  if(expr.has_operands())
    for(const exprt &op : expr.operands())
      collect_operands(op, id, dest);
}

void goto_convertt::convert_block(const codet &code, goto_programt &dest)
{
  // Names of the objects to destroy at the end of the block, oldest first.
  std::list<irep_idt> locals;

  if(code.has_operands())
  {
    for(const exprt &op : code.operands())
    {
      const codet &statement = to_code(op);

      if(statement.get_statement() == "decl")
      {
        QUORVEL_ASSERT_MSG(!statement.operands().empty(), "decl without operand");
        const irep_idt &identifier = to_symbol_expr(statement.op0()).get_identifier();
        const symbolt &symbol = lookup(identifier);
        // Objects with static lifetime outlive the block and functions are not objects, so neither
        // gets a destructor call at its end.
        if(!symbol.static_lifetime && symbol.type.id() != "code")
          locals.push_back(identifier);
      }

      goto_programt tmp;
      convert(statement, tmp);

      // Moves the statement's temporaries behind the variable it declares and leaves the shared
      // list empty for the next statement. As the list is unwound from the back, temporaries made
      // by an initializer are destroyed before the variable.
      locals.splice(locals.end(), new_temporaries);
      dest.destructive_append(tmp);
    }
  }

  // Objects die in the reverse order of their declaration.
  while(!locals.empty())
  {
    const irep_idt identifier = locals.back();

    const symbolt *symbol;
    if(ns.lookup(identifier, symbol))
      throw "identifier " + identifier.as_string() + " not found";

    // A nil result means that the type needs no destruction, and nothing is emitted for the
    // object.
    codet destructor = get_destructor(ns, symbol->type);
    if(destructor.is_not_nil())
    {
      exprt address("address_of", gen_pointer_type(symbol->type));
      address.copy_to_operands(symbol_expr(*symbol));
      // The third operand of the call holds its arguments; the object's address is added there
      // before the call is converted like any other statement.
      destructor.op2().operands().push_back(address);

      goto_programt tmp;
      convert(destructor, tmp);
      dest.destructive_append(tmp);
    }

    locals.pop_back();
  }
}

// Converts the labelled statement first, then picks one target instruction. The label name, the
// case values and the default mark are all tied to that same instruction.
void goto_convertt::convert_label(const code_labelt &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "label statement expected to have one operand";
  }

  const irep_idt label = code.get_label();

  goto_programt tmp;

  // A label of this prefix starts a thread running the labelled statement.
  if(is_prefix("ZANTHEK_ASYNC_", label.as_string()))
  {
    // Wraps the statement and sends it back through the dispatcher, so the label's target becomes
    // the first instruction that the thread start produces.
    codet start_thread("start_thread");
    start_thread.copy_to_operands(code.op0());
    start_thread.location() = code.location();
    convert(start_thread, tmp);
  }
  else
    convert(to_code(code.op0()), tmp);

  targett target;

  const std::string error_label = options.get_option("error-label");
  if(!error_label.empty() && error_label == label.as_string())
  {
    // The failing assertion goes into dest before the statement is appended and becomes the target
    // itself, so both jumps to the label and falling into it reach the assertion first.
    target = dest.add_instruction();
    exprt false_guard;
    false_guard.make_false();
    target->make_assertion(false_guard);
    locationt location = code.location();
    location.set_property("error label");
    location.set_comment("error label");
    location.set("user-provided", 1l);
    target->location = location;
  }
  else
    target = tmp.instructions.begin();

  // Appending moves the instructions without copying them, so target still points at the same
  // instruction afterwards.
  dest.destructive_append(tmp);

  if(!label.empty())
  {
    // For a repeated name, insert leaves the first target in the map.
    targets.labels.insert({label, target});
    target->labels.push_back(label);
  }

  const exprt &case_values = static_cast<const exprt &>(code.find("case"));
  if(case_values.has_operands() && !case_values.operands().empty())
  {
    // Nested labels on one statement share an entry, inner values first. For "case 1: case 2: s"
    // with the second label nested in the first, the inner call stores 2 for the first instruction
    // of s, then the outer call finds the same instruction and adds 1, giving 2, 1.
    std::vector<exprt> &values = targets.cases[target];
    for(const exprt &value : case_values.operands())
      values.push_back(value);
  }

  if(code.get_bool("default"))
  {
    targets.default_target = target;
    targets.default_set = true;
  }
}

void goto_convertt::convert_goto(const codet &code, goto_programt &dest)
{
  targett t = dest.add_instruction(GOTO);
  t->location = code.location();
  // The instruction has no target yet. finish_gotos reads the destination from this code, so it
  // must stay in place until then.
  t->code = code;
  targets.gotos.insert(t);
}

void goto_convertt::convert_non_deterministic_goto(const codet &code, goto_programt &dest)
{
  // Queued like a plain goto; finish_gotos tells the two apart by the statement name kept in the
  // code.
  convert_goto(code, dest);
}

void goto_convertt::label_not_found(const irep_idt &name, const locationt &location)
{
  saved_location = location;
  message_text << "goto label " << name << " not found";
  throw 0;
}

void goto_convertt::finish_gotos()
{
  for(const targett &t : targets.gotos)
  {
    goto_programt::instructiont &i = *t;
    // A copy, because the instruction is rewritten below while the destinations and the location
    // are still being read.
    const codet destination_code = i.code;
    const irep_idt &statement = destination_code.get_statement();

    if(statement == "non-deterministic-goto")
    {
      const irept &destinations = destination_code.find("destinations");
      const locationt location = destination_code.location();

      exprt true_guard;
      true_guard.make_true();
      // make_goto wants a target, so the instruction is passed as its own placeholder and removed
      // again at once. The real targets follow, one for each destination in order.
      i.make_goto(t, true_guard);
      i.targets.clear();

      for(const irept &destination : destinations.get_sub())
      {
        // Each destination carries its label name as its id.
        auto l_it = targets.labels.find(destination.id());
        if(l_it == targets.labels.end())
          label_not_found(destination.id(), location);
        i.targets.push_back(l_it->second);
      }
    }
    else if(i.is_start_thread())
    {
      // Tested by instruction kind rather than by statement name; the instruction stays a thread
      // start and gains the label as a target.
      const irep_idt &label = destination_code.get("destination");
      auto l_it = targets.labels.find(label);
      if(l_it == targets.labels.end())
        label_not_found(label, i.location);
      i.targets.push_back(l_it->second);
    }
    else if(statement == "goto")
    {
      const irep_idt &label = destination_code.get("destination");
      auto l_it = targets.labels.find(label);
      if(l_it == targets.labels.end())
        label_not_found(label, destination_code.location());
      i.targets.clear();
      i.targets.push_back(l_it->second);
    }
    else
    {
      err_location(destination_code);
      throw "finish_gotos: unexpected goto";
    }
  }

  // The converter can be used for several trees, and a goto left in the set would be resolved
  // again with the next one.
  targets.gotos.clear();
}

void goto_convert_reporting(message_streamt &converter, const std::function<void()> &step)
{
  bool failed = false;

  try
  {
    step();
  }
  catch(int)
  {
    converter.error();
    failed = true;
  }
  catch(const char *e)
  {
    converter.send_msg(1, e);
    failed = true;
  }
  catch(const std::string &e)
  {
    converter.send_msg(1, e);
    failed = true;
  }

  // A failure that came without a text must not pass for a success with a
  // partial program.
  if(failed && !converter.error_flag)
    converter.send_msg(1, "goto conversion failed");

  // The flag is tested even when the step threw nothing, since an error may have been sent as a
  // message without an exception.
  if(converter.error_flag)
    throw 0;
}

void goto_convert(const codet &code, contextt &context, const optionst &options,
                  goto_programt &dest, message_handlert &message_handler)
{
  // A new converter starts counting temporaries at 0 again; names left in the context by an
  // earlier conversion are stepped over in new_tmp_symbol.
  goto_convertt converter(context, options, message_handler);
  goto_convert_reporting(converter, [&] { converter.goto_convert(code, dest); });
}

void goto_convert(contextt &context, const optionst &options, goto_programt &dest,
                  message_handlert &message_handler)
{
  const symbolt *symbol;
  // Thrown outside the reporting wrapper, so the caller receives the text itself and no message is
  // sent.
  if(namespacet(context).lookup("main", symbol))
    throw "failed to find main symbol";

  // Checked before the value is treated as a statement; a "main" that is declared without a body
  // stops here.
  QUORVEL_ASSERT_MSG(symbol->value.id() == "code", "main symbol has no statement as value");
  goto_convert(to_code(symbol->value), context, options, dest, message_handler);
}
