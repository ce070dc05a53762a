/*
 * Builds guards as lists of conjuncts from small symbolic expressions and compares the result of
 * guard operations with lists written out by hand. The helpers make the expressions and turn a
 * guard into a vector and back, so that the order and number of conjuncts are checked as well as
 * their content. Tables drive the two assignment operators, where the outcome depends on how far
 * the two lists agree from the front.
 */
#include <util/guard.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
typet bool_type()
{
  return typet("bool");
}

exprt sym(const char *name)
{
  exprt e("symbol", bool_type());
  e.set("identifier", name);
  return e;
}

exprt op(const char *id, std::vector<exprt> operands, const typet &type = typet("bool"))
{
  exprt e(id, type);
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

exprt constant(bool value)
{
  exprt e;
  e.make_bool(value);
  return e;
}

// Appends with push_back instead of add, so that the conjuncts stand in the guard as given and the
// other tests do not depend on the splitting done by add.
guardt guard_of(std::vector<exprt> conjuncts)
{
  guardt g;
  for(const exprt &c : conjuncts)
    g.push_back(c);
  return g;
}

std::vector<exprt> as_vector(const guardt &g)
{
  return std::vector<exprt>(g.begin(), g.end());
}
}

TEST(guard, add_splits_boolean_conjunctions_and_drops_true)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c");

  guardt g;
  // The nested "and" is flattened in place: a, then b with its true dropped, then c.
  g.add(op("and", {a, op("and", {b, constant(true)}), c}));
  EXPECT_EQ(as_vector(g), (std::vector<exprt>{a, b, c}));

  guardt t;
  t.add(constant(true));
  // An "and" without operands is true, so it adds no conjunct.
  t.add(op("and", {}));
  EXPECT_TRUE(t.empty());

  // an "and" that is not Boolean is a conjunct of its own
  guardt n;
  const exprt bv_and = op("and", {a, b}, typet("unsignedbv"));
  n.add(bv_and);
  EXPECT_EQ(as_vector(n), (std::vector<exprt>{bv_and}));

  // duplicates and false are kept
  guardt d;
  d.add(a);
  d.add(a);
  d.add(constant(false));
  EXPECT_EQ(d.size(), 3u);
}

TEST(guard, as_expr_by_size)
{
  const exprt a = sym("a"), b = sym("b");

  EXPECT_TRUE(guardt().as_expr().is_true());
  EXPECT_EQ(guard_of({a}).as_expr(), a);
  EXPECT_EQ(guard_of({a, b}).as_expr(), op("and", {a, b}));

  // from a later position
  guardt g = guard_of({a, b});
  EXPECT_EQ(g.as_expr(std::next(g.cbegin())), b);

  // a single non-Boolean conjunct is returned unchecked
  exprt number("constant", typet("integer"));
  EXPECT_EQ(guard_of({number}).as_expr(), number);

  guardt bad = guard_of({a, number});
  try
  {
    bad.as_expr();
    FAIL() << "no exception";
  }
  catch(const char *message)
  {
    EXPECT_STREQ(message, "guard is expected to be Boolean");
  }
  // The failed conversion leaves both conjuncts in place.
  EXPECT_EQ(bad.size(), 2u);
}

TEST(guard, guard_expr)
{
  const exprt a = sym("a"), b = sym("b"), x = sym("x");

  exprt dest = x;
  guardt().guard_expr(dest);
  EXPECT_EQ(dest, x);

  dest = constant(false);
  guard_of({a}).guard_expr(dest);
  // With false as the conclusion the implication a => false is written as the negation of a.
  EXPECT_EQ(dest, op("not", {a}));

  dest = x;
  guard_of({a, b}).guard_expr(dest);
  EXPECT_EQ(dest, op("=>", {op("and", {a, b}), x}));
}

TEST(guard, subtract_common_leading_part)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d");

  struct caset
  {
    std::vector<exprt> g1, g2, result;
  };

  // Conjuncts are compared by position. {a, b, c} minus {a, b, d} stops at the third and leaves c,
  // while {b, a} minus {a, b} differs at once and loses nothing.
  const caset cases[] = {
    {{a, b, c}, {a, b, d}, {c}},
    {{a}, {}, {a}},
    {{}, {a}, {}},
    {{a, b}, {a, b, c}, {}},
    {{b, a}, {a, b}, {b, a}},
  };

  for(const caset &test : cases)
  {
    guardt g1 = guard_of(test.g1);
    g1 -= guard_of(test.g2);
    EXPECT_EQ(as_vector(g1), test.result);
  }
}

TEST(guard, or_assign_keeps_common_part_and_forms_disjunction)
{
  const exprt p = sym("p"), a = sym("a"), b = sym("b");
  const exprt not_a = op("not", {a});
  const exprt f = constant(false);

  struct caset
  {
    const char *name;
    std::vector<exprt> g1, g2, result;
  };

  // The common start is kept and the rest of both sides becomes one disjunction: {p, a} and {p, b}
  // give p and (a or b). A side whose rest is empty makes that disjunction true, so it vanishes. A
  // side containing false contributes nothing, and the other guard is the result.
  const caset cases[] = {
    {"complementary tails", {p, a}, {p, not_a}, {p}},
    {"complementary tails, other order", {p, not_a}, {p, a}, {p}},
    {"different tails", {p, a}, {p, b}, {p, op("or", {a, b})}},
    {"g1 a leading part of g2", {p}, {p, b}, {p}},
    // p or (p and b) is p: the shorter guard
    {"g2 a leading part of g1", {p, b}, {p}, {p}},
    {"g2 empty", {p, b}, {}, {}},
    {"equal", {p, b}, {p, b}, {p, b}},
    {"g2 false", {p, b}, {a, f}, {p, b}},
    {"g1 false", {a, f}, {p, b}, {p, b}},
    {"no common part", {a}, {b}, {op("or", {a, b})}},
    {"longer tails", {p, a, b}, {p, b}, {p, op("or", {op("and", {a, b}), b})}},
  };

  for(const caset &test : cases)
  {
    guardt g1 = guard_of(test.g1);
    g1 |= guard_of(test.g2);
    EXPECT_EQ(as_vector(g1), test.result) << test.name;
  }
}

TEST(guard, is_false_and_output)
{
  const exprt a = sym("a");
  EXPECT_TRUE(guard_of({a, constant(false)}).is_false());
  EXPECT_FALSE(guardt().is_false());
  EXPECT_FALSE(guard_of({a}).is_false());

  std::ostringstream out;
  // The repeated conjunct is printed twice, one line for each occurrence.
  out << guard_of({a, a});
  const std::string line = "*** " + a.pretty(0) + "\n";
  EXPECT_EQ(out.str(), line + line);
}
