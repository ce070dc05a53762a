/*
 * Checks the search that gathers macro names reachable from an expression through the values of
 * macros. The fixture fills a symbol table with add and looks names up through a namespace over
 * it. The result set is input as well as output: a name already in it is not followed again, which
 * also makes cyclic definitions end.
 */
#include <util/find_macros.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
exprt sym(const char *name, const char *kind = "symbol")
{
  exprt e(kind, typet("integer"));
  e.set("identifier", name);
  return e;
}

exprt plus(std::vector<exprt> operands)
{
  exprt e("+", typet("integer"));
  for(const exprt &o : operands)
    e.copy_to_operands(o);
  return e;
}

class find_macros_fixture : public ::testing::Test
{
protected:
  contextt context;
  // Built from context, so it has to be declared after it.
  namespacet ns{context};

  void add(const char *name, bool is_macro, const exprt &value)
  {
    symbolt s;
    s.name = name;
    s.is_macro = is_macro;
    s.value = value;
    context.add(s);
  }

  find_symbols_sett ids(std::initializer_list<const char *> names)
  {
    find_symbols_sett result;
    for(const char *n : names)
      result.insert(n);
    return result;
  }
};
}

TEST_F(find_macros_fixture, follows_macro_definitions)
{
  add("M", true, plus({sym("N"), sym("v")}));
  add("N", true, sym("v", "next_symbol"));
  add("v", false, sym("M")); // not a macro: its value is never followed
  add("unused", true, sym("v"));

  find_symbols_sett found;
  // M is a macro and leads to N; v is looked up but not recorded, and nothing refers to unused.
  find_macros(plus({sym("M"), sym("v")}), ns, found);
  EXPECT_EQ(found, ids({"M", "N"}));
}

TEST_F(find_macros_fixture, mutually_defined_macros_end)
{
  add("P", true, sym("Q"));
  add("Q", true, plus({sym("P"), sym("Q")}));

  find_symbols_sett found;
  find_macros(sym("P", "next_symbol"), ns, found);
  EXPECT_EQ(found, ids({"P", "Q"}));
}

TEST_F(find_macros_fixture, known_macro_is_not_explored_again)
{
  add("M", true, sym("N"));
  add("N", true, sym("v"));

  find_symbols_sett found = ids({"M"});
  find_macros(sym("M"), ns, found);
  EXPECT_EQ(found, ids({"M"}));
}

TEST_F(find_macros_fixture, missing_symbol_throws_and_keeps_what_was_found)
{
  add("M", true, sym("v"));
  // Has to exist although it is no macro, because a name absent from the table throws.
  add("v", false, exprt());

  // the last operand is visited first
  find_symbols_sett found;
  try
  {
    find_macros(plus({sym("gone"), sym("M")}), ns, found);
    FAIL() << "no exception";
  }
  catch(const std::string &message)
  {
    EXPECT_EQ(message, "identifier gone not found");
  }
  // M was stored before the lookup of gone threw, and the exception does not undo that.
  EXPECT_EQ(found, ids({"M"}));
}
