/*
 * Checks how a list of actual parameters is turned into a replacement map with one table for
 * expressions and one for types. Each valid operand has the id "actual", an identifier and exactly
 * one value operand.
 */
#include <util/get_actual_map.h>

#include <gtest/gtest.h>

namespace
{
exprt actual(const char *parameter, const exprt &value)
{
  exprt a("actual");
  a.set("identifier", parameter);
  a.copy_to_operands(value);
  return a;
}

exprt number(const char *value)
{
  exprt e("constant", typet("integer"));
  e.set("value", value);
  return e;
}

exprt type_value(const typet &type)
{
  // The id "type" sends the value to type_map; the type itself travels in the expression's type
  // field.
  exprt e("type");
  e.type() = type;
  return e;
}
}

TEST(get_actual_map, fills_both_tables_and_keeps_first_entries)
{
  exprt actuals("actuals");
  actuals.copy_to_operands(actual("n", number("1")), actual("T", type_value(typet("bool"))));
  // Repeats of n and T are no error: the first entry of each name stays and these are dropped.
  actuals.copy_to_operands(actual("n", number("2")), actual("T", type_value(typet("integer"))));

  replace_symbolt map;
  get_actual_map(actuals, map);

  ASSERT_EQ(map.expr_map.size(), 1u);
  EXPECT_EQ(map.expr_map.at("n"), number("1"));
  ASSERT_EQ(map.type_map.size(), 1u);
  EXPECT_EQ(map.type_map.at("T"), typet("bool"));
}

TEST(get_actual_map, no_operands_does_nothing)
{
  replace_symbolt map;
  get_actual_map(number("1"), map);
  EXPECT_TRUE(map.expr_map.empty());
  EXPECT_TRUE(map.type_map.empty());
}

TEST(get_actual_map, malformed_operand_throws_keeping_earlier_entries)
{
  exprt two_values("actual");
  two_values.set("identifier", "m");
  two_values.copy_to_operands(number("1"), number("2"));

  // The first has the wrong id, the second has the right id but two values.
  for(const exprt &bad : {number("5"), two_values})
  {
    exprt actuals("actuals");
    // The bad operand sits in the middle, so n is stored before the throw and k is never reached.
    actuals.copy_to_operands(actual("n", number("1")), bad, actual("k", number("3")));

    replace_symbolt map;
    try
    {
      get_actual_map(actuals, map);
      FAIL() << "no exception";
    }
    catch(const char *message)
    {
      EXPECT_STREQ(message, "expected actual");
    }
    EXPECT_EQ(map.expr_map.size(), 1u);
    EXPECT_EQ(map.expr_map.count("n"), 1u);
  }
}
