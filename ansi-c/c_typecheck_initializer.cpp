// The initializer half of the C type checker: an initializer as the parser
// left it (one expression, a brace list, a designated list or a string
// literal) becomes a fully typed value of the declared type. Brace lists are
// walked with one shared cursor, so a flat list fills nested aggregates in
// order; missing elements take the zero value of their type; an array
// without size takes its size from its list; static objects without an
// initializer get the zero value of their type.
//
// Elements left over once a brace list has filled its object are reported
// once per list, as a warning at the first of them. An empty `{}` reaches
// the checker as a designated list without entries and is read as an empty
// brace list wherever a plain list may stand: aggregates are zero-filled,
// a scalar is refused.
//
// Cost: linear in the size of the initialized object (a sized array is
// built element by element; a zero value of an array is one "array_of").
#include <ansi-c/c_typecheck_base.h>
#include <ansi-c/zero_initializer.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/string2array.h>

#include <vector>

namespace
{
// The most elements a sized array may be initialized with, one by one.
const long max_initialized_array_size = 1000000;

bool is_aggregate(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "array" || id == "incomplete_array" || id == "struct" || id == "union";
}

// An array whose elements are characters: integers of the width of char.
bool is_character_array(const typet &type, const namespacet &ns)
{
  if(type.id() != "array" && type.id() != "incomplete_array")
    return false;
  const typet &element = ns.follow(type.subtype());
  return (element.id() == "signedbv" || element.id() == "unsignedbv") &&
         bv_width(element) == bv_width(char_type());
}

// A brace-enclosed list: the parser's "constant" of "incomplete_array"
// type, or `{}`, which it keeps as a designated list without entries.
bool is_brace_list(const exprt &expr)
{
  if(expr.id() == "constant")
    return expr.type().id() == "incomplete_array";
  return expr.id() == "designated_initializer_list" && expr.operands().empty();
}

const typet &component_type(const irept &component)
{
  return static_cast<const typet &>(component.find("type"));
}

const locationt &type_location(const typet &type)
{
  return static_cast<const locationt &>(type.find("#location"));
}

// Reports the elements that a list's walk left over, once, at the first of
// them.
void warn_excess_elements(c_typecheck_baset &checker, c_typecheck_baset::init_statet state,
                          const exprt &list, bool is_string)
{
  if(!state.has_next())
    return;
  const exprt &first = state.next();
  // A string literal may drop its terminating zero when it fills the array.
  if(is_string && !state.has_next())
    return;
  const locationt &location = first.find_location();
  checker.saved_location = location.is_not_nil() ? location : list.find_location();
  checker.message_text << "excess elements in initializer";
  checker.warning();
}

// The object of `type` initialized by exactly the elements of one list.
exprt initialize_from_list(c_typecheck_baset &checker, const exprt &list, const typet &type,
                           bool force_constant, bool is_string)
{
  if(list.operands().empty() && !is_aggregate(checker.follow(type)))
  {
    checker.err_location(list);
    checker.message_text << "empty initializer list cannot initialize scalar type `"
                         << checker.to_string(checker.follow(type)) << "'";
    throw 0;
  }
  // `char s[] = {"ab"}`: the braces around a literal change nothing.
  if(list.operands().size() == 1 && list.op0().id() == "string-constant" &&
     is_character_array(checker.follow(type), checker))
    return checker.do_initializer_rec(list.op0(), type, force_constant);
  c_typecheck_baset::init_statet state(list);
  exprt result = checker.do_initializer_rec(state, type, force_constant, false);
  warn_excess_elements(checker, state, list, is_string);
  return result;
}
}

void c_typecheck_baset::do_initializer(exprt &value, const typet &type, bool force_constant)
{
  if(type.id() == "symbol")
  {
    const typet followed = follow(type);
    do_initializer(value, followed, force_constant);
    return;
  }

  exprt result = do_initializer_rec(value, type, force_constant);
  value.swap(result);
}

exprt c_typecheck_baset::do_initializer_rec(const exprt &value, const typet &type,
                                            bool force_constant)
{
  const typet full_type = follow(type);

  if(full_type.id() == "incomplete_struct")
  {
    err_location(value);
    message_text << "type `" << to_string(full_type) << "' is still incomplete -- cannot initialize";
    throw 0;
  }

  if(value.id() == "designated_initializer_list" && full_type.id() == "struct")
    return do_designated_initializer(value, to_struct_type(full_type), force_constant);
  if(value.id() == "designated_initializer_list" && !value.operands().empty() &&
     (full_type.id() == "array" || full_type.id() == "incomplete_array"))
    return do_designated_array_initializer(value, full_type, force_constant);

  // Braces around a scalar's initializer are allowed: `int x = {1};`.
  if(is_brace_list(value))
    return initialize_from_list(*this, value, type, force_constant, false);

  if(value.id() == "designated_initializer_list")
  {
    err_location(value);
    message_text << "designated initializers cannot initialize `" << to_string(full_type) << "'";
    throw 0;
  }

  if(is_aggregate(full_type))
  {
    if(value.id() == "string-constant")
    {
      if(full_type.id() == "struct" || full_type.id() == "union")
      {
        err_location(value);
        message_text << "string constants cannot initialize struct types";
        throw 0;
      }
      exprt characters;
      string2array(value, characters);
      if(characters.find_location().is_nil())
        characters.add("#location") = value.find_location();
      return initialize_from_list(*this, characters, type, force_constant, true);
    }

    if(follow(value.type()) == full_type)
    {
      // An array without size would keep no size: nothing here gives one.
      if(full_type.id() == "incomplete_array")
      {
        err_location(value);
        message_text << "array without size `" << to_string(full_type)
                     << "' cannot be initialized from an expression of the same type";
        throw 0;
      }
      return value;
    }

    err_location(value);
    message_text << "invalid initializer";
    throw 0;
  }

  exprt result = value;
  implicit_typecast(result, type);
  return result;
}

exprt c_typecheck_baset::do_initializer_rec(init_statet &state, const typet &type,
                                            bool force_constant, bool go_down)
{
  if(go_down && state.has_next())
  {
    init_statet probe = state;
    const exprt &element = probe.next();
    const irep_idt &kind = follow(type).id();
    if(element.id() == "designated_initializer_list" &&
       (kind == "struct" || kind == "array" || kind == "incomplete_array"))
    {
      // The designated list initializes exactly this object.
      const exprt list = state.next();
      return do_initializer_rec(list, type, force_constant);
    }
    if(is_brace_list(element))
    {
      // The nested braces initialize exactly this object.
      const exprt list = state.next();
      return initialize_from_list(*this, list, type, force_constant, false);
    }
    if(element.id() == "string-constant" && is_character_array(follow(type), *this))
    {
      // The literal is the whole initializer of this array, as in
      // `char names[2][4] = {"ab", "cd"}`, not a pointer made a character.
      const exprt literal = state.next();
      return do_initializer_rec(literal, type, force_constant);
    }
  }

  const typet full_type = follow(type);
  const irep_idt &id = full_type.id();

  if(id == "array")
    return do_initializer_array(state, to_array_type(full_type), force_constant);
  if(id == "incomplete_array")
    return do_initializer_incomplete_array(state, full_type, force_constant);
  if(id == "struct")
    return do_initializer_struct(state, to_struct_type(full_type), force_constant);
  if(id == "union")
    return do_initializer_union(state, to_union_type(full_type), force_constant);

  // Walkers take an element only while their list has one left.
  QUORVEL_ASSERT_MSG(state.has_next(), "an initializer element is left");
  exprt element = state.next();
  if(element.id() == "designated_initializer_list")
  {
    err_location(element);
    message_text << "designated initializers cannot initialize `" << to_string(full_type) << "'";
    throw 0;
  }
  implicit_typecast(element, type);
  return element;
}

exprt c_typecheck_baset::do_initializer_union(init_statet &state, const union_typet &type,
                                              bool force_constant)
{
  if(!state.has_next())
  {
    exprt zero;
    if(zero_initializer(zero, type, *this))
    {
      saved_location = type_location(type);
      message_text << "failed to initialize type " << to_string(type) << " for union padding";
      throw 0;
    }
    return zero;
  }

  const irept::subt &components = type.find("components").get_sub();
  if(components.empty())
  {
    init_statet probe = state;
    err_location(probe.next());
    message_text << "initialization of empty union";
    throw 0;
  }

  // Only the first member can be initialized from a list.
  const irept &first = components.front();
  exprt result("union", type);
  result.set("component_name", first.get("name"));
  result.copy_to_operands(do_initializer_rec(state, component_type(first), force_constant, true));
  return result;
}

exprt c_typecheck_baset::do_initializer_struct(init_statet &state, const struct_typet &type,
                                               bool force_constant)
{
  exprt result("struct", type);
  for(const irept &component : type.find("components").get_sub())
  {
    const typet &member_type = component_type(component);
    // An unnamed bit-field is padding: it takes no element of the list.
    const bool is_padding = component.get("name").as_string().rfind("$anon_member", 0) == 0;
    exprt member;
    if(state.has_next() && !is_padding)
      member = do_initializer_rec(state, member_type, force_constant, true);
    else if(zero_initializer(member, member_type, *this))
    {
      saved_location = type_location(type);
      message_text << "failed to initialize type " << to_string(member_type)
                   << " for struct padding";
      throw 0;
    }
    result.move_to_operands(member);
  }
  return result;
}

exprt c_typecheck_baset::do_initializer_array(init_statet &state, const array_typet &type,
                                              bool force_constant)
{
  const exprt &size = type.size();
  mp_integer n;
  const char *problem = nullptr;
  if(to_integer(size, n))
    problem = "is not a constant";
  else if(n < 0)
    problem = "is negative";
  else if(n > max_initialized_array_size)
    problem = "is probably too large";
  if(problem != nullptr)
  {
    saved_location = type_location(type);
    message_text << "array size `" << to_string(size) << "' " << problem;
    throw 0;
  }

  const std::size_t count = static_cast<std::size_t>(n.to_long());
  exprt result("constant", type);
  exprt::operandst &operands = result.operands();
  operands.reserve(count);
  while(operands.size() < count && state.has_next())
    operands.push_back(do_initializer_rec(state, type.subtype(), force_constant, true));

  if(operands.size() < count)
  {
    const typet element_type = follow(type.subtype());
    exprt zero;
    if(zero_initializer(zero, element_type, *this))
    {
      saved_location = type_location(type);
      message_text << "failed to initialize type " << to_string(element_type)
                   << " for zero padding";
      throw 0;
    }
    operands.resize(count, zero);
  }

  // Elements beyond the size stay in the cursor for the enclosing walker.
  return result;
}

exprt c_typecheck_baset::do_initializer_incomplete_array(init_statet &state, const typet &type,
                                                         bool force_constant)
{
  const typet element_type = follow(type.subtype());
  exprt result("constant", type);
  while(state.has_next())
    result.copy_to_operands(do_initializer_rec(state, element_type, force_constant, true));

  const mp_integer count(static_cast<unsigned long long>(result.operands().size()));
  result.type().id("array");
  static_cast<exprt &>(result.type().add("size")) = from_integer(count, int_type());
  return result;
}

exprt c_typecheck_baset::do_designated_initializer(const exprt &value, const struct_typet &type,
                                                   bool force_constant)
{
  QUORVEL_ASSERT_MSG(value.id() == "designated_initializer_list",
                     "a designated initializer list");

  const irept::subt &components = type.find("components").get_sub();
  exprt nil;
  nil.make_nil();
  exprt result("struct", type);
  result.operands().resize(components.size(), nil);

  for(const exprt &entry : value.operands())
  {
    if(entry.operands().size() != 1)
    {
      err_location(entry);
      message_text << "array designator cannot initialize `" << to_string(type) << "'";
      throw 0;
    }
    const irep_idt &name = entry.get("component_name");
    const irept &component = type.get_component(name);
    if(component.is_nil())
    {
      err_location(entry);
      message_text << "failed to find component `" << name << "'";
      throw 0;
    }
    // A later entry for the same member replaces an earlier one.
    result.operands()[type.component_number(name)] =
      do_initializer_rec(entry.op0(), component_type(component), force_constant);
  }

  for(std::size_t i = 0; i < components.size(); i++)
  {
    exprt &member = result.operands()[i];
    if(member.is_not_nil())
      continue;
    const typet &member_type = component_type(components[i]);
    if(zero_initializer(member, member_type, *this))
    {
      saved_location = type_location(type);
      message_text << "failed to initialize type " << to_string(member_type)
                   << " for struct padding";
      throw 0;
    }
  }
  return result;
}

exprt c_typecheck_baset::do_designated_array_initializer(const exprt &value, const typet &type,
                                                         bool force_constant)
{
  // The index of every entry, checked before any element is built.
  std::vector<std::size_t> indices;
  mp_integer count = 0;
  if(type.id() == "array" && to_integer(to_array_type(type).size(), count))
  {
    saved_location = type_location(type);
    message_text << "array size `" << to_string(to_array_type(type).size()) << "' is not a constant";
    throw 0;
  }
  for(const exprt &entry : value.operands())
  {
    if(entry.operands().size() != 2)
    {
      err_location(entry);
      message_text << "member designator cannot initialize `" << to_string(type) << "'";
      throw 0;
    }
    exprt index = entry.op1();
    make_constant_index(index);
    mp_integer i;
    const char *problem = nullptr;
    if(to_integer(index, i) || i < 0)
      problem = "is not a non-negative constant";
    else if(type.id() == "array" && i >= count)
      problem = "is beyond the end of the array";
    else if(i >= max_initialized_array_size)
      problem = "is probably too large";
    if(problem != nullptr)
    {
      err_location(entry);
      message_text << "array designator `" << to_string(entry.op1()) << "' " << problem;
      throw 0;
    }
    indices.push_back(static_cast<std::size_t>(i.to_long()));
    if(type.id() == "incomplete_array" && i >= count)
      count = i + 1;
  }

  const typet element_type = follow(type.subtype());
  exprt result("constant", type);
  exprt::operandst &operands = result.operands();
  operands.resize(static_cast<std::size_t>(count.to_long()), static_cast<const exprt &>(get_nil_irep()));
  // A later entry for the same element replaces an earlier one.
  for(std::size_t k = 0; k < indices.size(); k++)
    operands[indices[k]] = do_initializer_rec(value.operands()[k].op0(), element_type, force_constant);

  exprt zero;
  bool have_zero = false;
  for(exprt &element : operands)
  {
    if(element.is_not_nil())
      continue;
    if(!have_zero && (have_zero = true) && zero_initializer(zero, element_type, *this))
    {
      saved_location = type_location(type);
      message_text << "failed to initialize type " << to_string(element_type) << " for zero padding";
      throw 0;
    }
    element = zero;
  }

  if(type.id() == "incomplete_array")
  {
    result.type().id("array");
    static_cast<exprt &>(result.type().add("size")) = from_integer(count, int_type());
  }
  return result;
}

void c_typecheck_baset::do_initializer(symbolt &symbol)
{
  // The prelude's infinities stand for themselves and keep no value.
  if(symbol.name.as_string().rfind("c::__ZANTHEK_constant_infinity", 0) == 0)
    return;

  if(symbol.static_lifetime && symbol.value.is_nil())
  {
    const irep_idt &id = follow(symbol.type).id();
    if(id == "incomplete_struct" || id == "incomplete_array")
      return;
    if(zero_initializer(symbol.value, symbol.type, *this))
    {
      saved_location = symbol.location;
      message_text << "failed to zero-initialize symbol `"
                   << (symbol.pretty_name.empty() ? symbol.name : symbol.pretty_name)
                   << "' with type `" << to_string(symbol.type) << "'";
      throw 0;
    }
    symbol.value.set("#zero_initializer", true);
    return;
  }

  if(!symbol.static_lifetime)
  {
    if(symbol.is_type)
      return;
    const irep_idt &id = follow(symbol.type).id();
    if(id == "c_enum" || id == "incomplete_c_enum")
    {
      // Only an enumeration constant is given its value here.
      if(!symbol.is_macro)
        return;
      QUORVEL_ASSERT_MSG(symbol.value.is_not_nil(), "an enumeration constant has a value");
      typecheck_expr(symbol.value);
      do_initializer(symbol.value, symbol.type, true);
      make_constant(symbol.value);
      return;
    }
    if(symbol.value.is_nil())
      return;
  }

  typecheck_expr(symbol.value);
  do_initializer(symbol.value, symbol.type, true);
  // The initializer fixes the size of an array declared without one.
  if(follow(symbol.type).id() == "incomplete_array")
    symbol.type = symbol.value.type();
}
