/*
 * Checks how a pointer expression is split into a base pointer and an offset, and how two offsets
 * are added. Small builders make the expression trees by hand, the code under test works on them,
 * and show turns the results into text that the tables compare. That text carries the types of
 * sums, casts, negations and array indices, so a wrong type fails a case just as a wrong operand
 * does.
 */
#include <goto-programs/pointer_arithmetic.h>
#include <goto-programs/pointer_offset_sum.h>

#include <util/expr_util.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typet bits(const char *id, int width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

const typet s32 = bits("signedbv", 32);
const typet u64 = bits("unsignedbv", 64);
const typet char_pointer = gen_pointer_type(bits("signedbv", 8));

exprt symbol(const std::string &name, const typet &type)
{
  exprt e("symbol", type);
  e.set("identifier", name);
  return e;
}

// Writes the value as binary digits, highest bit first, one for each bit of the type: 1 as s32
// gives 31 zeros and then a 1. The type must be no wider than int, because the shift count reaches
// width - 1.
exprt constant(int value, const typet &type)
{
  exprt e("constant", type);
  std::string digits;
  for(int bit = bv_width(type) - 1; bit >= 0; bit--)
    digits += (value >> bit) & 1 ? '1' : '0';
  e.set("value", digits);
  return e;
}

exprt node(const char *id, const typet &type, const std::vector<exprt> &operands)
{
  exprt e(id, type);
  for(const exprt &op : operands)
    e.copy_to_operands(op);
  return e;
}

// &array[index]
exprt address_of_expr(const exprt &array, const exprt &index)
{
  exprt element("index", array.type().subtype());
  element.copy_to_operands(array, index);
  return gen_address_of(element);
}

std::string type_name(const typet &type)
{
  if(type.id() == "pointer")
    return "ptr";
  return (type.id() == "signedbv" ? "s" : "u") + std::to_string(bv_width(type));
}

// Infix text; sums and casts name their type, constants their value.
std::string show(const exprt &e)
{
  if(e.is_nil())
    return "nil";
  if(e.id() == "symbol")
    return e.get("identifier").as_string();
  // Zero is told apart from other constants, but 1 and 2 would both read c.
  if(e.id() == "constant")
    return e.is_zero() ? "0" : "c";
  if(e.id() == "unknown")
    return "unknown";
  if(e.id() == "+")
  {
    std::string text = "(";
    for(std::size_t i = 0; i < e.operands().size(); i++)
      text += (i == 0 ? "" : " + ") + show(e.operands()[i]);
    return text + "):" + type_name(e.type());
  }
  if(e.id() == "unary-")
    return "-" + show(e.op0()) + ":" + type_name(e.type());
  if(e.id() == "typecast")
    return "(" + type_name(e.type()) + ")" + show(e.op0());
  if(e.id() == "address_of")
    return "&" + show(e.op0());
  // The index type is printed because the base &a[0] keeps the type of the index it replaces: i
  // gives 0:s32, j gives 0:u64.
  if(e.id() == "index")
    return show(e.op0()) + "[" + show(e.op1()) + ":" + type_name(e.op1().type()) + "]";
  if(e.id() == "dereference")
    return "*" + show(e.op0());
  return "?" + e.id_string();
}

TEST(pointer_arithmetic, splits_base_and_offset)
{
  const exprt p = symbol("p", char_pointer);
  const exprt q = symbol("q", char_pointer);
  const exprt i = symbol("i", s32);
  const exprt j = symbol("j", u64);
  const exprt one = constant(1, s32);
  typet array_type("array");
  array_type.subtype() = bits("signedbv", 8);
  const exprt a = symbol("a", array_type);

  struct caset
  {
    exprt src;
    std::string pointer;
    std::string offset;
  };
  // In (p + j) - i the base is p and j is the first offset term, so the sum is u64; i is negated
  // in its own type and only then cast, which gives (j + (u64)-i:s32):u64.
  const std::vector<caset> cases = {
    {node("+", char_pointer, {p, one}), "p", "c"},
    {node("+", char_pointer, {one, p}), "p", "c"},
    // the second term is cast to the first's type, a third is appended as it is
    {node("+", char_pointer, {p, i, j}), "p", "(i + (s32)j):s32"},
    {node("+", char_pointer, {i, p, one, j}), "p", "(i + c + j):s32"},
    // a nested sum
    {node("+", char_pointer, {node("+", char_pointer, {p, i}), j}), "p", "(i + (s32)j):s32"},
    {node("-", char_pointer, {p, q}), "p", "-q:ptr"},
    {node("-", char_pointer, {node("+", char_pointer, {p, j}), i}), "p", "(j + (u64)-i:s32):u64"},
    // a second pointer is offset, not base
    {node("+", char_pointer, {p, q}), "p", "q"},
    {address_of_expr(a, i), "&a[0:s32]", "i"},
    {address_of_expr(a, constant(0, s32)), "&a[0:s32]", "nil"},
    {node("+", char_pointer, {address_of_expr(a, j), one}), "&a[0:u64]", "(j + (u64)c):u64"},
    // no look through casts or dereferences
    {node("typecast", char_pointer, {node("+", char_pointer, {p, one})}), "(ptr)(p + c):ptr", "nil"},
    {node("dereference", char_pointer, {symbol("pp", gen_pointer_type(char_pointer))}), "*pp",
     "nil"},
    {node("+", char_pointer, {}), "nil", "nil"},
  };

  for(const auto &c : cases)
  {
    const pointer_arithmetict split(c.src);
    EXPECT_EQ(show(split.pointer), c.pointer) << show(c.src);
    EXPECT_EQ(show(split.offset), c.offset) << show(c.src);
  }
}

// Both trees lack operands they need, a difference with one and an address_of with none, and must
// throw a const char *. The empty sum in the table above is accepted instead and gives nil for
// both parts.
TEST(pointer_arithmetic, malformed_trees_throw)
{
  const exprt p = symbol("p", char_pointer);
  EXPECT_THROW(pointer_arithmetict(node("-", char_pointer, {p})), const char *);
  EXPECT_THROW(pointer_arithmetict(node("address_of", char_pointer, {})), const char *);
}

TEST(pointer_offset_sum, unknown_absorbs_and_zero_vanishes)
{
  const exprt unknown("unknown", s32);
  const exprt x = symbol("x", s32);
  const exprt y = symbol("y", u64);
  const exprt zero = constant(0, s32);

  struct caset
  {
    exprt a, b;
    std::string sum;
  };
  // Unknown wins even over zero, and a zero on either side leaves just the other operand.
  // Otherwise the first operand sets the type: x + y is s32 with y cast, y + x is u64 with x cast.
  const std::vector<caset> cases = {
    {unknown, x, "unknown"},
    {unknown, zero, "unknown"},
    {x, unknown, "unknown"},
    {zero, unknown, "unknown"},
    {zero, x, "x"},
    {x, zero, "x"},
    {x, x, "(x + x):s32"},
    {x, y, "(x + (s32)y):s32"},
    {y, x, "(y + (u64)x):u64"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(show(pointer_offset_sum(c.a, c.b)), c.sum) << show(c.a) << " " << show(c.b);
}
} // namespace
