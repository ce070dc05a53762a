/*
 * Tests the expansion of a "map" node, which applies a lambda to an argument, into the lambda's
 * body with the bound variables replaced. Two related helpers are tested as well: tuple_component,
 * which selects one component of an expression, and mapping_to_lambda, which builds an empty
 * lambda from a mapping type. All three report malformed input by throwing a string literal, so
 * the tests catch const char * and compare the text. The builders below produce the nested nodes
 * that these functions expect.
 */
#include <util/expand_map.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
exprt var(const char *name)
{
  exprt e("quant_symbol", typet("integer"));
  e.set("identifier", name);
  return e;
}

exprt number(const char *value)
{
  exprt e("constant", typet("integer"));
  e.set("value", value);
  return e;
}

exprt node(const char *id, std::vector<exprt> operands)
{
  exprt e(id, typet("integer"));
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

// The node has no type, as is the case for the selections that tuple_component creates; giving it
// one here would break the comparisons.
exprt member(const exprt &of, const char *component)
{
  exprt e("member");
  e.set("component", component);
  e.copy_to_operands(of);
  return e;
}

// The shape is map(lambda(bound, body), argument), where bound is one variable or a tuple of them.
exprt map_of(const exprt &bound, const exprt &body, const exprt &argument)
{
  exprt lambda("lambda");
  lambda.copy_to_operands(bound, body);
  exprt map("map");
  map.copy_to_operands(lambda, argument);
  return map;
}

// Returns the message thrown and checks on the way that the expression was left as it was. It
// works on its own copy. If nothing is thrown, the text returned matches none of the expected
// messages, so the caller's comparison fails.
std::string expand_error(exprt e)
{
  const exprt before = e;
  try
  {
    expand_map(e);
  }
  catch(const char *message)
  {
    EXPECT_TRUE(full_eq(e, before)) << "changed by a failing expand_map";
    return message;
  }
  return "(nothing thrown)";
}
}

TEST(expand_map, substitutes_the_bound_variables)
{
  const exprt x = var("x"), y = var("y"), z = var("z");
  exprt s("symbol", typet("tuple"));
  s.set("identifier", "s");

  struct caset
  {
    const char *name;
    exprt input, result;
  };

  // A tuple argument is taken apart by position, so x gets 1 and y gets 2. If the argument is no
  // tuple, as with the symbol s, each variable becomes a "member" selection by index, counted from
  // 0. Substitution is a single pass: replacing x by x + 1 in x * x gives (x + 1) * (x + 1), and
  // the x brought in by the argument is not replaced again.
  const caset cases[] = {
    {"one variable", map_of(x, node("+", {x, number("1")}), number("5")), node("+", {number("5"), number("1")})},
    {"tuple argument", map_of(node("tuple", {x, y}), node("-", {x, y}), node("tuple", {number("1"), number("2")})),
     node("-", {number("1"), number("2")})},
    {"member selections", map_of(node("tuple", {x, y}), node("-", {y, x}), s),
     node("-", {member(s, "1"), member(s, "0")})},
    // the argument mentions the bound variable: no repeated substitution
    {"argument mentions the variable", map_of(x, node("*", {x, x}), node("+", {x, number("1")})),
     node("*", {node("+", {x, number("1")}), node("+", {x, number("1")})})},
    {"other variables stay", map_of(x, node("+", {x, z}), number("3")), node("+", {number("3"), z})},
    {"tuple without operands adds nothing", map_of(exprt("tuple"), node("+", {x, y}), number("3")),
     node("+", {x, y})},
  };

  for(const caset &test : cases)
  {
    exprt e = test.input;
    expand_map(e);
    EXPECT_EQ(e, test.result) << test.name << "\n" << e.pretty();
  }
}

TEST(expand_map, malformed_input_throws_and_changes_nothing)
{
  const exprt x = var("x");
  // Two faulty nodes are built by hand because map_of can only produce a proper lambda with two
  // operands.
  exprt lambda_one("lambda");
  lambda_one.copy_to_operands(x);
  exprt map_bad_lambda("map");
  map_bad_lambda.copy_to_operands(lambda_one, number("1"));
  exprt map_not_lambda("map");
  map_not_lambda.copy_to_operands(x, number("1"));

  EXPECT_EQ(expand_error(x), "expected mapping");
  EXPECT_EQ(expand_error(node("map", {x})), "mapping takes two operands");
  EXPECT_EQ(expand_error(map_not_lambda), "expected lambda expression as first operand");
  EXPECT_EQ(expand_error(map_bad_lambda), "lambda takes two operands");
  // Three variables are bound but the argument tuple has only two components, so the failure comes
  // with the third, after two have been matched. The input must be unchanged even then.
  EXPECT_EQ(expand_error(map_of(node("tuple", {x, var("y"), var("z")}), x,
                                node("tuple", {number("1"), number("2")}))),
            "tuple has not enough components");
}

TEST(expand_map, tuple_component)
{
  const exprt t = node("tuple", {number("1"), number("2")});
  exprt dest = number("9");

  tuple_component(t, 1, dest);
  EXPECT_EQ(dest, number("2"));

  exprt s("symbol");
  s.set("identifier", "s");
  // The source is no tuple, so the selection stays symbolic. The index is written as decimal text
  // and is not checked against any size, since none is known.
  tuple_component(s, 12, dest);
  EXPECT_EQ(dest, member(s, "12"));
  EXPECT_TRUE(dest.find("type").is_nil());

  // the source may be the destination
  dest = t;
  // Source and destination are the same object here, so the component must be secured before the
  // destination is overwritten.
  tuple_component(dest, 0, dest);
  EXPECT_EQ(dest, number("1"));

  dest = number("9");
  try
  {
    // The tuple has the indices 0 and 1, so 2 is the first one out of range.
    tuple_component(t, 2, dest);
    FAIL() << "no exception";
  }
  catch(const char *message)
  {
    EXPECT_STREQ(message, "tuple has not enough components");
  }
  // Unlike expand_map, a failing tuple_component does not keep the old value: the 9 is gone and an
  // empty expression is left.
  EXPECT_EQ(dest, exprt());
}

TEST(expand_map, mapping_to_lambda)
{
  // The mapping type has two subtypes, the domain first and the range second. The domain is a
  // tuple here, so one variable per component is expected.
  typet pair("tuple");
  pair.subtypes().push_back(typet("integer"));
  pair.subtypes().push_back(typet("bool"));
  typet mapping("mapping");
  mapping.subtypes().push_back(pair);
  mapping.subtypes().push_back(typet("bool"));

  exprt dest = number("7");
  mapping_to_lambda(mapping, dest);

  exprt bound("tuple", pair);
  bound.copy_to_operands(exprt("quant_symbol", typet("integer")), exprt("quant_symbol", typet("bool")));
  exprt expected("lambda", mapping);
  // The body is a placeholder: it has the range type but an empty id, to be filled in by the
  // caller. The bound variables likewise carry a type but no identifier.
  expected.copy_to_operands(bound, exprt(irep_idt(), typet("bool")));
  EXPECT_EQ(dest, expected);

  typet simple("mapping");
  simple.subtypes().push_back(typet("integer"));
  simple.subtypes().push_back(typet("integer"));
  // A domain that is not a tuple gives a single variable as the first operand. The destination
  // still holds the previous lambda, which must be replaced and not extended.
  mapping_to_lambda(simple, dest);
  ASSERT_EQ(dest.operands().size(), 2u);
  EXPECT_EQ(dest.op0(), exprt("quant_symbol", typet("integer")));

  // The first type has the wrong id, the second the right id but no subtypes, so each one fails a
  // different check.
  for(const auto &[type, message] :
      {std::make_pair(typet("tuple"), "expected mapping type"),
       std::make_pair(typet("mapping"), "mapping type expected to have two subtypes")})
  {
    try
    {
      mapping_to_lambda(type, dest);
      FAIL() << "no exception";
    }
    catch(const char *m)
    {
      EXPECT_STREQ(m, message);
    }
  }
}
