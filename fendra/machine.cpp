// Evaluation of expressions: the dispatch by kind, constants, variables and
// their parts, addresses, logic and aggregates.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace fendra
{
// Parses the `width` text one decimal digit at a time and throws undecidedt unless it is a number
// from 1 to max_bit_width. A type that carries no width gives an empty text and is refused as
// well, so callers may use the result without a check of their own, as in `width_of(t) - 1`.
std::size_t width_of(const typet &t)
{
  const std::string &text = t.get(QUORVEL_ID("width")).as_string();
  if(text.empty())
    throw undecidedt("a bit vector type without a width");
  std::size_t w = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      throw undecidedt("a bit vector type of width `" + text + "'");
    w = w * 10 + static_cast<std::size_t>(c - '0');
    // Testing after each digit, not once at the end, keeps `w` from overflowing however long the
    // text is.
    if(w > max_bit_width)
      throw undecidedt("a bit vector type wider than " + std::to_string(max_bit_width) +
                       " bits");
  }
  if(w == 0)
    throw undecidedt("a bit vector type of width `" + text + "'");
  return w;
}

// Looks at the type as given: a named type has to be followed first, and an enumeration, a
// floating-point or a fixed-point type is not counted.
bool is_bv(const typet &t)
{
  return t.id() == QUORVEL_ID("signedbv") || t.id() == QUORVEL_ID("unsignedbv");
}

// Wider than is_bv: unbounded integers and enumerations count too. Booleans and pointers do not,
// and a named type has to be followed first.
bool is_integral(const typet &t)
{
  return is_bv(t) || t.id() == QUORVEL_ID("integer") || t.id() == QUORVEL_ID("natural") ||
         t.id() == QUORVEL_ID("c_enum");
}

rationalt as_rational(const valuet &v)
{
  if(v.is_rational())
    return v.get_rational();
  // Asked before is_integer, so that get_big is reached only for an integer that is not held as a
  // word.
  if(v.is_word())
    return rationalt(v.get_word());
  if(v.is_integer())
    return rationalt(v.get_big());
  if(v.is_bool())
    return rationalt(v.get_bool() ? 1 : 0);
  throw undecidedt("a value that is not a number is used as a number");
}

// For a value the caller gives up: a rational or an integer is moved out instead of copied, and
// the remaining kinds go to the const overload. The argument must not be used for its value
// afterwards.
rationalt as_rational(valuet &&v)
{
  if(v.is_rational())
    return v.take_rational();
  if(v.is_integer())
    return rationalt(v.take_integer());
  return as_rational(static_cast<const valuet &>(v));
}

mp_integer as_integer(valuet &&v)
{
  if(v.is_integer())
    return v.take_integer();
  return as_integer(static_cast<const valuet &>(v));
}

// Accepts integers and Booleans only. A rational is refused even where it is whole, so a caller
// that may meet one has to use as_rational.
mp_integer as_integer(const valuet &v)
{
  if(v.is_integer())
    return v.get_integer();
  if(v.is_bool())
    return mp_integer(v.get_bool() ? 1 : 0);
  throw undecidedt("a value that is not an integer is used as an integer");
}

// The position returned is that in the type's component list, which is also the position in
// structt::members. That is why the callers can use it as an index into a value, once they have
// compared it with the number of members. An unknown name gives none rather than an exception.
std::optional<std::size_t> component_number(const typet &struct_type,
                                            const irep_idt &name)
{
  const auto &components =
    struct_type.find(QUORVEL_ID("components")).get_sub();
  for(std::size_t i = 0; i < components.size(); i++)
    if(components[i].get(QUORVEL_ID("name")) == name)
      return i;
  return std::nullopt;
}

const irept::subt &components_of(const typet &t)
{
  return t.find(QUORVEL_ID("components")).get_sub();
}

const typet &component_type(const typet &struct_type, std::size_t n)
{
  const auto &components = components_of(struct_type);
  if(n >= components.size())
    throw undecidedt("a member of something that is not a struct");
  return static_cast<const typet &>(components[n].find(QUORVEL_ID("type")));
}

// None means that no number can be given: the size is infinite, absent, or an expression that
// to_integer cannot turn into a constant. to_integer returns true on failure, so the test below is
// not inverted.
std::optional<mp_integer> array_size(const typet &array_type,
                                     const namespacet &)
{
  const irept &size = array_type.find(QUORVEL_ID("size"));
  if(size.id() == QUORVEL_ID("infinity") || size.is_nil())
    return std::nullopt;
  mp_integer n;
  if(to_integer(static_cast<const exprt &>(size), n))
    return std::nullopt;
  return n;
}

bool is_environment_array(const irep_idt &name)
{
  return name == "c::argv'" || name == "c::envp'";
}

// The two names count whatever else their symbol says. Any other symbol has to pass every test
// below: an extern object, not a type, macro or function, whose value is absent or only the
// implicit zero. An explicit initialiser therefore rules it out.
bool is_environment_value(const symbolt &symbol)
{
  if(symbol.name == "c::argc'" || symbol.name == "c::envp_size'")
    return true;
  // The front end gives every static object a zero, marked as implicit;
  // a definition anywhere clears `is_extern`. The prelude's own externs
  // (`__func__`, the rounding mode) start at zero.
  return symbol.is_extern && !symbol.is_type && !symbol.is_macro &&
         symbol.type.id() != QUORVEL_ID("code") &&
         (symbol.value.is_nil() || symbol.value.get_bool(QUORVEL_ID("#zero_initializer"))) &&
         symbol.location.get(QUORVEL_ID("file")) != "<built-in>";
}

// These four kinds are what eval_keep hands to eval_access. eval_access asks the same of the base
// of an index or member, to tell a base with a place in the state from one that exists only as a
// value.
bool is_variable_access(const irep_idt &id)
{
  return id == QUORVEL_ID("symbol") || id == QUORVEL_ID("index") ||
         id == QUORVEL_ID("member") || id == QUORVEL_ID("dereference");
}

// Turns a literal into a value without looking at the state. The kind is chosen by the followed
// type, while the two caches are used only if the expression's own type, unfollowed, already
// settles the result. Text that does not fit its type throws undecidedt.
valuet machinet::constant(const exprt &e)
{
  const typet &t = follow_type(ns, e.type());
  const irep_idt &id = t.id();
  const irep_idt &value = e.get(QUORVEL_ID("value"));
  if(id == QUORVEL_ID("bool"))
  {
    if(value == QUORVEL_ID("true") || value == QUORVEL_ID("1"))
      return valuet(true);
    if(value == QUORVEL_ID("false") || value == QUORVEL_ID("0"))
      return valuet(false);
    throw undecidedt("a malformed Boolean constant");
  }
  if(id == QUORVEL_ID("rational"))
  {
    // A rational's value follows from its text alone.
    const bool cached =
      e.id() == QUORVEL_ID("constant") && e.type().id() == QUORVEL_ID("rational");
    if(cached)
      if(auto it = rational_constants.find(value.get_no()); it != rational_constants.end())
        return it->second;
    rationalt r;
    // to_rational returns true on failure, as to_integer does further down.
    if(to_rational(e, r))
      throw undecidedt("a malformed rational constant `" +
                       value.as_string() + "'");
    if(cached)
      rational_constants.emplace(value.get_no(), valuet(r));
    return valuet(r);
  }
  if(id == QUORVEL_ID("pointer"))
  {
    if(value == QUORVEL_ID("NULL") || value == QUORVEL_ID("0"))
      return valuet(objreft());
    throw undecidedt("a pointer constant other than NULL");
  }
  if(id == QUORVEL_ID("floatbv"))
  {
    // A floating-point value is kept as its bit pattern.
    const std::string &bits = value.as_string();
    if(bits.empty() || bits.size() != width_of(t) ||
       bits.find_first_not_of("01") != std::string::npos)
      throw undecidedt("a malformed floating-point constant");
    // The flag asks for an unsigned reading, so four bits `1110` would give 14; the fixed-point
    // case below asks for a signed one, where they would give -2. Code that takes a float's bits
    // apart relies on the pattern not being negative.
    return valuet(binary2integer(bits, false));
  }
  if(id == QUORVEL_ID("fixedbv"))
  {
    // A fixed-point value is kept as its scaled value, in two's complement.
    const std::string &bits = value.as_string();
    if(bits.empty() || bits.size() != fixed_spec(t).width ||
       bits.find_first_not_of("01") != std::string::npos)
      throw undecidedt("a malformed fixed-point constant");
    return valuet(binary2integer(bits, true));
  }
  if(id == QUORVEL_ID("array") && e.id() == QUORVEL_ID("string-constant"))
  {
    // A string: its characters, then zeros (the terminating one included).
    auto a = std::make_shared<arrayt>();
    // Only the characters are stored, and any other index reads the fill. For `ab` the elements
    // are 0 and 1, and index 2 yields the terminating zero.
    a->fill = zero(t.subtype());
    mp_integer i = 0;
    for(char c : value.as_string())
    {
      // A plain char may be negative, so the number is brought into the element type before it is
      // stored.
      a->elements.emplace(i, normalise(mp_integer(static_cast<long>(c)), t.subtype()));
      ++i;
    }
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("array") && !e.operands().empty())
  {
    // An array constant lists its elements.
    auto a = std::make_shared<arrayt>();
    a->fill = zero(t.subtype());
    mp_integer i = 0;
    for(const auto &op : e.operands())
    {
      // Elements go through this method again, with no state at hand, so each must be a literal
      // itself. eval_keep sends a constant that lists array elements to eval_aggregate instead,
      // which can evaluate them.
      a->elements.emplace(i, constant(op));
      ++i;
    }
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(is_integral(t))
  {
    // A bit vector's value follows from its text and its own type (not a
    // name of one) alone.
    const unsigned width = e.type().get(QUORVEL_ID("width")).get_no();
    const bool cached =
      e.id() == QUORVEL_ID("constant") && is_bv(e.type()) && width < (1u << 31);
    // Packs all that the result depends on: the text's number in the upper 32 bits, the width's
    // number in bits 1 to 31 and the signedness in bit 0. With text number 5, width number 7 and a
    // signed type, the lower half is 7 * 2 + 1 = 15. The limit of 2^31 in `cached` keeps the
    // shifted width from losing its top bit, which would let two widths share a key.
    const std::uint64_t key = (std::uint64_t(value.get_no()) << 32) | (width << 1) |
                              (id == QUORVEL_ID("signedbv") ? 1 : 0);
    if(cached)
      if(auto it = bv_constants.find(key); it != bv_constants.end())
        return it->second;
    mp_integer i;
    if(to_integer(e, i))
      throw undecidedt("a malformed integer constant `" + value.as_string() +
                       "'");
    valuet v = normalise(i, t);
    if(cached)
      bv_constants.emplace(key, v);
    return v;
  }
  throw undecidedt("unsupported constant of type `" + id.as_string() + "'");
}

mp_integer machinet::eval_integer(const exprt &e, statet &s)
{
  valuet v = eval(e, s);
  return as_integer(v);
}

// Decides the operand through eval, then reduces it to true or false. Floats need their own path
// because they are held as bit patterns: negative zero has its sign bit set, so truth_value would
// see a number other than zero and call it true.
bool machinet::eval_condition(const exprt &e, statet &s)
{
  valuet v = eval(e, s);
  if(follow_type(ns, e.type()).id() == QUORVEL_ID("floatbv"))
  {
    const ieee_floatt f = to_float(v, follow_type(ns, e.type()), s);
    // NaN compares unequal to zero, so C takes it as true.
    return f.is_NaN() || !f.is_zero();
  }
  return truth_value(v);
}

// Expects a value that is already decided; eval_condition gets it from eval, which forces it. For
// floating-point bit patterns use eval_condition, as the type is not known here.
bool truth_value(const valuet &v)
{
  if(v.is_bool())
    return v.get_bool();
  if(v.is_word())
    return v.get_word() != 0;
  if(v.is_integer())
    return true; // a big integer is never zero
  if(v.is_rational())
    return !v.get_rational().is_zero();
  if(v.is_pointer())
    return v.get_pointer().root != objreft::roott::null;
  throw undecidedt("a condition that is not a truth value");
}

// The deciding form of eval_keep: whatever was left undecided is forced before it is returned. Use
// it where the value itself is looked at, and eval_keep where it is only passed on or stored.
valuet machinet::eval(const exprt &e, statet &s)
{
  valuet v = eval_keep(e, s);
  force(v);
  return v;
}

bool is_relation(const irep_idt &id)
{
  return id == QUORVEL_ID("ieee_float_equal") || id == QUORVEL_ID("ieee_float_notequal") ||
         id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal") || id == QUORVEL_ID("<") ||
         id == QUORVEL_ID("<=") || id == QUORVEL_ID(">") || id == QUORVEL_ID(">=");
}

// `cmp` is a three-way result, of which only the sign matters: -1 satisfies `<`, `<=` and
// `notequal`. The last line answers for `>=` and for any id not named above it, so the
// floating-point relations must not be passed in.
bool relation_holds(const irep_idt &id, int cmp)
{
  if(id == QUORVEL_ID("="))
    return cmp == 0;
  if(id == QUORVEL_ID("notequal"))
    return cmp != 0;
  if(id == QUORVEL_ID("<"))
    return cmp < 0;
  if(id == QUORVEL_ID("<="))
    return cmp <= 0;
  if(id == QUORVEL_ID(">"))
    return cmp > 0;
  return cmp >= 0;
}

// The relation that holds once the operands are swapped, not the negated one: `a < b` becomes `b >
// a`. Equality and inequality are symmetric and come back as they are.
irep_idt mirrored_relation(const irep_idt &id)
{
  if(id == QUORVEL_ID("<"))
    return QUORVEL_ID(">");
  if(id == QUORVEL_ID("<="))
    return QUORVEL_ID(">=");
  if(id == QUORVEL_ID(">"))
    return QUORVEL_ID("<");
  if(id == QUORVEL_ID(">="))
    return QUORVEL_ID("<=");
  return id;
}

namespace
{
bool is_logic(const irep_idt &id)
{
  return id == QUORVEL_ID("if") || id == QUORVEL_ID("and") || id == QUORVEL_ID("or") ||
         id == QUORVEL_ID("not") || id == QUORVEL_ID("=>") || id == QUORVEL_ID("xor");
}


bool is_arithmetic(const irep_idt &id)
{
  return id == QUORVEL_ID("+") || id == QUORVEL_ID("-") || id == QUORVEL_ID("*") ||
         id == QUORVEL_ID("/") || id == QUORVEL_ID("mod") || id == QUORVEL_ID("unary-");
}

bool is_bitwise(const irep_idt &id)
{
  return id == QUORVEL_ID("bitand") || id == QUORVEL_ID("bitor") ||
         id == QUORVEL_ID("bitxor") || id == QUORVEL_ID("bitnot") || id == QUORVEL_ID("shl") ||
         id == QUORVEL_ID("ashr") || id == QUORVEL_ID("lshr");
}

bool is_aggregate(const irep_idt &id)
{
  return id == QUORVEL_ID("struct") || id == QUORVEL_ID("union") || id == QUORVEL_ID("array") ||
         id == QUORVEL_ID("array_of") || id == QUORVEL_ID("with");
}
}

static_assert(machinet::max_nesting == 400, "nested_too_deeply names the limit");

// Evaluates by kind and may return a value that is still undecided, which eval then forces. The
// order of the tests matters: variable accesses leave first, aggregate constants are caught before
// plain ones, and float and fixed-point arithmetic before the general case that would also match
// them. An expression that no test takes throws undecidedt.
valuet machinet::eval_keep(const exprt &e, statet &s)
{
  const nestingt level(expression_nesting, max_nesting, nested_too_deeply);
  const irep_idt &id = e.id();
  if(is_variable_access(id))
    return eval_access(e, s);
  // Deep down, an operator that may head a long chain (an assumption's
  // `x + x + ... + x`) is decoded, which walks a chain without recursing
  // once per operator; decoding costs too much to be done near the top.
  if(expression_nesting > 32 && e.operands().size() == 2 &&
     (is_arithmetic(id) || is_bitwise(id) || id == QUORVEL_ID("and") || id == QUORVEL_ID("or")))
  {
    // An empty result means that the decoder did not take the expression, and the ordinary
    // dispatch below goes on with it.
    if(std::optional<valuet> v = decoded.eval_decoded_root(e, s))
      return std::move(*v);
  }
  if(id == QUORVEL_ID("constant") && !e.operands().empty())
  {
    // An aggregate constant of the front end may list constant expressions
    // it left unfolded (a cast of a literal): its elements are evaluated.
    const irep_idt &tid = follow_type(ns, e.type()).id();
    if(tid == QUORVEL_ID("array") || tid == QUORVEL_ID("struct"))
    {
      // eval_aggregate picks its case by the expression's id, so a copy is relabelled with the
      // kind of its type; `e` itself is const and stays a constant.
      exprt aggregate = e;
      aggregate.id(tid);
      return eval_aggregate(aggregate, s);
    }
  }
  if(id == QUORVEL_ID("constant") || id == QUORVEL_ID("string-constant"))
    return constant(e);
  if(id == QUORVEL_ID("sideeffect") || id == QUORVEL_ID("nondet_symbol"))
    return eval_nondet(e, s);
  if(id == QUORVEL_ID("address_of") && e.operands().size() == 1)
    return eval_address(e, s);
  // Dropped only where it changes no type. With a promotion still inside it, the operand's value
  // might not suit the result type, so such an expression falls through to the throw at the end.
  if(id == QUORVEL_ID("unary+") && e.operands().size() == 1 && e.type() == e.op0().type())
    return eval_keep(e.op0(), s);
  if(id == QUORVEL_ID("comma") && !e.operands().empty())
    return eval_comma(e, s);
  if(is_logic(id))
    return eval_logic(e, s);
  if(is_relation(id))
    return eval_relation(e, s);
  if(is_arithmetic(id) && follow_type(ns, e.type()).id() == QUORVEL_ID("floatbv"))
    return eval_float(e, s);
  if(is_arithmetic(id) && follow_type(ns, e.type()).id() == QUORVEL_ID("fixedbv"))
    return eval_fixed(e, s);
  if(is_arithmetic(id))
    return eval_arithmetic(e, s);
  if(id == QUORVEL_ID("typecast") && e.operands().size() == 1)
    return eval_typecast(e, s);
  if(is_bitwise(id))
    return eval_bitwise(e, s);
  if(is_aggregate(id))
    return eval_aggregate(e, s);
  if(id == QUORVEL_ID("abs") && e.operands().size() == 1)
  {
    const typet &t = follow_type(ns, e.type());
    const mp_integer v = as_integer(eval(e.op0(), s));
    if(t.id() == QUORVEL_ID("floatbv"))
    {
      // The bit pattern without its sign bit.
      const mp_integer sign = power(mp_integer(2), mp_integer(static_cast<long>(width_of(t) - 1)));
      // For a 32-bit float `sign` is 2^31. The pattern of -1.0 is 3212836864, and taking off
      // 2147483648 leaves 1065353216, the pattern of 1.0. A pattern below `sign` has no sign bit
      // and is kept.
      return valuet(v >= sign ? v - sign : v);
    }
    if(!is_integral(t))
      throw undecidedt("`abs' of a value that is not a number");
    const mp_integer magnitude = v < 0 ? -v : v;
    // The magnitude must survive being fitted to its own type. In a signed 8-bit type -128 gives
    // 128, which normalises back to -128, so the result is left undecided instead of wrong.
    if(!(normalise(magnitude, t).get_integer() == magnitude))
      throw undecidedt("`abs' of the most negative integer");
    return valuet(magnitude);
  }
  if((id == QUORVEL_ID("pointer_object") || id == QUORVEL_ID("pointer_offset") ||
      id == QUORVEL_ID("is_dynamic_object")) &&
     e.operands().size() == 1)
    return eval_pointer_query(e, s);
  if(id == QUORVEL_ID("dynamic_objects"))
    return save_heap(s);
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}

valuet machinet::eval_comma(const exprt &e, statet &s)
{
  // The operands before the last have no side effect left, but C evaluates
  // them: an access it leaves undefined there ends the run as anywhere.
  // Their values are dropped; a void one is evaluated through its cast.
  for(std::size_t i = 0; i + 1 < e.operands().size(); i++)
  {
    const exprt *left = &e.operands()[i];
    // Strips casts to void, so that `(void)x` still evaluates `x`. If what remains is itself of
    // void type there is no value to compute, and it is skipped.
    while(left->id() == QUORVEL_ID("typecast") && left->operands().size() == 1 &&
          left->type().id() == QUORVEL_ID("empty"))
      left = &left->op0();
    if(left->type().id() != QUORVEL_ID("empty"))
      eval(*left, s);
  }
  return eval_keep(e.operands().back(), s);
}

// Reads an index, member, dereference or symbol. If the base is a mere value, the part is picked
// out of that value; otherwise eval_lvalue finds the object and read fetches it. `copy` is handed
// to read and has no effect on the first path.
valuet machinet::eval_access(const exprt &e, statet &s, bool copy)
{
  const nestingt level(expression_nesting, max_nesting, nested_too_deeply);
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  if(id == QUORVEL_ID("index") && n == 2 && !is_variable_access(e.op0().id()))
  {
    // An element of an array value that is not a variable.
    valuet a = eval(e.op0(), s);
    mp_integer i = eval_integer(e.op1(), s);
    if(!a.is_array())
      throw undecidedt("an index into something that is not an array");
    // A stored element takes precedence over everything the array says about its other indices.
    // Only then come the dropped range, the undetermined fill and the plain fill, in that order.
    auto it = a.get_array().elements.find(i);
    if(it != a.get_array().elements.end())
      return it->second;
    if(a.get_array().dropped_from && i >= *a.get_array().dropped_from)
      throw dropped_readt();
    // The value drawn is not written back into the array, which is a temporary here.
    if(a.get_array().fill_nondet)
      return nondet(e.type(), s);
    return a.get_array().fill;
  }
  if(id == QUORVEL_ID("member") && n == 1 && !is_variable_access(e.op0().id()))
  {
    valuet st = eval(e.op0(), s);
    const typet &t = follow_type(ns, e.op0().type());
    auto m = component_number(t, e.get(QUORVEL_ID("component_name")));
    if(!m || !st.is_struct() || *m >= st.get_struct().members.size())
      throw undecidedt("a member of something that is not a struct");
    // A union value holds one member and leaves the others none, so asking for another member has
    // to be answered from the one that is held.
    if(st.get_struct().members[*m].is_none() && t.id() == QUORVEL_ID("union"))
      return union_member(st.get_struct(), t, *m);
    return st.get_struct().members[*m];
  }
  const objreft r = eval_lvalue(e, s);
  valuet v = read(r, s, copy);
  // Through a pointer to the other signedness, the same bits mean another
  // number: an undecided one is decided first, as its range is that of
  // the object's type.
  if(id == QUORVEL_ID("dereference") && v.is_lazy() &&
     !(follow_type(ns, type_of(r, s)) == follow_type(ns, e.type())))
    force(v);
  // Example: an int object holding -1, read through a pointer to a 32-bit unsigned type, gives
  // 4294967295.
  if(id == QUORVEL_ID("dereference") && v.is_integer())
    return normalise(v.get_integer(), e.type());
  return v;
}

// Yields a reference without reading the object it names. A function is told apart first, since it
// is referred to by its name alone; lookup returns true when the symbol is not found, and such a
// name goes on to eval_lvalue like any variable.
valuet machinet::eval_address(const exprt &e, statet &s)
{
  if(e.op0().id() == QUORVEL_ID("symbol"))
  {
    const symbolt *symbol;
    if(!ns.lookup(e.op0().get(QUORVEL_ID("identifier")), symbol) &&
       symbol->type.id() == QUORVEL_ID("code"))
    {
      objreft r;
      r.root = objreft::roott::function;
      r.name = symbol->name;
      return valuet(r);
    }
  }
  return valuet(eval_lvalue(e.op0(), s));
}

valuet machinet::eval_logic(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  // Only the chosen branch is evaluated, so an undefined access in the other one does not end the
  // run. The condition is decided, while the result may stay undecided.
  if(id == QUORVEL_ID("if") && n == 3)
    return eval_condition(e.op0(), s) ? eval_keep(e.op1(), s) : eval_keep(e.op2(), s);
  if(id == QUORVEL_ID("and") || id == QUORVEL_ID("or"))
  {
    // Left to right with short cut, so a later operand is decided only when
    // it matters.
    bool is_and = id == QUORVEL_ID("and");
    for(const auto &op : e.operands())
      if(eval_condition(op, s) != is_and)
        return valuet(!is_and);
    return valuet(is_and);
  }
  if(id == QUORVEL_ID("not") && n == 1)
    return valuet(!eval_condition(e.op0(), s));
  // A false left side settles the result, and the right side is then not evaluated.
  if(id == QUORVEL_ID("=>") && n == 2)
    return valuet(!eval_condition(e.op0(), s) || eval_condition(e.op1(), s));
  if(id == QUORVEL_ID("xor"))
  {
    // No short cut is possible here, as each operand can flip the result. It ends up true for an
    // odd number of true operands.
    bool r = false;
    for(const auto &op : e.operands())
      r = r != eval_condition(op, s);
    return valuet(r);
  }
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}

// Builds struct, array and union values. A value is filled in while only this method holds it,
// then shared as const, so an update copies the old value and changes the copy; other holders of
// the old one see no change.
valuet machinet::eval_aggregate(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const std::size_t n = e.operands().size();
  if(id == QUORVEL_ID("struct"))
  {
    auto st = std::make_shared<structt>();
    // Operands are taken by position, so they have to come in the order of the type's components,
    // which component_number relies on later.
    for(const auto &op : e.operands())
      st->members.push_back(eval_keep(op, s));
    return valuet(std::shared_ptr<const structt>(std::move(st)));
  }
  if(id == QUORVEL_ID("array"))
  {
    auto a = std::make_shared<arrayt>();
    mp_integer i = 0;
    for(const auto &op : e.operands())
    {
      a->elements.emplace(i, eval_keep(op, s));
      ++i;
    }
    // Indices beyond the listed elements read as zero.
    a->fill = zero(follow_type(ns, e.type()).subtype());
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("union") && n == 1)
  {
    const typet &t = follow_type(ns, e.type());
    auto m = component_number(t, e.get(QUORVEL_ID("component_name")));
    if(t.id() != QUORVEL_ID("union") || !m)
      throw undecidedt("a union value of something that is not a union");
    auto u = std::make_shared<structt>();
    u->is_union = true;
    // Every component gets a slot, and all but the one set next stay none. That is the mark by
    // which eval_access recognises a union member it has to derive.
    u->members.resize(t.find(QUORVEL_ID("components")).get_sub().size());
    u->members[*m] = eval_keep(e.op0(), s);
    return valuet(std::shared_ptr<const structt>(std::move(u)));
  }
  if(id == QUORVEL_ID("array_of") && n == 1)
  {
    auto a = std::make_shared<arrayt>();
    // No element is stored: each index reads the fill, whatever the size of the array.
    a->fill = eval_keep(e.op0(), s);
    return valuet(std::shared_ptr<const arrayt>(std::move(a)));
  }
  if(id == QUORVEL_ID("with") && n == 3)
  {
    valuet old = eval(e.op0(), s);
    valuet v = eval_keep(e.op2(), s);
    if(old.is_array())
    {
      auto a = std::make_shared<arrayt>(old.get_array());
      // Assignment through the subscript replaces an element that is already there, where emplace
      // would keep the old one. The fill and the other marks of the array come along with the
      // copy.
      a->elements[eval_integer(e.op1(), s)] = v;
      return valuet(std::shared_ptr<const arrayt>(std::move(a)));
    }
    if(old.is_struct())
    {
      auto m = component_number(follow_type(ns, e.op0().type()),
                                e.op1().get(QUORVEL_ID("component_name")));
      if(m && *m < old.get_struct().members.size())
      {
        auto st = std::make_shared<structt>(old.get_struct());
        // Writing one union member makes the others stale. They are cleared before the new value
        // is set, so that a later read of another member is derived from it and does not find an
        // old value.
        if(st->is_union)
          for(auto &other : st->members)
            other = valuet();
        st->members[*m] = v;
        return valuet(std::shared_ptr<const structt>(std::move(st)));
      }
    }
    throw undecidedt("an update of something that is not an aggregate");
  }
  throw undecidedt("unsupported expression `" + id.as_string() + "'");
}
}
