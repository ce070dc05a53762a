/*
 * Checks name lookup over one or two symbol tables and the calls that replace a name by what it
 * stands for: follow for types, follow_symbol for types and values, follow_macros for macros
 * inside an expression. The lookup with an output argument returns true on failure, while the
 * other calls throw a std::string, which the thrown helper turns into a value to compare. Chains
 * of names are followed to their end, and a chain that comes back on itself fails with the text
 * for a missing name.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/namespace.h>

namespace
{
// follow insists on is_type, so a type symbol without it would abort.
symbolt type_symbol(const char *name, const typet &type)
{
  symbolt s;
  s.name = name;
  s.type = type;
  s.is_type = true;
  return s;
}

typet symbol_type(const char *identifier)
{
  typet t("symbol");
  t.set("identifier", identifier);
  return t;
}

exprt symbol_expr(const char *identifier)
{
  exprt e("symbol");
  e.set("identifier", identifier);
  return e;
}

symbolt macro(const char *name, const exprt &value)
{
  symbolt s;
  s.name = name;
  s.value = value;
  s.is_macro = true;
  return s;
}

symbolt variable(const char *name, const exprt &value)
{
  symbolt s;
  s.name = name;
  s.value = value;
  return s;
}

// The text thrown by a call, or "" when it throws nothing.
template <class F>
std::string thrown(F f)
{
  // Only std::string is caught; another exception type goes through and fails the test.
  try
  {
    f();
  }
  catch(const std::string &text)
  {
    return text;
  }
  return "";
}
} // namespace

TEST(namespace, lookup_precedence_and_failure)
{
  contextt first, second;
  symbolt a = variable("a", exprt("one"));
  first.add(a);
  a.value = exprt("two");
  second.add(a);
  second.add(variable("b", exprt("three")));

  namespacet ns(first, second);
  const symbolt *found = nullptr;
  EXPECT_FALSE(ns.lookup("a", found));
  // The first table wins, and the pointer leads to the stored symbol itself, not to a copy.
  EXPECT_EQ(found, &first.symbols.find("a")->second);
  EXPECT_EQ(ns.lookup("b").value.id(), "three");

  // Set beforehand to show that a failed lookup leaves the pointer as it was.
  const symbolt *untouched = &ns.lookup("b");
  EXPECT_TRUE(ns.lookup("missing", untouched));
  EXPECT_EQ(untouched, &second.symbols.find("b")->second);
  EXPECT_EQ(thrown([&] { ns.lookup("missing"); }), "identifier missing not found");

  namespacet only_second(nullptr, &second);
  EXPECT_EQ(only_second.lookup("a").value.id(), "two");

  namespacet none(nullptr, nullptr);
  const symbolt *s = nullptr;
  EXPECT_TRUE(none.lookup("a", s));
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(thrown([&] { none.lookup("a"); }), "identifier a not found");
}

TEST(namespace, follow)
{
  contextt context;
  context.add(type_symbol("t_end", typet("signedbv")));
  context.add(type_symbol("t_mid", symbol_type("t_end")));
  context.add(type_symbol("t_top", symbol_type("t_mid")));
  context.add(variable("v", exprt()));
  namespacet ns(context);

  typet plain("bool");
  EXPECT_EQ(&ns.follow(plain), &plain);

  // The argument is a temporary, but the result refers to the type stored in the context, so it
  // can still be used after this line.
  const typet &end = ns.follow(symbol_type("t_top"));
  EXPECT_EQ(end.id(), "signedbv");
  EXPECT_EQ(&end, &context.symbols.find("t_end")->second.type);

  EXPECT_EQ(thrown([&] { ns.follow(symbol_type("t_none")); }), "identifier t_none not found");
  EXPECT_DEATH(ns.follow(symbol_type("v")), "symbol->is_type");
}

TEST(namespace, follow_symbol)
{
  contextt context;
  context.add(variable("no_value", static_cast<const exprt &>(get_nil_irep())));
  context.add(type_symbol("tag", typet("struct")));
  context.add(variable("alias", symbol_expr("target")));
  context.add(variable("target", exprt("constant")));
  namespacet ns(context);

  // A symbol with a nil value stays as it is; there is nothing to put in its place.
  irept e = symbol_expr("no_value");
  ns.follow_symbol(e);
  EXPECT_EQ(e, symbol_expr("no_value"));

  irept t = symbol_type("tag");
  ns.follow_symbol(t);
  EXPECT_EQ(t.id(), "struct");

  // alias leads to target and target to the constant, and the expression is rewritten in place.
  irept chain = symbol_expr("alias");
  ns.follow_symbol(chain);
  EXPECT_EQ(chain.id(), "constant");

  irept missing = symbol_expr("nowhere");
  EXPECT_EQ(thrown([&] { ns.follow_symbol(missing); }), "identifier nowhere not found");
}

TEST(namespace, follow_macros)
{
  contextt context;
  context.add(macro("m1", symbol_expr("m2")));
  context.add(macro("m2", exprt("constant")));
  context.add(variable("plain", exprt("constant")));
  namespacet ns(context);

  exprt e("+");
  e.copy_to_operands(symbol_expr("plain"), symbol_expr("m1"));
  // The copy must keep its m1 operand when e is changed in place.
  exprt witness = e;
  ns.follow_macros(e);
  // plain has a value too, but it is not a macro and so stays.
  EXPECT_EQ(e.op0(), symbol_expr("plain"));
  EXPECT_EQ(e.op1(), exprt("constant"));
  EXPECT_EQ(witness.op1(), symbol_expr("m1"));

  // types are not visited
  exprt typed("x", symbol_type("m1"));
  ns.follow_macros(typed);
  EXPECT_EQ(typed.type(), symbol_type("m1"));

  exprt unknown("-");
  unknown.copy_to_operands(symbol_expr("nobody"));
  EXPECT_EQ(thrown([&] { ns.follow_macros(unknown); }), "identifier nobody not found");

  // the same macro in two places is fine
  context.add(macro("twice", exprt("k")));
  exprt pair("*");
  pair.copy_to_operands(symbol_expr("twice"), symbol_expr("twice"));
  ns.follow_macros(pair);
  EXPECT_EQ(pair.op1(), exprt("k"));
}

// A name met again on its own chain ends the search: ping_t leads to pong_t and back to ping_t,
// which is the name reported. grow_m contains itself as an operand, so without such a check each
// expansion would add another level for ever.
TEST(namespace, cycles_fail_like_missing_names)
{
  contextt context;
  context.add(type_symbol("self_t", symbol_type("self_t")));
  context.add(type_symbol("ping_t", symbol_type("pong_t")));
  context.add(type_symbol("pong_t", symbol_type("ping_t")));
  context.add(variable("self_v", symbol_expr("self_v")));
  context.add(macro("self_m", symbol_expr("self_m")));
  exprt grows("+");
  grows.copy_to_operands(symbol_expr("grow_m"), exprt("one"));
  context.add(macro("grow_m", grows));
  namespacet ns(context);

  EXPECT_EQ(thrown([&] { ns.follow(symbol_type("self_t")); }), "identifier self_t not found");
  EXPECT_EQ(thrown([&] { ns.follow(symbol_type("ping_t")); }), "identifier ping_t not found");

  irept t = symbol_type("ping_t");
  EXPECT_EQ(thrown([&] { ns.follow_symbol(t); }), "identifier ping_t not found");
  irept v = symbol_expr("self_v");
  EXPECT_EQ(thrown([&] { ns.follow_symbol(v); }), "identifier self_v not found");

  exprt m = symbol_expr("self_m");
  EXPECT_EQ(thrown([&] { ns.follow_macros(m); }), "identifier self_m not found");
  exprt g = symbol_expr("grow_m");
  EXPECT_EQ(thrown([&] { ns.follow_macros(g); }), "identifier grow_m not found");
}

TEST(namespace, get_max)
{
  contextt first, second;
  for(const char *name : {"x_3", "x_10", "x_a", "x", "y_99", "x_-1x"})
    first.add(variable(name, exprt()));
  second.add(variable("x_12", exprt()));

  EXPECT_EQ(get_max("x_", first.symbols), 4294967295u); // "-1" read as unsigned
  first.symbols.erase("x_-1x");
  // The numbers are compared as numbers: 10 beats 3, though x_3 sorts after x_10 as text. The
  // names x and y_99 lack the prefix and do not count.
  EXPECT_EQ(get_max("x_", first.symbols), 10u);
  EXPECT_EQ(namespacet(first).get_max("x_"), 10u);
  EXPECT_EQ(namespacet(first, second).get_max("x_"), 12u);
  EXPECT_EQ(namespacet(first).get_max("z_"), 0u);
  // With no table to search the result is 0, the same as with no match.
  EXPECT_EQ(namespacet(nullptr, nullptr).get_max("x_"), 0u);
}
