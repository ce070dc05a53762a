/*
 * Checks type_eq, which looks up symbol types in a namespace before comparing two types. The
 * fixture fills a context with named types, and the tests compare by name, by structure and with
 * names that cannot be resolved.
 */
#include <util/type_eq.h>

#include <gtest/gtest.h>

#include <string>

#include <util/std_types.h>

namespace
{
typet int_type()
{
  typet t("signedbv");
  t.set("width", "32");
  return t;
}

typet struct_with(const typet &member)
{
  struct_typet t;
  t.id("struct");
  t.components().push_back(struct_union_typet::componentt("m", member));
  return t;
}

class type_eq_fixture : public ::testing::Test
{
protected:
  contextt context;
  // Must be declared after context, since members are built in this order and the namespace is
  // given that context.
  namespacet ns{context};

  void add(const char *name, const typet &type, bool is_type = true)
  {
    symbolt s;
    s.name = name;
    s.is_type = is_type;
    s.type = type;
    context.add(s);
  }

  // Returns the text of a thrown std::string, or a fixed text if type_eq returns normally;
  // exceptions of other types pass through.
  std::string thrown(const typet &t1, const typet &t2)
  {
    try
    {
      type_eq(t1, t2, ns);
    }
    catch(const std::string &s)
    {
      return s;
    }
    return "(nothing thrown)";
  }
};
}

TEST_F(type_eq_fixture, follows_symbols_at_the_top_only)
{
  add("A", struct_with(int_type()));
  add("B", struct_with(int_type()));
  add("I", int_type());
  add("J", symbol_typet("I"));

  EXPECT_TRUE(type_eq(symbol_typet("A"), struct_with(int_type()), ns));
  EXPECT_TRUE(type_eq(struct_with(int_type()), symbol_typet("A"), ns));
  EXPECT_TRUE(type_eq(symbol_typet("A"), symbol_typet("B"), ns));
  EXPECT_TRUE(type_eq(symbol_typet("J"), int_type(), ns));

  // below the top level symbol types are compared as trees
  EXPECT_FALSE(type_eq(struct_with(symbol_typet("A")), struct_with(symbol_typet("B")), ns));
  EXPECT_FALSE(type_eq(struct_with(symbol_typet("I")), struct_with(int_type()), ns));
  EXPECT_FALSE(type_eq(int_type(), typet("bool"), ns));
}

TEST_F(type_eq_fixture, failures)
{
  add("v", int_type(), false);
  // The definition names itself, so following it has no end; this is reported as a name that is
  // not found.
  add("Self", symbol_typet("Self"));

  EXPECT_EQ(thrown(symbol_typet("gone"), int_type()), "identifier gone not found");
  EXPECT_EQ(thrown(int_type(), symbol_typet("v")), "symbol v is not a type");
  EXPECT_EQ(thrown(symbol_typet("Self"), int_type()), "identifier Self not found");
  // Identical symbol types compare equal without an error, although the name is not in the
  // context.
  EXPECT_TRUE(type_eq(symbol_typet("gone"), symbol_typet("gone"), ns));
}
