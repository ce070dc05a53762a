/*
 * Checks renaming of symbols inside expressions and the search for an unused symbol name. rename
 * returns false when it changed something and true when it did not. get_new_name looks names up
 * through a namespacet over a symbol table, so each row fills a fresh table before asking.
 */
#include <gtest/gtest.h>

#include <util/rename.h>
#include <util/std_expr.h>

namespace
{
symbolt named(const std::string &name)
{
  symbolt s;
  s.name = name;
  return s;
}
} // namespace

TEST(rename, plain_occurrences_only)
{
  // Operands of address_of and implicit_adress_of must keep the old name, as must the symbol type
  // given to e below.
  exprt addr("address_of");
  addr.copy_to_operands(symbol_exprt("x"));
  exprt implicit("implicit_adress_of");
  implicit.copy_to_operands(symbol_exprt("x"));
  exprt e("+");
  e.copy_to_operands(symbol_exprt("x"), addr, implicit);
  e.copy_to_operands(symbol_exprt("y"));
  e.type() = symbol_typet("x");

  EXPECT_FALSE(rename(e, "x", "x2"));
  EXPECT_EQ(e.op0().get("identifier"), "x2");
  EXPECT_EQ(e.op1().op0().get("identifier"), "x");
  EXPECT_EQ(e.op2().op0().get("identifier"), "x");
  EXPECT_EQ(e.op3().get("identifier"), "y");
  EXPECT_EQ(e.type().get("identifier"), "x");

  EXPECT_TRUE(rename(e, "absent", "z"));
  exprt lone = symbol_exprt("q");
  EXPECT_TRUE(rename(lone, "x", "z"));
}

TEST(rename, get_new_name)
{
  struct
  {
    std::vector<std::string> table;
    std::string name, result;
  } cases[] = {
    {{"x", "x_1", "x_7"}, "x", "x_8"},
    {{"x"}, "x", "x_1"},
    {{"x", "x_1"}, "x_1", "x_1_1"},
    {{"y"}, "x", "x"},
    // the specified form would collide here: the largest number wraps
    {{"x", "x_4294967295", "x_0"}, "x", "x_1"},
    {{"x", "x_-1", "x_0", "x_1"}, "x", "x_2"},
    // 2^32 reads as 0, so the plain form would make the taken x_1
    {{"x", "x_4294967296", "x_1"}, "x", "x_2"},
  };

  for(const auto &c : cases)
  {
    contextt context;
    for(const std::string &n : c.table)
      context.add(named(n));
    namespacet ns(context);

    irep_idt name = c.name;
    get_new_name(name, ns);
    EXPECT_EQ(name, c.result) << c.name;

    // The symbolt overload must change name only and leave base_name alone.
    symbolt s = named(c.name);
    s.base_name = "kept";
    get_new_name(s, ns);
    EXPECT_EQ(s.name, c.result);
    EXPECT_EQ(s.base_name, "kept");
  }
}
