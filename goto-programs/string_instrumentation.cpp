/*
 * Walks the instructions and hands calls to a dispatcher that picks a handler by the callee's
 * identifier. A handler reads operands and location from the intact call, collects its
 * instructions in a temporary program, and only then lets replace_call put them in front and turn
 * the call into a SKIP; that order must be kept. The searching functions share one routine, while
 * strerror is modelled by a static buffer whose two symbols live in the symbol table and so serve
 * all its calls. The is_zero_string and buffer_size expressions are placeholders that the string
 * abstraction turns into record fields.
 */
#include <goto-programs/string_instrumentation.h>

#include <goto-programs/insert_at.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

namespace
{
const char *const strerror_buffer = "c::__strerror_buffer";
const char *const strerror_buffer_size = "c::__strerror_buffer_size";

// The symbols of the pass: static state variables of the C mode.
symbolt new_state_symbol(const irep_idt &name, const irep_idt &base_name, const typet &type)
{
  // The symbol gets no initial value, so its user has to set it before reading it, as do_strerror
  // does with the size. Static lifetime lets a pointer to it outlive the function that made the
  // call.
  symbolt symbol;
  symbol.name = name;
  symbol.base_name = base_name;
  symbol.pretty_name = base_name;
  symbol.type = type;
  symbol.mode = "C";
  symbol.is_statevar = true;
  symbol.lvalue = true;
  symbol.static_lifetime = true;
  symbol.value.make_nil();
  symbol.location.make_nil();
  return symbol;
}
} // namespace

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_programt &dest)
{
  // The local object hides the function of the same name, so the next line runs its operator().
  string_instrumentationt string_instrumentation(context, message_handler);
  string_instrumentation(dest);
}

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_functionst &dest)
{
  string_instrumentationt string_instrumentation(context, message_handler);
  string_instrumentation(dest);
}

void string_instrumentationt::operator()(goto_functionst &dest)
{
  for(auto &entry : dest.function_map)
    (*this)(entry.second.body);
}

void string_instrumentationt::operator()(goto_programt &dest)
{
  // A handler leaves the first generated instruction at the current
  // position: the walk goes on through the generated code (no calls in it)
  // to the SKIP that the call has become.
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end(); ++it)
    instrument(dest, it);
}

exprt string_instrumentationt::is_zero_string(const exprt &what, bool write) const
{
  exprt result("is_zero_string", typet("bool"));
  result.copy_to_operands(what);
  result.set("lhs", write ? "1" : "0");
  return result;
}

void string_instrumentationt::instrument(goto_programt &dest, goto_programt::targett it)
{
  if(it->is_function_call())
    do_function_call(dest, it);
}

// An identifier outside the chain leaves the call as it is. The reference identifier points into
// the call and must not be read once a handler has replaced it; the chain ends at the first match,
// which respects that.
void string_instrumentationt::do_function_call(goto_programt &dest, goto_programt::targett it)
{
  // Instructions may come from a goto binary: a malformed call is an error,
  // not a broken invariant.
  if(it->code.get_statement() != "function_call" || it->code.operands().size() != 3 ||
     it->code.op2().id() != "arguments")
    throw "string instrumentation: malformed function call";

  // This view is valid only after the checks above, which establish the three operands and the
  // argument list.
  code_function_callt &call = to_code_function_call(it->code);
  const exprt &function = call.function();

  // A call through a pointer names no function to match, so it stays unchanged and needs no
  // renumbering.
  if(function.id() != "symbol")
    return;
  if(function.has_operands())
    throw "string instrumentation: malformed function call";

  const irep_idt &identifier = to_symbol_expr(function).get_identifier();

  if(identifier == "c::strcoll")
    ;
  else if(identifier == "c::strncmp")
    do_strncmp(dest, it, call);
  else if(identifier == "c::strxfrm")
    ;
  else if(identifier == "c::strchr")
    do_strchr(dest, it, call);
  else if(identifier == "c::strcspn")
    ;
  else if(identifier == "c::strpbrk")
    ;
  else if(identifier == "c::strrchr")
    do_strrchr(dest, it, call);
  else if(identifier == "c::strspn")
    ;
  else if(identifier == "c::strerror")
    do_strerror(dest, it, call);
  else if(identifier == "c::strstr")
    do_strstr(dest, it, call);
  else if(identifier == "c::strtok")
    do_strtok(dest, it, call);
  else if(identifier == "c::sprintf")
    do_sprintf(dest, it, call);
  else if(identifier == "c::snprintf")
    do_snprintf(dest, it, call);
  else if(identifier == "c::fscanf")
    do_fscanf(dest, it, call);

  // Handlers insert instructions, which puts the numbering out of step.
  dest.renumber();
}

void string_instrumentationt::add_string_assertion(goto_programt &tmp,
                                                   goto_programt::const_targett target,
                                                   const exprt &condition,
                                                   const std::string &comment)
{
  goto_programt::targett assertion = tmp.add_instruction();
  assertion->make_assertion(condition);
  assertion->location = target->location;
  // Both entries go into the assertion's own copy of the location, so the call's location stays
  // without them.
  assertion->location.set("property", "string");
  assertion->location.set("comment", comment);
}

// Must run before replace_call, since the left side is read from the call. A call whose value is
// dropped, such as "strchr(s, c);", gets no assignment.
void string_instrumentationt::add_result_assignment(goto_programt &tmp,
                                                    goto_programt::const_targett target,
                                                    const code_function_callt &call)
{
  if(call.lhs().is_nil())
    return;

  exprt rhs = side_effect_expr_nondett(call.lhs().type());
  rhs.add("#location") = target->location;

  goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
  assignment->code = code_assignt(call.lhs(), rhs);
  assignment->location = target->location;
}

void string_instrumentationt::replace_call(goto_programt &dest, goto_programt::targett it,
                                           goto_programt &tmp)
{
  // The SKIP has to be made at the position insert_at returns, where the call now is. Using it
  // would wipe out the first generated instruction and leave the call in place.
  insert_at(dest, it, tmp)->make_skip();
}

// The number of comments decides how many leading arguments are checked: one for strchr, two for
// strstr. It must not exceed the two arguments tested for here, or the loop would read past the
// list.
void string_instrumentationt::do_string_search(goto_programt &dest, goto_programt::targett it,
                                               code_function_callt &call,
                                               const std::string &name,
                                               const std::vector<std::string> &comments)
{
  const code_function_callt::argumentst &arguments = call.arguments();
  if(arguments.size() != 2)
    throw name + " expected to have two arguments";

  goto_programt tmp;
  // The claims go in front of the result assignment because they speak of the state before the
  // call. In s = strchr(s, 'x') the other order would check the new s.
  for(std::size_t i = 0; i < comments.size(); i++)
    add_string_assertion(tmp, it, is_zero_string(arguments[i], false), comments[i]);

  // The result points somewhere into the string or is null: unknown here,
  // and not the value the left side held before.
  add_result_assignment(tmp, it, call);

  replace_call(dest, it, tmp);
}

// One comment, so only the first argument gets a claim; the second is the character looked for.
void string_instrumentationt::do_strchr(goto_programt &dest, goto_programt::targett it,
                                        code_function_callt &call)
{
  do_string_search(dest, it, call, "strchr",
                   {"zero-termination of string argument of strchr"});
}

void string_instrumentationt::do_strrchr(goto_programt &dest, goto_programt::targett it,
                                         code_function_callt &call)
{
  do_string_search(dest, it, call, "strrchr",
                   {"zero-termination of string argument of strrchr"});
}

// Both strings are read up to their terminators, so both get a claim.
void string_instrumentationt::do_strstr(goto_programt &dest, goto_programt::targett it,
                                        code_function_callt &call)
{
  do_string_search(dest, it, call, "strstr",
                   {"zero-termination of 1st string argument of strstr",
                    "zero-termination of 2nd string argument of strstr"});
}

void string_instrumentationt::do_strtok(goto_programt &dest, goto_programt::targett it,
                                        code_function_callt &call)
{
  do_string_search(dest, it, call, "strtok",
                   {"zero-termination of 1st string argument of strtok",
                    "zero-termination of 2nd string argument of strtok"});
}

void string_instrumentationt::do_strncmp(goto_programt &, goto_programt::targett,
                                         code_function_callt &)
{
}

// Models the result as a pointer to one static buffer of unknown, non-zero size that holds a
// zero-terminated string. The argument has no influence on the model, and results of different
// calls point to the same buffer.
void string_instrumentationt::do_strerror(goto_programt &dest, goto_programt::targett it,
                                          code_function_callt &call)
{
  // Nobody receives the pointer here, so the call just disappears and no symbols are made for it.
  if(call.lhs().is_nil())
  {
    it->make_skip();
    return;
  }

  const symbolt *found;
  // The lookup returns true when the name is missing. Testing the buffer alone is enough because
  // both symbols are added together; the size is looked up below without a test of its own.
  if(ns.lookup(strerror_buffer, found))
  {
    symbolt size = new_state_symbol(strerror_buffer_size, "__strerror_buffer_size", uint_type());

    typet buffer_type("array");
    buffer_type.subtype() = char_type();
    // The array's size is the symbol, not a number, so it follows the value assigned to that
    // symbol at each call.
    buffer_type.add("size") = symbol_exprt(strerror_buffer_size, uint_type());
    symbolt buffer = new_state_symbol(strerror_buffer, "__strerror_buffer", buffer_type);

    symbolt *moved;
    context.move(buffer, moved);
    context.move(size, moved);
  }

  // Looked up by name again, since an earlier call may have made the symbols.
  const symbolt &size_symbol = ns.lookup(strerror_buffer_size);
  const symbolt &buffer_symbol = ns.lookup(strerror_buffer);

  goto_programt tmp;

  {
    goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
    assignment->code = code_assignt(symbol_expr(size_symbol), side_effect_expr_nondett(uint_type()));
    assignment->location = it->location;
  }

  {
    // Rules out size 0, where neither element 0 nor a terminator would have room.
    goto_programt::targett assumption = tmp.add_instruction();
    assumption->make_assumption(predicate_exprt("notequal", symbol_expr(size_symbol),
                                                gen_zero(size_symbol.type)));
    assumption->location = it->location;
  }

  // &__strerror_buffer[0]
  exprt element("index", char_type());
  element.copy_to_operands(symbol_expr(buffer_symbol), gen_zero(uint_type()));
  const exprt pointer = address_of_exprt(element);

  {
    // The write flag is set because the predicate is the target of an assignment here. A later
    // claim that this string is zero-terminated can then rely on it.
    goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
    assignment->code = code_assignt(is_zero_string(pointer, true), true_exprt());
    assignment->location = it->location;
  }

  {
    exprt rhs = pointer;
    // A left side such as unsigned char * may need a cast. Comparing the followed types avoids one
    // between a typedef and the type it names.
    if(ns.follow(call.lhs().type()) != ns.follow(rhs.type()))
      rhs.make_typecast(call.lhs().type());

    goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
    assignment->code = code_assignt(call.lhs(), rhs);
    assignment->location = it->location;
  }

  replace_call(dest, it, tmp);
}

// Signedness does not matter, only the configured width of char: with 8-bit characters unsigned
// char * passes and int * does not.
bool string_instrumentationt::is_string_type(const typet &type) const
{
  const typet &followed = ns.follow(type);
  if(followed.id() != "pointer" && followed.id() != "array")
    return false;
  const typet &subtype = followed.subtype();
  return (subtype.id() == "signedbv" || subtype.id() == "unsignedbv") &&
         bv_width(subtype) == static_cast<int>(config.ansi_c.char_width);
}

// Expects a pointer or an array, as anything that is not a pointer is indexed like an array. For
// char a[10] the result is &a[0].
exprt string_instrumentationt::buffer_pointer(const exprt &argument) const
{
  const typet &type = ns.follow(argument.type());
  if(type.id() == "pointer")
    return argument;

  exprt element("index", type.subtype());
  element.copy_to_operands(argument, gen_zero(uint_type()));
  return address_of_exprt(element);
}

// Has no write flag because a size is only read. The string abstraction counts it from where the
// pointer points: for a + 3 with char a[10] it stands for 7.
exprt string_instrumentationt::buffer_size(const exprt &pointer) const
{
  exprt result("buffer_size", uint_type());
  result.copy_to_operands(pointer);
  return result;
}
