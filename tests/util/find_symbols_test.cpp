/*
 * Checks the collection of symbols from an expression, as identifiers or as whole expressions, and
 * the matching yes-or-no query. Two flags choose whether "symbol" and "next_symbol" nodes count,
 * in that order, and both count by default. Results are added to the caller's set, so earlier
 * content stays.
 */
#include <util/find_symbols.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
exprt sym(const char *name, const char *kind = "symbol")
{
  exprt e(kind, typet("bool"));
  e.set("identifier", name);
  return e;
}

exprt op(const char *id, std::vector<exprt> operands)
{
  exprt e(id, typet("bool"));
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

find_symbols_sett ids(std::initializer_list<const char *> names)
{
  find_symbols_sett result;
  for(const char *n : names)
    result.insert(n);
  return result;
}
}

TEST(find_symbols, flags_select_the_kinds)
{
  // x and the next state of y, and a symbol z inside an array size only
  typet array("array");
  exprt size = sym("z");
  // Reachable only through the type of a. No expected set below contains z, so types are not
  // searched.
  array.add("size") = size;
  exprt a("symbol", array);
  a.set("identifier", "a");
  const exprt e = op("and", {sym("x"), op("not", {sym("y", "next_symbol")}), op("=", {a, a})});

  // The first flag stands for "symbol", the second for "next_symbol"; with both off the result is
  // empty.
  struct caset
  {
    bool current, next;
    find_symbols_sett expected;
  };
  const caset cases[] = {
    {true, true, ids({"x", "y", "a"})},
    {false, true, ids({"y"})},
    {true, false, ids({"x", "a"})},
    {false, false, ids({})},
  };

  for(const caset &c : cases)
  {
    find_symbols_sett found;
    find_symbols(e, found, c.current, c.next);
    EXPECT_EQ(found, c.expected) << c.current << c.next;
  }

  find_symbols_sett both;
  find_symbols(e, both);
  EXPECT_EQ(both, ids({"x", "y", "a"}));
}

TEST(find_symbols, kind_that_does_not_count_is_searched_inside)
{
  // a "symbol" with operands, searched only for its operands
  exprt odd = sym("outer");
  odd.copy_to_operands(sym("inner", "next_symbol"));

  find_symbols_sett found;
  // With "symbol" switched off, outer itself is not reported, but the walk must still go on to its
  // operand.
  find_symbols(odd, found, false, true);
  EXPECT_EQ(found, ids({"inner"}));
}

TEST(find_symbols, results_accumulate)
{
  find_symbols_sett found = ids({"old"});
  find_symbols(sym("new"), found);
  EXPECT_EQ(found, ids({"old", "new"}));
}

TEST(find_symbols, expression_form_collects_whole_expressions)
{
  exprt x1 = sym("x");
  exprt x2 = sym("x");
  x2.location().set("line", "7"); // a comment: the same key
  const exprt y = sym("y", "next_symbol");
  exprt x_int("symbol", typet("integer"));
  x_int.set("identifier", "x");

  std::set<exprt> found;
  find_symbols(op("and", {x1, op("or", {x2, y}), x_int}), found);
  // Four symbols go in and three come out: x1 and x2 count as one, while x_int has the same
  // identifier but another type and stays separate.
  EXPECT_EQ(found, (std::set<exprt>{x1, y, x_int}));
}

TEST(find_symbols, has_symbol)
{
  const find_symbols_sett wanted = ids({"x"});
  exprt constant("constant", typet("bool"));
  constant.set("value", "true");

  EXPECT_FALSE(has_symbol(constant, wanted));
  // Each kind matches only when its own flag is on, even though the identifier is the same in
  // these four checks.
  EXPECT_TRUE(has_symbol(sym("x"), wanted, true, false));
  EXPECT_FALSE(has_symbol(sym("x"), wanted, false, true));
  EXPECT_TRUE(has_symbol(sym("x", "next_symbol"), wanted, false, true));
  EXPECT_FALSE(has_symbol(sym("x", "next_symbol"), wanted, true, false));
  // One match at any depth is enough; y is not wanted, but x inside the "not" is.
  EXPECT_TRUE(has_symbol(op("and", {sym("y"), op("not", {sym("x")})}), wanted));
  EXPECT_FALSE(has_symbol(op("and", {sym("y"), sym("z")}), wanted));
  EXPECT_FALSE(has_symbol(op("and", {}), wanted));
}
