// Malformed nodes such as a goto binary can carry: every rule must leave
// them unchanged, without stopping the program and without spending time or
// memory on absurd widths, distances or value texts.

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/simplify_expr.h>
#include <util/simplify_expr_class.h>

#include "simplify_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simplify_test;

namespace
{
// The width goes into the type as text, exactly as given, so a test can ask for a negative, zero
// or enormous width that a numeric parameter might not carry.
typet bv(const char *id, const char *width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

// A null f leaves the attribute out altogether, which is a different malformed case from the text
// "0".
typet float_type(const char *width, const char *f)
{
  typet t = bv("floatbv", width);
  if(f != nullptr)
    t.set("f", f);
  return t;
}
// As with float_type, a null integer_bits means that the attribute is absent, not zero.
typet fixed_type(const char *width, const char *integer_bits)
{
  typet t = bv("fixedbv", width);
  if(integer_bits != nullptr)
    t.set("integer_bits", integer_bits);
  return t;
}
}

// Each case pairs a label with a node that some rule would match if it looked at the operator
// alone. The loop at the end simplifies a copy of every node and expects both the report "no
// change" and an equal tree, so a new malformed shape needs just one more row.
TEST(simplify_expr_robustness, malformed_nodes_stay_unchanged)
{
  contextt context;
  {
    // A structure that contains itself, and a name that is not a type.
    symbolt loop;
    // The component refers to its own structure by name, so the tree stays finite while its size
    // does not. A rule that follows the name to add up member sizes has to notice the cycle or it
    // would recurse without end.
    loop.name = "tag-loop";
    loop.is_type = true;
    loop.type = typet("struct");
    irept component("component");
    component.set("name", "next");
    component.set("type", symbol_type("tag-loop"));
    loop.type.add("components").get_sub().push_back(component);
    context.add(loop);

    // is_type is not set here, so looking up this name does find a symbol, but one whose type is a
    // plain integer and has no components.
    symbolt variable;
    variable.name = "not-a-type";
    variable.type = s32();
    context.add(variable);
  }
  namespacet ns(context);

  // 2147483647 is the largest 32-bit signed integer: it still reads as a valid int, yet adding one
  // to it overflows and a constant with one character per bit would take two gigabytes.
  const typet huge = bv("unsignedbv", "2147483647");
  const typet negative = bv("unsignedbv", "-5");
  const typet zero_width = bv("signedbv", "0");
  // In the IEEE layout the exponent gets width - f - 1 bits. With f = 31 that is 32 - 31 - 1 = 0,
  // with f = 32 it is negative, and 200000 with f = 10 leaves 199989 exponent bits, so its largest
  // numbers would be far too long to write out.
  const std::vector<typet> bad_floats = {float_type("32", nullptr), float_type("32", "0"),
                                         float_type("32", "32"), float_type("32", "31"),
                                         float_type("200000", "10"), float_type("0", "23")};
  // In turn: no integer_bits, more integer bits than the width holds (9 of 8), no bits at all, and
  // a width too large to build a value for.
  const std::vector<typet> bad_fixed = {fixed_type("8", nullptr), fixed_type("8", "9"),
                                        fixed_type("0", "0"), fixed_type("2147483647", "4")};
  const std::string bits(8, '1');
  // Both operands of the long decimal cases use this same text, so even an equality that looks
  // obvious has to stay undecided.
  const std::string long_decimal(100001, '7');
  const exprt x = sym("x", s32());
  const exprt v = text("11001010", u8());

  std::vector<std::pair<std::string, exprt>> cases = {
    {"extractbit with three operands", n("extractbit", boolean(), {v, c(0, integer()), c(1, integer())})},
    {"extractbit with one operand", n("extractbit", boolean(), {v})},
    {"extractbit of a short text", n("extractbit", boolean(), {text("101", u8()), c(0, integer())})},
    {"extractbits with two operands", n("extractbits", bv("unsignedbv", "4"), {v, c(5, integer())})},
    {"extractbits with start below end",
     n("extractbits", bv("unsignedbv", "4"), {v, c(2, integer()), c(5, integer())})},
    {"extractbits beyond the width",
     n("extractbits", bv("unsignedbv", "4"), {v, c(9, integer()), c(6, integer())})},
    {"extractbits of a short text",
     n("extractbits", bv("unsignedbv", "2"), {text("1", u8()), c(1, integer()), c(0, integer())})},
    {"bitand of short texts", n("bitand", u8(), {text("101", u8()), text("11", u8())})},
    {"bitand of unequal texts", n("bitand", u8(), {text("1", u8()), text(bits, u8())})},
    {"shift of an integer by 10^30",
     n("shl", integer(), {c(1, integer()), text("1000000000000000000000000000000", integer())})},
    {"shift of an integer beyond the cap", n("shl", integer(), {c(1, integer()), c(70000, integer())})},
    {"shift of a zero-width vector", n("lshr", zero_width, {text("", zero_width), c(1, integer())})},
    {"sum of huge-width constants", n("+", huge, {text("1", huge), text("1", huge)})},
    {"product of huge-width constants", n("*", huge, {text("1", huge), text("1", huge), sym("y", huge)})},
    {"conversion to a huge width", n("typecast", huge, {c(5, integer())})},
    {"conversion to a negative width", n("typecast", negative, {c(5, integer())})},
    {"conversion to a zero width", n("typecast", zero_width, {c(5, integer())})},
    {"bool conversion of a huge-width value", n("typecast", boolean(), {sym("h", huge)})},
    {"negation of a huge-width constant", n("unary-", huge, {text("1", huge)})},
    {"sum of long decimal texts",
     n("+", integer(), {text(long_decimal, integer()), text(long_decimal, integer())})},
    {"comparison of long decimal texts",
     n("=", boolean(), {text(long_decimal, integer()), text(long_decimal, integer())})},
    {"division by a rational that does not read",
     n("/", typet("rational"), {sym("r", typet("rational")), text("1/0", typet("rational"))})},
    {"with of even length", n("with", typet("array"), {sym("a", typet("array")), c(1, integer())})},
    {"index with three operands", n("index", s32(), {sym("a", typet("array")), c(1, integer()), x})},
    {"typecast without operand", n("typecast", s32(), {})},
    {"typecast with two operands", n("typecast", s32(), {x, x})},
    {"negation of another type", n("unary-", s32(), {sym("y", u8())})},
    {"double negation changing the type",
     n("unary-", s32(), {n("unary-", s32(), {sym("y", u8())})})},
    {"if with an empty negation", n("if", s32(), {n("not", boolean(), {}), x, sym("y", s32())})},
    {"member of an unknown structure type",
     [] {
       // component_name is an attribute and not an operand, so the node is built first and
       // completed afterwards; the lambda lets that happen inside the table. No symbol called
       // tag-missing is in the context.
       exprt m = n("member", s32(), {text("0", symbol_type("tag-missing"))});
       m.set("component_name", "f");
       return m;
     }()},
    {"member of a name that is not a type",
     [] {
       // The operand looks like a structure value with one member, but its type name leads to the
       // variable added above, so there is no component list in which to look up "f".
       exprt m = n("member", s32(), {n("struct", symbol_type("not-a-type"), {c(1, bv("signedbv", "32"))})});
       m.set("component_name", "f");
       return m;
     }()},
    {"update of an unknown structure type",
     [] {
       // For a structure update the second operand names the member through its attribute; without
       // the type, its position among the operands cannot be found.
       exprt where("member_name");
       where.set("component_name", "f");
       return n("with", symbol_type("tag-missing"),
                {n("struct", symbol_type("tag-missing"), {}), where, c(1, bv("signedbv", "32"))});
     }()},
    {"offset in a structure that contains itself",
     n("pointer_offset", s32(), {n("+", pointer_to(symbol_type("tag-loop")),
                                   {c(1, integer()), sym("p", pointer_to(symbol_type("tag-loop")))})})},
    {"offset of a member of a missing type",
     [] {
       // The offset of a member is the sum of the sizes before it, which needs the component list
       // of the missing type.
       exprt m = n("member", s32(), {sym("s", symbol_type("tag-missing"))});
       m.set("component_name", "f");
       return n("pointer_offset", s32(), {n("address_of", pointer_to(s32()), {m})});
     }()},
    {"string read into a float type",
     [] {
       // Index 1 lies inside "abc", so the float result type is what stands in the way of folding
       // this read into a character constant.
       exprt s("string-constant", typet("array"));
       s.set("value", "abc");
       return n("index", float_type("32", "23"), {s, c(1, integer())});
     }()},
    {"string read at 10^30",
     [] {
       // 10^30 does not fit into 64 bits, whose limit is about 1.8 * 10^19. If the index were
       // narrowed before the range check, it could land on a valid position and yield a wrong
       // character.
       exprt s("string-constant", typet("array"));
       s.set("value", "abc");
       return n("index", bv("signedbv", "8"), {s, text("1000000000000000000000000000000", integer())});
     }()},
  };

  for(const auto &t : bad_floats)
  {
    // Thirty-two digits match the width of the first four types. For the widths 200000 and 0 the
    // text has the wrong length as well.
    const exprt one = text(std::string(32, '0'), t);
    cases.push_back({"float division " + t.pretty(), n("/", t, {one, one})});
    cases.push_back({"float by one " + t.pretty(), n("/", t, {sym("f", t), one})});
    cases.push_back({"float negation " + t.pretty(), n("unary-", t, {one})});
    // Sums and products over floatbv are sorted, so the operands are listed in their final order,
    // constants before the symbol. In another order the sorting alone would count as a change and
    // fail the case.
    cases.push_back({"float product " + t.pretty(), n("*", t, {one, one, sym("f", t)})});
    cases.push_back({"float sum " + t.pretty(), n("+", t, {one, one, sym("f", t)})});
    cases.push_back({"float conversion " + t.pretty(), n("typecast", s32(), {one})});
    cases.push_back({"conversion to float " + t.pretty(), n("typecast", t, {c(3, s32())})});
    cases.push_back({"float comparison " + t.pretty(), n("<", boolean(), {one, one})});
    cases.push_back({"ieee comparison " + t.pretty(), n("ieee_float_equal", boolean(), {one, one})});
  }
  for(const auto &t : bad_fixed)
  {
    // Eight digits suit the two types of width 8 and are the wrong length for the widths 0 and
    // 2147483647.
    const exprt one = text(bits, t);
    cases.push_back({"fixed division " + t.pretty(), n("/", t, {one, one})});
    cases.push_back({"fixed negation " + t.pretty(), n("unary-", t, {one})});
    cases.push_back({"fixed sum " + t.pretty(), n("+", t, {one, one, sym("f", t)})});
    cases.push_back({"fixed conversion " + t.pretty(), n("typecast", s32(), {one})});
    cases.push_back({"conversion to fixed " + t.pretty(), n("typecast", t, {c(3, s32())})});
    cases.push_back({"fixed comparison " + t.pretty(), n("<", boolean(), {one, one})});
  }

  for(const auto &cs : cases)
  {
    // simplify rewrites its argument in place, so it works on a copy and the table entry remains
    // as the reference.
    exprt e = cs.second;
    EXPECT_TRUE(simplify(e, ns)) << cs.first;
    // This is checked apart from the return value, since a rule could alter the node and still
    // report no change.
    EXPECT_EQ(e, cs.second) << cs.first << "\n" << e.pretty();
  }
}

// Once the distance reaches the width, every bit of a vector is shifted out, so comparing the two
// numbers is enough and 5 * 2^(10^30) need not be built. An unbounded integer has no such limit,
// which is why the same shift of an integer stays unchanged in the table above.
TEST(simplify_expr_robustness, huge_shift_of_a_vector_is_zero_at_once)
{
  contextt context;
  namespacet ns(context);
  exprt e = n("shl", u8(), {c(5, u8()), text("1000000000000000000000000000000", integer())});
  EXPECT_FALSE(simplify(e, ns));
  EXPECT_EQ(e, c(0, u8()));
}

TEST(simplify_expr_robustness, tree_as_high_as_a_goto_binary_allows)
{
  // The binary reader builds trees up to 10000 levels high.
  contextt context;
  namespacet ns(context);
  exprt e = sym("x", u8());
  for(int i = 0; i < 10000; i++)
  {
    // Even steps add a conversion from u8 to u8, odd steps a bitnot. The last step, 9999, is odd,
    // so the root is a bitnot.
    exprt node(i % 2 ? "bitnot" : "typecast", u8());
    // Moving the tree into its new parent and swapping back avoids copying it at each of the 10000
    // levels.
    node.move_to_operands(e);
    e.swap(node);
  }
  EXPECT_FALSE(simplify(e, ns));
  // The conversions to the own type are gone, the negations stay.
  unsigned height = 0;
  // The walk ends at the first node that is not a bitnot, so a count of 5000 also proves that no
  // conversion is left between the negations.
  for(const exprt *p = &e; p->id() == "bitnot"; p = &p->op0())
    height++;
  EXPECT_EQ(height, 5000u);
}
