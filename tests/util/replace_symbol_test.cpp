/*
 * Checks replace_symbolt, which substitutes symbols by name, using expr_map for expressions and
 * type_map for types. replace returns false when it reports a change and true otherwise, and for
 * types nested in other types that report does not always follow what was done. The tests
 * therefore look at both the return value and the resulting tree. The last test shows that
 * recursion goes through the virtual method.
 */
#include <gtest/gtest.h>

#include <util/replace_symbol.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
exprt sym(const char *name)
{
  return symbol_exprt(name, typet("signedbv"));
}

typet sym_type(const char *name)
{
  return symbol_typet(name);
}
} // namespace

TEST(replace_symbol, expressions)
{
  replace_symbolt r;
  exprt plus("+");
  // With x mapped to x + constant, replacing inside the inserted operands would go on without end.
  plus.copy_to_operands(sym("x"), exprt("constant"));
  r.expr_map["x"] = plus; // contains the symbol it replaces

  exprt e("*", typet("signedbv"));
  e.copy_to_operands(sym("x"), sym("y"), sym("x"));
  EXPECT_FALSE(r.replace(e));
  EXPECT_EQ(e.op0(), plus); // replaced once, not again inside
  EXPECT_EQ(e.op1(), sym("y"));
  EXPECT_EQ(e.op2(), plus); // later operands are still processed

  exprt none("-", typet("signedbv"));
  none.copy_to_operands(sym("y"));
  exprt witness = none;
  EXPECT_TRUE(r.replace(none));
  EXPECT_EQ(none, witness);

  // an expression without type gets an empty one
  exprt untyped("z");
  EXPECT_TRUE(r.replace(untyped));
  EXPECT_TRUE(untyped.find("type").is_not_nil());
  EXPECT_TRUE(untyped.find("type").id().empty());
}

TEST(replace_symbol, types)
{
  replace_symbolt r;
  r.type_map["tag"] = typet("struct");

  // a member's type is replaced, yet the result reports no change
  typet s("struct");
  to_struct_type(s).components().push_back(struct_union_typet::componentt("m", sym_type("tag")));
  EXPECT_TRUE(r.replace(s));
  EXPECT_EQ(to_struct_type(s).components()[0].type().id(), "struct");

  typet direct = sym_type("tag");
  EXPECT_FALSE(r.replace(direct));
  EXPECT_EQ(direct.id(), "struct");

  typet code("code");
  // The two symbol types are treated differently: the argument's type is replaced while the return
  // type keeps its symbol, and the call reports no change.
  to_code_type(code).return_type() = sym_type("tag");
  to_code_type(code).arguments().push_back(code_typet::argumentt(sym_type("tag")));
  EXPECT_TRUE(r.replace(code));
  EXPECT_EQ(to_code_type(code).return_type().id(), "symbol");
  EXPECT_EQ(to_code_type(code).arguments()[0].type().id(), "struct");

  typet cls("class");
  to_struct_type(cls).components().push_back(struct_union_typet::componentt("m", sym_type("tag")));
  // Members of a class are not entered, unlike those of a struct above, so the member's type stays
  // a symbol.
  r.replace(cls);
  EXPECT_EQ(to_struct_type(cls).components()[0].type().id(), "symbol");

  typet ptr("pointer");
  // The same symbol type is placed in the single subtype and in the subtypes list, since both have
  // to be visited.
  ptr.subtype() = sym_type("tag");
  ptr.copy_to_subtypes(sym_type("tag"));
  EXPECT_TRUE(r.replace(ptr));
  EXPECT_EQ(ptr.subtype().id(), "struct");
  EXPECT_EQ(ptr.subtypes()[0].id(), "struct");

  // symbols in expression types are reached as well
  exprt e = sym("v");
  e.type() = sym_type("tag");
  EXPECT_FALSE(r.replace(e));
  EXPECT_EQ(e.type().id(), "struct");
}

namespace
{
// Overrides apply at every depth.
class counting_replacet : public replace_symbolt
{
public:
  unsigned calls = 0;
  bool replace(exprt &dest) override
  {
    // Counts before delegating; the base method then calls back into this override for the
    // operands.
    calls++;
    return replace_symbolt::replace(dest);
  }
  using replace_symbolt::replace;
};
} // namespace

TEST(replace_symbol, derived_overrides_are_used_in_recursion)
{
  counting_replacet r;
  exprt e("+", typet("integer"));
  e.copy_to_operands(sym("a"), sym("b"));
  r.replace(e);
  // One call for the sum and one for each of its two operands. A recursion bound to the base class
  // would leave the count at 1.
  EXPECT_EQ(r.calls, 3u);
}
