// Calls of named functions: the built-ins of the framework and a few C
// library functions become dedicated instructions, every other function a
// FUNCTION_CALL. Identifiers are the front end's full names ("c::...").
#include <goto-programs/goto_convert_class.h>

#include <goto-programs/builtin_names.h>

#include <goto-programs/dynamic_memory.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/choice_statements.h>
#include <util/expr_util.h>
#include <util/rational.h>
#include <util/rational_tools.h>
#include <util/simplify_expr.h>
#include <util/std_types.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace
{
// The function's location, with what a user-written claim carries.
locationt user_claim_location(const exprt &function, const char *property)
{
  // A nil location is swapped for an empty one first, so that the marks are put on a usable
  // location.
  locationt location = function.location();
  if(location.is_nil())
    location = locationt();
  // Both assumptions and assertions get this mark. Only assertions pass a property as well; an
  // assumption passes a null pointer and keeps whatever property the location had.
  location.set("user-provided", 1l);
  if(property != nullptr)
    location.set_property(property);
  return location;
}

// Serves as the condition no run can meet: as an assertion it fails whenever it is reached, as an
// assumption it ends the path.
exprt false_expr()
{
  exprt e;
  e.make_false();
  return e;
}
}

// Finds the member function that expands a call of the given name, or null for an ordinary
// function. The exact table is tried first, then the prefixes in order: "c::malloc" is found at
// once, while "c::nondet_int" misses the table and matches the second prefix. The dispatcher and
// the is_builtin_ queries below all go through here, so a new row takes effect in all of them
// together.
goto_convertt::builtin_handlert goto_convertt::builtin_handler(const irep_idt &id)
{
  // Keyed by text, so that looking a name up interns nothing.
  static const std::unordered_map<std::string_view, builtin_handlert> by_name = {
    {"c::__ZANTHEK_assume", &goto_convertt::do_assume_or_assert},
    {"specc::__ZANTHEK_assume", &goto_convertt::do_assume_or_assert},
    {"c::assert", &goto_convertt::do_assume_or_assert},
    {"specc::assert", &goto_convertt::do_assume_or_assert},
    {"c::__ZANTHEK_assert", &goto_convertt::do_described_assertion},
    {"c::__ZANTHEK_event", &goto_convertt::do_event},
    {"c::__ZANTHEK_printf", &goto_convertt::do_printf},
    {"c::__ZANTHEK_input", &goto_convertt::do_input},
    {"c::__ZANTHEK_atomic_begin", &goto_convertt::do_atomic_begin},
    {"c::__ZANTHEK_atomic_end", &goto_convertt::do_atomic_end},
    {"c::__ZANTHEK_prob_biased_coin", &goto_convertt::do_prob_coin},
    {"c::__ZANTHEK_array_equal", &goto_convertt::do_array_equal},
    {"c::__ZANTHEK_array_copy", &goto_convertt::do_array_copy},
    {"c::exit", &goto_convertt::do_exit},
    {"c::abort", &goto_convertt::do_abort},
    {"c::pthread_create", &goto_convertt::do_pthread_create},
    {"c::pthread_exit", &goto_convertt::do_pthread_exit},
    {"c::malloc", &goto_convertt::do_malloc},
    {"c::free", &goto_convertt::do_free},
    {"c::printf", &goto_convertt::do_printf},
    {"c::__assert_fail", &goto_convertt::do_assert_fail},
    {"c::__assert_rtn", &goto_convertt::do_assert_fail},
    {"c::_wassert", &goto_convertt::do_assert_fail},
  };
  // Families of built-ins, one per name prefix; no name above starts with
  // one of these.
  static const std::pair<std::string_view, builtin_handlert> by_prefix[] = {
    {"c::__ZANTHEK_prob_uniform_", &goto_convertt::do_prob_uniform},
    {"c::nondet_", &goto_convertt::do_nondet},
    {"cpp::nondet_", &goto_convertt::do_nondet},
    {"c::__ZANTHEK_array_set", &goto_convertt::do_array_set},
  };

  const std::string_view name = id.as_string();
  const auto found = by_name.find(name);
  if(found != by_name.end())
    return found->second;
  // A name shorter than the prefix is no problem: substr clips at the end of the name and the
  // comparison fails. A name equal to the prefix matches, which is how plain
  // "c::__ZANTHEK_array_set" is found.
  for(const auto &[prefix, handler] : by_prefix)
    if(name.substr(0, prefix.size()) == prefix)
      return handler;
  return nullptr;
}

// Judges by name alone, so a nondet_ function with a body of its own also gives true here. Callers
// that care must ask is_defined_nondet too.
bool is_builtin_function(const irep_idt &id)
{
  return goto_convertt::builtin_handler(id) != nullptr;
}

// Compares handlers instead of names, which covers whole prefix families without listing them. An
// ordinary function has a null handler, equal to none of these, and gives false.
bool is_builtin_choice(const irep_idt &id)
{
  const goto_convertt::builtin_handlert handler = goto_convertt::builtin_handler(id);
  return handler == &goto_convertt::do_prob_coin || handler == &goto_convertt::do_prob_uniform ||
         handler == &goto_convertt::do_nondet;
}

// A new handler that checks something or ends the run has to be added to this list by hand.
// pthread_exit is left out: its handler ends one thread, not the run.
bool is_builtin_check_or_end(const irep_idt &id)
{
  const goto_convertt::builtin_handlert handler = goto_convertt::builtin_handler(id);
  return handler == &goto_convertt::do_assume_or_assert ||
         handler == &goto_convertt::do_described_assertion ||
         handler == &goto_convertt::do_assert_fail || handler == &goto_convertt::do_exit ||
         handler == &goto_convertt::do_abort;
}

// Both conditions are needed. A program that defines its own malloc gets false here, since the
// handler is another one, and its calls are still expanded as the built-in.
bool is_defined_nondet(const symbolt &symbol)
{
  return symbol.value.is_not_nil() &&
         goto_convertt::builtin_handler(symbol.name) == &goto_convertt::do_nondet;
}

// Turns one call by name into instructions appended to dest. The symbol is looked up and checked
// to be code before the built-ins are considered, so even a built-in must be declared in the
// symbol table. After that the name's handler takes the call, unless the program defines that
// nondet_ function itself; what is left becomes a FUNCTION_CALL.
void goto_convertt::do_function_call_symbol(const exprt &lhs, const exprt &function,
                                            const std::vector<exprt> &arguments,
                                            goto_programt &dest)
{
  if(function.get_bool("#invalid_object"))
    return;

  const irep_idt &id = function.get("identifier");

  const symbolt *symbol;
  // The lookup returns true when it fails, so this branch is the unknown name.
  if(ns.lookup(id, symbol))
  {
    err_location(function);
    throw "error: function `" + id.as_string() + "' not found";
  }

  if(symbol->type.id() != "code")
  {
    err_location(function);
    throw "error: function `" + id.as_string() + "' type mismatch: expected code";
  }

  // A nondet_ function with a body falls through to the ordinary call below, so that its own code
  // is run. For the other built-ins a body in the program makes no difference.
  if(const builtin_handlert handler = builtin_handler(id); handler && !is_defined_nondet(*symbol))
  {
    (this->*handler)(lhs, function, arguments, dest);
    return;
  }

  // Every other function, "c::fprintf", "c::sprintf" and "c::snprintf"
  // among them: their results and buffer writes must not get lost.
  do_function_call_symbol(*symbol);

  // The left side may be nil, for a call whose result is discarded; it is passed on as it is.
  code_function_callt call;
  call.lhs() = lhs;
  call.function() = function;
  call.arguments() = arguments;
  call.location() = function.location();
  copy(call, FUNCTION_CALL, dest);
}

// Serves four names, two for assuming and two for asserting, told apart by the identifier. The
// argument count is checked before the option is read, so a malformed assert is reported even when
// assertions are switched off.
void goto_convertt::do_assume_or_assert(const exprt &lhs, const exprt &function,
                                        const std::vector<exprt> &arguments, goto_programt &dest)
{
  const irep_idt &id = function.get("identifier");
  const bool is_assume = id == "c::__ZANTHEK_assume" || id == "specc::__ZANTHEK_assume";

  if(arguments.size() != 1)
  {
    err_location(function);
    throw "`" + id.as_string() + "' expected to have one argument";
  }

  // Assumptions restrict the paths whatever the option says: dropping one
  // would admit runs the program excludes.
  if(!is_assume && !options.get_bool_option("assertions"))
    return;

  targett t = dest.add_instruction();
  if(is_assume)
    t->make_assumption(arguments.front());
  else
    t->make_assertion(arguments.front());
  t->location = user_claim_location(function, is_assume ? nullptr : "assertion");

  if(lhs.is_not_nil())
  {
    err_location(function);
    throw id.as_string() + " expected not to have LHS";
  }
}

// Like assert, with the second argument as the text shown for the claim. The text is fetched
// before the option is read, so that step runs whether or not assertions are on.
void goto_convertt::do_described_assertion(const exprt &lhs, const exprt &function,
                                           const std::vector<exprt> &arguments,
                                           goto_programt &dest)
{
  const irep_idt &id = function.get("identifier");
  if(arguments.size() != 2)
  {
    err_location(function);
    throw "`" + id.as_string() + "' expected to have two arguments";
  }

  const std::string description = get_string_constant(arguments[1]);

  if(!options.get_bool_option("assertions"))
    return;

  targett t = dest.add_instruction();
  t->make_assertion(arguments[0]);
  t->location = user_claim_location(function, "assertion");
  t->location.set_comment(description);

  if(lhs.is_not_nil())
  {
    err_location(function);
    throw id.as_string() + " expected not to have LHS";
  }
}

// The choice takes the type of the left side, not the function's declared result type, and the
// call's arguments are ignored. With no left side there is nothing to choose for and no
// instruction is added.
void goto_convertt::do_nondet(const exprt &lhs, const exprt &function,
                              const std::vector<exprt> &, goto_programt &dest)
{
  if(lhs.is_nil())
    return;

  exprt nondet = side_effect_expr_nondett(lhs.type());
  nondet.location() = function.location();
  code_assignt assignment(lhs, nondet);
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}

// These are the functions an expanded assert macro calls once its condition has failed. Reaching
// the call is the violation, hence an assertion of false. The left side is ignored, and no
// assumption is added, so the path is not cut here.
void goto_convertt::do_assert_fail(const exprt &, const exprt &function,
                                   const std::vector<exprt> &arguments, goto_programt &dest)
{
  const irep_idt &id = function.get("identifier");
  // _wassert is called with three arguments, the other two names with four.
  const bool three = id == "c::_wassert";
  if(arguments.size() != (three ? 3u : 4u))
  {
    err_location(function);
    throw "`" + id.as_string() + "' expected to have " + (three ? "three" : "four") +
      " arguments";
  }

  // __assert_rtn passes the text of the condition last, the others pass it first. For a condition
  // text "x > 0" the claim's comment becomes "assertion x > 0".
  const std::string description =
    "assertion " + get_string_constant(id == "c::__assert_rtn" ? arguments[3] : arguments[0]);

  if(!options.get_bool_option("assertions"))
    return;

  targett t = dest.add_instruction();
  t->make_assertion(false_expr());
  t->location = user_claim_location(function, "assertion");
  t->location.set_comment(description);
}

namespace
{
// The choice node of a probabilistic built-in, without operands yet.
exprt choice_node(const exprt &lhs, const exprt &function, const irep_idt &statement)
{
  // The node takes its type from the left side, so check_choice_call has to run first to rule out
  // a nil one. The caller adds the operands afterwards.
  exprt choice("sideeffect", lhs.type());
  choice.set("statement", statement);
  choice.location() = function.location();
  return choice;
}
}

// The checks common to the coin and the uniform choice. Unlike a nondet_ call, a probabilistic
// choice with no left side is an error and not silently dropped.
void goto_convertt::check_choice_call(const exprt &lhs, const exprt &function,
                                      const std::vector<exprt> &arguments)
{
  const std::string quoted = "`" + function.get("identifier").as_string();

  if(arguments.size() != 2)
  {
    err_location(function);
    throw quoted + "' expected to have two arguments";
  }

  if(lhs.is_nil())
  {
    err_location(function);
    throw quoted + "' expected to have LHS";
  }
}

// Builds a choice that is true with probability numerator over denominator, both given as
// constants: arguments 1 and 4 yield an assignment of a coin with the single operand 1/4.
void goto_convertt::do_prob_coin(const exprt &lhs, const exprt &function,
                                 const std::vector<exprt> &arguments, goto_programt &dest)
{
  const std::string quoted = "`" + function.get("identifier").as_string();
  check_choice_call(lhs, function, arguments);

  exprt choice = choice_node(lhs, function, prob_coin_statement());

  if(lhs.type() != typet("bool"))
  {
    err_location(function);
    throw quoted + "' expected bool";
  }

  // The numerator has to be a literal as written; it is not simplified first, as the denominator
  // is below. Being unsigned, it cannot be negative, which the range check below builds on.
  if(arguments[0].id() != "constant" || arguments[0].type().id() != "unsignedbv")
  {
    err_location(function);
    throw quoted + "' expected first operand to be a constant literal of type unsigned long";
  }

  // A denominator written as an expression of constants ("-3") is read as
  // its value, so that a negative one is refused for what it is.
  exprt denominator_value = arguments[1];
  simplify(denominator_value, ns);

  // to_integer returns true on failure. The range check that follows then compares plain integers:
  // 3 over 4 gives -1 and passes, 4 over 4 gives 0 and passes, 1 over -3 gives 4 and is refused.
  mp_integer numerator, denominator;
  if(to_integer(arguments[0], numerator) || to_integer(denominator_value, denominator))
  {
    err_location(function);
    throw "error converting operands";
  }

  // Probability 1 is accepted: the false outcome then has weight zero,
  // which the consumers of the choice pass over.
  if(numerator - denominator > 0)
  {
    err_location(function);
    throw "probability has to be smaller than 1";
  }

  // Only 0 over 0 still gets here with a zero denominator, since 1 over 0 gives 1 - 0 > 0 and has
  // been refused above. The test must stay ahead of the division.
  if(denominator == 0)
  {
    err_location(function);
    throw "denominator may not be zero";
  }

  // The division is done on rationals, so the operand is exact: 1 over 3 stays one third and is
  // not rounded.
  rationalt probability(numerator);
  probability /= rationalt(denominator);
  choice.copy_to_operands(from_rational(probability));

  code_assignt assignment(lhs, choice);
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}

// Builds a choice between a lower and an upper bound, in that order. The bounds are simplified,
// read as integers, brought to the left side's type and only then compared, so every later step
// may rely on constants.
void goto_convertt::do_prob_uniform(const exprt &lhs, const exprt &function,
                                    const std::vector<exprt> &arguments, goto_programt &dest)
{
  const std::string quoted = "`" + function.get("identifier").as_string();
  check_choice_call(lhs, function, arguments);

  exprt choice = choice_node(lhs, function, prob_uniform_statement());

  const typet &type = lhs.type();
  if(type.id() != "unsignedbv" && type.id() != "signedbv")
  {
    err_location(function);
    throw quoted + "' expected other type";
  }

  // Only the kind of type is compared, signed or unsigned. Two bounds of different widths pass
  // here and are dealt with below.
  for(const exprt &bound : arguments)
    if(bound.type().id() != type.id())
    {
      err_location(function);
      throw quoted + "' expected operands to be of same type as LHS";
    }

  // A bound written as an expression of constants ("-3") is a constant.
  std::vector<exprt> bounds = arguments;
  // Works on a copy, since the arguments are constant and the simplified bounds are what ends up
  // in the choice.
  for(exprt &bound : bounds)
  {
    simplify(bound, ns);
    if(bound.id() != "constant")
    {
      err_location(function);
      throw quoted + "' expected operands to be constant literals";
    }
  }

  mp_integer values[2];
  for(unsigned i = 0; i < 2; i++)
    if(to_integer(bounds[i], values[i]))
    {
      err_location(function);
      throw "error converting operands";
    }

  // The consumers of the choice take both bounds in the left side's type;
  // a bound of another width is converted when its value survives that.
  for(unsigned i = 0; i < 2; i++)
  {
    if(bounds[i].type() == type)
      continue;
    // The value is converted and read back to see whether it survived. With an unsigned left side
    // of eight bits, 200 comes back as 200 and is kept, while 300 cannot and is refused.
    exprt converted = from_integer(values[i], type);
    mp_integer back;
    if(converted.is_nil() || to_integer(converted, back) || back != values[i])
    {
      err_location(function);
      throw quoted + "' expected operands to fit the type of LHS";
    }
    bounds[i] = converted;
  }

  // The integers read earlier are compared, so the widths of the bounds play no part. Equal
  // bounds, such as 5 and 5, are accepted and leave one possible value.
  if(values[0] > values[1])
  {
    err_location(function);
    throw "expected lower bound to be smaller or equal to the upper bound";
  }

  choice.copy_to_operands(bounds[0], bounds[1]);

  code_assignt assignment(lhs, choice);
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}

// Splits the argument of malloc into an element type and the remaining factors. It descends
// through products only: for n * sizeof(int) the second factor carries the type int and n is
// appended to the operands of size. Any other expression, a sum for instance, is collected whole.
// The caller passes both results in as nil.
void get_alloc_type_rec(const exprt &src, typet &type, exprt &size)
{
  const irept &sizeof_type = src.find("#c_sizeof_type");
  // Looked at before the operator, so an expression that carries the mark is taken as one element
  // type even if it is itself a product. It adds nothing to size.
  if(sizeof_type.is_not_nil())
  {
    type = static_cast<const typet &>(sizeof_type);
    return;
  }

  if(src.id() != "*")
  {
    size.copy_to_operands(src);
    return;
  }

  for(const exprt &op : src.operands())
    get_alloc_type_rec(op, type, size);
}

namespace
{
exprt true_expr()
{
  exprt e;
  e.make_true();
  return e;
}
}

void goto_convertt::assign_dynamic_size(const exprt &size, const exprt &count,
                                        const locationt &location, goto_programt &dest)
{
  // The size array is declared with elements that need not be as wide as
  // the count (a 64-bit data model, a table read from a file): the stored
  // value takes the element's type.
  exprt value = count;
  if(value.type() != size.type())
  {
    // Simplifying afterwards folds the cast of a constant count back into a constant.
    value.make_typecast(size.type());
    simplify(value, ns);
  }
  code_assignt assignment(size, value);
  assignment.location() = location;
  copy(assignment, ASSIGN, dest);
}

// Expands an allocation into four steps: the pointer is assigned, assumed to point at the start of
// a dynamic object not yet valid, the object's size is recorded, and the object is marked valid.
// The order matters: if it were marked valid before the assumption, the two would contradict each
// other and no run would get past the allocation.
void goto_convertt::do_malloc(const exprt &lhs, const exprt &function,
                              const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 1)
  {
    err_location(function);
    throw "malloc expected to have one argument";
  }

  // An allocation nobody keeps changes nothing the program can observe.
  if(lhs.is_nil())
    return;

  typet type;
  type.make_nil();
  exprt factors;
  factors.make_nil();
  get_alloc_type_rec(arguments.front(), type, factors);

  // Without a sizeof in the argument the memory counts as characters, so malloc(10) is ten
  // elements of char.
  if(type.is_nil())
    type = char_type();

  // The count is the product of the factors left over. For 3 * sizeof(int) it is 3, for n * m *
  // sizeof(int) it is n * m, and for sizeof(int) alone no factor is left and it is 1.
  exprt count;
  if(factors.operands().size() == 1)
    count = factors.op0();
  else if(factors.operands().size() > 1)
  {
    count = exprt("*", factors.op0().type());
    count.operands() = factors.operands();
  }
  else
    count = from_integer(1, uint_type());

  if(count.type() != uint_type())
  {
    count.make_typecast(uint_type());
    simplify(count, ns);
  }

  const locationt &location = function.location();

  // The predicates below need a pointer. A left side of another type is viewed through a cast to
  // an untyped pointer, while the assignment itself still goes to the left side as given.
  exprt pointer = lhs;
  if(pointer.type().id() != "pointer")
    pointer.make_typecast(gen_pointer_type(typet("empty")));

  // Built before anything is appended: a table without the allocation
  // arrays fails here, leaving dest as it was.
  exprt not_valid("not", typet("bool"));
  not_valid.copy_to_operands(valid_object(ns, pointer));
  const exprt size = dynamic_size(ns, pointer);

  // The node keeps the original argument as its operand, and beside it the count and element type
  // worked out above.
  exprt allocation("sideeffect", lhs.type());
  allocation.set("statement", "malloc");
  allocation.copy_to_operands(arguments.front());
  allocation.set("#size", count);
  allocation.set("#type", type);
  allocation.location() = location;

  code_assignt assignment(lhs, allocation);
  assignment.location() = location;
  copy(assignment, ASSIGN, dest);

  // Requiring offset zero excludes a pointer into the middle of an object. Without it the
  // assumption would allow any position inside a fresh one.
  exprt offset("pointer_offset", int_type());
  offset.location() = location;
  offset.copy_to_operands(pointer);
  exprt at_start("=", typet("bool"));
  at_start.copy_to_operands(offset, gen_zero(int_type()));
  exprt fresh("and", typet("bool"));
  fresh.copy_to_operands(not_valid, is_dynamic_object(pointer), at_start);
  dest.add_instruction(ASSUME)->guard = fresh;

  assign_dynamic_size(size, count, location, dest);

  // Comes last: from here on the object counts as valid, and a later allocation, assuming an
  // object that is not valid, cannot be given this one until it is freed.
  code_assignt valid(valid_object(ns, pointer), true_expr());
  valid.location() = location;
  copy(valid, ASSIGN, dest);
}

// Emits the free statement and then clears the object's valid flag. The pointer variable itself is
// left unchanged.
void goto_convertt::do_free(const exprt &lhs, const exprt &function,
                            const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 1)
  {
    err_location(function);
    throw "free expected to have one argument";
  }

  if(lhs.is_not_nil())
  {
    err_location(function);
    throw "free is expected not to have LHS";
  }

  // Built before anything is appended but added last. The free statement thus still meets the
  // object's flag as it was before the release.
  code_assignt invalid(valid_object(ns, arguments.front()), false_expr());
  invalid.location() = function.location();

  codet free_code("free");
  free_code.location() = function.location();
  free_code.copy_to_operands(arguments.front());
  copy(free_code, OTHER, dest);

  copy(invalid, ASSIGN, dest);
}

// Takes the initializer off the new expression and converts it into dest, which the caller keeps
// apart from the allocation. With no initializer, or for an array, dest stays empty.
void goto_convertt::cpp_new_initializer(const exprt &lhs, exprt &rhs, goto_programt &dest)
{
  if(rhs.find("initializer").is_nil())
    return;

  // Copied before the original is cleared. Clearing it keeps the initializer out of the allocation
  // that the caller later assigns from rhs.
  exprt initializer = static_cast<const exprt &>(rhs.find("initializer"));
  rhs.add("initializer").make_nil();

  // Arrays are not constructed element by element.
  if(rhs.get("statement") == "cpp_new[]")
    return;

  // The initializer is made to work on the object the left side points to, so it may only run once
  // that pointer has been assigned.
  exprt object("dereference", rhs.type().subtype());
  object.copy_to_operands(lhs);
  replace_new_object(object, initializer);

  QUORVEL_ASSERT_MSG(initializer.id() == "code", "new initializer is not a statement");
  convert(to_code(initializer), dest);
}

// Follows the same steps as do_malloc, with the initializer's instructions at the end. The left
// side must not be nil, since validity, size and initialization are all expressed through it.
void goto_convertt::do_cpp_new(exprt &lhs, exprt &rhs, goto_programt &dest)
{
  QUORVEL_ASSERT_MSG(lhs.is_not_nil(), "new expression without a left side");

  // Converted first because the call also strips the initializer from rhs, which is copied into
  // the assignment further down. The instructions are held here until the object exists.
  goto_programt initializer;
  cpp_new_initializer(lhs, rhs, initializer);

  // An array form takes its count from the expression's size, cast to unsigned if needed; a plain
  // new is a single element.
  exprt count;
  if(rhs.get("statement") == "cpp_new[]")
  {
    count = static_cast<const exprt &>(rhs.find("size"));
    if(count.type() != uint_type())
      count.make_typecast(uint_type());
  }
  else
    count = from_integer(1, uint_type());

  const locationt location = rhs.find_location();

  exprt not_valid("not", typet("bool"));
  not_valid.copy_to_operands(valid_object(ns, lhs));
  const exprt size = dynamic_size(ns, lhs);

  code_assignt assignment(lhs, rhs);
  assignment.location() = location;
  copy(assignment, ASSIGN, dest);

  // Must stand between the assignment and the marking as valid: it speaks of the new pointer and
  // of the flag before it is set.
  dest.add_instruction(ASSUME)->guard = not_valid;

  assign_dynamic_size(size, count, location, dest);

  code_assignt valid(valid_object(ns, lhs), true_expr());
  valid.location() = location;
  copy(valid, ASSIGN, dest);

  // The constructor runs on an object that is already valid.
  dest.destructive_append(initializer);
}

// The printf node is built once and used in one of two shapes. With a left side it is a side
// effect whose value is assigned; without one it becomes a statement.
void goto_convertt::do_printf(const exprt &lhs, const exprt &function,
                              const std::vector<exprt> &arguments, goto_programt &dest)
{
  const irep_idt &id = function.get("identifier");
  if(id != "c::__ZANTHEK_printf" && id != "c::printf")
    return;

  exprt printf_expr("sideeffect", static_cast<const typet &>(function.type().find("return_type")));
  printf_expr.set("statement", "printf");
  printf_expr.operands() = arguments;
  printf_expr.location() = function.location();

  if(lhs.is_not_nil())
  {
    code_assignt assignment(lhs, printf_expr);
    assignment.location() = function.location();
    copy(assignment, ASSIGN, dest);
  }
  else
  {
    // Changing the id and type turns the expression into code in place; its arguments and location
    // are kept.
    printf_expr.id("code");
    printf_expr.type() = typet("code");
    copy(to_code(printf_expr), OTHER, dest);
  }
}

// The left side is ignored. The node is built before the arguments are counted, but nothing
// reaches dest unless there are two.
void goto_convertt::do_input(const exprt &, const exprt &function,
                             const std::vector<exprt> &arguments, goto_programt &dest)
{
  codet input("input");
  input.operands() = arguments;
  input.location() = function.location();

  if(arguments.size() != 2)
  {
    err_location(function);
    throw "input takes two arguments";
  }

  copy(input, OTHER, dest);
}

// Becomes a SYNC instruction that carries the event's name, taken from the argument as a string
// constant.
void goto_convertt::do_event(const exprt &lhs, const exprt &function,
                             const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 1)
  {
    err_location(function);
    throw "event expected to have one argument";
  }

  targett t = dest.add_instruction(SYNC);
  t->location = function.location();
  t->event = get_string_constant(arguments.front());

  if(lhs.is_not_nil())
  {
    err_location(function);
    throw "event expected not to have LHS";
  }
}

// Puts down a marker only. Neither this handler nor do_atomic_end checks that the two are paired.
void goto_convertt::do_atomic_begin(const exprt &lhs, const exprt &function,
                                    const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(lhs.is_not_nil())
  {
    err_location(lhs);
    throw "atomic_begin does not expect an LHS";
  }

  if(!arguments.empty())
  {
    err_location(function);
    throw "atomic_begin takes no arguments";
  }

  dest.add_instruction(ATOMIC_BEGIN)->location = function.location();
}

void goto_convertt::do_atomic_end(const exprt &lhs, const exprt &function,
                                  const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(lhs.is_not_nil())
  {
    err_location(lhs);
    throw "atomic_end does not expect an LHS";
  }

  if(!arguments.empty())
  {
    err_location(function);
    throw "atomic_end takes no arguments";
  }

  dest.add_instruction(ATOMIC_END)->location = function.location();
}

// An assumption of false lets no run continue, so nothing after the call is reached on this path.
// The call is not reported as a violation.
void goto_convertt::do_abort(const exprt &, const exprt &function,
                             const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(!arguments.empty())
  {
    err_location(function);
    throw "abort expected to have no arguments";
  }

  targett t = dest.add_instruction(ASSUME);
  t->guard = false_expr();
  t->location = function.location();
}

// Same effect as abort. The status is not looked at, so exit(0) and exit(1) produce the same
// instruction.
void goto_convertt::do_exit(const exprt &, const exprt &function,
                            const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 1)
  {
    err_location(function);
    throw "exit expected to have one argument";
  }

  targett t = dest.add_instruction(ASSUME);
  t->guard = false_expr();
  t->location = function.location();
}

// END_THREAD and not an assumption of false: the latter would discard the whole run, other threads
// included. The value passed to the call is not recorded.
void goto_convertt::do_pthread_exit(const exprt &lhs, const exprt &function,
                                    const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 1)
  {
    err_location(lhs);
    throw "phread_exit takes one argument";
  }

  dest.add_instruction(END_THREAD)->location = function.location();
}

// Emits up to three things in order: a nondeterministic value for the thread's identifier, the
// start of the thread, and the result zero. The second argument, the attributes, is ignored.
void goto_convertt::do_pthread_create(const exprt &lhs, const exprt &function,
                                      const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 4)
  {
    err_location(lhs);
    throw "phread_create takes four arguments";
  }

  const exprt &thread_id = arguments[0];
  if(thread_id.type().id() != "pointer")
  {
    err_location(thread_id);
    throw "first argument of pthread_create is expected to be of a pointer type";
  }

  // The new thread's identifier is some value.
  const typet &id_type = thread_id.type().subtype();
  // An untyped pointer does not say what object to write, so no identifier is stored in that case.
  if(id_type.id() != "empty")
  {
    exprt object("dereference", id_type);
    object.copy_to_operands(thread_id);
    object.location() = thread_id.location();
    exprt value = side_effect_expr_nondett(id_type);
    value.location() = function.location();
    code_assignt assignment(object, value);
    assignment.location() = function.location();
    goto_programt tmp;
    convert(assignment, tmp);
    dest.destructive_append(tmp);
  }

  code_function_callt call;
  // The third argument is the routine and the fourth its only argument. The call has no left side,
  // so the routine's result is dropped.
  call.function() = arguments[2];
  call.arguments().push_back(arguments[3]);
  call.location() = function.location();

  exprt &routine = call.function();
  if(routine.type().id() != "pointer")
  {
    err_location(function);
    throw "create_thread expects function pointer as third argument";
  }

  // A pointer to something other than code is cast to a pointer to a function that takes one
  // untyped pointer and returns nothing, so that the call below has a function type.
  if(routine.type().subtype().id() != "code")
  {
    code_typet start_routine;
    static_cast<irept &>(start_routine) = irept("code");
    start_routine.return_type() = typet("empty");
    start_routine.arguments().push_back(code_typet::argumentt(gen_pointer_type(typet("empty"))));
    routine.make_typecast(gen_pointer_type(start_routine));
  }

  // The address of a function is reduced to the function, making this a call by name; any other
  // pointer is dereferenced. A routine that was cast just above is now a typecast and takes the
  // second way.
  if(routine.id() == "address_of" || routine.id() == "implicit_address_of")
  {
    // Copied out before the swap, because the operand is part of the expression it replaces.
    exprt target = routine.op0();
    routine.swap(target);
  }
  else
  {
    exprt target("dereference", routine.type().subtype());
    target.copy_to_operands(routine);
    target.location() = function.location();
    routine.swap(target);
  }

  // The call is moved into the statement, so neither call nor the reference routine may be used
  // after this.
  codet start_thread("start_thread");
  start_thread.move_to_operands(call);
  start_thread.location() = function.location();
  {
    goto_programt tmp;
    convert(start_thread, tmp);
    dest.destructive_append(tmp);
  }

  // pthread_create reports success.
  if(lhs.is_not_nil())
  {
    // A type for which no zero can be built gives nil, and the left side then gets no assignment.
    exprt zero = gen_zero(lhs.type());
    if(zero.is_not_nil())
    {
      code_assignt assignment(lhs, zero);
      assignment.location() = function.location();
      goto_programt tmp;
      convert(assignment, tmp);
      dest.destructive_append(tmp);
    }
  }
}

// Recovers the array behind an argument such as (void *)&a[0]: casts are peeled off recursively,
// then the address and the index are removed and a is returned. The index is not looked at, so
// &a[3] also stands for all of a. A plain pointer variable is refused, since it does not name an
// array.
exprt goto_convertt::get_array_argument(const exprt &src)
{
  if(src.id() == "typecast")
  {
    QUORVEL_ASSERT_MSG(src.operands().size() == 1, "typecast takes one operand");
    return get_array_argument(src.op0());
  }

  if(src.id() != "address_of")
  {
    err_location(src);
    throw "expected array-pointer as argument";
  }

  QUORVEL_ASSERT_MSG(src.operands().size() == 1, "address_of takes one operand");

  if(src.op0().id() != "index")
  {
    err_location(src);
    throw "expected array-element as argument";
  }

  QUORVEL_ASSERT_MSG(src.op0().operands().size() == 2, "index takes two operands");

  const exprt &array = src.op0().op0();
  // The type is followed first, so that an array declared through a named type is recognised too.
  if(ns.follow(array.type()).id() != "array")
  {
    err_location(src);
    throw "expected array as argument";
  }

  return array;
}

// Assigns the whole array at once: array_of is an array value with the second argument in every
// element, so no loop is needed.
void goto_convertt::do_array_set(const exprt &, const exprt &function,
                                 const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 2)
  {
    err_location(function);
    throw "array_set expects two arguments";
  }

  const exprt array = get_array_argument(arguments[0]);
  exprt value("array_of", array.type());
  value.copy_to_operands(arguments[1]);

  goto_programt tmp;
  convert(code_assignt(array, value), tmp);
  dest.destructive_append(tmp);
}

// The first argument is the target, the second the source. It is one assignment of whole arrays,
// which is why their types have to agree.
void goto_convertt::do_array_copy(const exprt &, const exprt &function,
                                  const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 2)
  {
    err_location(function);
    throw "array_copy expects two arguments";
  }

  const exprt target = get_array_argument(arguments[0]);
  const exprt source = get_array_argument(arguments[1]);

  // Compared after following, so two names for one array type match, while int[4] and int[5] do
  // not.
  if(ns.follow(target.type()) != ns.follow(source.type()))
  {
    err_location(function);
    throw "array types do not match";
  }

  goto_programt tmp;
  convert(code_assignt(target, source), tmp);
  dest.destructive_append(tmp);
}

// Compares whole arrays in a single equation. The arguments are checked even when the result is
// discarded; only the assignment is left out then.
void goto_convertt::do_array_equal(const exprt &lhs, const exprt &function,
                                   const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(arguments.size() != 2)
  {
    err_location(function);
    throw "array_equal expects two arguments";
  }

  const exprt a = get_array_argument(arguments[0]);
  const exprt b = get_array_argument(arguments[1]);

  if(ns.follow(a.type()) != ns.follow(b.type()))
  {
    err_location(function);
    throw "array types do not match";
  }

  if(lhs.is_nil())
    return;

  exprt equal("=", typet("bool"));
  equal.copy_to_operands(a, b);

  goto_programt tmp;
  convert(code_assignt(lhs, equal), tmp);
  dest.destructive_append(tmp);
}

// Builds a conditional expression, so a single assignment suffices and no branch is added. For x =
// -3 the test x >= 0 is false and the value is -x, which is 3; zero counts as not negative and is
// returned as it is.
void goto_convertt::do_abs(const exprt &lhs, const exprt &function,
                           const std::vector<exprt> &arguments, goto_programt &dest)
{
  if(lhs.is_nil())
    return;

  if(arguments.size() != 1)
  {
    err_location(function);
    throw "abs expected to have one argument";
  }

  const exprt &x = arguments.front();
  exprt not_negative(">=", typet("bool"));
  not_negative.copy_to_operands(x, gen_zero(x.type()));
  exprt negated("unary-", x.type());
  negated.copy_to_operands(x);
  exprt value("if", x.type());
  value.copy_to_operands(not_negative, x, negated);

  code_assignt assignment(lhs, value);
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}
