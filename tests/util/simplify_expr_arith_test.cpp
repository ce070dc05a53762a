// Tables for the arithmetic, bit-level and type-conversion rules.

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/rational.h>
#include <util/rational_tools.h>
#include <util/simplify_expr.h>

#include "simplify_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simplify_test;

namespace
{
// Four bits, so bit patterns in the tables can be written out in full.
typet u4() { return bv("unsignedbv", 4); }
// 23 fraction bits and 8 exponent bits, which with the sign make 32.
typet float32() { return ieee_float_spect(23, 8).to_type(); }
typet float64() { return ieee_float_spect(52, 11).to_type(); }
// Eight bits with four before the binary point, so the lowest bit is worth 1/16: the pattern
// 00011000 is 24/16, or 1.5.
typet fixed84()
{
  typet t = bv("fixedbv", 8);
  t.set("integer_bits", 4L);
  return t;
}

// The target type is the type of the typecast node itself; the source type is that of the operand.
exprt cast(const exprt &op, const typet &t) { return n("typecast", t, {op}); }
// Goes through ieee_floatt and not through a decimal text, so signed zeros keep their sign and
// 0.1f has exactly the bits of the float.
exprt f32(float f)
{
  ieee_floatt x;
  x.from_float(f);
  return x.to_expr();
}
exprt f64(double d)
{
  ieee_floatt x;
  x.from_double(d);
  return x.to_expr();
}
// The value is given as text because that is how a rational constant stores it, for example
// "-3/4".
exprt rational(const char *value) { return text(value, typet("rational")); }
}

TEST(simplify_expr_arith, addition_and_subtraction)
{
  const exprt x = sym("x", s8()), xi = sym("x", integer()), yi = sym("y", integer());
  typet pointer("pointer");
  pointer.subtype() = s8();
  const exprt p = sym("p", pointer);

  // Constants are gathered even when a symbol stands between them, placed in front, and dropped
  // when they add up to 0; a sum left with one operand becomes that operand. In s8, 127 + 1 wraps
  // to -128. Subtraction turns into addition of a negated operand, except when the result is of
  // pointer type. Offsets of a pointer fold in their own integer type.
  check_table({
    {"127 + 1 wraps", n("+", s8(), {c(127, s8()), c(1, s8()), x}),
     n("+", s8(), {c(-128, s8()), x})},
    {"2 + x + -2", n("+", integer(), {c(2, integer()), xi, c(-2, integer())}), xi},
    {"0 + 0", n("+", s8(), {c(0, s8()), c(0, s8())}), c(0, s8())},
    {"p + 0", n("+", pointer, {p, c(0, integer())}), p},
    {"p + 1 + 2", n("+", pointer, {p, c(1, integer()), c(2, integer())}),
     n("+", pointer, {c(3, integer()), p})},
    {"x - 3", n("-", integer(), {xi, c(3, integer())}), n("+", integer(), {c(-3, integer()), xi})},
    {"x - y", n("-", integer(), {xi, yi}),
     n("+", integer(), {xi, n("unary-", integer(), {yi})})},
    {"pointer difference stays", n("-", pointer, {p, p}), n("-", pointer, {p, p})},
  });
}

TEST(simplify_expr_arith, floating_point_zeros_in_sums)
{
  const exprt x = sym("x", float32());
  // Adding -0.0 changes no value, not even the sign of a zero, so it can be dropped. The numbers
  // 1.5, 2.25 and 3.75 are exact in binary, so the sum involves no rounding. In x - 1.0 the
  // negated constant stays behind x, whereas an integer sum would move it to the front.
  check_table({
    // -0.0 + +0.0 is +0.0, so +0.0 is not neutral.
    {"x + +0.0 stays", n("+", float32(), {f32(0.0f), x}), n("+", float32(), {f32(0.0f), x})},
    {"x + -0.0", n("+", float32(), {f32(-0.0f), x}), x},
    {"-0.0 + -0.0", n("+", float32(), {f32(-0.0f), f32(-0.0f)}), f32(-0.0f)},
    {"+0.0 + -0.0", n("+", float32(), {f32(-0.0f), f32(0.0f)}), f32(0.0f)},
    {"1.5 + 2.25", n("+", float32(), {f32(1.5f), f32(2.25f)}), f32(3.75f)},
    {"x - 1.0", n("-", float32(), {x, f32(1.0f)}), n("+", float32(), {x, f32(-1.0f)})},
  });
}

// Floating-point sums and products round at every step from the left:
// they are never regrouped or reordered, and only constants that lead the
// operands are folded.
TEST(simplify_expr_arith, floating_point_is_evaluated_in_order)
{
  const exprt x = sym("x", float64());
  auto sum = [](std::vector<exprt> ops) { return n("+", float64(), ops); };
  auto product = [](std::vector<exprt> ops) { return n("*", float64(), ops); };
  // Values where regrouping shows. Doubles near 1e16 are 2 apart, so with x = 1 the sum x + 1e16
  // rounds back to 1e16 and the whole gives 0, not 1. And 1e200 * 1e200 overflows, although with x
  // = 1e-200 the product taken from the left is finite.
  const exprt big = f64(1e16), minus_big = f64(-1e16), huge = f64(1e200);
  // Leading constants may fold because that is the order of evaluation anyway. 1e16 + -1e16
  // becomes +0.0, which then has to stay in front of x since it is not neutral for x = -0.0.
  check_table({
    {"(x + 1e16) + -1e16 stays", sum({sum({x, big}), minus_big}), sum({sum({x, big}), minus_big})},
    {"x + 1e16 + -1e16 stays", sum({x, big, minus_big}), sum({x, big, minus_big})},
    {"1e16 + -1e16 + x", sum({big, minus_big, x}), sum({f64(0.0), x})},
    {"(x * 1e200) * 1e200 stays", product({product({x, huge}), huge}), product({product({x, huge}), huge})},
    {"x * 1e200 * 1e200 stays", product({x, huge, huge}), product({x, huge, huge})},
    {"2 * 3 * x", product({f64(2), f64(3), x}), product({f64(6), x})},
    {"(x - 1) - 2 stays nested", n("-", float64(), {n("-", float64(), {x, f64(1)}), f64(2)}),
     sum({sum({x, f64(-1)}), f64(-2)})},
  });
}

// Long left-nested chains, as a C front end writes a sum of many terms,
// give the flat form: the same operands, sorted, constants folded.
TEST(simplify_expr_arith, left_nested_chains_flatten)
{
  const exprt a = sym("a", integer()), b = sym("b", integer()), d = sym("d", integer());
  const exprt p = sym("p", boolean()), q = sym("q", boolean());
  // These helpers take exactly two operands, so nesting the calls gives the left-deep trees under
  // test.
  auto add = [](const exprt &l, const exprt &r) { return n("+", integer(), {l, r}); };
  auto sub = [](const exprt &l, const exprt &r) { return n("-", integer(), {l, r}); };
  auto neg = [](const exprt &e) { return n("unary-", integer(), {e}); };
  auto conj = [](const exprt &l, const exprt &r) { return n("and", boolean(), {l, r}); };
  // In the expected order the constant comes first, then plain symbols, then negated ones. A term
  // and its negation are not cancelled: ((a - b) + d) - a keeps both a and -a. The conjunction
  // loses the constant true and the repeated p.
  check_table({
    {"((d + 1) + b) + a", add(add(add(d, c(1, integer())), b), a),
     n("+", integer(), {c(1, integer()), a, b, d})},
    {"((d - b) - 2) - a", sub(sub(sub(d, b), c(2, integer())), a),
     n("+", integer(), {c(-2, integer()), d, neg(a), neg(b)})},
    {"((a - b) + d) - a", sub(add(sub(a, b), d), a),
     n("+", integer(), {a, d, neg(a), neg(b)})},
    {"((p and q) and true) and p", conj(conj(conj(p, q), tt()), p), n("and", boolean(), {p, q})},
  });

  // A deep chain is flattened without recursing once per level.
  contextt context;
  namespacet ns(context);
  exprt chain = sym("x0", integer());
  // Makes 9,999 nested subtractions with a different symbol on each level, so no operands can be
  // merged and the final count is exact.
  for(int i = 1; i < 10000; i++)
    chain = sub(chain, sym("x" + std::to_string(i), integer()));
  // false means that the expression was changed.
  EXPECT_FALSE(simplify(chain, ns));
  EXPECT_EQ(chain.id(), "+");
  // x0 and the 9,999 negated symbols, side by side in one sum.
  EXPECT_EQ(chain.operands().size(), 10000u);
}

TEST(simplify_expr_arith, multiplication)
{
  const exprt xi = sym("x", integer()), xf = sym("x", float32()), xr = sym("x", typet("rational"));
  // An integer product with 0 is 0, but x * 0.0 must stay: it is NaN for an infinite or NaN x and
  // -0.0 for a negative one. Multiplying by 1.0 changes no number and can go. In the rational row
  // 2 and 1/2 meet across x, give 1 and vanish. 16 * 16 is 256, which is 0 in eight bits.
  check_table({
    {"x * 0", n("*", integer(), {xi, c(0, integer())}), c(0, integer())},
    {"x * 0.0 stays", n("*", float32(), {f32(0.0f), xf}), n("*", float32(), {f32(0.0f), xf})},
    {"x * 1.0", n("*", float32(), {f32(1.0f), xf}), xf},
    {"2 * x * 1/2", n("*", typet("rational"), {rational("2"), xr, rational("1/2")}), xr},
    {"single constant", n("*", integer(), {c(6, integer())}), c(6, integer())},
    {"3 * 4 * x", n("*", integer(), {c(3, integer()), c(4, integer()), xi}),
     n("*", integer(), {c(12, integer()), xi})},
    {"16 * 16 wraps", n("*", u8(), {c(16, u8()), c(16, u8())}), c(0, u8())},
  });
}

TEST(simplify_expr_arith, division_and_modulo)
{
  const exprt x = sym("x", s8());
  // Integer division cuts towards zero, so -7 / 2 is -3, and the remainder takes the sign of the
  // dividend: -7 - (-3 * 2) = -1. -128 / -1 would be 128, which wraps to -128. Constant zero
  // divisors leave the expression alone, for floats too. The fixed-point row divides 24/16 by 8/16
  // and gets 3, stored as 48/16.
  check_table({
    {"-7 / 2", n("/", s8(), {c(-7, s8()), c(2, s8())}), c(-3, s8())},
    {"-128 / -1 wraps", n("/", s8(), {c(-128, s8()), c(-1, s8())}), c(-128, s8())},
    {"x / 1", n("/", s8(), {x, c(1, s8())}), x},
    {"0 / x", n("/", s8(), {c(0, s8()), x}), c(0, s8())},
    {"x / 0 stays", n("/", s8(), {x, c(0, s8())}), n("/", s8(), {x, c(0, s8())})},
    {"0 / 0 stays", n("/", s8(), {c(0, s8()), c(0, s8())}), n("/", s8(), {c(0, s8()), c(0, s8())})},
    {"1.0 / 0.0 stays", n("/", float32(), {f32(1), f32(0)}), n("/", float32(), {f32(1), f32(0)})},
    {"1.0 / 4.0", n("/", float32(), {f32(1), f32(4)}), f32(0.25f)},
    {"x / NaN stays", n("/", float32(), {f32(1), nan32()}), n("/", float32(), {f32(1), nan32()})},
    {"rational 1/2 / 3", n("/", typet("rational"), {rational("1/2"), rational("3")}), rational("1/6")},
    {"fixed 1.5 / 0.5", n("/", fixed84(), {text("00011000", fixed84()), text("00001000", fixed84())}),
     text("00110000", fixed84())},
    {"fixed x / 0 stays", n("/", fixed84(), {text("00011000", fixed84()), text("00000000", fixed84())}),
     n("/", fixed84(), {text("00011000", fixed84()), text("00000000", fixed84())})},
    {"-7 mod 2", n("mod", s8(), {c(-7, s8()), c(2, s8())}), c(-1, s8())},
    {"7 mod -2", n("mod", s8(), {c(7, s8()), c(-2, s8())}), c(1, s8())},
    {"x mod 1", n("mod", s8(), {x, c(1, s8())}), c(0, s8())},
    {"x mod 0 stays", n("mod", s8(), {x, c(0, s8())}), n("mod", s8(), {x, c(0, s8())})},
    {"rational mod stays", n("mod", typet("rational"), {rational("3"), rational("2")}),
     n("mod", typet("rational"), {rational("3"), rational("2")})},
    {"float mod stays", n("mod", float32(), {f32(3), f32(2)}), n("mod", float32(), {f32(3), f32(2)})},
  });
}

TEST(simplify_expr_arith, negation)
{
  const exprt x = sym("x", s8());
  // The negated value would be -3, which is no natural number, so the expression has to stay.
  const exprt natural_three = text("3", typet("natural"));
  // Negation wraps within the width: unsigned 1 becomes 256 - 1 = 255, and -128 is its own
  // negation. For floats the sign bit must flip even at zero. Fixed-point 1.5 is the pattern for
  // 24, and its negation is the pattern for 256 - 24 = 232.
  check_table({
    {"- - x", n("unary-", s8(), {n("unary-", s8(), {x})}), x},
    {"-(unsigned 1)", n("unary-", u8(), {c(1, u8())}), c(255, u8())},
    {"-(-128)", n("unary-", s8(), {c(-128, s8())}), c(-128, s8())},
    {"natural stays", n("unary-", typet("natural"), {natural_three}),
     n("unary-", typet("natural"), {natural_three})},
    {"-(+0.0)", n("unary-", float32(), {f32(0.0f)}), f32(-0.0f)},
    {"-(3/4)", n("unary-", typet("rational"), {rational("3/4")}), rational("-3/4")},
    {"-(fixed 1.5)", n("unary-", fixed84(), {text("00011000", fixed84())}), text("11101000", fixed84())},
  });
}

// A fixed-point result the width cannot hold is not folded: its wrapped
// bits would stand for another number. Nor is a conversion to an integer
// type that cannot hold the value. fixed84 holds -8 to 7.9375.
TEST(simplify_expr_arith, fixed_point_results_beyond_the_width_stay)
{
  // Takes the value in units of 1/16, so fx(24) is 1.5 and the representable arguments are -128 to
  // 127.
  const auto fx = [](int sixteenths) { return text(integer2binary(BigInt(sixteenths), 8), fixed84()); };
  typet fixed168 = bv("fixedbv", 16);
  fixed168.set("integer_bits", 8L);
  // This type has eight fraction bits, so 100.0 is stored as 100 * 256.
  const exprt hundred = text(integer2binary(BigInt(100 * 256), 16), fixed168);
  // For rows where nothing may change: input and expected result are the same expression.
  const auto same = [](const char *name, const exprt &e) { return casest{name, e, e}; };

  // The rows sit on both sides of the limit. 3 + 4 gives 112 units and fits, while 4 + 4 gives
  // 128, one more than the largest pattern; -4 + -4 gives -128 and just fits. A product of units
  // has to be scaled back: 32 * 48 / 16 = 96. For conversions to integers, 100 fits s8 but not u4,
  // whose largest value is 15, and -1.5 is not folded to an unsigned type.
  check_table({
    {"3 + 4", n("+", fixed84(), {fx(48), fx(64)}), fx(112)},
    {"-4 + -4", n("+", fixed84(), {fx(-64), fx(-64)}), fx(-128)},
    same("4 + 4", n("+", fixed84(), {fx(64), fx(64)})),
    {"2 * 3", n("*", fixed84(), {fx(32), fx(48)}), fx(96)},
    same("3 * 3", n("*", fixed84(), {fx(48), fx(48)})),
    same("4 / 0.5", n("/", fixed84(), {fx(64), fx(8)})),
    same("-(-8)", n("unary-", fixed84(), {fx(-128)})),
    {"s8 7 to fixed", cast(c(7, s8()), fixed84()), fx(112)},
    same("s8 8 to fixed", cast(c(8, s8()), fixed84())),
    same("fixed 100.0 to fixed84", cast(hundred, fixed84())),
    {"fixed -8 to s8", cast(fx(-128), s8()), c(-8, s8())},
    {"fixed 100.0 to s8", cast(hundred, s8()), c(100, s8())},
    same("fixed 100.0 to u4", cast(hundred, u4())),
    same("fixed -1.5 to u8", cast(fx(-24), u8())),
  });
}

TEST(simplify_expr_bits, bitwise)
{
  const exprt x = sym("x", u4());
  // Constants combine bit by bit: 1100 and 1010 give 1000 for and, 0110 for exclusive or, 1110 for
  // or. Two leading constants fold even when a symbol follows. A zero operand is not used to
  // decide the result of bitand, so that row keeps its symbol.
  check_table({
    {"bitnot 0101", n("bitnot", u4(), {text("0101", u4())}), text("1010", u4())},
    {"bitnot x stays", n("bitnot", u4(), {x}), n("bitnot", u4(), {x})},
    {"bitand 1100 1010 x", n("bitand", u4(), {text("1100", u4()), text("1010", u4()), x}),
     n("bitand", u4(), {text("1000", u4()), x})},
    {"bitand 1100 1010", n("bitand", u4(), {text("1100", u4()), text("1010", u4())}), text("1000", u4())},
    {"bitxor", n("bitxor", u4(), {text("1100", u4()), text("1010", u4())}), text("0110", u4())},
    {"bitor", n("bitor", u4(), {text("1100", u4()), text("1010", u4())}), text("1110", u4())},
    {"x bitand 0 stays", n("bitand", u4(), {text("0000", u4()), x}),
     n("bitand", u4(), {text("0000", u4()), x})},
  });
}

TEST(simplify_expr_bits, shifts)
{
  const exprt x = sym("x", u8());
  // The result has the type of the shifted value; the distance has its own type, s32, so that a
  // negative one can be written.
  auto sh = [](const char *id, const exprt &v, long long d) {
    return n(id, v.type(), {v, c(d, s32())});
  };
  // Left shifts drop the bits beyond the width: 255 * 2 = 510 becomes 254. Distances of the width
  // or more give 0, except that ashr goes on copying the sign and ends at -1 or 0. ashr rounds
  // down, so -3 by 1 gives -2. On the unbounded integer type there is no bit pattern to move: lshr
  // of -7 by 1 cuts -3.5 towards zero to -3, while ashr gives -4.
  check_table({
    {"3 shl 2", sh("shl", c(3, u8()), 2), c(12, u8())},
    {"255 shl 1", sh("shl", c(255, u8()), 1), c(254, u8())},
    {"5 shl 8", sh("shl", c(5, u8()), 8), c(0, u8())},
    {"x shl 0", sh("shl", x, 0), x},
    {"255 lshr 4", sh("lshr", c(255, u8()), 4), c(15, u8())},
    {"255 lshr 9", sh("lshr", c(255, u8()), 9), c(0, u8())},
    // A logical shift moves the bit pattern of a signed value.
    {"-8 lshr 1", sh("lshr", c(-8, s8()), 1), c(124, s8())},
    {"-1 lshr 7", sh("lshr", c(-1, s8()), 7), c(1, s8())},
    {"-3 ashr 1", sh("ashr", c(-3, s8()), 1), c(-2, s8())},
    {"-128 ashr 7", sh("ashr", c(-128, s8()), 7), c(-1, s8())},
    {"-128 ashr 20", sh("ashr", c(-128, s8()), 20), c(-1, s8())},
    {"64 ashr 20", sh("ashr", c(64, s8()), 20), c(0, s8())},
    {"100 ashr 2", sh("ashr", c(100, s8()), 2), c(25, s8())},
    {"negative distance stays", sh("shl", c(3, u8()), -1), sh("shl", c(3, u8()), -1)},
    {"integer 5 shl 3", sh("shl", c(5, integer()), 3), c(40, integer())},
    {"integer -7 ashr 1", sh("ashr", c(-7, integer()), 1), c(-4, integer())},
    {"integer -7 lshr 1", sh("lshr", c(-7, integer()), 1), c(-3, integer())},
    {"x shl 3 stays", sh("shl", x, 3), sh("shl", x, 3)},
  });
}

TEST(simplify_expr_bits, extraction_and_concatenation)
{
  // In binary 129 is 10000001 and 202 is 11001010, so the expected bits can be read off directly
  // with bit 0 on the right.
  const exprt v129 = c(129, u8()), v202 = c(202, u8());
  auto bit = [&](long long i) { return n("extractbit", boolean(), {v129, c(i, integer())}); };
  const exprt x = sym("x", u4());
  typet u1 = bv("unsignedbv", 1);
  typet u6 = bv("unsignedbv", 6);

  // Indexes outside 0 to 7 are not folded. Bits 5 to 2 of 202 are 0010, with the upper bound given
  // first. In a concatenation the first operand supplies the high bits: 12 * 16 + 3 = 195. Boolean
  // constants turn into one-bit numbers, 1 + 4 + 1 making the six bits of the result. A single
  // part may stand for the whole only when its type is that of the concatenation.
  check_table({
    {"bit 0 of 129", bit(0), tt()},
    {"bit 1 of 129", bit(1), ff()},
    {"bit 7 of 129", bit(7), tt()},
    {"bit 8 stays", bit(8), bit(8)},
    {"bit -1 stays", bit(-1), bit(-1)},
    {"bits 5..2 of 202", n("extractbits", u4(), {v202, c(5, integer()), c(2, integer())}),
     text("0010", u4())},
    {"bits 7..0 of 202", n("extractbits", u8(), {v202, c(7, integer()), c(0, integer())}), v202},
    {"12 . 3", n("concatenation", u8(), {c(12, u4()), c(3, u4())}), c(195, u8())},
    {"true . x . false", n("concatenation", u6, {tt(), x, ff()}),
     n("concatenation", u6, {text("1", u1), x, text("0", u1)})},
    {"single part", n("concatenation", u4(), {x}), x},
    {"single part of another type stays", n("concatenation", u4(), {sym("x", bv("signedbv", 4))}),
     n("concatenation", u4(), {sym("x", bv("signedbv", 4))})},
  });
}

TEST(simplify_expr_typecast, conversions)
{
  const exprt x = sym("x", s32());
  typet void_pointer("pointer");
  void_pointer.subtype() = typet("empty");
  typet int_pointer("pointer");
  int_pointer.subtype() = s32();
  typet char_pointer("pointer");
  char_pointer.subtype() = s8();
  const exprt p = sym("p", char_pointer);
  // These widths serve the nested casts. The s32 step in (s16)(s32)y can go because the low 16
  // bits of y pass through it. The s16 step in (s32)(s16)x must stay, since it cuts off bits that
  // x may have.
  const typet s16 = bv("signedbv", 16), u16 = bv("unsignedbv", 16), s64 = bv("signedbv", 64);
  const typet u32 = bv("unsignedbv", 32);
  // Operands for narrowing a sum. The low 8 bits of a + b depend only on the low 8 bits of a and
  // b, so the cast can move inwards, and 300 becomes 44. Division has no such property: for a =
  // 256 and b = 2 the result is 128, but the low bits of a alone would give 0.
  const exprt a = sym("a", u32), b = sym("b", u32);
  // An enumeration constant holds a decimal text, such as "5", and not a bit pattern.
  typet enum_type("c_enum");
  enum_type.set("width", 32L);

  // A cast to bool becomes a comparison with zero. Widening follows the source type: s8 -1 gives
  // 65535 in u16, while u8 255 stays 255. Narrowing keeps the low bits, 300 - 256 = 44. Floats are
  // cut towards zero, so -2.75 gives -2. A source of type bv is taken as raw bits: the pattern of
  // 1.0f reads as the float 1.0 or as the integer 127 * 2^23.
  check_table({
    {"same type", cast(x, s32()), x},
    {"(bool)x", cast(x, boolean()), n("not", boolean(), {n("=", boolean(), {x, c(0, s32())})})},
    {"(bool)0", cast(c(0, s32()), boolean()), ff()},
    {"(bool)7", cast(c(7, integer()), boolean()), tt()},
    {"(int*)NULL", cast(text("NULL", void_pointer), int_pointer), text("NULL", int_pointer)},
    {"(char*)(void*)p", cast(cast(p, void_pointer), char_pointer), p},
    {"s8 -1 to u16", cast(c(-1, s8()), u16), c(65535, u16)},
    {"u8 255 to s16", cast(c(255, u8()), s16), c(255, s16)},
    {"s16 300 to u8", cast(c(300, s16), u8()), c(44, u8())},
    {"integer 300 to u8", cast(c(300, integer()), u8()), c(44, u8())},
    {"integer to natural stays", cast(c(300, integer()), typet("natural")),
     cast(c(300, integer()), typet("natural"))},
    {"s8 -1 to natural stays", cast(c(-1, s8()), typet("natural")), cast(c(-1, s8()), typet("natural"))},
    {"s8 -1 to integer", cast(c(-1, s8()), integer()), c(-1, integer())},
    {"s32 3 to float", cast(c(3, s32()), float32()), f32(3.0f)},
    {"2.75 to s32", cast(f32(2.75f), s32()), c(2, s32())},
    {"-2.75 to s32", cast(f32(-2.75f), s32()), c(-2, s32())},
    {"NaN to s32", cast(nan32(), s32()), c(0, s32())},
    {"NaN to double", cast(nan32(), float64()), [] {
       // The expected NaN is made directly in the double format, so the row does not depend on the
       // conversion it checks.
       ieee_floatt d(ieee_float_spect(52, 11));
       d.make_NaN();
       return d.to_expr();
     }()},
    {"0.1f to double", cast(f32(0.1f), float64()), f64(static_cast<double>(0.1f))},
    {"bits of 1.0f to float", cast(text("00111111100000000000000000000000", bv("bv", 32)), float32()),
     f32(1.0f)},
    {"bits of 1.0f to s32", cast(text("00111111100000000000000000000000", bv("bv", 32)), s32()),
     c(127LL << 23, s32())},
    {"true to s8", cast(tt(), s8()), c(1, s8())},
    {"true to rational", cast(tt(), typet("rational")), rational("1")},
    {"true to float stays", cast(tt(), float32()), cast(tt(), float32())},
    {"enum 5 to s8", cast(text("5", enum_type), s8()), c(5, s8())},
    {"s8 -2 to enum", cast(c(-2, s8()), enum_type), text("-2", enum_type)},
    {"fixed 1.5 to s8", cast(text("00011000", fixed84()), s8()), c(1, s8())},
    {"s8 3 to fixed", cast(c(3, s8()), fixed84()), text("00110000", fixed84())},
    {"(s16)(s32)x", cast(cast(sym("y", s64), s32()), s16), cast(sym("y", s64), s16)},
    {"(s32)(s16)x stays", cast(cast(x, s16), s32()), cast(cast(x, s16), s32())},
    {"(u16)(s32)x stays", cast(cast(sym("y", s64), s32()), u16), cast(cast(sym("y", s64), s32()), u16)},
    {"(u8)(a + b)", cast(n("+", u32, {a, b}), u8()), n("+", u8(), {cast(a, u8()), cast(b, u8())})},
    {"(u8)(a + 300)", cast(n("+", u32, {c(300, u32), a}), u8()), n("+", u8(), {c(44, u8()), cast(a, u8())})},
    {"(s64)(x + x) widens, stays", cast(n("+", s32(), {x, sym("z", s32())}), s64),
     cast(n("+", s32(), {x, sym("z", s32())}), s64)},
    {"(u8)(a / b) stays", cast(n("/", u32, {a, b}), u8()), cast(n("/", u32, {a, b}), u8())},
  });
}
