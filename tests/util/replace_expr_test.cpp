/*
 * Checks replacement of whole subexpressions, for a single pair and for a map of pairs.
 * replace_expr returns false when it replaced something and true when the expression stayed as it
 * was. A match may be the top node or lie deeper, and inserted text is not searched again.
 */
#include <gtest/gtest.h>

#include <util/replace_expr.h>
#include <util/std_expr.h>

namespace
{
exprt sym(const char *name)
{
  return symbol_exprt(name, typet("signedbv"));
}

exprt binary(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, typet("signedbv"));
  e.copy_to_operands(a, b);
  return e;
}
} // namespace

TEST(replace_expr, single)
{
  exprt what = sym("x");
  // Because the replacement contains x itself, searching the inserted operands again would never
  // come to an end.
  exprt by = binary("+", sym("x"), sym("x")); // contains what
  exprt dest = binary("*", sym("x"), binary("-", sym("x"), sym("y")));

  EXPECT_FALSE(replace_expr(what, by, dest));
  EXPECT_EQ(dest, binary("*", by, binary("-", by, sym("y"))));

  exprt untouched = binary("*", sym("y"), sym("z"));
  exprt witness = untouched;
  EXPECT_TRUE(replace_expr(what, by, untouched));
  EXPECT_TRUE(full_eq(untouched, witness));

  // comments do not stop a match
  exprt located = sym("x");
  located.location().set_file("a.c");
  exprt d2 = binary("+", located, sym("y"));
  EXPECT_FALSE(replace_expr(what, by, d2));
  EXPECT_EQ(d2.op0(), by);

  // the top itself; types are not searched
  exprt top = sym("x");
  EXPECT_FALSE(replace_expr(what, sym("q"), top));
  EXPECT_EQ(top, sym("q"));
  exprt typed("cast", typet("symbol"));
  typed.type().set("identifier", "x");
  EXPECT_TRUE(replace_expr(what, by, typed));
}

TEST(replace_expr, arguments_inside_dest)
{
  exprt dest = binary("+", sym("a"), binary("*", sym("a"), sym("b")));
  // Both arguments are references into the tree being changed. They must keep their original
  // meaning, a and a * b, throughout: once op0 is overwritten, the a inside op1 must still be
  // found and become a * b.
  EXPECT_FALSE(replace_expr(dest.op0(), dest.op1(), dest));
  EXPECT_EQ(dest.op0(), binary("*", sym("a"), sym("b")));
  EXPECT_EQ(dest.op1(), binary("*", binary("*", sym("a"), sym("b")), sym("b")));
}

TEST(replace_expr, map)
{
  replace_mapt map;
  map[sym("x")] = sym("u");
  // A key can be a compound expression, which is matched as a whole.
  map[binary("+", sym("y"), sym("z"))] = sym("v");

  exprt dest = binary("*", sym("x"), binary("+", sym("y"), sym("z")));
  EXPECT_FALSE(replace_expr(map, dest));
  EXPECT_EQ(dest, binary("*", sym("u"), sym("v")));

  exprt other = binary("*", sym("w"), sym("w"));
  EXPECT_TRUE(replace_expr(map, other));
}
