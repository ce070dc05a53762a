/*
 * Builds small expression trees, runs the CNF rewriting functions on them in place and compares
 * the result with a tree built by hand. The builders give nodes the type "bool" unless told
 * otherwise, so type differences appear only where a case asks for them. The tests cover three
 * entry points: cnf_simplify for a whole tree, propagate_not for negating one expression, and
 * cnf_join_binary for flattening nested operators. Table rows carry a name that is printed with
 * the resulting tree when a comparison fails.
 */
#include <util/cnf_simplify.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
exprt sym(const char *name, const char *type = "bool")
{
  exprt e("symbol", typet(type));
  e.set("identifier", name);
  return e;
}

exprt op(const char *id, std::vector<exprt> operands, const char *type = "bool")
{
  exprt e(id, typet(type));
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

// The negation takes its type id from its operand, so negating a "bv" symbol gives a "bv"
// negation. Only the id is carried over, not attributes such as a width.
exprt n(const exprt &e)
{
  return op("not", {e}, e.type().id().c_str());
}
}

TEST(cnf_simplify, negations_move_to_the_atoms)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c");
  const exprt x = sym("x", "signedbv"), y = sym("y", "signedbv");

  struct caset
  {
    const char *name;
    exprt input, result;
  };

  // Expected trees fix the operand order too: not(a and not b) must give or(not a, b), with the
  // inner double negation already gone. In the nested row, or(a, or(b, c)) under a negation ends
  // as one three-operand "and", so flattening is part of the simplification.
  const caset cases[] = {
    {"de morgan", n(op("and", {a, n(b)})), op("or", {n(a), b})},
    {"implication", op("=>", {a, b}), op("or", {n(a), b})},
    {"nor", op("nor", {a, b}), op("and", {n(a), n(b)})},
    {"nand", op("nand", {a, b}), op("or", {n(a), n(b)})},
    {"double negation", n(n(a)), a},
    {"negated equality", n(op("=", {x, y})), op("notequal", {x, y})},
    {"negated disequality", n(op("notequal", {x, y})), op("=", {x, y})},
    {"nested, then flattened", n(op("or", {a, op("or", {b, c})})), op("and", {n(a), n(b), n(c)})},
    {"negated nor keeps its operands", n(op("nor", {a, b})), op("or", {a, b})},
    {"implication below a connective", op("and", {c, op("=>", {a, b})}), op("and", {c, op("or", {n(a), b})})},
    // the nodes whose shape does not fit are left, their operands processed
    {"three-operand implication", op("=>", {a, b, n(n(c))}), op("=>", {a, b, c})},
    {"two-operand not", op("not", {n(n(a)), b}), op("not", {a, b})},
  };

  for(const caset &test : cases)
  {
    // The rewriting works in place, so each row is copied and the table stays constant.
    exprt e = test.input;
    cnf_simplify(e);
    EXPECT_EQ(e, test.result) << test.name << "\n" << e.pretty();
  }
}

TEST(cnf_simplify, new_negation_takes_the_operand_type)
{
  // The "and" is bool while its first operand is bv, which tells the two possible sources of the
  // type apart. The second operand is already negated and loses its negation, so only op0 holds a
  // new "not".
  exprt e = n(op("and", {sym("a", "bv"), n(sym("b"))}));
  cnf_simplify(e);
  ASSERT_EQ(e.operands().size(), 2u);
  EXPECT_EQ(e.op0().id(), "not");
  EXPECT_EQ(e.op0().type().id(), "bv");
}

TEST(cnf_simplify, propagate_not_cases)
{
  const exprt s = sym("s", "unsignedbv");
  const exprt x = sym("x"), y = sym("y");

  exprt e = op("=", {x, y});
  propagate_not(e);
  EXPECT_EQ(e, op("notequal", {x, y}));
  // Negating a second time must lead back to the starting expression.
  propagate_not(e);
  EXPECT_EQ(e, op("=", {x, y}));

  e = n(x);
  propagate_not(e);
  EXPECT_EQ(e, x);

  e = s;
  propagate_not(e);
  EXPECT_EQ(e, op("not", {s}, "unsignedbv"));

  // nor and nand only change their id
  e = op("nor", {n(x), y});
  // The operands keep their polarity: the negation of nor(not x, y) is or(not x, y), so pushing
  // the negation further down would change the meaning.
  propagate_not(e);
  EXPECT_EQ(e, op("or", {n(x), y}));
}

TEST(cnf_simplify_death, propagate_not_of_two_operand_not)
{
  // A "not" with two operands has no single operand to put in its place, so propagate_not aborts,
  // whereas cnf_simplify leaves such a node standing.
  exprt e = op("not", {sym("a"), sym("b")});
  EXPECT_DEATH(propagate_not(e), "operands\\(\\).size\\(\\) == 1");
}

TEST(cnf_simplify, join_binary_flattens_same_id_and_type)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d");

  struct caset
  {
    const char *name;
    exprt input, result;
  };

  // Only a child with the same id and the same type is merged, in its place, so and(a, and(b, c),
  // d) keeps the order a, b, c, d. A one-operand node is replaced by its operand, and the
  // replacement is not flattened again: and(or(or(a, b), c)) yields the "or" with its nesting
  // intact.
  const caset cases[] = {
    {"nested and", op("and", {a, op("and", {b, c}), d}), op("and", {a, b, c, d})},
    {"other type stays", op("and", {a, op("and", {b, c}, "bv"), d}), op("and", {a, op("and", {b, c}, "bv"), d})},
    {"single operand", op("or", {a}), a},
    {"collapsed node keeps its nesting", op("and", {op("or", {op("or", {a, b}), c})}), op("or", {op("or", {a, b}), c})},
    {"bitxor deep", op("bitxor", {op("bitxor", {op("bitxor", {a, b}, "bv"), c}, "bv"), d}, "bv"), op("bitxor", {a, b, c, d}, "bv")},
    {"flattening below other nodes", op("not", {op("xor", {a, op("xor", {b, c})})}), op("not", {op("xor", {a, b, c})})},
    {"plus is not flattened", op("+", {a, op("+", {b, c})}), op("+", {a, op("+", {b, c})})},
  };

  for(const caset &test : cases)
  {
    exprt e = test.input;
    cnf_join_binary(e);
    EXPECT_EQ(e, test.result) << test.name << "\n" << e.pretty();
  }

  // With no operand to collapse to, the node must remain an "and" with an empty operand list.
  exprt empty_and("and", typet("bool"));
  cnf_join_binary(empty_and);
  EXPECT_EQ(empty_and.id(), "and");
  EXPECT_TRUE(empty_and.operands().empty());
}

// Comparing operand types must not change the operands: a tree without a
// "type" child (as a file may hold) keeps having none.
TEST(cnf_simplify, join_binary_adds_no_types)
{
  // The operand vector is taken by value, so moving its elements into the node leaves the caller's
  // expressions whole.
  auto untyped = [](const char *id, std::vector<exprt> ops) {
    exprt e(id);
    for(auto &o : ops)
      e.move_to_operands(o);
    return e;
  };
  exprt x("symbol"), y("symbol"), z("symbol");
  x.set("identifier", "x");
  y.set("identifier", "y");
  z.set("identifier", "z");

  exprt e = untyped("and", {x, untyped("and", {y, z})});
  cnf_join_binary(e);

  ASSERT_EQ(e.operands().size(), 3u);
  EXPECT_TRUE(e.find("type").is_nil());
  // Going through a const reference selects the read-only access to the operands, so the check
  // does not itself alter the tree it inspects.
  for(const auto &o : std::as_const(e).operands())
    EXPECT_TRUE(o.find("type").is_nil()) << o.pretty();
}
