// Simplifier rules for the bit-level operators: "bitnot", "bitand", "bitor",
// "bitxor", the shifts, "extractbit", "extractbits" and "concatenation".
// Apart from the shifts they work directly on the binary value texts of
// bit-vector constants; texts whose length does not match the type's width
// are malformed and leave the node unchanged.

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/mp_arith.h>
#include <util/simplify_expr_class.h>
#include <util/std_types.h>

#include <utility>

// Evaluates bit operators on constants by two routes. Negation, the bitwise connectives,
// extraction and concatenation edit the value text character by character, with the most
// significant bit first, so that bit 0 is the last character. Shifts instead convert to integers,
// compute with powers of two and build a new constant in the node's type. Connectives and
// concatenations can fold part of their operands and keep the rest in order.
static bool is_bv_id(const irep_idt &id)
{
  return id == "unsignedbv" || id == "signedbv" || id == "bv";
}

// Gives the stored digits without comparing their number to the width of the type.
static const std::string &value_text(const exprt &expr)
{
  return expr.get(QUORVEL_ID("value")).as_string();
}

bool simplify_exprt::simplify_bitnot(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 1 || !is_bv_id(std::as_const(expr).type().id()) || ops[0].type() != std::as_const(expr).type() ||
     !ops[0].is_constant())
    return true;

  // The text is copied, since the operand's own constant may not be edited in place. 0101 becomes
  // 1010.
  std::string text = value_text(ops[0]);
  for(char &c : text)
    c = c == '0' ? '1' : '0';

  exprt result("constant", ops[0].type());
  result.set(QUORVEL_ID("value"), text);
  expr.swap(result);
  return false;
}

// Folds constants from the left and stops at the first operand that is not a usable constant. For
// "bitand", 0011, 0101, x becomes 0001, x. An id other than "bitand" and "bitor" is computed as
// exclusive or, so the caller must send only the three connectives here.
bool simplify_exprt::simplify_bitwise(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  if(!is_bv_id(type.id()))
    return true;

  const int width = bv_width(type);
  const irep_idt id = expr.id();

  bool result = true;
  exprt::operandst ops = static_cast<const exprt &>(expr).operands();
  std::size_t first = 0; // the folded prefix is consumed from the front

  // first grows only while two operands remain, so the unsigned difference cannot wrap around.
  while(ops.size() - first >= 2)
  {
    const exprt &a = ops[first];
    const exprt &b = ops[first + 1];
    if(!a.is_constant() || !b.is_constant() || a.type() != type || b.type() != type)
      break;

    const std::string &a_str = value_text(a);
    const std::string &b_str = value_text(b);
    // Malformed texts (not exactly width bits) are left alone.
    if(width <= 0 || a_str.size() != static_cast<std::size_t>(width) ||
       b_str.size() != a_str.size())
      break;

    std::string text(a_str.size(), '0');
    for(std::size_t i = 0; i < text.size(); i++)
    {
      const bool x = a_str[i] == '1';
      const bool y = b_str[i] == '1';
      bool bit;
      if(id == "bitand")
        bit = x && y;
      else if(id == "bitor")
        bit = x || y;
      else
        bit = x != y;
      if(bit)
        text[i] = '1';
    }

    exprt folded("constant", type);
    folded.set(QUORVEL_ID("value"), text);
    // The folded value takes the second slot and becomes the left operand of the next round. The
    // used slots before it are erased once at the end instead of being shifted in each round.
    ops[first + 1].swap(folded);
    first++;
    result = false;
  }

  // Reached when all operands folded into one, and also for a node that had a single operand from
  // the start.
  if(ops.size() - first == 1)
  {
    replace_by(expr, ops[first]);
    return false;
  }

  if(!result)
  {
    ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(first));
    expr.operands().swap(ops);
  }

  return result;
}

// Needs a constant distance; the shifted value must be constant too unless the distance is zero.
// The rules depend on the operand's type: a bit vector has a width that bounds the shift, while an
// unbounded integer has only the cap on the distance.
bool simplify_exprt::simplify_shifts(exprt &expr)
{
  const typet &type = std::as_const(expr).type();
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(!is_number(type) || ops.size() != 2)
    return true;

  BigInt distance;
  if(read_integer(ops[1], distance))
    return true;

  // Tested before the value is read, so a shift by zero also disappears when the operand is not a
  // constant.
  if(distance.is_zero())
  {
    replace_by(expr, ops[0]);
    return false;
  }

  BigInt value;
  if(read_integer(ops[0], value))
    return true;

  // The result is built in the node's type.
  if(!is_sane_type(type))
    return true;

  const irep_idt id = expr.id();
  const typet &op_type = ops[0].type();
  const irep_idt &op_tid = op_type.id();
  BigInt result;

  if(op_tid == "unsignedbv" || op_tid == "signedbv")
  {
    const int w = bv_width(op_type);
    if(w < 1 || w > static_cast<int>(max_width) || distance.is_negative())
      return true;

    // Settled before any power is computed: below this point a distance is less than w, so it fits
    // the conversion to unsigned and the power stays small.
    const bool beyond = distance >= BigInt(w);

    if(id == "lshr")
    {
      if(beyond)
      {
        exprt zero = gen_zero(type);
        if(zero.is_nil())
          return true;
        expr.swap(zero);
        return false;
      }
      // A logical shift moves the bit pattern: a negative signed value is
      // first read as its unsigned pattern (-8 lshr 1 over 8 bits is 124).
      const BigInt modulus = power_of_two(static_cast<unsigned>(w));
      // The remainder of a negative value is negative or zero, so one addition of the modulus
      // brings it into range. Over 8 bits, -8 becomes 248.
      BigInt pattern = value % modulus;
      if(pattern.is_negative())
        pattern += modulus;
      result = pattern / power_of_two(static_cast<unsigned>(distance.to_ulong()));
    }
    else if(id == "ashr")
    {
      if(beyond)
        result = value.is_negative() ? BigInt(-1) : BigInt(0);
      else
      {
        const BigInt divisor = power_of_two(static_cast<unsigned>(distance.to_ulong()));
        result = value / divisor;
        // Round toward minus infinity.
        if(value.is_negative() && result * divisor != value)
          result -= 1;
      }
    }
    else if(id == "shl")
    {
      if(beyond)
      {
        exprt zero = gen_zero(type);
        if(zero.is_nil())
          return true;
        expr.swap(zero);
        return false;
      }
      result = value * power_of_two(static_cast<unsigned>(distance.to_ulong()));
    }
    else
      return true;
  }
  else if(op_tid == "integer" || op_tid == "natural")
  {
    // No width bounds the result: very long shifts are not folded.
    if(distance.is_negative() || distance > BigInt(max_width))
      return true;
    const BigInt factor = power_of_two(static_cast<unsigned>(distance.to_ulong()));

    if(id == "lshr")
      result = value / factor;
    else if(id == "ashr")
    {
      result = value / factor;
      if(value.is_negative() && result * factor != value)
        result -= 1;
    }
    else if(id == "shl")
      result = value * factor;
    else
      return true;
  }
  else
    return true;

  exprt folded = from_integer(result, type);
  // If no constant can be built in the node's type, the shift stays.
  if(folded.is_nil())
    return true;
  expr.swap(folded);
  return false;
}

bool simplify_exprt::simplify_extractbit(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  // A node of another shape is malformed; it is left as it is.
  if(ops.size() != 2 || !is_bv_id(ops[0].type().id()))
    return true;

  const int width = bv_width(ops[0].type());
  BigInt index;
  if(read_integer(ops[1], index) || !ops[0].is_constant() || index.is_negative() ||
     index >= BigInt(width))
    return true;

  const std::string &text = value_text(ops[0]);
  if(width <= 0 || text.size() != static_cast<std::size_t>(width))
    return true;

  // Bit numbers count from the right and text positions from the left. In 1000 with width 4, bit 3
  // is at position 0.
  const std::size_t pos = static_cast<std::size_t>(width - 1) - index.to_ulong();
  expr.make_bool(text[pos] == '1');
  return false;
}

// The second operand is the upper bit and the third the lower one, and both ends are included.
bool simplify_exprt::simplify_extractbits(exprt &expr)
{
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() != 3)
    return true;

  if(!is_bv_id(ops[0].type().id()) && !is_bv_id(std::as_const(expr).type().id()))
    return true;
  if(!ops[0].is_constant())
    return true;

  const int width = bv_width(ops[0].type());
  BigInt start, end;
  if(read_integer(ops[1], start) || read_integer(ops[2], end))
    return true;
  if(start.is_negative() || end.is_negative() || start >= BigInt(width) ||
     end >= BigInt(width))
    return true;

  // An empty or reversed range is malformed: left as it is.
  if(start < end)
    return true;

  const std::string &text = value_text(ops[0]);
  if(text.size() != static_cast<std::size_t>(width))
    return true;

  const std::size_t s = start.to_ulong();
  const std::size_t e = end.to_ulong();
  // For 11010010 with upper bit 6 and lower bit 4, this takes 3 characters from position 1, which
  // gives 101.
  const std::string bits = text.substr(static_cast<std::size_t>(width) - 1 - s, s - e + 1);

  exprt result("constant", std::as_const(expr).type());
  result.set(QUORVEL_ID("value"), bits);
  expr.swap(result);
  return false;
}

// Turns Boolean constants into one-bit vectors, then joins neighbouring constants. Parts that are
// not constant keep their place and separate the runs around them.
bool simplify_exprt::simplify_concatenation(exprt &expr)
{
  bool result = true;

  if(is_bv_id(std::as_const(expr).type().id()))
  {
    exprt::operandst ops = static_cast<const exprt &>(expr).operands();
    bool changed = false;

    for(auto &op : ops)
    {
      if(op.is_constant() && op.type().id() == "bool")
      {
        typet bit("unsignedbv");
        bit.set(QUORVEL_ID("width"), 1);
        exprt c("constant", bit);
        c.set(QUORVEL_ID("value"), op.is_false() ? "0" : "1");
        op.swap(c);
        changed = true;
      }
    }

    std::size_t k = 0;
    // k stays put after a join, so the grown constant is tried against its next neighbour. It
    // advances only when the pair cannot be joined.
    while(k + 1 < ops.size())
    {
      exprt &a = ops[k];
      const exprt &b = ops[k + 1];
      if(a.is_constant() && b.is_constant() && is_bv_id(a.type().id()) &&
         is_bv_id(b.type().id()))
      {
        // The first part supplies the high bits: 10 and 011 give 10011.
        const std::string joined = value_text(a) + value_text(b);
        a.set(QUORVEL_ID("value"), joined);
        // The width follows the joined text. The kind of vector stays that of the first part,
        // which is why the type is compared again before a single part may replace the node.
        a.type().set(QUORVEL_ID("width"), static_cast<long>(joined.size()));
        ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        changed = true;
      }
      else
        k++;
    }

    if(changed)
    {
      expr.operands().swap(ops);
      result = false;
    }
  }

  // A single part is the whole value only when it has the node's type
  // (a Boolean or a signed part would change what the node reads as).
  const exprt::operandst &ops = static_cast<const exprt &>(expr).operands();
  if(ops.size() == 1 && ops[0].type() == std::as_const(expr).type())
  {
    replace_by(expr, ops[0]);
    return false;
  }

  return result;
}
