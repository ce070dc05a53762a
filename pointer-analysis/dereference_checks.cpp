// The memory models and the checks of plain objects of dereferencet.
#include <pointer-analysis/dereference.h>

#include <ansi-c/c_typecast.h>
#include <util/arith_tools.h>
#include <util/array_name.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/invariant.h>
#include <util/mp_arith.h>
#include <util/pointer_offset_size.h>

namespace
{
// The width is stored as decimal text. The argument should be one of the types is_a_bv_type
// accepts.
mp_integer width_of(const typet &type)
{
  return string2integer(type.get("width").as_string(), 10);
}
} // namespace

bool is_a_bv_type(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "unsignedbv" || id == "signedbv" || id == "bv" || id == "fixedbv" ||
    id == "floatbv";
}

// Equal widths allow a conversion of the whole object, as for a 32-bit integer read as a 32-bit
// float. Other pairs, such as a 32-bit integer read as 8 bits or a pointer object, go to byte
// extraction.
bool dereferencet::memory_model(exprt &value, const typet &to, const guardt &guard,
                                const exprt &offset)
{
  const typet from = value.type();
  if(is_a_bv_type(from) && is_a_bv_type(to) && width_of(from) == width_of(to))
    return memory_model_conversion(value, to, guard, offset);
  return memory_model_bytes(value, to, guard, offset);
}

bool dereferencet::memory_model_conversion(exprt &value, const typet &to, const guardt &guard,
                                           const exprt &offset)
{
  const typet from = value.type();

  // A number read as a floating- or fixed-point value keeps its bits.
  if(from.id() != "bv" && (to.id() == "fixedbv" || to.id() == "floatbv"))
  {
    // A direct cast would convert the number, turning integer 1 into 1.0. The step through "bv"
    // makes the second cast reinterpret the bits.
    typet bits("bv");
    bits.set("width", integer2string(width_of(from), 10));
    value.make_typecast(bits);
  }
  value.make_typecast(to);

  // The conversion covers the object from its first byte, so any other offset is a failure. It is
  // reported even for a constant zero, where the condition is simply false.
  if(options.get_bool_option("pointer-check"))
    failure("word bounds", "offset not zero", guard,
            {gen_not(predicate_exprt("=", offset, gen_zero(offset.type())))});

  return true;
}

bool dereferencet::memory_model_bytes(exprt &value, const typet &to, const guardt &guard,
                                      const exprt &offset)
{
  const typet from = value.type();

  // This and the next two refusals come before value is changed, so the caller can still name the
  // original type in its message.
  if(from.id() == "code" || to.id() == "code")
    return false;

  // byte_extract_id asserts that an endianness is set, so this case has to leave first.
  if(config.ansi_c.endianness == configt::ansi_ct::ENDIAN_NONE)
    return false;

  if(to.id() != "bv" && to.id() != "unsignedbv" && to.id() != "signedbv")
    return false;

  // The object is copied because value is about to become the extraction that contains it.
  const exprt old_value = value;
  value = exprt(byte_extract_id(), to);
  value.copy_to_operands(old_value, offset);

  if(offset.is_zero())
    return true;

  if(options.get_bool_option("pointer-check"))
  {
    exprt width("width", offset.type());
    width.copy_to_operands(old_value);
    failure("word bounds", "word offset upper bound", guard,
            {predicate_exprt(">=", offset, width)});
    failure("word bounds", "word offset lower bound", guard,
            {predicate_exprt("<", offset, gen_zero(offset.type()))});
  }

  return true;
}

irep_idt dereferencet::byte_extract_id()
{
  switch(config.ansi_c.endianness)
  {
  case configt::ansi_ct::ENDIAN_LITTLE:
    return "byte_extract_little_endian";
  case configt::ansi_ct::ENDIAN_BIG:
    return "byte_extract_big_endian";
  default:
    QUORVEL_ASSERT_MSG(false, "byte extraction needs a configured endianness");
    return irep_idt();
  }
}

void dereferencet::bounds_check(const index_exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("bounds-check"))
    return;

  const exprt &array = expr.array();
  const exprt &index = expr.index();

  const typet &array_type = ns.follow(array.type());
  if(array_type.id() != "array")
    throw "bounds check expected array type";

  const std::string name = array_name(ns, array);

  mp_integer constant;
  // to_integer returns true when the index is not a constant, and constant is read only when it
  // is. Index 3 needs no lower bound check; index -1 and a variable i do.
  if(to_integer(index, constant) || constant.is_negative())
  {
    const exprt zero = gen_zero(index.type());
    if(zero.is_nil())
      throw "no zero constant of index type " + index.type().to_string();
    failure("array bounds", name + " lower bound", guard, {predicate_exprt("<", index, zero)});
  }

  const exprt &size = static_cast<const exprt &>(array_type.find("size"));
  // An array of infinite size has no upper bound to violate.
  if(size.id() == "infinity")
    return;
  if(size.is_nil())
    throw "index array operand of wrong type";

  predicate_exprt relation(">=", index, size);
  // Brings the index to the type of the size, so both sides compare alike. Only the copy inside
  // relation is cast, and the lower bound above has already used the original type. A true result
  // means that the cast failed.
  if(c_implicit_typecast(relation.op0(), size.type(), ns))
    throw "index address of wrong type";

  // Reported for constant indices as well: index 3 in an array of 10 gives the condition 3 >= 10.
  failure("array bounds", name + " upper bound", guard, {relation});
}

void dereferencet::valid_check(const exprt &object, const guardt &guard, modet mode)
{
  if(!options.get_bool_option("pointer-check"))
    return;

  // Only dereference_plain calls this, after dynamic objects have been split off, so a free that
  // arrives here is a failure wherever the guard holds.
  if(mode == DEREF_FREE)
  {
    failure("pointer dereference", "free() of non-dynamic memory", guard);
    return;
  }

  // Stripping the steps lets a write to one character of a string constant be recognised as a
  // write to the constant.
  const exprt &symbol = get_symbol(object);

  if(symbol.id() == "string-constant")
  {
    if(mode == DEREF_WRITE)
      failure("pointer dereference", "write access to string constant", guard);
  }
  else if(symbol.is_nil() || symbol.get_bool("#invalid_object"))
  {
  }
  else if(symbol.id() == "symbol")
    callback.is_valid_object(symbol.get("identifier"));
}

void dereferencet::add_checks(const exprt &dest, const guardt &guard, modet mode)
{
  if(dest.type().id() != "pointer")
    throw "dereference expected pointer type, but got " + dest.type().pretty(0);

  // A reference is enough here, since dest is not modified.
  const typet &type = dest.type().subtype();

  std::list<exprt> targets;
  callback.get_value_set(dest, targets);

  if(targets.empty())
  {
    if(options.get_bool_option("pointer-check"))
      failure("pointer dereference", "invalid pointer", guard);
    return;
  }

  for(const auto &target : targets)
  {
    // Both results are discarded; the call is made for the failures it reports.
    exprt value, pointer_guard;
    build_reference_to(target, mode, dest, type, value, pointer_guard, guard);
  }
}
