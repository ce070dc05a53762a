// The walk of the string abstraction over goto programs: predicates
// rewritten, records kept up to date after assignments, bound before calls
// and declared after the buffers they describe.
#include <goto-programs/string_abstraction.h>

#include <string>

#include <goto-programs/insert_at.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// Throws a std::string that names the broken shape. The walk below also throws plain string
// literals (see abstract_function_call), so a caller that handles its errors needs a handler for
// both types.
void require(bool condition, const char *what)
{
  if(!condition)
    throw std::string("string abstraction: malformed instruction: ") + what;
}

// Moves code in between it and the instruction after it.
void insert_after(goto_programt &dest, goto_programt::targett it, goto_programt &code)
{
  // Splicing empties code and keeps iterators into dest valid, so the walk can go on from it. A
  // jump to it also runs the moved code; a jump to the instruction behind does not.
  dest.instructions.splice(std::next(it), code.instructions);
}

// The shape is checked before the conversion. The reference returned points into the instruction,
// so what abstract_assign writes through it changes the program itself.
code_assignt &assignment_of(goto_programt::targett it)
{
  require(it->code.get_statement() == "assign" && it->code.operands().size() == 2,
          "code.get_statement()==\"assign\" && code.operands().size()==2");
  return to_code_assign(it->code);
}

// Looks through nested casts: (char *)(void *)s gives s. The result refers into expr and must not
// outlive it.
const exprt &strip_typecasts(const exprt &expr)
{
  const exprt *e = &expr;
  while(e->id() == "typecast")
  {
    require(e->operands().size() == 1, "typecast with one operand");
    e = &e->op0();
  }
  return *e;
}
} // namespace

void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_programt &dest)
{
  // The local object hides the function of the same name from here on, so the next line runs its
  // operator() and is no recursion.
  string_abstractiont string_abstraction(context, message_handler);
  string_abstraction(dest);
}

void string_abstraction(contextt &context, message_handlert &message_handler,
                        goto_functionst &dest)
{
  string_abstractiont string_abstraction(context, message_handler);
  string_abstraction(dest);
}

// Initialisation comes last because the walk over each body may still add to init_program. If
// nothing was collected, a program without "main" passes too; otherwise the missing function
// throws after the bodies have already been rewritten.
void string_abstractiont::operator()(goto_functionst &dest)
{
  for(auto &entry : dest.function_map)
    abstract(entry.second.body);

  if(init_program.instructions.empty())
    return;

  // The records of string constants and static buffers must be set before
  // anything reads them: without an entry function there is no place for
  // that.
  const auto main = dest.function_map.find("main");
  if(main == dest.function_map.end())
    throw std::string("string abstraction: entry function `main' not found: nowhere to "
                      "initialise the records of string constants and static buffers");

  goto_programt &body = main->second.body;
  // Splicing also empties init_program, so a further run of this object does not insert the same
  // assignments twice.
  body.instructions.splice(body.instructions.begin(), init_program.instructions);
}

// A single program has no entry function to look for, so its own front takes the initialisation.
void string_abstractiont::operator()(goto_programt &dest)
{
  abstract(dest);
  dest.instructions.splice(dest.instructions.begin(), init_program.instructions);
}

void string_abstractiont::abstract(goto_programt &dest)
{
  // An error thrown in an earlier run skips the clearing at the end, so entries of that program
  // could still be here.
  local_abstractions.clear();

  // The walk goes on from the position returned, which after a call with bindings is the call
  // itself. Going on from the old position would meet the call again and bind its arguments over
  // and over.
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end(); ++it)
    it = abstract(dest, it);

  if(!local_abstractions.empty())
    declare_local_abstractions(dest);

  local_abstractions.clear();
}

// Needs a walk of its own: a record comes into being when its variable is first used, and by then
// the first walk has passed the declaration. For a tracked char buf[10] the result is DECL of buf,
// DECL of its record, then the ASSIGN that initialises the record.
void string_abstractiont::declare_local_abstractions(goto_programt &dest)
{
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end(); ++it)
  {
    if(!it->is_decl())
      continue;

    // a declaration may carry its initial value as a second operand
    require(it->code.get_statement() == "decl" &&
              (it->code.operands().size() == 1 || it->code.operands().size() == 2),
            "it->code.operands().size()==1");
    const exprt &declared = it->code.op0();
    require(declared.id() == "symbol" && !declared.has_operands(), "declaration of a symbol");

    const auto entry = local_abstractions.find(to_symbol_expr(declared).get_identifier());
    if(entry == local_abstractions.end())
      continue;

    const symbolt &abstraction = ns.lookup(entry->second);

    goto_programt tmp;
    goto_programt::targett decl = tmp.add_instruction(DECL);
    decl->code = code_declt(symbol_expr(abstraction));
    decl->location = it->location;

    // Where the symbol has no starting value, the record is declared but not set.
    if(abstraction.value.is_not_nil())
    {
      goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
      assignment->code = code_assignt(symbol_expr(abstraction), abstraction.value);
      assignment->location = it->location;
    }

    insert_after(dest, it, tmp);
  }
}

// Only the call case can move the instruction; the other cases put new code behind it or none at
// all, so for them it is still the right position to return.
goto_programt::targett string_abstractiont::abstract(goto_programt &dest, goto_programt::targett it)
{
  switch(it->type)
  {
  case GOTO:
  case ASSUME:
  case ASSERT:
    if(has_string_macros(it->guard))
      replace_string_macros(it->guard, false, it->location);
    break;

  case RETURN:
    // A plain "return;" has no operand to rewrite.
    if(it->code.has_operands())
      replace_string_macros(it->code.op0(), false, it->location);
    break;

  case ASSIGN:
    abstract_assign(dest, it);
    break;

  case FUNCTION_CALL:
    return abstract_function_call(dest, it);

  default:
    break;
  }

  return it;
}

// Works in place and in two stages: predicates on both sides become record fields, then the type
// of the resulting left side decides which kind of record update follows.
void string_abstractiont::abstract_assign(goto_programt &dest, goto_programt::targett it)
{
  code_assignt &assignment = assignment_of(it);
  exprt &lhs = assignment.lhs();
  exprt &rhs = assignment.rhs();

  if(has_string_macros(lhs))
  {
    replace_string_macros(lhs, true, it->location);
    // A field seen through a pointer may be a difference, which cannot be assigned to. For a
    // pointer two characters into a buffer, length - 2 := 3 becomes length := 3 + 2, so the
    // buffer's length is 5.
    move_lhs_arithmetic(lhs, rhs);
  }

  if(has_string_macros(rhs))
    replace_string_macros(rhs, false, it->location);

  if(lhs.type().id() == "pointer")
    abstract_pointer_assign(dest, it);
  else if(is_char_type(lhs.type()))
    abstract_char_assign(dest, it);
}

void string_abstractiont::abstract_char_assign(goto_programt &dest, goto_programt::targett it)
{
  const code_assignt &assignment = assignment_of(it);
  const exprt &lhs = assignment.lhs();
  const exprt &rhs = assignment.rhs();

  if(lhs.id() == "dereference")
  {
    // what is written through a pointer is not recorded
    require(lhs.operands().size() == 1, "lhs.operands().size()==1");
    return;
  }

  if(lhs.id() != "index")
    return;
  require(lhs.operands().size() == 2, "lhs.operands().size()==2");

  const exprt buffer = build_symbol_buffer(lhs.op0());
  const exprt is_zero = member(buffer, IS_ZERO);
  const exprt length = member(buffer, LENGTH);
  if(is_zero.is_nil() || length.is_nil())
    return;

  // The comparison and both arms of the conditional must have one type, that of the length field.
  const exprt index = convert(lhs.op1(), length.type());
  goto_programt tmp;

  auto add = [&](const exprt &field, const exprt &value) {
    code_assignt code(field, value);
    code.add("#location") = it->location;
    move_lhs_arithmetic(code.lhs(), code.rhs());
    goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
    assignment->code = code;
    assignment->location = it->location;
  };

  // The result takes its type from else_value, so then_value must have the same type.
  auto conditional = [](const exprt &condition, const exprt &then_value, const exprt &else_value) {
    exprt result("if", else_value.type());
    result.copy_to_operands(condition, then_value, else_value);
    return result;
  };

  if(rhs.is_zero())
  {
    // a zero at the index: the string ends there at the latest
    add(is_zero, true_exprt());
    // With length 5, a zero written at 2 shortens the string to 2; a zero at 7 leaves 5, since the
    // earlier terminator still ends it.
    add(length, conditional(predicate_exprt("<", index, length), index, length));
  }
  else
  {
    // Any other character may overwrite the terminator, and an unknown
    // one may be a new terminator: where the index may be at or before the
    // end of the string, neither flag nor length is known any more.
    const exprt reaches = predicate_exprt("<=", index, length);
    // The flag is assigned first because its condition reads the old length; after the other
    // assignment the index would be compared with a possibly unknown one. With length 5, an 'x' at
    // 5 hits the terminator and makes both unknown, while an 'x' at 7 changes neither.
    add(is_zero, conditional(reaches, side_effect_expr_nondett(is_zero.type()), is_zero));
    add(length, conditional(reaches, side_effect_expr_nondett(length.type()), length));
  }

  insert_after(dest, it, tmp);
}

void string_abstractiont::abstract_pointer_assign(goto_programt &dest, goto_programt::targett it)
{
  const code_assignt &assignment = assignment_of(it);
  const exprt &stripped = strip_typecasts(assignment.rhs());

  // only pointers to characters carry a record
  const typet &pointee = static_cast<const typet &>(stripped.type().find("subtype"));
  // The type is tested beneath the casts, so a char pointer that went through void * is still
  // followed; build below gets the expression with its casts.
  if(!is_char_type(pointee))
    return;

  goto_programt tmp;
  goto_programt::targett abstraction = tmp.add_instruction(ASSIGN);
  // The record itself is not copied: after q = p both record pointers lead to the same record, so
  // a later change to it is seen through either.
  abstraction->code =
    code_assignt(build(assignment.lhs(), true), build(assignment.rhs(), false));
  abstraction->location = it->location;

  insert_after(dest, it, tmp);
}

// Models parameter passing by giving the parameters the record pointers of their arguments. The
// loop runs over the formals, so extra arguments of a variadic call are not bound, and a missing
// one throws before dest gets any binding.
goto_programt::targett string_abstractiont::abstract_function_call(goto_programt &dest,
                                                                   goto_programt::targett it)
{
  require(it->code.get_statement() == "function_call" && it->code.operands().size() == 3,
          "code.get_statement()==\"function_call\"");
  const code_function_callt &call = to_code_function_call(it->code);

  // A call through a function pointer: which function runs is not known
  // here, so there are no parameters to bind.
  if(call.function().id() != "symbol")
    return it;

  const irep_idt &identifier = call.function().get("identifier");
  const symbolt *function;
  // The lookup returns true when it finds nothing; the || then keeps function from being read
  // while unset.
  if(ns.lookup(identifier, function) || function->type.id() != "code")
    throw "invalid function call";

  const code_typet::argumentst &formals = to_code_type(function->type).arguments();
  const code_function_callt::argumentst &actuals = call.arguments();

  goto_programt tmp;
  for(std::size_t i = 0; i < formals.size(); i++)
  {
    if(i >= actuals.size())
    {
      saved_location = it->location;
      throw "function call: not enough arguments";
    }

    const code_typet::argumentt &formal = formals[i];
    const exprt &actual = actuals[i];
    const exprt &stripped = strip_typecasts(actual);

    // A formal without an identifier has no symbol to which a record pointer could belong.
    if(stripped.type().id() != "pointer" ||
       !is_char_type(static_cast<const typet &>(stripped.type().find("subtype"))) ||
       formal.get_identifier().empty())
      continue;

    const symbol_exprt parameter(formal.get_identifier(), formal.type());

    goto_programt::targett binding = tmp.add_instruction(ASSIGN);
    binding->code = code_assignt(build(parameter, true), build(actual, false));
    binding->location = it->location;
    binding->function = identifier;
  }

  return insert_at(dest, it, tmp);
}
