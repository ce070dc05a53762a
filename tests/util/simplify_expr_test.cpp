// Tables for the simplifier's frame (flattening, ordering, dispatch, mode),
// the Boolean and conditional rules, and the relations.

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/ieee_float.h>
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
// Single precision: one sign bit, 23 fraction bits and the remaining 8 bits for the exponent.
typet float32()
{
  typet t = bv("floatbv", 32);
  t.set("f", 23L);
  return t;
}

// Going through ieee_floatt leaves the encoding to the library, which matters for values such as
// -0.0f whose sign a decimal text could lose.
exprt fconst(float f)
{
  ieee_floatt x;
  x.from_float(f);
  return x.to_expr();
}
}

// Simplifying returns true when nothing changed, the reverse of what the bool suggests; every test
// here relies on that sense.
TEST(simplify_expr_core, leaves_are_left_alone)
{
  contextt context;
  namespacet ns(context);
  exprt nil;
  nil.make_nil();
  for(exprt e : {sym("x", s8()), c(3, s8()), nil, exprt()})
  {
    const exprt before = e;
    EXPECT_TRUE(simplify(e, ns));
    // full_eq also compares comments such as source locations, which the plain equality skips, so
    // a leaf that lost its location would be noticed.
    EXPECT_TRUE(e.full_eq(before));
  }
}

// sort_and_join answers for a pair of operator and type whether nested nodes may be merged and
// operands reordered. Both need an operator that is associative and commutative, hence the
// refusals for subtraction, division and the relations at the end.
TEST(simplify_expr_core, join_table_pairs)
{
  const char *plus_types[] = {"integer", "natural", "real", "complex", "rational",
                              "unsignedbv", "signedbv", "floatbv", "fixedbv", "pointer"};
  for(const char *t : plus_types)
    EXPECT_TRUE(sort_and_join("+", t)) << t;
  // The expected value is computed from the type name: a product may be joined over each listed
  // type except pointer, whereas a sum may be joined over pointers too.
  for(const char *t : plus_types)
    EXPECT_EQ(sort_and_join("*", t), std::string(t) != "pointer") << t;
  for(const char *op : {"and", "or", "xor"})
  {
    EXPECT_TRUE(sort_and_join(op, "bool"));
    EXPECT_FALSE(sort_and_join(op, "integer"));
  }
  for(const char *op : {"bitand", "bitor", "bitxor"})
    for(const char *t : {"unsignedbv", "signedbv", "floatbv", "fixedbv"})
      EXPECT_TRUE(sort_and_join(op, t)) << op << t;
  EXPECT_FALSE(sort_and_join("bitand", "bool"));
  for(const char *op : {"-", "/", "=", "notequal", "mod"})
    EXPECT_FALSE(sort_and_join(op, "integer")) << op;
}

// sort_operands returns true if the operands were already in order and false if it had to move
// some, in line with the simplifier's own sense of "no change".
TEST(simplify_expr_core, sort_operands_is_stable_and_reports_order)
{
  exprt a1 = sym("a", s8());
  // The location is kept as a comment, so a1 and a2 compare equal while their line still tells
  // them apart afterwards.
  a1.location().set("line", "1");
  exprt a2 = sym("a", s8());
  a2.location().set("line", "2");
  const exprt b = sym("b", s8());

  std::vector<exprt> ordered = {a1, b};
  EXPECT_TRUE(sort_operands(ordered));

  // a1 and a2 differ only in comments: they keep their order.
  std::vector<exprt> ops = {b, a1, a2};
  EXPECT_FALSE(sort_operands(ops));
  EXPECT_EQ(ops[0].location().get("line"), "1");
  EXPECT_EQ(ops[1].location().get("line"), "2");
  EXPECT_EQ(ops[2], b);
}

// Rows give a label, the input and the expected result. Joining depends on the type of the node
// and on the types of its operands: s8 + bool is left in its order although s8 sums are sorted.
TEST(simplify_expr_core, flattening_and_ordering)
{
  const exprt a = sym("a", s8()), b = sym("b", s8()), cc = sym("c", s8());
  const exprt p = sym("p", boolean()), q = sym("q", boolean());
  // Splicing replaces a nested sum by its operands. This one has none, so nothing takes its place:
  // a + (empty) + b becomes a + b.
  exprt empty_plus("+", s8());

  check_table({
    {"nested sum is spliced and sorted", n("+", s8(), {cc, n("+", s8(), {b, a})}),
     n("+", s8(), {a, b, cc})},
    {"flat sum is sorted", n("+", s8(), {cc, a, b}), n("+", s8(), {a, b, cc})},
    {"ordered sum stays", n("+", s8(), {a, b}), n("+", s8(), {a, b})},
    {"nested sum without operands disappears", n("+", s8(), {a, empty_plus, b}),
     n("+", s8(), {a, b})},
    {"division is not reordered", n("/", s8(), {b, a}), n("/", s8(), {b, a})},
    {"equality is not reordered", n("=", boolean(), {b, a}), n("=", boolean(), {b, a})},
    {"and over bool is sorted", n("and", boolean(), {q, p}), n("and", boolean(), {p, q})},
    {"and over integer is not", n("and", integer(), {b, a}), n("and", integer(), {b, a})},
    {"+ over bool is not sorted", n("+", boolean(), {q, p}), n("+", boolean(), {q, p})},
    {"+ with a bool operand is not sorted", n("+", s8(), {b, p}), n("+", s8(), {b, p})},
  });
}

TEST(simplify_expr_core, sort_and_join_reports_no_change_for_ordered_node)
{
  contextt context;
  namespacet ns(context);
  // The member function is called directly, so the result cannot come from another rule that
  // happens to run in the same pass.
  simplify_exprt simplifier(ns);
  exprt e = n("+", s8(), {sym("a", s8()), sym("b", s8())});
  EXPECT_TRUE(simplifier.sort_and_join(e));
  exprt f = n("+", s8(), {sym("b", s8()), sym("a", s8())});
  EXPECT_FALSE(simplifier.sort_and_join(f));
  EXPECT_EQ(f.op0(), sym("a", s8()));
}

TEST(simplify_expr_core, comma_lambda_and_switch)
{
  // The line number lets full_eq show that the last operand takes the place of the whole comma
  // node with its own location, not that of the comma.
  exprt z = sym("z", s8());
  z.location().set("line", "9");
  exprt comma = n("comma", s8(), {sym("x", s8()), sym("y", s8()), z});
  exprt empty_comma("comma", s8());
  // The non-const operands() creates the operand list, so the node has a list that is present but
  // empty. With no last operand to return, the comma has to stay.
  empty_comma.operands();

  contextt context;
  namespacet ns(context);
  EXPECT_FALSE(simplify(comma, ns));
  EXPECT_TRUE(comma.full_eq(z));

  EXPECT_TRUE(simplify(empty_comma, ns));

  // Only the operands of lambda and switch are simplified.
  for(const char *id : {"lambda", "switch"})
  {
    // 1 + 2 is folded to 3 below the node, while the node itself keeps its id and its operand
    // count.
    exprt e = n(id, s8(), {sym("j", s8()), n("+", s8(), {c(1, s8()), c(2, s8())})});
    EXPECT_FALSE(simplify(e, ns));
    EXPECT_EQ(e, n(id, s8(), {sym("j", s8()), c(3, s8())}));
  }
}

// The fold of 1 + 2 happens two levels below the root, the s8 to s8 conversion then disappears,
// and no rule applies to the index node itself. The root must still pass on that an operand
// changed, or callers would take the result for the old expression.
TEST(simplify_expr_core, change_deep_inside_is_reported)
{
  contextt context;
  namespacet ns(context);
  exprt inner = n("+", s8(), {c(1, s8()), c(2, s8())});
  exprt e = n("index", s8(), {sym("a", typet("array")), n("typecast", s8(), {inner})});
  EXPECT_FALSE(simplify(e, ns));
  EXPECT_EQ(e.op1(), c(3, s8()));
}

// Trees share nodes and are detached on the first write. While copy holds a second reference, mere
// write access to e would give it a new node, so equal node pointers prove that simplifying an
// already simple tree did not touch it. The operands are listed in sorted order for that reason.
TEST(simplify_expr_core, unchanged_subtrees_stay_shared)
{
  contextt context;
  namespacet ns(context);
  const exprt big = n("+", s8(), {sym("a", s8()), sym("b", s8())});
  exprt e = n("and", boolean(), {n("=", boolean(), {big, sym("c", s8())}), sym("p", boolean())});
  const exprt copy = e;
  EXPECT_TRUE(simplify(e, ns));
  EXPECT_EQ(e.node(), copy.node());
}

// The same index expression is simplified twice, once as a value and once below an address, where
// a different mode applies. Replacing the element by its value 20 there would leave the address of
// a constant, which names no storage.
TEST(simplify_expr_core, address_of_mode_keeps_element_reads)
{
  typet array_type("array");
  array_type.subtype() = s8();
  array_type.set("size", c(3, integer()));
  const exprt array = n("array", array_type, {c(10, s8()), c(20, s8()), c(30, s8())});
  typet pointer("pointer");
  pointer.subtype() = s8();

  contextt context;
  namespacet ns(context);

  exprt read = n("index", s8(), {array, c(1, integer())});
  EXPECT_FALSE(simplify(read, ns));
  EXPECT_EQ(read, c(20, s8()));

  // Below an address the read stays an element; the address becomes
  // pointer arithmetic on element 0.
  exprt address = n("address_of", pointer, {n("index", s8(), {array, c(1, integer())})});
  EXPECT_FALSE(simplify(address, ns));
  EXPECT_EQ(address, n("+", pointer, {n("address_of", pointer, {n("index", s8(), {array, c(0, integer())})}),
                                     c(1, integer())}));
}

// "and" and "or" drop repeated operands and recognise an operand next to its negation. Neither
// would be right for xor, where equal operands cancel each other, so xor merely drops false and is
// otherwise just sorted.
TEST(simplify_expr_boolean, connectives)
{
  const exprt a = sym("a", boolean()), b = sym("b", boolean()), x = sym("x", boolean());
  exprt not_a = n("not", boolean(), {a});
  exprt empty_and("and", boolean());
  empty_and.operands();

  // The last row shows the order of work. The inner "and" is sorted first, which puts not b before
  // a. Negating operand by operand then gives or(b, not a), and the new "or" is not sorted again.
  // A change to that order alters the expected results here.
  check_table({
    {"true => b", n("=>", boolean(), {tt(), b}), b},
    {"a => false", n("=>", boolean(), {a, ff()}), not_a},
    {"a => b", n("=>", boolean(), {a, b}), n("or", boolean(), {not_a, b})},
    {"a <=> false", n("<=>", boolean(), {a, ff()}), not_a},
    {"true <=> b", n("<=>", boolean(), {tt(), b}), b},
    {"a <=> b stays", n("<=>", boolean(), {a, b}), n("<=>", boolean(), {a, b})},
    {"and(a, true, a)", n("and", boolean(), {a, tt(), a}), a},
    {"and(a, false, b)", n("and", boolean(), {a, ff(), b}), ff()},
    {"or(a, true)", n("or", boolean(), {a, tt()}), tt()},
    {"or(x, not x)", n("or", boolean(), {x, n("not", boolean(), {x})}), tt()},
    {"and(x, not x)", n("and", boolean(), {x, n("not", boolean(), {x})}), ff()},
    {"xor(x, not x) stays", n("xor", boolean(), {x, n("not", boolean(), {x})}),
     n("xor", boolean(), {n("not", boolean(), {x}), x})},
    {"xor(a, false)", n("xor", boolean(), {a, ff()}), a},
    {"xor(a, a) stays", n("xor", boolean(), {a, a}), n("xor", boolean(), {a, a})},
    {"xor(a, true) stays", n("xor", boolean(), {tt(), a}), n("xor", boolean(), {tt(), a})},
    {"and of trues", n("and", boolean(), {tt(), tt()}), tt()},
    {"or of falses", n("or", boolean(), {ff(), ff()}), ff()},
    {"empty and stays", empty_and, empty_and},
    {"and over integer stays", n("and", integer(), {tt(), a}), n("and", integer(), {tt(), a})},
    {"non-Boolean operand first stops the walk", n("and", boolean(), {c(1, integer()), tt()}),
     n("and", boolean(), {c(1, integer()), tt()})},
    {"not not x", n("not", boolean(), {n("not", boolean(), {x})}), x},
    {"not true", n("not", boolean(), {tt()}), ff()},
    {"De Morgan", n("not", boolean(), {n("and", boolean(), {a, n("not", boolean(), {b})})}),
     n("or", boolean(), {b, not_a})},
  });
}

// a <=> false is rewritten into a node of another kind. The location has to be carried over,
// otherwise messages about the expression would lose their source line.
TEST(simplify_expr_boolean, location_of_iff_with_false_is_kept)
{
  contextt context;
  namespacet ns(context);
  exprt e = n("<=>", boolean(), {sym("a", boolean()), ff()});
  e.location().set("line", "4");
  EXPECT_FALSE(simplify(e, ns));
  EXPECT_EQ(e.id(), "not");
  EXPECT_EQ(e.location().get("line"), "4");
}

// Turning if(c, 1, 0) into c is limited to Boolean nodes, because for s8 the result would have the
// wrong type. A negated condition is removed by exchanging the branches, so if(not c, t, f) and
// if(c, f, t) end up as the same tree.
TEST(simplify_expr_boolean, conditionals)
{
  const exprt cnd = sym("c", boolean());
  const exprt t = sym("t", s8()), f = sym("f", s8());

  check_table({
    {"equal branches", n("if", s8(), {cnd, t, t}), t},
    {"true condition", n("if", s8(), {tt(), t, f}), t},
    {"false condition", n("if", s8(), {ff(), t, f}), f},
    {"negated condition swaps", n("if", s8(), {n("not", boolean(), {cnd}), t, f}),
     n("if", s8(), {cnd, f, t})},
    {"if(c, true, false)", n("if", boolean(), {cnd, tt(), ff()}), cnd},
    {"if(c, false, true)", n("if", boolean(), {cnd, ff(), tt()}), n("not", boolean(), {cnd})},
    {"non-Boolean if(c, 1, 0) stays", n("if", s8(), {cnd, c(1, s8()), c(0, s8())}),
     n("if", s8(), {cnd, c(1, s8()), c(0, s8())})},
  });
}

// The helpers behind the conditional rules are called directly here. simplify_if_implies takes an
// expression, a fact and the truth of that fact; it returns false if the fact decides the
// expression and then stores the outcome in value.
TEST(simplify_expr_boolean, branch_rules)
{
  contextt context;
  namespacet ns(context);
  simplify_exprt s(ns);
  const exprt x = sym("x", s8()), y = sym("y", s8());
  auto lt = [](const exprt &l, const exprt &r) { return n("<", boolean(), {l, r}); };

  bool value = false;
  // x < 5 implies x < 7, since the bound on the right may only grow.
  exprt e = lt(x, c(7, s8()));
  EXPECT_FALSE(s.simplify_if_implies(e, lt(x, c(5, s8())), true, value));
  EXPECT_TRUE(value);
  // Knowing x < 5 does not settle x < 3: x = 2 satisfies it and x = 4 does not.
  e = lt(x, c(3, s8()));
  EXPECT_TRUE(s.simplify_if_implies(e, lt(x, c(5, s8())), true, value));
  // With the constant on the left the direction turns round: 5 < y implies 3 < y, so here the
  // bound may only shrink.
  e = lt(c(3, s8()), y);
  EXPECT_FALSE(s.simplify_if_implies(e, lt(c(5, s8()), y), true, value));
  EXPECT_TRUE(value);
  // Under a false fact only the fact itself is decided.
  e = lt(x, c(7, s8()));
  EXPECT_TRUE(s.simplify_if_implies(e, lt(x, c(5, s8())), false, value));
  e = lt(x, c(5, s8()));
  EXPECT_FALSE(s.simplify_if_implies(e, lt(x, c(5, s8())), false, value));
  EXPECT_FALSE(value);

  // if(a and b, t, f): a and b hold in t, the whole condition fails in f.
  const exprt a = sym("a", boolean()), b = sym("b", boolean()), d = sym("d", boolean());
  const exprt cond = n("and", boolean(), {a, b});
  // With a and b both true this is or(and(true, d), and(true, d)), which folds to d.
  exprt then_branch = n("or", boolean(), {n("and", boolean(), {a, d}), n("and", boolean(), {b, d})});
  // In the else branch just the conjunction as a whole is known to be false, as either a or b may
  // be the one that fails. Replacing cond by false leaves or(false, d), again d.
  exprt else_branch = n("or", boolean(), {cond, d});
  EXPECT_FALSE(s.simplify_if_branch(then_branch, else_branch, cond, simplify_exprt::MODE_NORMAL));
  EXPECT_EQ(then_branch, d);
  EXPECT_EQ(else_branch, d);

  // Each operand may be simplified under the assumption that the others hold. x < 5 turns x < 7
  // into true, which drops out of the conjunction; x < 7 says nothing definite about x < 5, so
  // that one remains.
  exprt conj = n("and", boolean(), {lt(x, c(5, s8())), lt(x, c(7, s8()))});
  EXPECT_FALSE(s.simplify_if_cond(conj, simplify_exprt::MODE_NORMAL));
  EXPECT_EQ(conj, lt(x, c(5, s8())));

  // A constant that already has the decided value is no change.
  exprt same = n("and", integer(), {tt(), tt()});
  EXPECT_TRUE(s.simplify_if_cond(same, simplify_exprt::MODE_NORMAL));
}

TEST(simplify_expr_relations, constants)
{
  typet fixed = bv("fixedbv", 8);
  // Four of the eight bits stand before the binary point, so 0001.1000 reads as 1.5.
  fixed.set("integer_bits", 4L);
  exprt fixed_a("constant", fixed);
  fixed_a.set("value", "00011000");
  typet pointer("pointer");
  pointer.subtype() = s8();
  exprt null("constant", pointer);
  // The null pointer constant holds the word NULL instead of digits, so it cannot be compared by
  // reading a binary number.
  null.set("value", "NULL");

  // Constants are compared by value under their type. In eight bits -1 and 255 have the same
  // digits, yet -1 < 1 holds as signed and 255 > 1 as unsigned. Booleans are decided for equality
  // alone; an ordering such as true > false is left as it is.
  check_table({
    {"3 >= 5", n(">=", boolean(), {c(3, s8()), c(5, s8())}), ff()},
    {"3 = 3", n("=", boolean(), {c(3, integer()), c(3, integer())}), tt()},
    {"-1 < 1 signed", n("<", boolean(), {c(-1, s8()), c(1, s8())}), tt()},
    {"255 > 1 unsigned", n(">", boolean(), {c(255, u8()), c(1, u8())}), tt()},
    {"fixed-point equal", n("=", boolean(), {fixed_a, fixed_a}), tt()},
    {"true = false", n("=", boolean(), {tt(), ff()}), ff()},
    {"true > false stays", n(">", boolean(), {tt(), ff()}), n(">", boolean(), {tt(), ff()})},
    {"NULL = NULL", n("=", boolean(), {null, null}), tt()},
    {"float 1 < 2", n("<", boolean(), {fconst(1), fconst(2)}), tt()},
    // "=" compares values: a NaN equals a NaN; only the IEEE relations
    // below say otherwise.
    {"float NaN = NaN", n("=", boolean(), {nan32(), nan32()}), tt()},
    {"float NaN != NaN is false", n("notequal", boolean(), {nan32(), nan32()}), ff()},
    {"float NaN = 1 is false", n("=", boolean(), {nan32(), fconst(1)}), ff()},
    {"float +0 = -0", n("=", boolean(), {fconst(0.0f), fconst(-0.0f)}), tt()},
    {"float NaN >= 1 is false", n(">=", boolean(), {nan32(), fconst(1)}), ff()},
  });
}

// The address of a variable or of a structure member is not null, which settles equality as false
// and inequality as true, whichever side the NULL is on.
TEST(simplify_expr_relations, null_pointer_tests)
{
  typet pointer("pointer");
  pointer.subtype() = s8();
  exprt null("constant", pointer);
  null.set("value", "NULL");
  const exprt x = sym("x", s8());
  exprt member("member", s8());
  member.set("component_name", "f");
  member.copy_to_operands(sym("s", typet("struct")));
  typet array_type("array");
  array_type.subtype() = s8();
  const exprt element0 = n("index", s8(), {sym("a", array_type), c(0, integer())});

  check_table({
    {"NULL = &x", n("=", boolean(), {null, n("address_of", pointer, {x})}), ff()},
    {"&s.f != NULL", n("notequal", boolean(), {n("address_of", pointer, {member}), null}), tt()},
    // Not decided here; the constant moves to the right.
    {"NULL = &a[0]", n("=", boolean(), {null, n("address_of", pointer, {element0})}),
     n("=", boolean(), {n("address_of", pointer, {element0}), null})},
  });
}

// Relations between non-constants are reduced to "=" and ">=", with a "not" around them where
// needed, so that equivalent conditions become equal trees: a < b is not (a >= b), and a > b is
// not (b >= a). Against a constant, the constant goes to the right.
TEST(simplify_expr_relations, canonical_forms)
{
  const exprt x = sym("x", s8()), y = sym("y", s8()), z = sym("z", s8());
  const exprt a = sym("a", s8()), b = sym("b", s8());
  const exprt cnd = sym("c", boolean()), d = sym("d", boolean());
  const exprt ux = sym("ux", u8());
  // Builds a conditional between two constants, so a relation can be decided by comparing all
  // pairs of values. {3, 4} >= {1, 2} holds for each pair and {1, 2} = {3, 4} for none, while {1,
  // 2} and {1, 5} share the 1 and stay undecided.
  auto ite = [&](const exprt &k, long long p, long long q) {
    return n("if", s8(), {k, c(p, s8()), c(q, s8())});
  };

  // Constants in a sum move to the other side: x + 3 = 10 gives x = 7. The arithmetic wraps at the
  // width, so for u8 x + 3 = 1 gives 1 - 3 = -2, stored as 254. Cancelling x in x + y = x + z is
  // sound for the same reason, and x + y = x leaves y = 0. Operands of different types and nodes
  // that are not Boolean are left alone.
  check_table({
    {"5 <= x", n("<=", boolean(), {c(5, s8()), x}), n(">=", boolean(), {x, c(5, s8())})},
    {"x + 3 = 10", n("=", boolean(), {n("+", s8(), {x, c(3, s8())}), c(10, s8())}),
     n("=", boolean(), {x, c(7, s8())})},
    {"x + 3 + y = 10", n("=", boolean(), {n("+", s8(), {x, c(3, s8()), y}), c(10, s8())}),
     n("=", boolean(), {n("+", s8(), {x, y}), c(7, s8())})},
    {"x + 3 = 1 unsigned", n("=", boolean(), {n("+", u8(), {ux, c(3, u8())}), c(1, u8())}),
     n("=", boolean(), {ux, c(254, u8())})},
    {"-x = 0", n("=", boolean(), {n("unary-", s8(), {x}), c(0, s8())}),
     n("=", boolean(), {x, c(0, s8())})},
    {"a + -b = 0", n("=", boolean(), {n("+", s8(), {a, n("unary-", s8(), {b})}), c(0, s8())}),
     n("=", boolean(), {a, b})},
    {"x >= 0 unsigned", n(">=", boolean(), {ux, c(0, u8())}), tt()},
    {"x >= 0 signed stays", n(">=", boolean(), {x, c(0, s8())}),
     n(">=", boolean(), {x, c(0, s8())})},
    {"a != b", n("notequal", boolean(), {a, b}),
     n("not", boolean(), {n("=", boolean(), {a, b})})},
    {"a < b", n("<", boolean(), {a, b}), n("not", boolean(), {n(">=", boolean(), {a, b})})},
    {"a > b", n(">", boolean(), {a, b}), n("not", boolean(), {n(">=", boolean(), {b, a})})},
    {"a <= b", n("<=", boolean(), {a, b}), n(">=", boolean(), {b, a})},
    {"a < a", n("<", boolean(), {a, a}), ff()},
    {"conditionals all >=", n(">=", boolean(), {ite(cnd, 3, 4), ite(d, 1, 2)}), tt()},
    {"conditionals never =", n("=", boolean(), {ite(cnd, 1, 2), ite(d, 3, 4)}), ff()},
    {"conditionals differ", n("=", boolean(), {ite(cnd, 1, 2), ite(d, 1, 5)}),
     n("=", boolean(), {ite(cnd, 1, 2), ite(d, 1, 5)})},
    {"x + y = x + z", n("=", boolean(), {n("+", s8(), {x, y}), n("+", s8(), {x, z})}),
     n("=", boolean(), {y, z})},
    {"x + y = x", n("=", boolean(), {n("+", s8(), {x, y}), x}),
     n("=", boolean(), {y, c(0, s8())})},
    {"operand types differ", n("=", boolean(), {x, ux}), n("=", boolean(), {x, ux})},
    {"node type not bool", n("<", s8(), {a, b}), n("<", s8(), {a, b})},
  });
}

// Floating-point rules must hold for NaN and under rounding. If a is a NaN, a < b is false but not
// (a >= b) is true, so the integer form is wrong; mirroring a <= b is fine, as both sides are
// false. A common addend cannot be cancelled: 16777216 + 1 rounds to 16777216 + 0 in single
// precision although 1 and 0 differ. Likewise infinity - infinity is a NaN and not zero, although
// both operands are equal.
TEST(simplify_expr_relations, floating_point_is_not_canonicalised_unsoundly)
{
  const exprt a = sym("a", float32()), b = sym("b", float32()), x = sym("x", float32());
  const exprt negative_b = n("unary-", float32(), {b});

  check_table({
    {"a < b stays", n("<", boolean(), {a, b}), n("<", boolean(), {a, b})},
    {"a > b stays", n(">", boolean(), {a, b}), n(">", boolean(), {a, b})},
    {"a <= b mirrors", n("<=", boolean(), {a, b}), n(">=", boolean(), {b, a})},
    {"a = a holds, NaN too", n("=", boolean(), {a, a}), tt()},
    {"a >= a stays", n(">=", boolean(), {a, a}), n(">=", boolean(), {a, a})},
    {"a != b negates", n("notequal", boolean(), {a, b}),
     n("not", boolean(), {n("=", boolean(), {a, b})})},
    {"x + a = x + b stays", n("=", boolean(), {n("+", float32(), {x, a}), n("+", float32(), {x, b})}),
     n("=", boolean(), {n("+", float32(), {x, a}), n("+", float32(), {x, b})})},
    {"a + -b = 0 stays", n("=", boolean(), {n("+", float32(), {a, negative_b}), fconst(0)}),
     n("=", boolean(), {n("+", float32(), {a, negative_b}), fconst(0)})},
  });
}

// Under the IEEE relations a NaN is unequal to everything, itself included. Comparing x with
// itself therefore asks whether x is a NaN, and the rewrite to isnan keeps that question where the
// plain "=" would simply answer true.
TEST(simplify_expr_relations, ieee_relations)
{
  const exprt x = sym("x", float32());
  check_table({
    {"x ieee= x", n("ieee_float_equal", boolean(), {x, x}),
     n("not", boolean(), {n("isnan", boolean(), {x})})},
    {"x ieee!= x", n("ieee_float_notequal", boolean(), {x, x}), n("isnan", boolean(), {x})},
    {"NaN ieee= NaN", n("ieee_float_equal", boolean(), {nan32(), nan32()}), ff()},
    {"+0 ieee= -0", n("ieee_float_equal", boolean(), {fconst(0.0f), fconst(-0.0f)}), tt()},
    {"1 ieee!= 2", n("ieee_float_notequal", boolean(), {fconst(1), fconst(2)}), tt()},
  });
}

// For a signed addend, x + 3 = 10 becomes x = 7, as canonical_forms shows. These two sums look
// alike to a rule that merely asks whether an operand can be read as an integer, so the kind of
// its type has to be checked as well.
TEST(simplify_expr_relations, folding_into_the_constant_ends_on_other_kinds)
{
  // An enumeration constant and the null pointer read as integers but are
  // not removed from a sum once zero; folding them would repeat forever.
  typet enum_type("c_enum");
  enum_type.set("width", 8L);
  exprt three("constant", enum_type);
  three.set("value", "3");
  typet pointer("pointer");
  exprt null("constant", pointer);
  null.set("value", "NULL");
  const exprt x = sym("x", s8());

  const exprt with_enum = n("=", boolean(), {n("+", s8(), {x, three}), c(10, s8())});
  const exprt with_null = n("=", boolean(), {n("+", s8(), {null, x}), c(10, s8())});
  // The expected tree is the input itself: neither side may be altered, because subtracting on the
  // right while the addend stays on the left would change the meaning.
  check_table({
    {"enumeration addend", with_enum, with_enum},
    {"null addend", with_null, with_null},
  });
}
