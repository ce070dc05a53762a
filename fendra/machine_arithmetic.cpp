// Arithmetic: integers modulo their width, floating point, fixed point,
// relations, conversions and bitwise operations.
#include <fendra/machine.h>

#include <fendra/machine_values.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/pointer_offset_size.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace fendra
{
namespace
{
// As wrap_word, of any integer.
std::optional<long long> wrap_integer(const mp_integer &i, std::size_t w, bool is_signed)
{
  // An integer too large for a long gets no word here, and the empty result sends normalise on to
  // its big-number arithmetic.
  if(!i.is_long())
    return std::nullopt;
  return wrap_word(i.to_long(), w, is_signed);
}
}

// Changes integers and booleans only; a value of another kind is left as it is. A boolean is first
// read as 0 or 1, so under a number type it becomes that number and under bool it stays a truth
// value.
void machinet::normalise_in_place(valuet &v, const typet &type) const
{
  if(v.is_integer())
  {
    // A value the type already holds stays as it is, without a new number.
    const typet &t = follow_type(ns, type);
    if(v.is_word() && is_bv(t))
    {
      // wrap_word may give no result. Neither return below is then taken, and the general
      // normalise at the end of this branch does the work.
      const auto word = wrap_word(v.get_word(), width_of(t), t.id() == QUORVEL_ID("signedbv"));
      if(word && v.get_word() == *word)
        return;
      if(word)
      {
        // The value does not fit and is replaced by its wrapped form: 300 in an unsigned type of 8
        // bits becomes 44.
        v.set_integer(*word);
        return;
      }
    }
    if(v.is_word() && is_integral(t) && !is_bv(t))
      return; // as normalise: a type without bounds keeps the number
    v = normalise(v.get_integer(), type);
  }
  else if(v.is_bool())
    v = normalise(mp_integer(v.get_bool() ? 1 : 0), type);
}

// The result depends on the type: bit vectors wrap to their width, bool keeps only whether the
// number is zero, rational turns it into a fraction, and other types keep it unbounded.
valuet machinet::normalise(const mp_integer &i, const typet &type) const
{
  const typet &t = follow_type(ns, type);
  if(is_bv(t))
  {
    std::size_t w = width_of(t);
    const bool is_signed = t.id() == QUORVEL_ID("signedbv");
    if(const auto word = wrap_integer(i, w, is_signed))
      return valuet(*word);
    // The same wrapping for numbers or widths the word path cannot take. The remainder has the
    // sign of `i`, so a negative one is lifted into the range from 0 to mod - 1 first.
    mp_integer mod = power(mp_integer(2), mp_integer(static_cast<long>(w)));
    mp_integer r = i % mod;
    if(r < 0)
      r += mod;
    // The upper half of the range stands for the negative numbers. With w = 8, a remainder of 200
    // is at least 128 and becomes 200 - 256 = -56, while 127 stays.
    if(is_signed &&
       r >= power(mp_integer(2), mp_integer(static_cast<long>(w - 1))))
      r -= mod;
    return valuet(r);
  }
  // A truth value is not taken modulo 2: the number 2 is true here.
  if(t.id() == QUORVEL_ID("bool"))
    return valuet(i != 0);
  if(t.id() == QUORVEL_ID("rational"))
    return valuet(rationalt(i));
  return valuet(i);
}

// The result type picks the way: pointers move, rationals are exact, and integers and booleans are
// computed without bounds and wrapped once at the end. More than two operands are folded from the
// left, so a - b - c is (a - b) - c.
valuet machinet::eval_arithmetic(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  const auto &ops = e.operands();
  if(ops.empty())
    throw undecidedt("an arithmetic expression without operands");

  if(t.id() == QUORVEL_ID("pointer"))
  {
    // Pointer plus or minus an integer moves along an array.
    if((id != QUORVEL_ID("+") && id != QUORVEL_ID("-")) || ops.size() != 2)
      throw undecidedt("unsupported pointer arithmetic");
    // In a sum the pointer may stand on either side, so it is found by its type and the other
    // operand becomes the offset.
    bool first_is_pointer = follow_type(ns, ops[0].type()).id() == QUORVEL_ID("pointer");
    valuet p = eval(first_is_pointer ? ops[0] : ops[1], s);
    mp_integer offset = eval_integer(first_is_pointer ? ops[1] : ops[0], s);
    if(id == QUORVEL_ID("-"))
      offset = -offset;
    if(!p.is_pointer())
      throw undecidedt("unsupported pointer arithmetic");
    // The offset counts elements of the pointer's target. The pointer type goes along because
    // move_pointer uses it to tell steps in bytes from steps along an array.
    return valuet(move_pointer(p.get_pointer(), t, offset, s));
  }

  if(t.id() == QUORVEL_ID("rational"))
  {
    rationalt r = as_rational(eval(ops[0], s));
    // A default rationalt is zero, so this is 0 - r.
    if(id == QUORVEL_ID("unary-"))
      return valuet(rationalt() - r);
    for(std::size_t i = 1; i < ops.size(); i++)
    {
      rationalt x = as_rational(eval(ops[i], s));
      if(id == QUORVEL_ID("+"))
        r += x;
      else if(id == QUORVEL_ID("-"))
        r -= x;
      else if(id == QUORVEL_ID("*"))
        r *= x;
      else if(id == QUORVEL_ID("/"))
      {
        // Checked before the division so that a zero divisor ends as undecided and not inside the
        // rational arithmetic.
        if(x.is_zero())
          throw undecidedt("a division by zero");
        r /= x;
      }
      else
        throw undecidedt("unsupported rational operator `" + id.as_string() +
                         "'");
    }
    return valuet(r);
  }

  // Bool is let through because the final normalise settles it: true + true is 2, which becomes
  // true.
  if(!is_integral(t) && t.id() != QUORVEL_ID("bool"))
    throw undecidedt("arithmetic on unsupported type `" + t.id().as_string() +
                     "'");
  // A pointer difference has an integer type, so the pointer branch above does not see it. It has
  // to be handled before the general code below, which reads its operands as integers.
  if(id == QUORVEL_ID("-") && ops.size() == 2 &&
     follow_type(ns, ops[0].type()).id() == QUORVEL_ID("pointer"))
  {
    // The distance between two elements of one array.
    valuet a = eval(ops[0], s), b = eval(ops[1], s);
    if(!a.is_pointer() || !b.is_pointer())
      throw undecidedt("a pointer subtraction of something that is not a pointer");
    objreft p = a.get_pointer(), q = b.get_pointer();
    // There is a distance in bytes when a pointer refers to a byte or the target is a character or
    // void, and both lie in one object. Otherwise the array indices below decide.
    if(auto d = byte_distance(p, q, ops[0].type(), s))
    {
      // Character pointers count bytes anywhere in one object.
      const typet &target = follow_type(ns, follow_type(ns, ops[0].type()).subtype());
      const mp_integer size = target.id() == QUORVEL_ID("empty") ? mp_integer(1) : byte_size(target);
      // The size test comes first and keeps the remainder from dividing by zero. With elements of
      // 4 bytes, a distance of 8 gives 2 and a distance of 6 is refused.
      if(size <= 0 || *d % size != 0)
        throw undecidedt("a subtraction of pointers that are not a whole number of elements apart");
      return normalise(*d / size, t);
    }
    if(p.path.empty() || q.path.empty() || !p.path.back().is_index || !q.path.back().is_index)
      throw undecidedt("a subtraction of pointers that are not into an array");
    // The indices are subtracted before they are removed, and what remains of both references must
    // then be equal. For an int array, &a[1][3] - &a[1][1] is 2, but &a[2][0] - &a[1][1] is
    // refused because the rows differ.
    const mp_integer d = p.path.back().index - q.path.back().index;
    p.path.pop_back();
    q.path.pop_back();
    if(!(p == q))
      throw undecidedt("a subtraction of pointers into different objects");
    return normalise(d, t);
  }
  mp_integer r = as_integer(eval(ops[0], s));
  // Negating the smallest signed value wraps back to it: in 8 bits, -(-128) is 128, which
  // normalise turns into -128.
  if(id == QUORVEL_ID("unary-"))
    return normalise(-r, t);
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    mp_integer x = as_integer(eval(ops[i], s));
    if(id == QUORVEL_ID("+"))
      r += x;
    else if(id == QUORVEL_ID("-"))
      r -= x;
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else if(id == QUORVEL_ID("/") || id == QUORVEL_ID("mod"))
    {
      if(x == 0)
        throw undecidedt("a division by zero");
      // Both truncate toward zero; the remainder takes the dividend's sign.
      r = id == QUORVEL_ID("/") ? r / x : r % x;
    }
  }
  // The only wrap of the whole fold: in an unsigned type of 8 bits, 200 + 100 is 300 here and 44
  // in the result.
  return normalise(r, t);
}

ieee_floatt::rounding_modet machinet::rounding_mode(statet &s)
{
  // The program sets the mode through the prelude's variable; a program
  // that never mentions it computes to nearest.
  static const irep_idt name = "c::__ZANTHEK_rounding_mode";
  const symbolt *symbol;
  // lookup returns true when the name is not found. The binary search needs program.reachable
  // sorted by the numbers of the names.
  if(ns.lookup(name, symbol) ||
     !std::binary_search(program.reachable.begin(), program.reachable.end(), name.get_no()))
    return ieee_floatt::ROUND_NEAREST_EVEN;
  objreft r;
  r.root = objreft::roott::global;
  r.name = name;
  valuet v = read(r, s);
  force(v);
  const mp_integer mode = as_integer(v);
  // The number is cast straight to the enumeration, so its range has to be checked first; this
  // also keeps to_long within bounds.
  if(mode < 0 || mode > 3)
    throw undecidedt("a rounding mode other than the four of IEEE floating point");
  return static_cast<ieee_floatt::rounding_modet>(mode.to_long());
}

// Floating-point values are kept as integers that hold their bit pattern. This unpacks one in the
// format of `t` and attaches the mode in force now, so a change of mode by the program reaches the
// next operation.
ieee_floatt machinet::to_float(const valuet &v, const typet &t, statet &s)
{
  if(!v.is_integer())
    throw undecidedt("a floating-point value that is not a bit pattern");
  ieee_floatt f{ieee_float_spect(to_floatbv_type(t))};
  const std::size_t w = width_of(t);
  // The format needs fraction bits, exponent bits and the same total width as the type; otherwise
  // the pattern would be split in the wrong places.
  if(f.spec.f == 0 || f.spec.e == 0 || f.spec.width() != w)
    throw undecidedt("a floating-point type of a malformed format");
  f.unpack(v.get_integer());
  f.rounding_mode = rounding_mode(s);
  return f;
}

// The check that eval_float and eval_fixed share before they evaluate anything. It returns the
// resolved result type, which is then also the type of the operands.
const typet &machinet::arithmetic_type(const exprt &e, const std::string &kind) const
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  const auto &ops = e.operands();
  if(ops.empty())
    throw undecidedt("an arithmetic expression without operands");
  // The callers decode the operands with the result's type, so an operand of another format would
  // be misread.
  for(const auto &op : ops)
    if(!(follow_type(ns, op.type()) == t))
      throw undecidedt(kind + " arithmetic on operands of another type");
  if(id == QUORVEL_ID("unary-"))
  {
    if(ops.size() != 1)
      throw undecidedt("a negation without one operand");
  }
  else if(ops.size() < 2 || id == QUORVEL_ID("mod"))
    throw undecidedt("unsupported " + kind + " operator `" + id.as_string() + "'");
  return t;
}

// Each step of the fold rounds, so the order of the operands is part of the result. Division has
// no test for zero, unlike the integer, rational and fixed-point code, because IEEE arithmetic
// defines it as an infinity or NaN.
valuet machinet::eval_float(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = arithmetic_type(e, "floating-point");
  const auto &ops = e.operands();
  ieee_floatt r = to_float(eval(ops[0], s), t, s);
  if(id == QUORVEL_ID("unary-"))
  {
    // Changing the sign is not the same as 0 - x: it turns +0 into -0.
    r.negate();
    return valuet(r.pack());
  }
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    const ieee_floatt x = to_float(eval(ops[i], s), t, s);
    if(id == QUORVEL_ID("+"))
      r += x;
    else if(id == QUORVEL_ID("-"))
      r -= x;
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else
      r /= x;
  }
  return valuet(r.pack());
}

fixedbv_spect machinet::fixed_spec(const typet &t) const
{
  const std::size_t w = width_of(t);
  const std::string &text = t.get(QUORVEL_ID("integer_bits")).as_string();
  // The checks run in this order so that stoul sees only one to four digits and can neither fail
  // nor overflow. The integer bits may fill the width but not exceed it.
  if(text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
     std::stoul(text) > w)
    throw undecidedt("a fixed-point type of a malformed format");
  return fixedbv_spect(static_cast<unsigned>(w), static_cast<unsigned>(std::stoul(text)));
}

valuet machinet::from_fixed(const fixedbvt &f) const
{
  // The width holds the scaled value in two's complement. A value beyond
  // it would wrap around when stored, which the floating-point number the
  // program means never does: no verdict rests on that.
  if(!f.fits_width())
    throw undecidedt("a fixed-point value out of the range of its format");
  // The stored number is the scaled one: with 16 fraction bits, 1.5 is kept as 98304.
  return valuet(f.get_value());
}

namespace
{
fixedbvt as_fixed(const valuet &v, const fixedbv_spect &spec)
{
  if(!v.is_integer())
    throw undecidedt("a fixed-point value that is not a number");
  fixedbvt f(spec);
  // The number is already scaled, so it is set as it is; from_integer, as used in fixed_typecast,
  // would scale it a second time.
  f.set_value(v.get_integer());
  return f;
}
}

valuet machinet::eval_fixed(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const fixedbv_spect spec = fixed_spec(arithmetic_type(e, "fixed-point"));
  const auto &ops = e.operands();
  fixedbvt r = as_fixed(eval(ops[0], s), spec);
  if(id == QUORVEL_ID("unary-"))
  {
    r.negate();
    return from_fixed(r);
  }
  for(std::size_t i = 1; i < ops.size(); i++)
  {
    const fixedbvt x = as_fixed(eval(ops[i], s), spec);
    // Both numbers have the same scale, so sums and differences work on them directly. With 8
    // fraction bits, 1.5 + 0.25 is 384 + 64 = 448, which is 1.75.
    if(id == QUORVEL_ID("+"))
      r.set_value(r.get_value() + x.get_value());
    else if(id == QUORVEL_ID("-"))
      r.set_value(r.get_value() - x.get_value());
    else if(id == QUORVEL_ID("*"))
      r *= x;
    else
    {
      if(x.is_zero())
        throw undecidedt("a division by zero");
      r /= x;
    }
    // The returned value is dropped; the call is made for its exception. In an 8-bit format
    // without fraction bits, 100 + 100 + -100 is refused at 200, although the final 100 would fit.
    from_fixed(r); // each step fits the format
  }
  return from_fixed(r);
}

// eval_typecast calls this when at least one side is fixed-point and the source is not
// floating-point. Past the first branch the target is therefore the fixed-point side.
valuet machinet::fixed_typecast(const valuet &v, const typet &from, const typet &to)
{
  if(from.id() == QUORVEL_ID("fixedbv"))
  {
    fixedbvt f = as_fixed(v, fixed_spec(from));
    if(to.id() == QUORVEL_ID("bool"))
      return valuet(!f.is_zero());
    if(to.id() == QUORVEL_ID("fixedbv"))
    {
      // Rounding to the new format can still leave a value too large for it, which from_fixed then
      // refuses.
      f.round(fixed_spec(to));
      return from_fixed(f);
    }
    if(is_integral(to))
    {
      // Toward zero; a value the type cannot hold is undefined, as for
      // floating point.
      const mp_integer i = f.to_integer();
      // normalise serves as the range test: a number that wrapping changes does not fit. For a
      // signed target of 8 bits, 300 becomes 44 and is refused.
      if(!(normalise(i, to).get_integer() == i))
        throw undecidedt("a fixed-point value out of the range of `" + to.id().as_string() +
                         "' is converted to it");
      return valuet(i);
    }
    throw undecidedt("unsupported conversion of a fixed-point value to `" +
                     to.id().as_string() + "'");
  }
  if(!v.is_integer() && !v.is_bool())
    throw undecidedt("unsupported conversion to `fixedbv' from `" + from.id().as_string() + "'");
  fixedbvt f(fixed_spec(to));
  // Here the number is a plain one and has to be scaled: 3 with 16 fraction bits becomes 196608.
  f.from_integer(as_integer(v));
  return from_fixed(f);
}

valuet machinet::eval_relation(const exprt &e, statet &s)
{
  if(e.operands().size() != 2)
    throw undecidedt("a relation without two operands");
  // A choice plus a number needs the choice's value; where the relation
  // between two choices decides instead, it is asked only then, so that
  // sums of numbers cost nothing more.
  if(may_offset(e))
    try
    {
      return eval_plain_relation(e, s);
    }
    catch(const need_choicet &)
    {
      // need_choicet asks for a value of an undetermined choice. When the relation cannot be
      // settled without one, the same exception goes on to the caller.
      if(auto v = offset_relation(e, s))
        return *v;
      throw;
    }
  return eval_plain_relation(e, s);
}

valuet machinet::eval_plain_relation(const exprt &e, statet &s)
{
  // An undecided operand is kept: the relation may hold for all its values
  // or split it, instead of enumerating it.
  valuet a = eval_keep(e.op0(), s);
  if(!a.is_lazy())
    force(a);
  valuet b = eval_keep(e.op1(), s);
  if(!b.is_lazy())
    force(b);
  // One undetermined operand is enough to take the lazy way, so relation_value gets two operands
  // that are not lazy.
  if(a.is_lazy() || b.is_lazy())
    return lazy_relation(e, a, b, s);
  return relation_value(e, a, b, s);
}

// Floating-point relations and pointer equality are answered directly. The rest is reduced to
// `cmp`, which is -1, 0 or 1 for less, equal or greater, and relation_holds applies the operator
// to it.
valuet machinet::relation_value(const exprt &e, const valuet &a, const valuet &b, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t0 = follow_type(ns, e.op0().type());
  if(t0.id() == QUORVEL_ID("floatbv") ||
     follow_type(ns, e.op1().type()).id() == QUORVEL_ID("floatbv"))
  {
    if(!(t0 == follow_type(ns, e.op1().type())))
      throw undecidedt("floating-point values of different types are compared");
    if(id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal"))
    {
      // Equality of the values themselves: their bit patterns.
      const bool same = as_integer(a) == as_integer(b);
      return valuet(id == QUORVEL_ID("=") ? same : !same);
    }
    // The operators are applied one by one and not through `cmp`, because a NaN is neither less
    // than, equal to nor greater than another value.
    const ieee_floatt x = to_float(a, t0, s), y = to_float(b, t0, s);
    if(id == QUORVEL_ID("ieee_float_equal"))
      return valuet(ieee_equal(x, y));
    if(id == QUORVEL_ID("ieee_float_notequal"))
      return valuet(ieee_not_equal(x, y));
    if(id == QUORVEL_ID("<"))
      return valuet(x < y);
    if(id == QUORVEL_ID("<="))
      return valuet(x <= y);
    if(id == QUORVEL_ID(">"))
      return valuet(x > y);
    return valuet(x >= y);
  }
  if(id == QUORVEL_ID("ieee_float_equal") || id == QUORVEL_ID("ieee_float_notequal"))
    throw undecidedt("an IEEE comparison of values that are not floating-point");
  int cmp;
  if(a.is_pointer() || b.is_pointer())
  {
    if(!a.is_pointer() || !b.is_pointer())
      throw undecidedt("a pointer compared with a non-pointer");
    const objreft &p = a.get_pointer();
    const objreft &q = b.get_pointer();
    if(id == QUORVEL_ID("=") || id == QUORVEL_ID("notequal"))
    {
      // Two paths to one place (an object and its first member, a byte
      // and the part that starts there) are one pointer.
      const auto same = same_place(p, q, s);
      // same_place may have no answer for two paths into one object; the references are then
      // compared as they are.
      const bool equal = same ? *same : p == q;
      return valuet(id == QUORVEL_ID("=") ? equal : !equal);
    }
    // Where a byte distance exists, its sign gives the order. Otherwise two pointers are ordered
    // only as elements of one array, by their last index.
    if(auto d = byte_distance(p, q, e.op0().type(), s))
      cmp = *d < 0 ? -1 : (*d == 0 ? 0 : 1);
    else
    {
      objreft pp = p, qq = q;
      if(pp.path.empty() || qq.path.empty() || !pp.path.back().is_index ||
         !qq.path.back().is_index)
        throw undecidedt("pointers to different objects are ordered");
      mp_integer i = pp.path.back().index, j = qq.path.back().index;
      pp.path.pop_back();
      qq.path.pop_back();
      if(!(pp == qq))
        throw undecidedt("pointers to different objects are ordered");
      cmp = i < j ? -1 : (i == j ? 0 : 1);
    }
  }
  else if(a.is_bool() && b.is_bool())
    cmp = a.get_bool() == b.get_bool() ? 0 : (a.get_bool() ? 1 : -1);
  else if(a.is_word() && b.is_word())
    cmp = a.get_word() < b.get_word() ? -1 : (a.get_word() == b.get_word() ? 0 : 1);
  else if(a.is_integer() && b.is_integer())
    cmp = a.get_integer() < b.get_integer()
            ? -1
            : (a.get_integer() == b.get_integer() ? 0 : 1);
  else if((a.is_rational() || a.is_integer() || a.is_bool()) &&
          (b.is_rational() || b.is_integer() || b.is_bool()))
  {
    // Reached when the kinds differ or a fraction takes part. As rationals, true equals 1 and 1/2
    // is less than 1.
    rationalt x = as_rational(a), y = as_rational(b);
    cmp = x < y ? -1 : (x == y ? 0 : 1);
  }
  else
    throw undecidedt("unsupported comparison of aggregates");
  return valuet(relation_holds(id, cmp));
}

// The order of the cases matters. Sources in floating point go first, then fixed point on either
// side, then targets in floating point, so convert_plain is left with neither format.
valuet machinet::eval_typecast(const exprt &e, statet &s)
{
  const typet &to = follow_type(ns, e.type());
  const typet &from = follow_type(ns, e.op0().type());
  if(to == from)
    return eval_keep(e.op0(), s);
  valuet v = eval_keep(e.op0(), s);
  // Where the conversion leaves an undetermined value usable, it is passed on undecided; otherwise
  // it has to be forced before the code below reads it.
  if(keeps_choice(v, from, to))
    return v;
  force(v);
  if(from.id() == QUORVEL_ID("floatbv"))
  {
    const ieee_floatt f = to_float(v, from, s);
    // NaN is tested separately and counts as true; both +0 and -0 are false.
    if(to.id() == QUORVEL_ID("bool"))
      return valuet(f.is_NaN() || !f.is_zero());
    if(to.id() == QUORVEL_ID("floatbv"))
    {
      ieee_floatt g = f;
      // The copy carries the rounding mode set by to_float, which a narrower format needs.
      g.change_spec(ieee_float_spect(to_floatbv_type(to)));
      return valuet(g.pack());
    }
    if(is_integral(to))
    {
      // Toward zero; a value the type cannot hold makes C's conversion
      // undefined.
      if(f.is_NaN() || f.is_infinity())
        throw undecidedt("a floating-point value that is not a number is converted to an integer");
      const mp_integer i = f.to_integer();
      // The fraction is dropped before the range test. For an unsigned target of 8 bits, -0.5
      // becomes 0 and is accepted, while 300.7 becomes 300, wraps to 44 and is refused.
      if(!(normalise(i, to).get_integer() == i))
        throw undecidedt("a floating-point value out of the range of `" + to.id().as_string() +
                         "' is converted to it");
      return valuet(i);
    }
    throw undecidedt("unsupported conversion of a floating-point value to `" +
                     to.id().as_string() + "'");
  }
  if(from.id() == QUORVEL_ID("fixedbv") || to.id() == QUORVEL_ID("fixedbv"))
    return fixed_typecast(v, from, to);
  if(to.id() == QUORVEL_ID("floatbv"))
  {
    ieee_floatt f{ieee_float_spect(to_floatbv_type(to))};
    // The mode must be set before from_integer, since a large integer may not be exact: in single
    // precision 16777217 rounds to nearest as 16777216.
    f.rounding_mode = rounding_mode(s);
    if(v.is_rational())
      throw undecidedt("a rational converted to floating point");
    f.from_integer(as_integer(v));
    return valuet(f.pack());
  }
  return convert_plain(v, to, s);
}

valuet machinet::convert_plain(const valuet &v, const typet &to, statet &s)
{
  if(to.id() == QUORVEL_ID("bool"))
  {
    if(v.is_pointer())
      return valuet(v.get_pointer().root != objreft::roott::null);
    // Going through rationals keeps fractions: 1/2 is true, although converted to an integer it
    // would be 0.
    return valuet(!as_rational(v).is_zero());
  }
  if(to.id() == QUORVEL_ID("rational"))
    return valuet(as_rational(v));
  if(is_integral(to))
  {
    if(v.is_rational())
    {
      // Toward zero, as a conversion of a fraction to an integer does.
      const rationalt &r = v.get_rational();
      // The quotient of -7/2 is -3. Unlike the floating-point and fixed-point conversions, a
      // result out of range wraps here and is not refused.
      return normalise(r.get_numerator() / r.get_denominator(), to);
    }
    if(v.is_pointer())
    {
      // Objects have no numeric addresses in this model, so null is the one pointer with an
      // integer value.
      if(v.get_pointer().root == objreft::roott::null)
        return normalise(mp_integer(0), to);
      throw undecidedt("a pointer converted to an integer");
    }
    return normalise(as_integer(v), to);
  }
  if(to.id() == QUORVEL_ID("pointer"))
  {
    if(v.is_pointer())
    {
      // give_type comes before convert_pointer, which may walk the object's type to find the part
      // at a byte.
      if(v.get_pointer().root == objreft::roott::dynamic)
        give_type(v.get_pointer(), to, s);
      return valuet(convert_pointer(v.get_pointer(), to, s));
    }
    // A default objreft is the null reference, so the integer 0 becomes the null pointer.
    if(v.is_word() && v.get_word() == 0)
      return valuet(objreft());
    throw undecidedt("an integer converted to a pointer");
  }
  throw undecidedt("unsupported conversion to `" + to.id().as_string() + "'");
}

valuet machinet::eval_bitwise(const exprt &e, statet &s)
{
  const irep_idt &id = e.id();
  const typet &t = follow_type(ns, e.type());
  if(e.operands().empty())
    throw undecidedt("a bit operator without operands");
  if(t.id() == QUORVEL_ID("bool"))
  {
    // Bitwise operators on truth values are the logical ones.
    bool r = eval_condition(e.op0(), s);
    if(id == QUORVEL_ID("bitnot"))
      return valuet(!r);
    for(std::size_t i = 1; i < e.operands().size(); i++)
    {
      // The operand is evaluated before `r` is consulted, so there is no short circuit as with &&
      // and ||.
      bool x = eval_condition(e.operands()[i], s);
      if(id == QUORVEL_ID("bitand"))
        r = r && x;
      else if(id == QUORVEL_ID("bitor"))
        r = r || x;
      else if(id == QUORVEL_ID("bitxor"))
        r = r != x;
      else
        throw undecidedt("a shift of a truth value");
    }
    return valuet(r);
  }
  // The work below is done in 64-bit words, so wider types are refused.
  if(!is_bv(t) || width_of(t) > 64)
    throw undecidedt("bit operators on unsupported type `" + t.id().as_string() + "'");
  std::size_t w = width_of(t);
  // Width 64 is a case of its own because shifting a 64-bit word by 64 is undefined in C++. A
  // width of 8 gives 255.
  std::uint64_t mask = w == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << w) - 1);
  std::uint64_t r = to_bits(as_integer(eval(e.op0(), s)), w) & mask;
  // The mask removes the ones that ~ sets above the width, and normalise restores the sign: for a
  // signed 5 in 8 bits, 250 becomes -6.
  if(id == QUORVEL_ID("bitnot"))
    return normalise(from_bits(~r & mask), t);
  if(id == QUORVEL_ID("shl") || id == QUORVEL_ID("ashr") || id == QUORVEL_ID("lshr"))
  {
    if(e.operands().size() != 2)
      throw undecidedt("a shift without two operands");
    mp_integer d = as_integer(eval(e.op1(), s));
    if(d < 0)
      throw undecidedt("a shift by a negative distance");
    // Distances of the width or more are cut to the width, so to_ulong gets a small number and the
    // code below can treat them apart from real shifts.
    std::uint64_t dist = d >= mp_integer(static_cast<long>(w))
                           ? w
                           : static_cast<std::uint64_t>(d.to_ulong());
    if(id == QUORVEL_ID("shl"))
      r = dist >= w ? 0 : (r << dist) & mask;
    else if(id == QUORVEL_ID("lshr"))
      r = dist >= w ? 0 : r >> dist;
    else
    {
      // The sign bit has to be read before `r` is shifted.
      bool negative = (r >> (w - 1)) & 1;
      r = dist >= w ? 0 : r >> dist;
      // The places vacated at the top are filled with ones. In 8 bits, -16 shifted by 2 is 0xF0,
      // then 0x3C, and with 0xC0 added 0xFC, which is -4. A shift by the full width or more leaves
      // -1.
      if(negative)
        r |= dist >= w ? mask : (mask & ~(mask >> dist));
    }
    return normalise(from_bits(r & mask), t);
  }
  for(std::size_t i = 1; i < e.operands().size(); i++)
  {
    std::uint64_t x = to_bits(as_integer(eval(e.operands()[i], s)), w);
    if(id == QUORVEL_ID("bitand"))
      r &= x;
    else if(id == QUORVEL_ID("bitor"))
      r |= x;
    else
      r ^= x;
  }
  return normalise(from_bits(r & mask), t);
}
}
