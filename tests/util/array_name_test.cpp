/*
 * Checks how array_name() describes an array expression, where symbols are looked up in the
 * namespace and each index around the array adds [], and what it throws for a malformed index or
 * an unknown name.
 */
#include <util/array_name.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
exprt symbol(const char *name)
{
  exprt e("symbol", typet("array"));
  e.set("identifier", name);
  return e;
}

exprt index_of(const exprt &array)
{
  exprt e("index");
  exprt i("constant", typet("integer"));
  i.set("value", "0");
  e.copy_to_operands(array, i);
  return e;
}

class array_name_fixture : public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};

  void SetUp() override
  {
    symbolt s;
    s.name = "c::main::1::a";
    // The message shows this short name, not the full one it is looked up by.
    s.base_name = "a";
    context.add(s);
  }
};
}

TEST_F(array_name_fixture, names_by_kind)
{
  EXPECT_EQ(array_name(ns, symbol("c::main::1::a")), "array `a'");
  EXPECT_EQ(array_name(ns, index_of(index_of(symbol("c::main::1::a")))), "array `a'[][]");
  EXPECT_EQ(array_name(ns, exprt("string-constant")), "string");
  EXPECT_EQ(array_name(ns, index_of(exprt("string-constant"))), "string[]");
  EXPECT_EQ(array_name(ns, exprt("dereference")), "array");
}

TEST_F(array_name_fixture, failures)
{
  // One operand instead of two. This failure is a C string, while the failed look-up below is a
  // std::string, so each needs its own catch.
  exprt bad_index("index");
  bad_index.copy_to_operands(symbol("c::main::1::a"));
  try
  {
    array_name(ns, bad_index);
    FAIL() << "no exception";
  }
  catch(const char *message)
  {
    EXPECT_STREQ(message, "index takes two operands");
  }

  try
  {
    array_name(ns, index_of(symbol("gone")));
    FAIL() << "no exception";
  }
  catch(const std::string &message)
  {
    EXPECT_EQ(message, "identifier gone not found");
  }
}
