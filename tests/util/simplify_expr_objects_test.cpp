// Tables for the pointer, object, array, update and member rules, over a
// symbol table that holds structure types by name.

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
// Builds expressions by hand and pairs them, in tables of name, input and expected result, with
// what the simplifier must return. Small helpers assemble types, member accesses and null
// constants; the fixture fills a symbol table with structure types, and its namespace lets rules
// follow a type name to its components. The tests make local symbols, hand a table to check_table,
// and in places call a single rule directly on a simplify_exprt. Rows whose expected side repeats
// the input pin down where a rule must not fire.
typet s16() { return bv("signedbv", 16); }
// The size is stored as a constant of integer type, so the rules can compare it with constant
// indices such as 3 or -1.
typet array_of_type(const typet &element, long size)
{
  typet t("array");
  t.subtype() = element;
  t.set("size", from_integer(BigInt(size), integer()));
  return t;
}

// The pointer type comes from the operand's own type, so the address of an s32 element is a
// pointer to s32 and not to the array.
exprt address(const exprt &e) { return n("address_of", pointer_to(e.type()), {e}); }
// The caller gives the member's type in t; it is not looked up in the structure, so it has to
// agree with what SetUp registered for that component.
exprt member(const exprt &s, const char *name, const typet &t)
{
  exprt e = n("member", t, {s});
  e.set("component_name", name);
  return e;
}
// Names the place to change in a "with" over a structure or union, where an array update would
// have an index. It has no type of its own.
exprt member_name(const char *name)
{
  exprt e("member_name");
  e.set("component_name", name);
  return e;
}
exprt null_of(const typet &t)
{
  exprt e("constant", t);
  e.set("value", "NULL");
  return e;
}

// The order of members matters: offsets add up the sizes of the components before the wanted one,
// and a structure constant lists its operands in the same order. The id turns the same component
// list into a union.
typet struct_type(std::vector<std::pair<const char *, typet>> members, const char *id = "struct")
{
  typet t(id);
  // This is a reference into t, so the components pushed below become part of the returned type.
  irept &components = t.add("components");
  for(auto &m : members)
  {
    irept component("component");
    component.set("name", m.first);
    component.set("type", m.second);
    components.get_sub().push_back(component);
  }
  return t;
}

// Structure types known by name: tag-s {c: s8, f: s32, g: s32},
// tag-inner {b: s16, f: s32}, tag-outer {a: s8, g: tag-inner}, and the
// union tag-u {f: s32, g: s32}.
class simplify_objects_test : public ::testing::Test
{
protected:
  // Must stay declared before ns, which is built from it; members are initialised in declaration
  // order.
  contextt context;
  namespacet ns{context};

  // Runs before each test on a fresh fixture. tag-outer holds tag-inner by name only, so finding
  // o.g.f takes a second lookup through ns.
  void SetUp() override
  {
    add_type("tag-s", struct_type({{"c", s8()}, {"f", s32()}, {"g", s32()}}));
    add_type("tag-inner", struct_type({{"b", s16()}, {"f", s32()}}));
    add_type("tag-outer", struct_type({{"a", s8()}, {"g", symbol_type("tag-inner")}}));
    add_type("tag-u", struct_type({{"f", s32()}, {"g", s32()}}, "union"));
  }

  // The symbol's name is the key that symbol_type refers to, so both must be spelled alike.
  // is_type marks the entry as a type, not an object.
  void add_type(const char *name, const typet &type)
  {
    symbolt symbol;
    symbol.name = name;
    symbol.base_name = name;
    symbol.type = type;
    symbol.is_type = true;
    context.add(symbol);
  }

  // Adds the fixture's namespace to the call. The qualified name is needed, because a plain
  // check_table inside the class would find this method and not the shared function.
  void check_table(const std::vector<casest> &cases) { simplify_test::check_table(cases, ns); }
};
}

// An element address with index i is rewritten to the address of element 0 plus i. The address of
// element 0 is already that base form, so it must stay, or the rewrite would apply to its own
// result. A dereference cancels an address directly below it, but the address of a dereference is
// kept.
TEST_F(simplify_objects_test, addresses_and_dereferences)
{
  const typet a_type = array_of_type(s32(), 10);
  const exprt a = sym("a", a_type);
  const exprt i = sym("i", integer());
  const exprt x = sym("x", s32());
  const exprt p = sym("p", pointer_to(s32()));
  const exprt null_object("NULL-object", s32());
  auto element = [&](const exprt &k) { return n("index", s32(), {a, k}); };

  check_table({
    {"&NULL-object", n("address_of", pointer_to(s32()), {null_object}), null_of(pointer_to(s32()))},
    {"&a[i]", address(element(i)),
     n("+", pointer_to(s32()), {address(element(c(0, integer()))), i})},
    {"&a[0] stays", address(element(c(0, integer()))), address(element(c(0, integer())))},
    {"*&x", n("dereference", s32(), {address(x)}), x},
    {"*p stays", n("dereference", s32(), {p}), n("dereference", s32(), {p})},
    {"&*p stays", address(n("dereference", s32(), {p})), address(n("dereference", s32(), {p}))},
  });
}

// Offsets count bytes, with no padding between components. Element 2 of an s32 array is at 2 * 4 =
// 8; s.f follows one s8 at 1, and s.g is at 1 + 4 = 5; o.g.f is at 1 for a plus 2 for b, which is
// 3. For p + 3 the constant part is 3 * 4 = 12, added to the offset of p. A sum of two pointers
// has no single base, so it stays.
TEST_F(simplify_objects_test, pointer_offsets)
{
  const exprt a = sym("a", array_of_type(s32(), 10));
  const exprt x = sym("x", s32());
  const exprt p = sym("p", pointer_to(s32()));
  const exprt s = sym("s", symbol_type("tag-s"));
  const exprt outer = sym("o", symbol_type("tag-outer"));
  // The result type is s32 while the indices are integer, so the expected constants have to be s32
  // too.
  auto offset = [](const exprt &ptr) { return n("pointer_offset", s32(), {ptr}); };

  check_table({
    {"&x", offset(address(x)), c(0, s32())},
    {"&a[0]", offset(address(n("index", s32(), {a, c(0, integer())}))), c(0, s32())},
    {"&a[2]", offset(address(n("index", s32(), {a, c(2, integer())}))), c(8, s32())},
    {"&s.f", offset(address(member(s, "f", s32()))), c(1, s32())},
    {"&s.g", offset(address(member(s, "g", s32()))), c(5, s32())},
    {"&o.g.f", offset(address(member(member(outer, "g", symbol_type("tag-inner")), "f", s32()))),
     c(3, s32())},
    {"(char*)p", offset(n("typecast", pointer_to(s8()), {p})), offset(p)},
    {"p + 3", offset(n("+", pointer_to(s32()), {p, c(3, integer())})),
     n("+", s32(), {c(12, s32()), offset(p)})},
    {"p + q stays", offset(n("+", pointer_to(s32()), {p, sym("q", pointer_to(s32()))})),
     offset(n("+", pointer_to(s32()), {p, sym("q", pointer_to(s32()))}))},
  });

  // Rules called directly: an element read is no object start, and a sum
  // whose only offset is zero has nothing to split.
  simplify_exprt simplifier(ns);
  EXPECT_TRUE(simplifier.pointer_offset(n("index", s32(), {a, c(2, integer())}), s32()).is_nil());
  exprt zero_sum = offset(n("+", pointer_to(s32()), {p, c(0, integer())}));
  // True means that the rule changed nothing.
  EXPECT_TRUE(simplifier.simplify_pointer_offset(zero_sum));
}

// Adding an integer to a pointer or casting it does not change which object it refers to, so these
// predicates drop both. Two elements of one array, or two members of one structure, therefore
// share an object. Different symbols are left undecided here and not folded to false.
TEST_F(simplify_objects_test, object_predicates)
{
  const typet a_type = array_of_type(s32(), 10);
  const exprt a = sym("a", a_type);
  const exprt p = sym("p", pointer_to(s32()));
  const exprt q = sym("q", pointer_to(s32()));
  const exprt s = sym("s", symbol_type("tag-s"));
  const exprt i = sym("i", integer());
  auto element = [&](long long k) { return address(n("index", s32(), {a, c(k, integer())})); };
  auto same = [](const exprt &l, const exprt &r) { return n("same-object", boolean(), {l, r}); };
  // The integer comes first, so a rule has to find the pointer operand by its type and not by its
  // position.
  const exprt p_plus_i = n("+", pointer_to(s32()), {i, p});

  check_table({
    {"pointer_object(p + i)", n("pointer_object", s32(), {p_plus_i}), n("pointer_object", s32(), {p})},
    {"valid_object((char*)p)", n("valid_object", boolean(), {n("typecast", pointer_to(s8()), {p})}),
     n("valid_object", boolean(), {p})},
    {"dynamic_size((char*)(p + i))",
     n("dynamic_size", s32(), {n("typecast", pointer_to(s8()), {p_plus_i})}),
     n("dynamic_size", s32(), {p})},
    {"same-object(&a[1], &a[5])", same(element(1), element(5)), tt()},
    {"same-object(&s.f, &s.g)", same(address(member(s, "f", s32())), address(member(s, "g", s32()))),
     tt()},
    {"same-object(&x, &y) stays", same(address(sym("x", s32())), address(sym("y", s32()))),
     same(address(sym("x", s32())), address(sym("y", s32())))},
    {"same-object(p, q) stays", same(p, q), same(p, q)},
    {"same-object(NULL, NULL)", same(null_of(pointer_to(s32())), null_of(pointer_to(s32()))), tt()},
    {"same-object(p + 1, p)", same(n("+", pointer_to(s32()), {c(1, integer()), p}), p), tt()},
  });

  simplify_exprt simplifier(ns);
  // p and q are different pointers but may hold the same address, so the answer is neither true
  // nor false.
  EXPECT_TRUE(simplifier.objects_equal(p, q).is_unknown());
  // The symbols agree in name and differ in type; the comparison of addressed objects must still
  // call them the same.
  EXPECT_TRUE(simplifier.objects_equal_address_of(sym("x", s32()), sym("x", s8())).is_true());
}

// Reads are resolved only when the element is certain. An index outside the constant array is left
// as it is, and an update read at an unknown k becomes a conditional: v if k = 2, otherwise a[k].
TEST_F(simplify_objects_test, element_reads)
{
  const typet a_type = array_of_type(s8(), 3);
  const exprt array = n("array", a_type, {c(10, s8()), c(20, s8()), c(30, s8())});
  const exprt a = sym("a", array_of_type(s8(), 10));
  const exprt i = sym("i", integer()), k = sym("k", integer());
  auto read = [](const exprt &arr, const exprt &idx) { return n("index", s8(), {arr, idx}); };
  // Products and quotients here have the unbounded integer type, so (i * 4) / 4 is exactly i. The
  // factor must equal the divisor: (4 * i) / 2 is not reduced.
  auto mul = [](const exprt &l, const exprt &r) { return n("*", integer(), {l, r}); };
  auto div = [](const exprt &l, const exprt &r) { return n("/", integer(), {l, r}); };
  // The array size of 4 counts the terminating zero, so index 3 reads 0 and index 4 is out of
  // range.
  exprt abc("string-constant", array_of_type(s8(), 4));
  abc.set("value", "abc");
  exprt e_acute("string-constant", array_of_type(s8(), 2));
  // The byte is 233 unsigned; as an s8 element it reads as 233 - 256 = -23.
  e_acute.set("value", "\xE9");
  const exprt uniform = n("array_of", a_type, {c(0, s8())});
  const exprt j = sym("j", integer());
  // Reading at 5 puts 5 in place of the bound j. The table expects the product 2 * 5 itself, with
  // the constant factor first, not 10.
  const exprt lambda = n("lambda", a_type, {j, mul(j, c(2, integer()))});
  // The bound variable is s8 while the index is integer, so no substitution may take place.
  const exprt lambda_other = n("lambda", a_type, {sym("j", s8()), c(1, s8())});
  const exprt v = sym("v", s8());
  const exprt with = n("with", a.type(), {a, c(2, integer()), v});

  // In the u8 row the division has to stay, but the operands of the product may be reordered,
  // which is why the expected side has 4 first.
  check_table({
    {"a[(i * 4) / 4]", read(a, div(mul(i, c(4, integer())), c(4, integer()))), read(a, i)},
    {"a[(4 * i) / 4]", read(a, div(mul(c(4, integer()), i), c(4, integer()))), read(a, i)},
    {"a[(i * 4) / 2] stays", read(a, div(mul(c(4, integer()), i), c(2, integer()))),
     read(a, div(mul(c(4, integer()), i), c(2, integer())))},
    // Over 8 bits i * 4 wraps: (100 * 4) / 4 is 36, not 100.
    {"a[(i * 4) / 4] over u8 stays", read(a, n("/", u8(), {n("*", u8(), {sym("i", u8()), c(4, u8())}), c(4, u8())})),
     read(a, n("/", u8(), {n("*", u8(), {c(4, u8()), sym("i", u8())}), c(4, u8())}))},
    {"{10, 20, 30}[1]", read(array, c(1, integer())), c(20, s8())},
    {"{10, 20, 30}[3] stays", read(array, c(3, integer())), read(array, c(3, integer()))},
    {"{10, 20, 30}[-1] stays", read(array, c(-1, integer())), read(array, c(-1, integer()))},
    {"\"abc\"[1]", read(abc, c(1, integer())), c(98, s8())},
    {"\"abc\"[3]", read(abc, c(3, integer())), c(0, s8())},
    {"\"abc\"[4] stays", read(abc, c(4, integer())), read(abc, c(4, integer()))},
    {"signed byte", read(e_acute, c(0, integer())), c(-23, s8())},
    {"array_of(0)[k]", read(uniform, k), c(0, s8())},
    {"array_of under an address", address(read(uniform, k)), address(c(0, s8()))},
    {"lambda read", read(lambda, c(5, integer())), n("*", integer(), {c(2, integer()), c(5, integer())})},
    {"lambda of another index type stays", read(lambda_other, c(5, integer())),
     read(lambda_other, c(5, integer()))},
    {"with read at the update", read(with, c(2, integer())), v},
    {"with read elsewhere", read(with, k),
     n("if", s8(), {n("=", boolean(), {k, c(2, integer())}), v, read(a, k)})},
    {"with read at another constant", read(with, c(3, integer())), read(a, c(3, integer()))},
  });
}

// An update of a constant folds only if the place exists and the new value is constant. A member
// read through an update takes the new value when the names match, and otherwise looks past the
// update for a structure but not for a union.
TEST_F(simplify_objects_test, updates_and_members)
{
  const typet a_type = array_of_type(s8(), 3);
  auto array = [&](long long x, long long y, long long z) {
    return n("array", a_type, {c(x, s8()), c(y, s8()), c(z, s8())});
  };
  // Pairs alternate place and value after the old operand, and they apply from left to right:
  // writing 7 and then 8 at index 0 leaves 8.
  auto with = [](const exprt &old, std::vector<exprt> pairs) {
    std::vector<exprt> ops = {old};
    ops.insert(ops.end(), pairs.begin(), pairs.end());
    return n("with", old.type(), ops);
  };
  const exprt x = sym("x", s8());
  const typet s_type = symbol_type("tag-s");
  // The operands follow the component order c, f, g of tag-s, so an update of f replaces the
  // second one.
  const exprt s_value = n("struct", s_type, {c(0, s8()), c(0, s32()), c(0, s32())});
  const exprt s = sym("s", s_type);
  const exprt v = sym("v", s32());
  const exprt u = sym("u", symbol_type("tag-u"));

  check_table({
    {"two updates of one place", with(array(1, 2, 3), {c(0, integer()), c(7, s8()), c(0, integer()), c(8, s8())}),
     array(8, 2, 3)},
    {"non-constant value stays", with(array(1, 2, 3), {c(1, integer()), x}),
     with(array(1, 2, 3), {c(1, integer()), x})},
    {"out of range stays", with(array(1, 2, 3), {c(5, integer()), c(7, s8())}),
     with(array(1, 2, 3), {c(5, integer()), c(7, s8())})},
    {"constant structure", with(s_value, {member_name("f"), c(1, s32())}),
     n("struct", s_type, {c(0, s8()), c(1, s32()), c(0, s32())})},
    {"unknown member stays", with(s_value, {member_name("h"), c(1, s32())}),
     with(s_value, {member_name("h"), c(1, s32())})},
    {"member of update", member(with(s, {member_name("f"), v}), "f", s32()), v},
    {"member skips other update", member(with(s, {member_name("g"), v}), "f", s32()),
     member(s, "f", s32())},
    {"member of constant through update", member(with(s_value, {member_name("g"), v}), "f", s32()),
     c(0, s32())},
    {"member of constant", member(s_value, "g", s32()), c(0, s32())},
    // In a union every member shares the bytes of the others.
    {"union member after other update stays", member(with(u, {member_name("g"), v}), "f", s32()),
     member(with(u, {member_name("g"), v}), "f", s32())},
    {"union member of its own update", member(with(u, {member_name("f"), v}), "f", s32()), v},
  });
}
