// The records and expression builders of the string abstraction.
#include <goto-programs/string_abstraction.h>

#include <string>

#include <goto-programs/pointer_arithmetic.h>
#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// Trees may come from a goto binary: a wrong shape is an error of the
// input, not a broken invariant.
void require(bool condition, const char *what)
{
  // The error is thrown as a std::string, so a handler for const char * does not catch it.
  if(!condition)
    throw std::string("string abstraction: malformed expression: ") + what;
}

const symbol_exprt &as_symbol(const exprt &expr)
{
  // The shape is checked before the cast, so that a malformed symbol is reported as an input
  // error.
  require(!expr.has_operands(), "symbol with operands");
  return to_symbol_expr(expr);
}
} // namespace

string_abstractiont::string_abstractiont(contextt &_context, message_handlert &_message_handler)
  : message_streamt(_message_handler), context(_context), ns(_context)
{
  abstraction_type = typet("struct");
  struct_union_typet &type = static_cast<struct_union_typet &>(abstraction_type);
  // The component order must agree with the numbering of whatt, since whatt(i) selects the type
  // for names[i], and with the operand order used in record.
  type.components().resize(3);
  const char *const names[] = {"is_zero", "length", "size"};
  for(unsigned i = 0; i < 3; i++)
  {
    type.components()[i].set_name(names[i]);
    type.components()[i].set("pretty_name", names[i]);
    type.components()[i].type() = build_type(whatt(i));
  }
}

typet string_abstractiont::build_type(whatt what)
{
  switch(what)
  {
  case IS_ZERO: return typet("bool");
  case LENGTH:
  case SIZE: return uint_type();
  }
  QUORVEL_ASSERT_MSG(false, "false");
}

bool string_abstractiont::is_char_type(const typet &type) const
{
  const typet &followed = ns.follow(type);
  // Signed and unsigned types both count, provided their width equals the configured char width.
  // The type is followed first so that a typedef name is seen through.
  return (followed.id() == "signedbv" || followed.id() == "unsignedbv") &&
         bv_width(followed) == static_cast<int>(config.ansi_c.char_width);
}

exprt string_abstractiont::convert(const exprt &e, const typet &type) const
{
  exprt result = e;
  // Nil passes through without a cast, so a missing array size stays recognisable as nil. Types
  // are compared after following, which avoids a cast between two names for the same type.
  if(result.is_not_nil() && ns.follow(result.type()) != ns.follow(type))
    result.make_typecast(type);
  return result;
}

exprt string_abstractiont::record(bool is_zero, const exprt &length, const exprt &size) const
{
  // Struct operands are matched to components by position: the flag, then the length, then the
  // size.
  exprt result("struct", abstraction_type);
  exprt flag = is_zero ? exprt(true_exprt()) : exprt(false_exprt());
  result.copy_to_operands(flag, length, size);
  return result;
}

const symbolt &string_abstractiont::add_abstraction_symbol(symbolt &symbol,
                                                           const exprt &init_value,
                                                           bool initialise)
{
  // The name is copied because the move into the context takes over the contents of `symbol`, and
  // it is needed for the lookup afterwards.
  const irep_idt name = symbol.name;
  const symbolt *found;
  // lookup returns false when the name exists. The first registration then wins: no second symbol
  // is made and no second initial assignment is added.
  if(!ns.lookup(name, found))
    return *found;

  symbol.location.make_nil();
  symbol.is_statevar = true;
  symbol.lvalue = true;

  if(initialise)
  {
    // The assignment goes to the separate init_program, not to the code being transformed. It must
    // be built while symbol.type is still intact.
    goto_programt::targett assignment = init_program.add_instruction(ASSIGN);
    assignment->code = code_assignt(symbol_exprt(name, symbol.type), init_value);
  }

  symbolt *moved;
  context.move(symbol, moved);
  return ns.lookup(name);
}

void string_abstractiont::note_local(const symbolt &variable, const symbolt &abstraction)
{
  // The entry links a variable to its abstraction by name, and abstractions with static lifetime
  // are left out.
  if(!abstraction.static_lifetime)
    local_abstractions[variable.name] = abstraction.name;
}

exprt string_abstractiont::build_symbol_constant(const irep_idt &str)
{
  const std::string &text = str.as_string();
  // The length ends at the first null character, as strlen would count it: a literal holding a, b,
  // null, c has length 2.
  const std::size_t length = text.find('\0') == std::string::npos ? text.size() : text.find('\0');

  // The symbol is named by length alone, so literals of equal length share one record. Both "abc"
  // and "xyz" use string_constant_str_3, with is_zero true, length 3 and size 4.
  const std::string base = "string_constant_str_" + std::to_string(length);
  const irep_idt identifier = "string_abstraction::" + base;

  symbolt symbol;
  symbol.name = identifier;
  symbol.base_name = base;
  symbol.pretty_name = base;
  symbol.mode = "C";
  symbol.type = abstraction_type;
  symbol.value.make_nil();
  symbol.static_lifetime = true;
  add_abstraction_symbol(symbol,
                         record(true, from_integer(length, uint_type()),
                                from_integer(length + 1, uint_type())),
                         true);

  return symbol_exprt(identifier, abstraction_type);
}

namespace
{
// The variable at the root of a path of member accesses, and the suffix
// naming the path ("#a#b#str" for x.a.b); nullptr when the root is no
// variable.
const exprt *member_path(const exprt &object, std::string &suffix)
{
  suffix = "#str";
  const exprt *p = &object;
  // The walk goes from the outermost access inwards, so each name is put in front. For x.a.b the
  // suffix grows from "#str" to "#b#str" and then "#a#b#str".
  while(p->id() == "member")
  {
    require(p->operands().size() == 1, "p->operands().size()==1");
    suffix = "#" + p->get("component_name").as_string() + suffix;
    p = &p->op0();
  }
  return p->id() == "symbol" ? &as_symbol(*p) : nullptr;
}

// The abstraction of a variable: named after it, living as long as it.
symbolt derived_symbol(const symbolt &variable, const std::string &suffix, const typet &type,
                       const exprt &value)
{
  symbolt symbol;
  symbol.name = variable.name.as_string() + suffix;
  symbol.base_name = variable.base_name.as_string() + suffix;
  symbol.pretty_name = variable.pretty_name.as_string() + suffix;
  symbol.module = variable.module;
  symbol.mode = variable.mode;
  symbol.type = type;
  symbol.value = value;
  symbol.static_lifetime = variable.static_lifetime;
  symbol.is_thread_local = variable.is_thread_local;
  return symbol;
}
} // namespace

// Yields the record for an array object, creating it on first use. Handled are an element of an
// array variable, and a variable or a path of members below one; anything else gives nil, which
// build turns into an unknown value.
exprt string_abstractiont::build_symbol_buffer(const exprt &object)
{
  const typet &object_type = ns.follow(object.type());
  if(object_type.id() != "array")
    return static_cast<const exprt &>(get_nil_irep());

  const exprt size = convert(static_cast<const exprt &>(object_type.find("size")), uint_type());

  if(object.id() == "index")
  {
    require(object.operands().size() == 2, "object.operands().size()==2");
    const exprt &array = object.op0();
    // Only one level of indexing directly on a variable is followed. An array inside a struct or a
    // deeper nesting has no record array here.
    if(array.id() != "symbol" || ns.follow(array.type()).id() != "array")
      return static_cast<const exprt &>(get_nil_irep());

    const symbolt &variable = ns.lookup(as_symbol(array).get_identifier());

    typet records("array");
    records.subtype() = abstraction_type;
    records.add("size") = ns.follow(array.type()).find("size");
    // array_of gives every element the same starting record. For char names[4][16],
    // names#str_array has 4 records, each with is_zero false and length and size 16, and names[i]
    // maps to element i.
    exprt value("array_of", records);
    value.copy_to_operands(record(false, size, size));

    symbolt symbol = derived_symbol(variable, "#str_array", records, value);
    const symbolt &abstraction =
      add_abstraction_symbol(symbol, value, variable.static_lifetime);
    note_local(variable, abstraction);

    exprt result("index", abstraction_type);
    result.copy_to_operands(symbol_expr(abstraction), object.op1());
    return result;
  }

  std::string suffix;
  const exprt *root = member_path(object, suffix);
  if(root == nullptr)
    return static_cast<const exprt &>(get_nil_irep());

  const symbolt &variable = ns.lookup(root->get("identifier"));
  // The content is not known to be terminated at the start, so the flag is false and the length is
  // set to the full size: char buf[10] starts with length 10 and size 10.
  const exprt value = record(false, size, size);
  symbolt symbol = derived_symbol(variable, suffix, abstraction_type, value);
  const symbolt &abstraction = add_abstraction_symbol(symbol, value, variable.static_lifetime);
  note_local(variable, abstraction);
  return symbol_expr(abstraction);
}

// For a pointer variable p this gives p#str, a pointer to a record rather than a record, so that
// assignments can make it follow the buffer p points to. No initial assignment is generated for
// it.
exprt string_abstractiont::build_symbol_ptr(const exprt &object)
{
  std::string suffix;
  const exprt *root = member_path(object, suffix);
  if(root == nullptr)
    return static_cast<const exprt &>(get_nil_irep());

  const symbolt &variable = ns.lookup(root->get("identifier"));
  symbolt symbol = derived_symbol(variable, suffix, gen_pointer_type(abstraction_type),
                                  static_cast<const exprt &>(get_nil_irep()));
  const symbolt &abstraction = add_abstraction_symbol(symbol, exprt(), false);
  note_local(variable, abstraction);
  return symbol_expr(abstraction);
}

exprt string_abstractiont::member(const exprt &a, whatt what)
{
  // Nil is handed on, so a caller can still tell that no abstraction exists.
  if(a.is_nil())
    return a;

  exprt result("member", build_type(what));
  result.copy_to_operands(a);
  switch(what)
  {
  case IS_ZERO: result.set("component_name", "is_zero"); break;
  case LENGTH: result.set("component_name", "length"); break;
  case SIZE: result.set("component_name", "size"); break;
  default: QUORVEL_ASSERT_MSG(false, "false");
  }
  return result;
}

exprt string_abstractiont::build_unknown(whatt what, bool write)
{
  const typet type = build_type(what);
  // A write needs an object as its target, not a value, so NULL-object stands in when the record
  // is unknown.
  if(write)
    return exprt("NULL-object", type);
  // An unknown string is read as not terminated, while an unknown length or size may take any
  // value of its type.
  if(what == IS_ZERO)
    return false_exprt();
  return side_effect_expr_nondett(type);
}

exprt string_abstractiont::build_unknown(bool write)
{
  const typet type = gen_pointer_type(abstraction_type);
  if(write)
    return exprt("NULL-object", type);
  exprt result("constant", type);
  result.set("value", "NULL");
  return result;
}

// Maps a pointer expression to a pointer to its record. Casts between pointers are looked through,
// while a cast from a non-pointer gives the unknown value because no object can be named.
exprt string_abstractiont::build(const exprt &pointer, bool write)
{
  if(pointer.id() == "typecast")
  {
    require(pointer.operands().size() == 1, "pointer.operands().size()==1");
    if(pointer.op0().type().id() == "pointer")
      return build(pointer.op0(), write);
    return build_unknown(write);
  }

  if(pointer.id() == "if")
  {
    require(pointer.operands().size() == 3, "pointer.operands().size()==3");
    exprt result("if");
    // The choice is kept and both branches are mapped, so the record is selected by the same
    // condition as the pointer.
    result.copy_to_operands(pointer.op0(), build(pointer.op1(), write),
                            build(pointer.op2(), write));
    result.type() = result.op1().type();
    return result;
  }

  // The offset is dropped here: buf and buf + 3 share one record. The overload for a single field
  // accounts for the offset by subtraction.
  const pointer_arithmetict ptr(pointer);

  if(ptr.pointer.id() == "address_of")
  {
    require(ptr.pointer.operands().size() == 1, "ptr.pointer.operands().size()==1");
    const exprt &object = ptr.pointer.op0();
    // An array decays to the address of one of its elements, so only that form leads to a buffer.
    // The address of a plain object has no string record.
    if(object.id() != "index")
      return build_unknown(write);
    require(object.operands().size() == 2, "ptr.pointer.op0().operands().size()==2");

    const exprt &array = object.op0();
    const exprt abstraction = array.id() == "string-constant"
                                ? build_symbol_constant(array.get("value"))
                                : build_symbol_buffer(array);
    if(abstraction.is_nil())
      return build_unknown(write);

    exprt result("address_of", gen_pointer_type(abstraction_type));
    result.copy_to_operands(abstraction);
    return result;
  }

  const exprt abstraction = build_symbol_ptr(ptr.pointer);
  if(abstraction.is_nil())
    return build_unknown(write);
  return abstraction;
}

exprt string_abstractiont::build(const exprt &pointer, whatt what, bool write,
                                 const locationt &location)
{
  if(pointer.id() == "typecast")
  {
    require(pointer.operands().size() == 1, "pointer.operands().size()==1");
    // The cast is removed before the offset is formed below, so pointer_offset is applied to the
    // pointer underneath.
    if(pointer.op0().type().id() == "pointer")
      return build(pointer.op0(), what, write, location);
    return build_unknown(what, write);
  }

  exprt dereference("dereference", abstraction_type);
  dereference.copy_to_operands(build(pointer, write));
  dereference.add("#location") = location;
  exprt result = member(dereference, what);

  if(what == LENGTH || what == SIZE)
  {
    // the fields count from the start of the buffer, the pointer from
    // wherever it points into it
    exprt offset("pointer_offset", uint_type());
    // For a pointer two characters into "hello", the record holds length 5 and size 6, so the
    // results are 5 - 2 = 3 and 6 - 2 = 4. The flag needs no such correction, as it does not
    // depend on the position.
    offset.copy_to_operands(pointer);
    exprt difference("-", result.type());
    difference.copy_to_operands(result, convert(offset, result.type()));
    result.swap(difference);
  }

  return result;
}

exprt string_abstractiont::is_zero_string(const exprt &object, bool write,
                                          const locationt &location)
{
  return build(object, IS_ZERO, write, location);
}

exprt string_abstractiont::zero_string_length(const exprt &object, bool write,
                                              const locationt &location)
{
  return build(object, LENGTH, write, location);
}

exprt string_abstractiont::buffer_size(const exprt &object, const locationt &location)
{
  // the size of a buffer is fixed: never written
  return build(object, SIZE, false, location);
}

// Searches the whole tree and stops at the first macro found.
bool string_abstractiont::has_string_macros(const exprt &expr)
{
  if(expr.id() == "is_zero_string" || expr.id() == "zero_string_length" ||
     expr.id() == "buffer_size")
    return true;

  for(const exprt &op : expr.operands())
    if(has_string_macros(op))
      return true;

  return false;
}

void string_abstractiont::replace_string_macros(exprt &expr, bool lhs, const locationt &location)
{
  if(expr.id() == "is_zero_string")
  {
    require(expr.operands().size() == 1, "expr.operands().size()==1");
    // The replacement is complete before the swap because it is built from an operand of expr,
    // which the swap removes. The operand itself is not searched for further macros.
    exprt replacement = is_zero_string(expr.op0(), lhs, location);
    expr.swap(replacement);
  }
  else if(expr.id() == "zero_string_length")
  {
    require(expr.operands().size() == 1, "expr.operands().size()==1");
    exprt replacement = zero_string_length(expr.op0(), lhs, location);
    expr.swap(replacement);
  }
  else if(expr.id() == "buffer_size")
  {
    require(expr.operands().size() == 1, "expr.operands().size()==1");
    // The lhs flag is not passed on, so even on a left-hand side the size is built as a read.
    exprt replacement = buffer_size(expr.op0(), location);
    expr.swap(replacement);
  }
  else
  {
    // Other nodes stay as they are and hand the same lhs flag to all their operands.
    for(exprt &op : expr.operands())
      replace_string_macros(op, lhs, location);
  }
}

// Makes an assignment to a length valid when build has produced a subtraction, which cannot be
// assigned to. From length - offset = n it makes length = n + offset: with offset 2 and n equal to
// 3, the field is set to 5. Other left-hand sides are left unchanged.
void string_abstractiont::move_lhs_arithmetic(exprt &lhs, exprt &rhs)
{
  if(lhs.id() != "-")
    return;
  require(lhs.operands().size() == 2, "lhs.operands().size()==2");

  exprt sum("+", lhs.type());
  // The right side must be finished first, because it needs the subtrahend that is lost once lhs
  // is replaced.
  sum.copy_to_operands(rhs, lhs.op1());
  rhs.swap(sum);
  // op0 is part of lhs, so it is copied out before lhs is overwritten.
  exprt first = lhs.op0();
  lhs.swap(first);
}
