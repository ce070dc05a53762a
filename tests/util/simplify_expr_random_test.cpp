// Random integer, Boolean and bit-vector expressions are evaluated with
// BigInt before and after simplification; whenever the original has a
// value, the simplified expression must have the same value and type.

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/simplify_expr.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
// Checks simplification by computing values. A seeded generator builds random trees in which every
// node has a requested type, simplify rewrites a copy, and an evaluator computes both trees with
// unbounded integers, wrapping results to the width of their type. Trees are either closed, with
// constants only, or open, with symbols whose values are drawn anew for each round. Generator and
// evaluator meet only in the symbol names, which must be spelled alike where leaves are made and
// where values are assigned.
typet bv_type(const char *id, long width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

// Only these two types have a width; integer is unbounded and bool is handled apart, so check this
// before asking for bv_width.
bool is_bv(const typet &t)
{
  return t.id() == "unsignedbv" || t.id() == "signedbv";
}

// Works in BigInt because 2^64, needed for the widest vectors, does not fit in a 64-bit word.
BigInt pow2(unsigned k)
{
  BigInt r = 1;
  for(unsigned i = 0; i < k; i++)
    r *= 2;
  return r;
}

// The bit pattern of v in w bits, as an unsigned number.
BigInt pattern_of(const BigInt &v, unsigned w)
{
  const BigInt m = pow2(w);
  BigInt p = v % m;
  // The remainder takes the sign of v, so a negative one is moved up by the modulus: -3 in 4 bits
  // gives 13.
  if(p.is_negative())
    p += m;
  return p;
}

// The value of the type that has the low bits of v.
BigInt wrap(const BigInt &v, const typet &type)
{
  // Conversion to bool tests for non-zero and does not keep the low bit, so 2 becomes 1.
  if(type.id() == "bool")
    return v.is_zero() ? 0 : 1;
  if(!is_bv(type))
    return v;
  const unsigned w = bv_width(type);
  BigInt p = pattern_of(v, w);
  // Patterns with the top bit set stand for negative values: 200 in signed 8 bits becomes 200 -
  // 256 = -56.
  if(type.id() == "signedbv" && p >= pow2(w - 1))
    p -= pow2(w);
  return p;
}

// Rounds down where BigInt division truncates toward zero, as an arithmetic right shift needs: -7
// by 2 truncates to -3 and is corrected to -4. The correction assumes a positive d; callers pass
// powers of two.
BigInt floor_div(const BigInt &v, const BigInt &d)
{
  BigInt q = v / d;
  if(v.is_negative() && q * d != v)
    q -= 1;
  return q;
}

// An empty result means that the expression has no value, for example after a division by zero.
// This is distinct from the value 0.
typedef std::optional<BigInt> valuet;

class evaluatort
{
public:
  // Values by symbol identifier. A symbol not found here makes the expression that reads it
  // valueless.
  std::map<std::string, BigInt> env;

  // Works bottom-up on exact numbers and wraps at the node's type, so operands arrive already in
  // the range of their own types. Booleans are 0 or 1.
  valuet eval(const exprt &e)
  {
    const irep_idt &id = e.id();
    const typet &type = e.type();
    const exprt::operandst &ops = e.operands();

    if(id == "constant")
    {
      if(type.id() == "bool")
        return BigInt(e.is_true() ? 1 : 0);
      BigInt v;
      // to_integer returns true on failure.
      if(to_integer(e, v))
        return std::nullopt;
      return v;
    }

    if(id == "symbol")
    {
      auto it = env.find(e.get("identifier").as_string());
      if(it == env.end())
        return std::nullopt;
      return it->second;
    }

    // Handled before the general operand loop so that only the chosen branch is evaluated. A
    // division by zero in the other branch does not take away the value.
    if(id == "if")
    {
      if(ops.size() != 3)
        return std::nullopt;
      valuet c = eval(ops[0]);
      if(!c)
        return std::nullopt;
      return eval(c->is_zero() ? ops[2] : ops[1]);
    }

    std::vector<BigInt> v;
    // The remaining operators are strict: one operand without a value leaves the whole node
    // without one, even for "and" with a false operand beside it.
    for(const auto &op : ops)
    {
      valuet x = eval(op);
      if(!x)
        return std::nullopt;
      v.push_back(*x);
    }

    if(id == "typecast" && v.size() == 1)
      return wrap(v[0], type);

    if((id == "+" || id == "*") && !v.empty())
    {
      BigInt r = v[0];
      for(std::size_t i = 1; i < v.size(); i++)
        if(id == "+")
          r += v[i];
        else
          r *= v[i];
      // Wrapping once at the end gives the same vector as wrapping after each step, since both
      // keep the result modulo 2^w.
      return wrap(r, type);
    }
    if(id == "-" && v.size() == 2)
      return wrap(v[0] - v[1], type);
    if(id == "unary-" && v.size() == 1)
      return wrap(-v[0], type);
    if((id == "/" || id == "mod") && v.size() == 2)
    {
      if(v[1].is_zero())
        return std::nullopt;
      // The quotient truncates toward zero and the remainder follows the dividend's sign. Wrapping
      // matters for signed division too: -128 / -1 in 8 bits is 128, which becomes -128.
      return wrap(id == "/" ? v[0] / v[1] : v[0] % v[1], type);
    }

    if((id == "shl" || id == "lshr" || id == "ashr") && v.size() == 2)
    {
      const BigInt &x = v[0];
      const BigInt &d = v[1];
      if(d.is_negative())
        return std::nullopt;
      const typet &op_type = ops[0].type();
      if(is_bv(op_type))
      {
        const unsigned w = bv_width(op_type);
        // Distances of at least the width are settled before the conversion to unsigned below,
        // since d may be far larger than an unsigned holds. All bits are shifted out, leaving
        // zeros, or copies of the sign for ashr.
        if(d >= BigInt(w))
        {
          if(id == "ashr")
            return wrap(x.is_negative() ? BigInt(-1) : BigInt(0), type);
          return BigInt(0);
        }
        const unsigned k = static_cast<unsigned>(d.to_ulong());
        if(id == "shl")
          return wrap(x * pow2(k), type);
        // Shifts the bit pattern, not the signed value: -16 in 8 bits is 240, and by 1 gives 120.
        // The ashr below gives -8 for the same input.
        if(id == "lshr")
          return wrap(pattern_of(x, w) / pow2(k), type);
        return wrap(floor_div(x, pow2(k)), type);
      }
      // Without a width nothing limits the result, so large distances are given up to keep pow2
      // and the numbers small.
      if(d > BigInt(4096))
        return std::nullopt;
      const unsigned k = static_cast<unsigned>(d.to_ulong());
      if(id == "shl")
        return wrap(x * pow2(k), type);
      // For an unbounded integer lshr truncates toward zero while ashr rounds down: -3 by 1 gives
      // -1 and -2.
      if(id == "lshr")
        return wrap(x / pow2(k), type);
      return wrap(floor_div(x, pow2(k)), type);
    }

    if((id == "bitand" || id == "bitor" || id == "bitxor") && !v.empty() && is_bv(type))
    {
      const unsigned w = bv_width(type);
      // The patterns must fit in 64 bits, which the generator ensures by making no vector wider
      // than that.
      unsigned long long r = pattern_of(v[0], w).to_ulong();
      for(std::size_t i = 1; i < v.size(); i++)
      {
        const unsigned long long p = pattern_of(v[i], w).to_ulong();
        r = id == "bitand" ? (r & p) : id == "bitor" ? (r | p) : (r ^ p);
      }
      return wrap(BigInt(r), type);
    }
    if(id == "bitnot" && v.size() == 1 && is_bv(type))
      return wrap(-v[0] - 1, type);

    if(v.size() == 2 && (id == "=" || id == "notequal" || id == "<" || id == "<=" ||
                         id == ">" || id == ">="))
    {
      // Compares values and not patterns, so signedness is already accounted for: signed -1 is
      // below 1, unsigned 255 is above it.
      const int c = v[0].compare(v[1]);
      bool r = id == "=" ? c == 0 : id == "notequal" ? c != 0 : id == "<" ? c < 0
             : id == "<=" ? c <= 0 : id == ">" ? c > 0 : c >= 0;
      return BigInt(r ? 1 : 0);
    }

    if(id == "not" && v.size() == 1)
      return BigInt(v[0].is_zero() ? 1 : 0);
    if((id == "and" || id == "or" || id == "xor") && !v.empty())
    {
      int count = 0;
      for(const auto &x : v)
        if(!x.is_zero())
          count++;
      const int n = static_cast<int>(v.size());
      // With more than two operands xor is true for an odd number of true ones.
      const bool r = id == "and" ? count == n : id == "or" ? count > 0 : (count % 2) == 1;
      return BigInt(r ? 1 : 0);
    }
    if(id == "=>" && v.size() == 2)
      return BigInt(v[0].is_zero() || !v[1].is_zero() ? 1 : 0);
    if(id == "<=>" && v.size() == 2)
      return BigInt(v[0].is_zero() == v[1].is_zero() ? 1 : 0);

    if(id == "extractbit" && v.size() == 2 && is_bv(ops[0].type()))
    {
      const unsigned w = bv_width(ops[0].type());
      // The generator also draws an index equal to the width, one past the top bit; such a read
      // has no value.
      if(v[1].is_negative() || v[1] >= BigInt(w))
        return std::nullopt;
      const BigInt p = pattern_of(v[0], w) / pow2(static_cast<unsigned>(v[1].to_ulong()));
      return BigInt((p % 2).is_zero() ? 0 : 1);
    }

    // Operands are vector, upper bit, lower bit, both inclusive. Bits 5 to 2 of 180 are 180 / 4 =
    // 45, and wrapping to 4 bits leaves 13.
    if(id == "extractbits" && v.size() == 3 && is_bv(ops[0].type()) && is_bv(type))
    {
      const unsigned w = bv_width(ops[0].type());
      const BigInt &s = v[1];
      const BigInt &t = v[2];
      if(t.is_negative() || s < t || s >= BigInt(w))
        return std::nullopt;
      if(BigInt(bv_width(type)) != s - t + 1)
        return std::nullopt;
      const BigInt p = pattern_of(v[0], w) / pow2(static_cast<unsigned>(t.to_ulong()));
      return wrap(p, type);
    }

    if(id == "concatenation" && !v.empty() && is_bv(type))
    {
      BigInt p = 0;
      for(std::size_t i = 0; i < v.size(); i++)
      {
        const typet &t = ops[i].type();
        const unsigned w = t.id() == "bool" ? 1 : bv_width(t);
        // The first operand ends up in the highest bits: 4-bit parts 10 and 3 give 10 * 16 + 3 =
        // 163. A Boolean part counts as one bit.
        p = p * pow2(w) + pattern_of(v[i], w);
      }
      return wrap(p, type);
    }

    // Any operator or operand count not handled above has no value. In an original this skips the
    // round; in a simplified tree it fails the test.
    return std::nullopt;
  }
};

// Grows trees from the top down: gen picks a leaf or an operator for the wanted type, and the
// operand types are chosen to fit that operator.
class generatort
{
public:
  generatort(unsigned seed, bool _closed) : rng(seed), closed(_closed)
  {
    // The order of this table matters. Positions 0 to 11 are the vectors, which pick(12) relies
    // on; integer follows, and bool must stay last because value_type leaves off the final entry.
    for(long w : {1, 4, 8, 16, 32, 64})
      types.push_back(bv_type("unsignedbv", w));
    for(long w : {2, 4, 8, 16, 32, 64})
      types.push_back(bv_type("signedbv", w));
    types.push_back(typet("integer"));
    types.push_back(typet("bool"));
  }

  std::mt19937 rng;
  bool closed;
  std::vector<typet> types;

  // Uniform in 0 to n - 1; n must not be 0, as n - 1 would wrap around. The number sequence of the
  // engine is fixed by the standard but the distribution's mapping is not, so the same seed can
  // give other trees with another standard library.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }

  const typet &any_type() { return types[pick(types.size())]; }
  const typet &value_type()
  {
    // Anything but bool.
    return types[pick(types.size() - 1)];
  }

  exprt constant(const BigInt &v, const typet &type)
  {
    if(type.id() == "bool")
    {
      exprt e("constant", typet("bool"));
      e.set("value", v.is_zero() ? "false" : "true");
      return e;
    }
    // Wrapping first lets callers pass any number: -1 for an unsigned 8-bit type becomes 255.
    return from_integer(wrap(v, type), type);
  }

  exprt leaf(const typet &type)
  {
    // In open mode two leaves in five are symbols. In closed mode the test stops at closed and no
    // random number is drawn for it.
    if(!closed && pick(5) < 2)
    {
      exprt s("symbol", type);
      // The type is part of the name, so one identifier never appears with two types, as in
      // signedbv8_2. assign builds its keys in the same way.
      const std::string kind = type.id() == "bool"      ? "b"
                               : type.id() == "integer" ? "i"
                               : type.id_string() + type.get("width").as_string();
      s.set("identifier", kind + "_" + std::to_string(pick(3)));
      return s;
    }

    BigInt v;
    switch(pick(7))
    {
    case 0: v = 0; break;
    case 1: v = 1; break;
    case 2: v = -1; break;
    case 3: v = 2; break;
    case 4: v = static_cast<long long>(pick(300)) - 150; break;
    case 5:
      // The product of two 32-bit draws reaches into all 64 bits of the widest types; constant()
      // cuts it down for narrower ones.
      v = BigInt(static_cast<unsigned long long>(rng())) * BigInt(static_cast<unsigned long long>(rng()));
      if(pick(2) == 0)
        v.negate();
      break;
    default:
      // Values at the sign boundary: for 8 bits 128 or 127, where 128 becomes -128 if the type is
      // signed.
      v = is_bv(type) ? pow2(bv_width(type) - 1) : BigInt(1000);
      if(pick(2) == 0)
        v -= 1;
    }
    return constant(v, type);
  }

  // Takes the operands by value because move_to_operands empties them.
  exprt node(const char *id, const typet &type, std::vector<exprt> ops)
  {
    exprt e(id, type);
    for(auto &op : ops)
      e.move_to_operands(op);
    return e;
  }

  exprt gen(const typet &type, unsigned depth)
  {
    // Stops at depth 0, which also keeps depth - 1 below from wrapping. One node in four stops
    // early, so the trees vary in shape.
    if(depth == 0 || pick(4) == 0)
      return leaf(type);
    if(type.id() == "bool")
      return gen_bool(depth - 1);
    return gen_value(type, depth - 1);
  }

  exprt gen_bool(unsigned d)
  {
    static const char *const relations[] = {"=", "notequal", "<", "<=", ">", ">="};
    const typet b("bool");
    switch(pick(10))
    {
    case 0:
    case 1:
    {
      const typet &t = pick(5) == 0 ? b : value_type();
      // Booleans are compared only for equality, so the first two entries of relations must remain
      // "=" and "notequal".
      const char *rel = t.id() == "bool" ? relations[pick(2)] : relations[pick(6)];
      return node(rel, b, {gen(t, d), gen(t, d)});
    }
    case 2: return node("not", b, {gen(b, d)});
    case 3:
    {
      static const char *const ids[] = {"and", "or", "xor"};
      std::vector<exprt> ops;
      for(unsigned i = 0, n = 2 + pick(2); i < n; i++)
        ops.push_back(gen(b, d));
      return node(ids[pick(3)], b, ops);
    }
    case 4: return node(pick(2) ? "=>" : "<=>", b, {gen(b, d), gen(b, d)});
    case 5: return node("if", b, {gen(b, d), gen(b, d), gen(b, d)});
    case 6:
    {
      exprt e = gen(value_type(), d);
      e.make_typecast(b);
      return e;
    }
    case 7:
    {
      const typet &t = types[pick(12)];
      const long w = bv_width(t);
      return node("extractbit", b,
                  {gen(t, d), constant(static_cast<long long>(pick(w + 1)), typet("integer"))});
    }
    default:
    {
      // A comparison of conditionals with constant branches.
      const typet &t = value_type();
      return node(relations[pick(6)], b,
                  {node("if", t, {gen(b, d), leaf(t), leaf(t)}),
                   node("if", t, {gen(b, d), leaf(t), leaf(t)})});
    }
    }
  }

  exprt gen_value(const typet &type, unsigned d)
  {
    const bool bv = is_bv(type);
    // Cases from 10 on need a width, so integer draws only from the first ten. New operators must
    // go on the right side of that limit.
    switch(pick(bv ? 15 : 10))
    {
    case 0:
    case 1:
    {
      std::vector<exprt> ops;
      for(unsigned i = 0, n = 2 + pick(3); i < n; i++)
        ops.push_back(gen(type, d));
      return node(pick(3) == 0 ? "*" : "+", type, ops);
    }
    case 2: return node("-", type, {gen(type, d), gen(type, d)});
    case 3: return node(pick(2) ? "/" : "mod", type, {gen(type, d), gen(type, d)});
    case 4: return node("unary-", type, {gen(type, d)});
    case 5:
    {
      static const char *const ids[] = {"shl", "lshr", "ashr"};
      // A draw of up to 69 passes the largest width of 64, and in a narrow signed type it may turn
      // negative: 40 in signed 4 bits is -8, a shift without a value. The other choice is an
      // unsigned expression of 1, 4 or 8 bits.
      exprt distance = pick(2) ? constant(static_cast<long long>(pick(70)), types[pick(12)])
                               : gen(types[pick(3)], d);
      return node(ids[pick(3)], type, {gen(type, d), distance});
    }
    case 6:
    {
      exprt e = gen(any_type(), d);
      if(e.type() != type)
        e.make_typecast(type);
      return e;
    }
    case 7: return node("if", type, {gen(typet("bool"), d), gen(type, d), gen(type, d)});
    case 8:
    {
      // x op constant, so the relation and arithmetic rules meet symbols.
      return node(pick(2) ? "+" : "-", type, {leaf(type), leaf(type)});
    }
    case 9:
    {
      // A double conversion through another type.
      exprt e = gen(type, d);
      // A narrow middle type really loses bits: 300 through unsigned 8 bits comes back as 44, so
      // such a pair of casts cannot just be dropped.
      e.make_typecast(value_type());
      e.make_typecast(type);
      return e;
    }
    case 10:
    case 11:
    {
      static const char *const ids[] = {"bitand", "bitor", "bitxor"};
      std::vector<exprt> ops;
      for(unsigned i = 0, n = 2 + pick(2); i < n; i++)
        ops.push_back(pick(2) ? leaf(type) : gen(type, d));
      return node(ids[pick(3)], type, ops);
    }
    case 12: return node("bitnot", type, {gen(type, d)});
    case 13:
    {
      // Bits start..end of a wider vector of the same kind.
      const long w = bv_width(type);
      const long wide = w + pick(8);
      if(wide > 64)
        return leaf(type);
      // end is at most wide - w, so the upper bit end + w - 1 stays inside the source. For w = 8
      // and wide = 11, end is 0 to 3 and the upper bit at most 10.
      const long end = pick(static_cast<unsigned>(wide - w + 1));
      const typet source = bv_type(type.id_string().c_str(), wide);
      return node("extractbits", type,
                  {gen(source, d), constant(static_cast<long long>(end + w - 1), typet("integer")),
                   constant(static_cast<long long>(end), typet("integer"))});
    }
    default:
    {
      // Parts of the same kind; Boolean parts only in unsigned vectors.
      const long w = bv_width(type);
      std::vector<exprt> parts;
      long left = w;
      while(left > 0)
      {
        if(type.id() == "unsignedbv" && pick(4) == 0)
        {
          parts.push_back(gen(typet("bool"), d));
          left -= 1;
          continue;
        }
        // A part takes between 1 and all of the remaining bits, so left reaches exactly 0 and the
        // widths add up to w.
        const long pw = 1 + pick(static_cast<unsigned>(left));
        parts.push_back(gen(bv_type(type.id_string().c_str(), pw), d));
        left -= pw;
      }
      return node("concatenation", type, parts);
    }
    }
  }

  // Gives values to three symbols per type, matching the pick(3) in leaf. Only types in the table
  // are covered, so an original that reads a symbol of another width has no value in that round.
  void assign(evaluatort &ev)
  {
    for(const auto &t : types)
      for(int i = 0; i < 3; i++)
      {
        const std::string kind = t.id() == "bool"      ? "b"
                                 : t.id() == "integer" ? "i"
                                 : t.id_string() + t.get("width").as_string();
        const exprt c = leaf_constant(t);
        BigInt v;
        if(t.id() == "bool")
          v = c.is_true() ? 1 : 0;
        else
          to_integer(c, v);
        ev.env[kind + "_" + std::to_string(i)] = v;
      }
  }

  exprt leaf_constant(const typet &t)
  {
    const bool saved = closed;
    // Forces leaf to return a constant, since a symbol has no value to read off; the old mode is
    // put back afterwards.
    closed = true;
    exprt c = leaf(t);
    closed = saved;
    return c;
  }
};

// folded and checked add up over several calls. A failed ASSERT leaves only this function, so the
// caller still goes on to its next seed.
void check_random(unsigned seed, bool closed, unsigned count, unsigned &folded, unsigned &checked)
{
  contextt context;
  namespacet ns(context);
  generatort gen(seed, closed);

  for(unsigned n = 0; n < count; n++)
  {
    const typet type = gen.any_type();
    const exprt original = gen.gen(type, 4);
    exprt simplified = original;
    // True means unchanged, and the first assertion holds simplify to that: the flag must agree
    // with a comparison of the two trees.
    const bool unchanged = simplify(simplified, ns);

    ASSERT_EQ(unchanged, simplified == original)
      << "result flag disagrees with the change\n" << original.pretty() << "\n--->\n"
      << simplified.pretty();
    ASSERT_EQ(simplified.type(), original.type()) << original.pretty() << "\n--->\n"
                                                  << simplified.pretty();

    // Closed trees have no symbols, so a second round would only repeat the first.
    for(unsigned round = 0; round < (closed ? 1u : 4u); round++)
    {
      evaluatort ev;
      if(!closed)
        gen.assign(ev);
      const valuet before = ev.eval(original);
      // Nothing is asked of the result when the original has no value. The reverse is an error: a
      // value may not be lost.
      if(!before)
        continue;
      const valuet after = ev.eval(simplified);
      ASSERT_TRUE(after.has_value())
        << "value lost\n" << original.pretty() << "\n--->\n" << simplified.pretty();
      ASSERT_EQ(*before, *after) << "value changed\n"
                                 << original.pretty() << "\n--->\n" << simplified.pretty();
      checked++;
    }

    // Counts trees and not rounds, including those whose original had no value.
    if(simplified.id() == "constant")
      folded++;
  }
}
}

TEST(simplify_expr_random, closed_expressions_keep_their_value)
{
  unsigned folded = 0, checked = 0;
  for(unsigned seed = 1; seed <= 4; seed++)
    check_random(seed, true, 1000, folded, checked);
  // Closed expressions are mostly folded to one constant; a simplifier that
  // did nothing would pass the value check trivially.
  EXPECT_GT(folded, 2500u);
  EXPECT_GT(checked, 2500u);
}

TEST(simplify_expr_random, open_expressions_keep_their_value)
{
  unsigned folded = 0, checked = 0;
  for(unsigned seed = 101; seed <= 104; seed++)
    check_random(seed, false, 1000, folded, checked);
  // At most 4 seeds * 1000 trees * 4 rounds = 16000 comparisons are possible. The bound makes sure
  // that a good share of them took place and were not skipped for lack of a value.
  EXPECT_GT(checked, 8000u);
}
