// The printf/scanf-family handlers of the string instrumentation: the
// conversions of a constant format are paired with the call's arguments;
// a variable format leaves each argument to be judged by its type.
#include <goto-programs/string_instrumentation.h>

#include <goto-programs/format_strings.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

namespace
{
// Every invalidation loop in the instrumented program counts with the one symbol of this name, so
// a loop must set it to zero before using it.
const char *const counter_name = "string_instrumentation::$counter";

// A format given as a literal: &"..."[0].
bool is_constant_format(const exprt &format)
{
  // The shape is tested from the outside in, and the operands are known to exist before op0 is
  // touched. A pointer variable, or a literal still wrapped in a cast, fails the test and is
  // handled as a variable format.
  return format.id() == "address_of" && format.operands().size() == 1 &&
         format.op0().id() == "index" && format.op0().has_operands() &&
         format.op0().op0().id() == "string-constant";
}

// Conversions that take an argument of their own; text, the percent sign
// and an unfinished conversion take none.
bool takes_argument(const format_tokent &token)
{
  return token.kind != format_tokent::KIND_TEXT && token.kind != format_tokent::KIND_NONE &&
         token.kind != format_tokent::KIND_PERCENT;
}

// Reads a string as "%s" does.
bool reads_string(const format_tokent &token)
{
  return token.kind == format_tokent::KIND_STRING || token.kind == format_tokent::KIND_SCAN_SET;
}

// Every star in the flags counts, so a token with a star for the width and another for the
// precision gives 2. Printing needs the number itself; scanning only asks whether it is zero.
std::size_t star_count(const format_tokent &token)
{
  std::size_t count = 0;
  for(const auto flag : token.flags)
    if(flag == format_tokent::FLAG_STAR)
      count++;
  return count;
}

// The front end passes pointers in the variadic part of a call cast to
// void *: the buffer, and the type of what is written through it, are
// those of the pointer before the casts.
exprt uncast_pointer(const exprt &argument, const namespacet &ns)
{
  // A cast is stripped only while both its sides are pointers. For (void *)(char *)p the walk ends
  // at p, but a cast from an integer to a pointer stays, because below it there is no pointer type
  // to take the element type from.
  const exprt *a = &argument;
  while(a->id() == "typecast" && a->operands().size() == 1 &&
        ns.follow(a->type()).id() == "pointer" && ns.follow(a->op0().type()).id() == "pointer")
    a = &a->op0();
  return *a;
}

struct conversiont
{
  // Points into the token list given to match_arguments, so that list must outlive the pairs. Both
  // callers keep it in a local variable declared before their loop.
  const format_tokent *token;
  std::size_t argument; // position in the call's argument list
};

// Pairs the conversions of a constant format with the call's arguments.
// Printing, each star takes the width or precision from an argument of its
// own first; scanning, a star suppresses the assignment, so the conversion
// takes no argument. Every argument a conversion needs must be there.
std::vector<conversiont> match_arguments(const format_token_listt &tokens,
                                         std::size_t argument_count,
                                         std::size_t argument_start, bool scanning,
                                         const std::string &function_name)
{
  std::vector<conversiont> result;
  std::size_t next = argument_start;

  // Hands out the next argument position and moves on. The bound is tested first, so a position it
  // returns can be used as an index without another test. The exception is a std::string, unlike
  // the C strings thrown for too short an argument list, so a handler for one does not catch the
  // other.
  auto consume = [&]() {
    if(next >= argument_count)
      throw "format string requires more arguments than given to " + function_name;
    return next++;
  };

  // For sprintf(buf, "%*d %s", w, n, s) there are five arguments and next starts at 2: the star
  // takes 2, the number 3 and the string 4. Arguments left over after the last conversion are
  // ignored.
  for(const auto &token : tokens)
  {
    const std::size_t stars = star_count(token);
    if(scanning)
    {
      // With fscanf(f, "%*d %s", s) the first conversion is passed over without moving next, so
      // the string conversion gets position 2, which is s.
      if(stars == 0 && takes_argument(token))
        result.push_back({&token, consume()});
    }
    else
    {
      // The positions are dropped, since a width or precision needs no check of its own. They must
      // still be consumed, or every later conversion would be paired with the wrong argument.
      for(std::size_t i = 0; i < stars; i++)
        consume();
      if(takes_argument(token))
        result.push_back({&token, consume()});
    }
  }

  return result;
}
} // namespace

// Creates the counter on first use and returns the same table entry afterwards. The lookup yields
// false when the name is found, hence the negation.
const symbolt &string_instrumentationt::counter_symbol()
{
  const symbolt *found;
  if(!ns.lookup(counter_name, found))
    return *found;

  symbolt counter;
  counter.name = counter_name;
  counter.base_name = "$counter";
  counter.pretty_name = "$counter";
  counter.type = uint_type();
  counter.mode = "C";
  counter.is_statevar = true;
  counter.lvalue = true;
  counter.static_lifetime = true;
  counter.value.make_nil();
  counter.location.make_nil();

  symbolt *moved;
  context.move(counter, moved);
  // The local symbol has been moved into the table, so the reference returned must come from a
  // fresh lookup and not from the local.
  return ns.lookup(counter_name);
}

// Argument 0 is the buffer, 1 the format, and the values start at 2. The replacement is collected
// in tmp and reaches dest only in the last step, so an exception for a missing argument leaves
// dest as it was.
void string_instrumentationt::do_sprintf(goto_programt &dest, goto_programt::targett it,
                                         code_function_callt &call)
{
  if(call.arguments().size() < 2)
    throw "sprintf expected to have two or more arguments";

  goto_programt tmp;
  // The size of the written text is not tracked: any write may overflow.
  add_string_assertion(tmp, it, false_exprt(), "sprintf buffer overflow");
  do_format_string_read(tmp, it, call.arguments(), 1, 2, "sprintf");
  add_result_assignment(tmp, it, call);
  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_snprintf(goto_programt &dest, goto_programt::targett it,
                                          code_function_callt &call)
{
  const code_function_callt::argumentst &arguments = call.arguments();
  if(arguments.size() < 3)
    throw "snprintf expected to have three or more arguments";

  goto_programt tmp;
  // snprintf writes no more than its size argument, terminating zero included, so comparing that
  // argument with the buffer is enough and the format need not be measured. For a buffer of 10, a
  // size of 10 passes and a size of 16 fails.
  add_string_assertion(tmp, it, predicate_exprt(">=", buffer_size(arguments[0]), arguments[1]),
                       "snprintf buffer overflow");
  do_format_string_read(tmp, it, arguments, 2, 3, "snprintf");
  add_result_assignment(tmp, it, call);
  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_fscanf(goto_programt &dest, goto_programt::targett it,
                                        code_function_callt &call)
{
  if(call.arguments().size() < 2)
    throw "fscanf expected to have two or more arguments";

  goto_programt tmp;
  // Argument 0 is the stream and is not looked at here. The format is at 1 and the pointers to be
  // written through start at 2.
  do_format_string_write(tmp, it, call.arguments(), 1, 2, "fscanf");
  add_result_assignment(tmp, it, call);
  replace_call(dest, it, tmp);
}

// Adds the checks for a call that reads its variadic arguments. The caller must have made sure
// that format_string_inx is within the argument list, as it is used here without a test.
void string_instrumentationt::do_format_string_read(
  goto_programt &tmp, goto_programt::const_targett target,
  const code_function_callt::argumentst &arguments, std::size_t format_string_inx,
  std::size_t argument_start_inx, const std::string &function_name)
{
  const exprt &format = arguments[format_string_inx];

  if(is_constant_format(format))
  {
    format_token_listt tokens;
    parse_format_string(format.op0().op0(), tokens);

    // All pairs are built before the loop body first runs, so a format that needs too many
    // arguments throws before any check for its conversions is added.
    for(const auto &conversion :
        match_arguments(tokens, arguments.size(), argument_start_inx, false, function_name))
    {
      const exprt argument = uncast_pointer(arguments[conversion.argument], ns);
      // Strings must end in a zero, because the call reads up to it; a string constant has one
      // already. The count conversion is the one that stores through its argument, so its target
      // gets an arbitrary value. Other conversions take plain values and add nothing.
      if(reads_string(*conversion.token))
      {
        if(argument.id() != "string-constant")
          add_string_assertion(tmp, target, is_zero_string(buffer_pointer(argument), false),
                               "zero-termination of string argument of " + function_name);
      }
      else if(conversion.token->kind == format_tokent::KIND_COUNT)
        add_write_through(tmp, target, argument);
    }
  }
  else
  {
    add_string_assertion(tmp, target, is_zero_string(format, false),
                         "zero-termination of format string of " + function_name);

    // Without the conversions, an argument of string type is assumed to be read as a string. Types
    // are taken after removing the casts, since behind a void * no string would be recognised.
    for(std::size_t i = argument_start_inx; i < arguments.size(); i++)
    {
      const exprt argument = uncast_pointer(arguments[i], ns);
      if(argument.id() != "string-constant" && is_string_type(argument.type()))
        add_string_assertion(tmp, target, is_zero_string(buffer_pointer(argument), false),
                             "zero-termination of string argument of " + function_name);
    }
  }
}

// The counterpart for calls that store through their variadic arguments: string conversions get an
// overflow check and lose their buffer's contents, and other targets are assigned an arbitrary
// value.
void string_instrumentationt::do_format_string_write(
  goto_programt &tmp, goto_programt::const_targett target,
  const code_function_callt::argumentst &arguments, std::size_t format_string_inx,
  std::size_t argument_start_inx, const std::string &function_name)
{
  const exprt &format = arguments[format_string_inx];
  const std::string overflow = "format string buffer overflow in " + function_name;

  if(is_constant_format(format))
  {
    format_token_listt tokens;
    parse_format_string(format.op0().op0(), tokens);

    for(const auto &conversion :
        match_arguments(tokens, arguments.size(), argument_start_inx, true, function_name))
    {
      const exprt argument = uncast_pointer(arguments[conversion.argument], ns);
      if(reads_string(*conversion.token))
      {
        const mp_integer &width = conversion.token->field_width;
        const typet &type = ns.follow(argument.type());

        // width characters and the terminating zero
        exprt condition = false_exprt();
        // A width of 0 stands for no width given, and the condition stays false because the input
        // may then be of any length. With "%9s" and a buffer of 10, 9 + 1 <= 10 holds; "%10s"
        // needs 11 and fails.
        if(width != 0)
        {
          exprt needed("+", uint_type());
          needed.copy_to_operands(from_integer(width, uint_type()), gen_one(uint_type()));
          condition = predicate_exprt("<=", needed, buffer_size(buffer_pointer(argument)));
        }

        add_string_assertion(tmp, target, condition, overflow);
        invalidate_buffer(tmp, target, argument, type, width);
      }
      else
        add_write_through(tmp, target, argument);
    }
  }
  else
  {
    // A variable format gives no width, so each string argument gets a failing assertion and is
    // invalidated with limit 0, that is, over its whole buffer. For fscanf(f, fmt, &n, buf), with
    // n an int, n just becomes arbitrary while buf is reported.
    for(std::size_t i = argument_start_inx; i < arguments.size(); i++)
    {
      const exprt argument = uncast_pointer(arguments[i], ns);
      const typet &type = ns.follow(argument.type());

      if(is_string_type(type))
      {
        add_string_assertion(tmp, target, false_exprt(), overflow);
        invalidate_buffer(tmp, target, argument, type, 0);
      }
      else
        add_write_through(tmp, target, argument);
    }
  }
}

// Models a store of unknown value as *pointer = nondet. The pointer must come without its casts:
// its subtype decides both the object assigned and the type of the arbitrary value.
void string_instrumentationt::add_write_through(goto_programt &tmp,
                                                goto_programt::const_targett target,
                                                const exprt &pointer)
{
  const typet &subtype = ns.follow(pointer.type()).subtype();

  exprt lhs("dereference", subtype);
  lhs.copy_to_operands(pointer);

  exprt rhs = side_effect_expr_nondett(subtype);
  rhs.add("#location") = target->location;

  goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
  assignment->code = code_assignt(lhs, rhs);
  assignment->location = target->location;
}

// Builds a loop that makes buffer elements arbitrary: counter = 0; check: if guard goto exit;
// pointer[counter] = nondet; counter = counter + 1; goto check; exit: skip. buf_type must already
// be resolved by follow, since its subtype is used as the element type.
void string_instrumentationt::invalidate_buffer(goto_programt &dest,
                                                goto_programt::const_targett target,
                                                const exprt &buffer, const typet &buf_type,
                                                const mp_integer &limit)
{
  const exprt counter = symbol_expr(counter_symbol());
  const exprt pointer = buffer_pointer(buffer);

  goto_programt::targett init = dest.add_instruction(ASSIGN);
  init->code = code_assignt(counter, gen_zero(counter.type()));
  init->location = target->location;

  // Added empty because the jump needs exit as its target, which does not exist yet. The last
  // statement of this method completes it.
  goto_programt::targett check = dest.add_instruction();
  check->location = target->location;

  goto_programt::targett invalidate = dest.add_instruction(ASSIGN);
  {
    exprt address("+", pointer.type());
    address.copy_to_operands(pointer, counter);
    exprt element("dereference", buf_type.subtype());
    element.copy_to_operands(address);
    invalidate->code = code_assignt(element, side_effect_expr_nondett(buf_type.subtype()));
    invalidate->location = target->location;
  }

  goto_programt::targett increment = dest.add_instruction(ASSIGN);
  {
    exprt sum("+", uint_type());
    sum.copy_to_operands(counter, gen_one(uint_type()));
    increment->code = code_assignt(counter, sum);
    increment->location = target->location;
  }

  // Jumps to the check and not to the initialisation, which would reset the counter and never let
  // the loop end.
  goto_programt::targett back = dest.add_instruction();
  back->make_goto(check, true_exprt());
  back->location = target->location;

  goto_programt::targett exit = dest.add_instruction();
  exit->make_skip();
  exit->location = target->location;

  // Without a limit the loop stops at the buffer's size. With one, the comparison is strict, so a
  // limit of 9 writes the elements 0 to 9: nine characters and the terminating zero.
  const exprt guard =
    limit == 0 ? predicate_exprt(">=", counter, buffer_size(pointer))
               : predicate_exprt(">", counter, from_integer(limit, uint_type()));
  check->make_goto(exit, guard);
}
