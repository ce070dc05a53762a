/*
 * Checks that both kinds of numbering give out indices from 0 in the order in which values first
 * appear, and that a repeated value gets its earlier index back.
 */
#include <gtest/gtest.h>

#include <util/expr.h>
#include <util/numbering.h>
#include <util/ref_expr_set.h>

TEST(numbering, first_sight_order)
{
  numbering<std::string> ordered;
  hash_numbering<irep_idt, dstring_hash> hashed;
  for(const char *v : {"c", "a", "c", "b", "a"})
  {
    ordered.number(v);
    hashed.number(v);
  }
  EXPECT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0], "c");
  EXPECT_EQ(ordered[1], "a");
  EXPECT_EQ(ordered[2], "b");
  EXPECT_EQ(hashed.number("b"), 2u);
  EXPECT_EQ(hashed[1], "a");

  unsigned n = 99;
  // A true result means not found: n keeps its 99 and the lookup adds nothing, so the size stays
  // 3.
  EXPECT_TRUE(hashed.get_number("d", n));
  EXPECT_EQ(n, 99u);
  EXPECT_EQ(hashed.size(), 3u);
  EXPECT_FALSE(hashed.get_number("a", n));
  EXPECT_EQ(n, 1u);
}

TEST(numbering, expressions_equal_without_comments_share_a_number)
{
  hash_numbering<exprt, irep_hash> objects;
  exprt a("symbol");
  a.set("identifier", "a");
  // The copy differs from a only in its location, which the comparison used here ignores, so it
  // gets 0 again.
  exprt located = a;
  located.location().set_file("f.c");
  exprt b("symbol");
  b.set("identifier", "b");

  EXPECT_EQ(objects.number(a), 0u);
  EXPECT_EQ(objects.number(b), 1u);
  EXPECT_EQ(objects.number(located), 0u);
  EXPECT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[1], b);
}

TEST(numbering, shared_empty_expression_set)
{
  EXPECT_TRUE(ref_expr_set_dt::empty.expr_set.empty());
  ref_expr_set_dt s;
  s.expr_set.insert(exprt("x"));
  s.expr_set.insert(exprt("x"));
  EXPECT_EQ(s.expr_set.size(), 1u);
}
