// Values and addresses of expressions over the interpreter's cells.
#include <goto-programs/interpreter.h>

#include <ostream>
#include <string>

#include <language/language_util.h>
#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/simplify_expr_class.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
bool is_bitvector(const typet &type)
{
  return type.id() == "signedbv" || type.id() == "unsignedbv";
}

// The type's width when it is one that values can be wrapped to.
bool wrap_width(const typet &type, unsigned &width)
{
  // True means failure here. Widths below 1 are refused before the cast, which would turn a
  // negative one into a huge number.
  const int w = bv_width(type);
  if(w < 1 || static_cast<unsigned>(w) > interpretert::max_value_bits)
    return true;
  width = static_cast<unsigned>(w);
  return false;
}

// The value reduced to the width of the bit-vector type, as two's
// complement for "signedbv"; true when the type has no usable width.
bool wrap(mp_integer &value, const typet &type)
{
  unsigned width;
  if(wrap_width(type, width))
    return true;
  // With 8 signed bits, 200 is unchanged by the modulus 256, but is at least 128 and so becomes
  // -56. For -129 the remainder is brought into range by adding 256 where it is negative, which
  // gives 127, and that stays. An unsigned type skips the last adjustment and keeps 200.
  const mp_integer modulus = mp_integer(1) << width;
  value %= modulus;
  if(value.is_negative())
    value += modulus;
  if(type.id() == "signedbv" && value >= (mp_integer(1) << (width - 1)))
    value -= modulus;
  return false;
}

bool too_big(const mp_integer &value)
{
  // The length counts digits of 32 bits, so the test works in whole digits: a value may have at
  // most 2048 of them.
  return std::uint64_t(value.get_length()) * 32 > interpretert::max_value_bits;
}

// Whether a constant's digits are few enough to read quickly.
bool readable(const exprt &constant)
{
  return constant.get("value").size() <= interpretert::max_value_bits;
}

bool is_pointer(const exprt &expr)
{
  return std::as_const(expr).type().id() == "pointer";
}
} // namespace

void interpretert::evaluate_failure(const exprt &expr) const
{
  out << "!! failed to evaluate expression: " << from_expr(ns, function_identifier(), expr)
      << "\n";
}

void interpretert::address_failure(const exprt &expr) const
{
  out << "!! failed to evaluate address: " << from_expr(ns, function_identifier(), expr) << "\n";
}

namespace
{
// The one value of an operand; false when it has none or several.
bool one_value(const interpretert &interpreter, const exprt &op, mp_integer &value)
{
  std::vector<mp_integer> values;
  // A failing operand is reported by evaluate itself, so a caller that gets false can usually give
  // up without a line of its own.
  interpreter.evaluate(op, values);
  if(values.size() != 1)
    return false;
  value = values.front();
  return true;
}
} // namespace

bool interpretert::evaluate_constant(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == "bool")
  {
    dest.push_back(expr.is_true() ? 1 : 0);
    return false;
  }

  // The length is tested before the conversions below, which have to read the whole text.
  // Structures are not read as constants; evaluate_struct builds them from their operands.
  if(type_id == "struct" || !readable(expr))
    return true;

  if(type_id == "floatbv")
  {
    if(!simplify_exprt::is_sane_type(type))
      return true;
    ieee_floatt f;
    f.from_expr(expr);
    // The cell holds the packed bit pattern, which evaluate_product unpacks again.
    dest.push_back(f.pack());
    return false;
  }

  if(type_id == "fixedbv")
  {
    if(!simplify_exprt::is_sane_type(type))
      return true;
    fixedbvt f;
    f.from_expr(expr);
    // The cell holds the bare integer of the fixed-point number; evaluate_product hands it back
    // through set_value together with the format.
    dest.push_back(f.get_value());
    return false;
  }

  mp_integer value;
  if(to_integer(expr, value) || too_big(value))
    return true;
  dest.push_back(value);
  return false;
}

// "+", "-" and "unary-": exact, wrapped to the width of a bit-vector type;
// an integer added to or subtracted from a pointer counts whole objects of
// the pointed-to type, and the difference of two pointers too. True when
// the result is too large to keep.
bool interpretert::evaluate_arithmetic(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const irep_idt &id = expr.id();
  const typet &type = expr.type();
  const exprt::operandst &operands = expr.operands();

  if(id == "-" && operands.size() != 2)
    throw "- expects two operands";
  if(id == "unary-" && operands.size() != 1)
    throw "unary- expects one operand";

  std::vector<mp_integer> values(operands.size());
  for(std::size_t i = 0; i < operands.size(); i++)
    if(!one_value(*this, operands[i], values[i]))
      return false; // no value, no line

  // cells per object that a pointer steps over
  auto element_size = [&](const typet &pointer) -> mp_integer {
    const typet &subtype = static_cast<const typet &>(pointer.find("subtype"));
    const unsigned size = get_size(subtype);
    // A pointed-to type without cells counts as 1, which keeps the pointer difference below from
    // dividing by zero.
    return size == 0 ? 1 : size;
  };

  mp_integer result;
  if(id == "unary-")
    result = -values[0];
  else if(id == "-")
  {
    // Pointers are cell indices. With objects of 3 cells, pointer 16 minus pointer 10 is 6 cells
    // and so 2 objects, while pointer 16 minus the integer 2 is 16 - 2 * 3 = 10. Two integers are
    // simply subtracted.
    result = values[0] - values[1];
    if(is_pointer(operands[0]) && is_pointer(operands[1]))
      result /= element_size(std::as_const(operands[0]).type());
    else if(is_pointer(operands[0]))
      result = values[0] - values[1] * element_size(std::as_const(operands[0]).type());
  }
  else
  {
    // The type of the whole sum decides whether anything is scaled, and then only the operands
    // that are not pointers are. The pointer may therefore stand on either side: 10 + 2 with
    // objects of 3 cells gives 16.
    const bool pointer_sum = type.id() == "pointer";
    const mp_integer scale = pointer_sum ? element_size(type) : mp_integer(1);
    for(std::size_t i = 0; i < operands.size(); i++)
      result += pointer_sum && !is_pointer(operands[i]) ? values[i] * scale : values[i];
  }

  // One wrap at the end equals a wrap after each operand, because only the remainder counts: with
  // 8 bits, 100 + 100 + 100 = 300 becomes 44.
  if(is_bitvector(type) && wrap(result, type))
    return true;
  if(too_big(result))
    return true;
  dest.push_back(result);
  return false;
}

// "*" by the expression's type: fixed-point and floating-point products in
// their formats, integer products otherwise (wrapped for bit vectors).
bool interpretert::evaluate_product(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  std::vector<mp_integer> values;
  for(const exprt &op : expr.operands())
  {
    mp_integer value;
    if(!one_value(*this, op, value))
      return false; // no value, no line
    values.push_back(value);
  }

  if(type_id == "fixedbv")
  {
    if(!simplify_exprt::is_sane_type(type))
      return true;
    fixedbvt product(fixedbv_spect(to_fixedbv_type(type)));
    // Starting from 1 treats all factors alike in the loop, and an expression without operands
    // yields 1.
    product.from_integer(1);
    for(std::size_t i = 0; i < values.size(); i++)
    {
      const typet &factor_type = std::as_const(expr.operands()[i]).type();
      // Each factor is read in its own format, which may differ from that of the product, so each
      // one is checked before use.
      if(factor_type.id() != "fixedbv" || !simplify_exprt::is_sane_type(factor_type))
        return true;
      fixedbvt factor(fixedbv_spect(to_fixedbv_type(factor_type)));
      factor.set_value(values[i]);
      product *= factor;
      // Tested after each factor, so that a long chain is stopped before its number becomes huge.
      if(too_big(product.get_value()))
        return true;
    }
    dest.push_back(product.get_value());
    return false;
  }

  if(type_id == "floatbv")
  {
    if(!simplify_exprt::is_sane_type(type))
      return true;
    const ieee_float_spect spec(to_floatbv_type(type));
    ieee_floatt product(spec);
    product.from_integer(1);
    for(std::size_t i = 0; i < values.size(); i++)
    {
      const typet &factor_type = std::as_const(expr.operands()[i]).type();
      if(factor_type.id() != "floatbv" || !simplify_exprt::is_sane_type(factor_type))
        return true;
      // A cell can hold any integer, so the pattern's range is tested before unpack: a format of
      // 32 bits admits 0 to 2^32 - 1.
      const ieee_float_spect factor_spec(to_floatbv_type(factor_type));
      // a bit pattern must fit its format
      if(factor_spec.f != spec.f || values[i].is_negative() ||
         values[i] >= (mp_integer(1) << factor_spec.width()))
        return true;
      ieee_floatt factor(factor_spec);
      factor.unpack(values[i]);
      product *= factor;
    }
    dest.push_back(product.pack());
    return false;
  }

  mp_integer product = 1;
  for(const mp_integer &value : values)
  {
    // Unlike a sum, the product is wrapped after each factor. Otherwise n factors of 32 bits could
    // build up a number of 32 * n bits before the final reduction.
    product *= value;
    if(is_bitvector(type) && wrap(product, type))
      return true;
    if(too_big(product))
      return true;
  }
  dest.push_back(product);
  return false;
}

bool interpretert::evaluate_typecast(const exprt &expr, std::vector<mp_integer> &dest) const
{
  if(expr.operands().size() != 1)
    throw "typecast expects one operand";

  mp_integer value;
  if(!one_value(*this, expr.op0(), value))
    return true;

  const typet &type = expr.type();
  const irep_idt &type_id = type.id();
  // A cast to a pointer keeps the number as it is, and it then serves as a cell index.
  if(type_id == "pointer")
    ;
  else if(is_bitvector(type))
  {
    // With 8 unsigned bits, 300 becomes 44 and -1 becomes 255.
    if(wrap(value, type))
      return true;
  }
  else if(type_id == "bool")
    value = value.is_zero() ? 0 : 1;
  else
    return true;

  dest.push_back(value);
  return false;
}

void interpretert::evaluate(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const irep_idt &id = expr.id();
  // Starts as true, so that a kind of expression no branch below handles ends in the failure line
  // instead of silently giving nothing.
  bool failed = true;

  if(id == "constant")
    failed = evaluate_constant(expr, dest);
  else if(id == "struct")
    failed = evaluate_struct(expr, dest);
  else if(id == "=" || id == "notequal" || id == "<=" || id == ">=" || id == "<" || id == ">")
    failed = evaluate_relation(expr, dest);
  else if(id == "or" || id == "and")
    failed = evaluate_junction(expr, dest);
  else if(id == "if")
    failed = evaluate_if(expr, dest);
  else if(id == "not")
    failed = evaluate_not(expr, dest);
  else if(id == "+" || id == "-" || id == "unary-")
    failed = evaluate_arithmetic(expr, dest);
  else if(id == "*")
    failed = evaluate_product(expr, dest);
  else if(id == "/")
    failed = evaluate_division(expr, dest);
  else if(id == "address_of")
    failed = evaluate_address_of(expr, dest);
  else if(id == "dereference" || id == "index" || id == "symbol" || id == "member")
    failed = evaluate_object(expr, dest);
  else if(id == "typecast")
    failed = evaluate_typecast(expr, dest);
  else if(id == "ashr")
    failed = evaluate_ashr(expr, dest);

  // The operators with two operands return false when one of them has no value, so the line names
  // the inner expression that failed and is not repeated for each such operator around it.
  if(failed)
    evaluate_failure(expr);
}

bool interpretert::evaluate_struct(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const exprt::operandst &operands = expr.operands();
  // A structure without operands gives an empty list and no failure line.
  if(operands.empty())
    return false;
  // Besides reserving room, this throws for a type above the cell limit before any operand is
  // evaluated.
  dest.reserve(get_size(expr.type()));
  bool mismatch = false;
  for(const exprt &op : operands)
  {
    const typet &op_type = op.type();
    if(op_type.id() == "code")
      continue;
    const unsigned size = get_size(op_type);
    if(size == 0)
      continue;
    // A nested structure adds all its cells in order, which produces the flat layout that size_of
    // counts: members of 1 and 3 cells make 4 values.
    std::vector<mp_integer> values;
    evaluate(op, values);
    // The loop goes on after a mismatch, so that the remaining operands are still evaluated and
    // can report their own failures.
    if(values.size() != size)
      mismatch = true;
    else
      dest.insert(dest.end(), values.begin(), values.end());
  }
  // With one member missing, the values after it would sit in the wrong cells, so the whole list
  // is dropped.
  if(mismatch)
    dest.clear();
  return mismatch;
}

bool interpretert::evaluate_relation(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const irep_idt &id = expr.id();
  const exprt::operandst &operands = expr.operands();
  if(operands.size() != 2)
    throw id.as_string() + " expects two operands";
  mp_integer a, b;
  if(!one_value(*this, operands[0], a) || !one_value(*this, operands[1], b))
    return false;
  // The cells' integers are compared directly; for pointers this compares positions in memory.
  bool holds;
  if(id == "=")
    holds = a == b;
  else if(id == "notequal")
    holds = a != b;
  else if(id == "<=")
    holds = a <= b;
  else if(id == ">=")
    holds = a >= b;
  else if(id == "<")
    holds = a < b;
  else
    holds = a > b;
  dest.push_back(holds ? 1 : 0);
  return false;
}

bool interpretert::evaluate_junction(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const irep_idt &id = expr.id();
  if(expr.operands().empty())
    throw id.as_string() + " expects at least one operand";
  // C's order: the first operand that decides ends the evaluation; an
  // operand without a value before it leaves the whole without one.
  const bool is_or = id == "or";
  for(const exprt &op : expr.operands())
  {
    mp_integer value;
    if(!one_value(*this, op, value))
      return false;
    // For "or", is_or is true and a non-zero operand decides, as its is_zero is false. For "and",
    // is_or is false and a zero operand decides. In 0 or 5 or x the second operand gives 1 and x
    // is not evaluated.
    if(value.is_zero() != is_or)
    {
      dest.push_back(is_or ? 1 : 0);
      return false;
    }
  }
  // No operand has decided, so "or" is 0 and "and" is 1.
  dest.push_back(is_or ? 0 : 1);
  return false;
}

bool interpretert::evaluate_if(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const exprt::operandst &operands = expr.operands();
  if(operands.size() != 3)
    throw "if expects three operands";
  mp_integer condition, then_value, else_value;
  // All three operands are evaluated before the choice is made. One without a single value leaves
  // the whole without a value, even when it belongs to the branch not chosen.
  const bool has_condition = one_value(*this, operands[0], condition);
  const bool has_then = one_value(*this, operands[1], then_value);
  const bool has_else = one_value(*this, operands[2], else_value);
  if(has_condition && has_then && has_else)
    dest.push_back(condition.is_zero() ? else_value : then_value);
  return false;
}

bool interpretert::evaluate_not(const exprt &expr, std::vector<mp_integer> &dest) const
{
  if(expr.operands().size() != 1)
    throw std::string("not expects one operand");
  mp_integer value;
  if(one_value(*this, expr.op0(), value))
    dest.push_back(value.is_zero() ? 1 : 0);
  return false;
}

bool interpretert::evaluate_division(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const exprt::operandst &operands = expr.operands();
  if(operands.size() != 2)
    throw "/ expects two operands";
  mp_integer a, b;
  if(!one_value(*this, operands[0], a) || !one_value(*this, operands[1], b))
    return false;
  // A zero divisor costs only a failure line and the value; the run goes on.
  if(b.is_zero())
    return true;
  dest.push_back(a / b);
  return false;
}

bool interpretert::evaluate_address_of(const exprt &expr, std::vector<mp_integer> &dest) const
{
  if(expr.operands().size() != 1)
    throw "address_of expects one operand";
  // address_of has printed its own failure line when it finds none
  mp_integer address;
  // The address is not compared with the size of memory, so a pointer past the last cell can be
  // formed; read and assign test the range when it is used.
  if(address_of(expr.op0(), address))
    dest.push_back(address);
  return false;
}

bool interpretert::evaluate_object(const exprt &expr, std::vector<mp_integer> &dest) const
{
  mp_integer address;
  if(!address_of(expr, address))
    return false;
  const unsigned size = get_size(expr.type());
  // Counted before the cells are copied. The limit is 2 * 262144 = 524288 cells per step, so an
  // expression that names a large object again and again is stopped even though each single read
  // is within bounds.
  step_reads += size;
  if(step_reads > max_step_reads)
    throw "object too large to interpret";
  // every caller hands in an empty list, so the cells are read in place
  dest.assign(size, mp_integer());
  // The list already has its full length here and must be emptied when the read fails, because
  // callers take a list with entries for a value.
  if(read(address, dest))
  {
    dest.clear();
    return true;
  }
  return false;
}

bool interpretert::evaluate_ashr(const exprt &expr, std::vector<mp_integer> &dest) const
{
  const exprt::operandst &operands = expr.operands();
  if(operands.size() != 2)
    throw "ashr expects two operands";
  mp_integer value, distance;
  if(!one_value(*this, operands[0], value) || !one_value(*this, operands[1], distance))
    return false;
  // A negative distance is a failure; it is not turned into a shift the other way.
  if(distance.is_negative())
    return true;
  // division by 2^distance, truncated toward zero; a distance beyond the
  // value's bits leaves 0
  const std::uint64_t bits = std::uint64_t(value.get_length()) * 32;
  // 20 shifted by 2 gives 5. As 20 fits one digit of 32 bits, a distance of 32 or more gives 0
  // directly. The test also keeps the distance small enough for the cast below.
  if(distance >= mp_integer(static_cast<unsigned long long>(bits)))
    dest.push_back(0);
  else
    dest.push_back(value >> static_cast<unsigned>(distance.to_ulong()));
  return false;
}

mp_integer interpretert::evaluate_address(const exprt &expr) const
{
  mp_integer address;
  // 0 can stand for failure because it is the null cell and no object starts there.
  if(!address_of(expr, address))
    return 0;
  return address;
}

bool interpretert::address_of(const exprt &expr, mp_integer &address) const
{
  const irep_idt &id = expr.id();
  const exprt::operandst &operands = expr.operands();

  if(id == "symbol")
  {
    const irep_idt &identifier = expr.get("identifier");
    // Static objects and functions come first, then the locals of the top frame only. A caller's
    // locals can thus be reached only through pointers, and each activation of a recursive
    // function sees its own cells.
    const auto global = memory_map.find(identifier);
    if(global != memory_map.end())
    {
      address = global->second;
      return true;
    }
    if(!call_stack.empty())
    {
      const auto &locals = call_stack.top().local_map;
      const auto local = locals.find(identifier);
      if(local != locals.end())
      {
        address = local->second;
        return true;
      }
    }
  }
  else if(id == "dereference")
  {
    if(operands.size() != 1)
      throw "dereference expects one operand";
    // The pointer's value is itself the address wanted, so it goes straight into the result.
    // Without a value, control falls through to the failure line at the end.
    if(one_value(*this, operands[0], address))
      return true;
  }
  else if(id == "index")
  {
    if(operands.size() != 2)
      throw "index expects two operands";
    mp_integer index;
    // The index is evaluated before the base; without an index the base is not looked at, and
    // control falls through to the failure line.
    if(one_value(*this, operands[1], index))
    {
      // an indexed pointer starts at the object it points to
      mp_integer base;
      const bool found = is_pointer(operands[0]) ? one_value(*this, operands[0], base)
                                                 : address_of(operands[0], base);
      if(!found)
        return false;
      // Base 10, index 2 and elements of 3 cells give 16. The index is not compared with the
      // length of the array; read and assign check the result against memory as a whole.
      address = base + index * mp_integer(get_size(expr.type()));
      return true;
    }
  }
  else if(id == "member")
  {
    if(operands.size() != 1)
      throw "member expects one operand";
    // The operand's type may be just a name, so it is resolved first. A null result, or a type
    // that has no members, falls through to the failure line.
    const typet *followed = follow_type(operands[0].type());
    if(followed != nullptr &&
       (followed->id() == "struct" || followed->id() == "union" || followed->id() == "class"))
    {
      const typet &type = *followed;
      mp_integer base;
      if(!address_of(operands[0], base))
        return false;
      // union members all start at the union's first cell; the offsets of
      // a structure stay below its size, which is within the limits
      get_size(type);
      // The cells of the components before the named one are added up: after members of 1 and 3
      // cells the third starts at offset 4. In a union the offset stays 0.
      unsigned offset = 0;
      if(type.id() != "union")
      {
        const irep_idt &name = expr.get("component_name");
        for(const auto &component : to_struct_union_type(type).components())
        {
          if(component.get_name() == name)
            break;
          const typet &component_type = std::as_const(component).type();
          if(component_type.id() != "code")
            offset += get_size(component_type);
        }
      }
      address = base + offset;
      return true;
    }
  }

  // Reached by unknown symbols, by kinds of expression that denote no object, and by operands
  // whose value was needed and missing. Where only the base could not be found, the code above
  // returns early and leaves the reporting to the nested evaluation.
  address_failure(expr);
  return false;
}
