/*
 * Checks that expressions and types are printed in the language of the symbol they are printed
 * for. The symbol's mode selects the language; the first registered language serves when there is
 * no symbol or the symbol has no mode, so the order of registration matters in these tests. The
 * fixture empties the registry first, and the count of live language objects shows whether
 * printing deletes what it creates, also when it ends in an exception.
 */
#include <language/language_util.h>
#include <language/mode.h>

#include <util/irep_language.h>
#include <util/namespace.h>

#include <tests/language/registry_scope.h>
#include <tests/util/test_language.h>

#include <gtest/gtest.h>

namespace
{
void add_symbol(contextt &context, const char *name, const char *mode)
{
  symbolt symbol;
  symbol.name = name;
  symbol.mode = mode;
  context.add(symbol);
}
}

// Each test registers its languages in an empty registry, which is put
// back as it was found afterwards.
class language_util : public testing::Test
{
protected:
  language_registry_scopet registry;
};

// GoogleTest runs suites whose name ends in DeathTest before the others, so the child process is
// started early.
class language_utilDeathTest : public language_util
{
};

TEST_F(language_util, language_follows_the_symbol)
{
  // T has to come first: it is the fallback that the rows without a usable mode expect.
  register_language(new_t_language);
  register_language(new_u_language);

  contextt context;
  add_symbol(context, "u_sym", "U");
  add_symbol(context, "t_sym", "T");
  add_symbol(context, "no_mode", "");
  namespacet ns(context);

  const exprt e("plus");
  const typet t("bool");
  // The first three rows reach the fallback in different ways: no identifier, an identifier
  // without a symbol, a symbol with an empty mode. Only u_sym tells a lookup by mode from the
  // fallback, since T is also the first language.
  const struct
  {
    const char *identifier;
    const char *expr_text;
    const char *type_text;
  } cases[] = {
    {"", "T:plus", "T:bool"},
    {"missing", "T:plus", "T:bool"},
    {"no_mode", "T:plus", "T:bool"},
    {"u_sym", "U:plus", "U:bool"},
    {"t_sym", "T:plus", "T:bool"},
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(from_expr(ns, c.identifier, e), c.expr_text) << c.identifier;
    EXPECT_EQ(from_type(ns, c.identifier, t), c.type_text) << c.identifier;
  }

  EXPECT_EQ(from_expr(e), "T:plus");
  EXPECT_EQ(from_type(t), "T:bool");
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(language_util, c_symbol_prints_in_c_after_an_earlier_language)
{
  // With T in front, the prefix "C:" can only come from the mode of c::main.
  register_language(new_t_language);
  register_language(new_c_like_language);
  contextt context;
  add_symbol(context, "c::main", "C");
  namespacet ns(context);
  EXPECT_EQ(from_expr(ns, "c::main", exprt("x")), "C:x");
  EXPECT_EQ(from_type(ns, "c::main", typet("bool")), "C:bool");
  EXPECT_EQ(from_expr(exprt("x")), "T:x");
}

TEST_F(language_util, unknown_mode_throws)
{
  register_language(new_t_language);
  contextt context;
  add_symbol(context, "c::f", "Pascal");
  namespacet ns(context);
  // Both printing functions must refuse with the same text. T is registered, so an unknown mode is
  // shown not to end in the fallback.
  for(int form = 0; form < 2; form++)
  {
    try
    {
      if(form == 0)
        from_expr(ns, "c::f", exprt("x"));
      else
        from_type(ns, "c::f", typet("x"));
      ADD_FAILURE() << "no exception";
    }
    catch(const std::string &e)
    {
      EXPECT_EQ(e, "symbol `c::f' has unknown mode 'Pascal'");
    }
  }
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(language_util, language_is_deleted_when_printing_throws)
{
  register_language(new_t_language);
  EXPECT_THROW(from_expr(exprt("throw")), std::string);
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(language_util, raw_tree_language_prints_tree_form)
{
  register_language(new_intrep_language);
  contextt context;
  add_symbol(context, "plain", "");
  add_symbol(context, "moded", "C");
  namespacet ns(context);

  exprt e("+");
  e.copy_to_operands(exprt("a"), exprt("b"));
  EXPECT_EQ(from_expr(ns, "plain", e), e.pretty());
  EXPECT_EQ(from_expr(ns, "absent", e), e.pretty());
  EXPECT_EQ(from_expr(e), e.pretty());
  // No language has mode C here, and the registered one does not step in.
  EXPECT_THROW(from_expr(ns, "moded", e), std::string);
  // Registered under the empty mode, yet a symbol without a mode never
  // asks for it by mode.
  EXPECT_EQ(languages.front().mode, "");
}

TEST_F(language_utilDeathTest, printing_needs_a_registered_language)
{
  // The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(from_expr(exprt("x")), "!languages.empty\\(\\)");
}
