#include "c_expression_test_util.h"

#include <util/c_types.h>

#include <string>

namespace
{
// double i; int n; struct t { int y; int z[4]; }; struct s { char x;
// struct t a; int b; };
class expression_entry_testt : public c_expression_testt
{
protected:
  void SetUp() override
  {
    c_expression_testt::SetUp();
    declare("i", double_type());
    declare("n", int_type());

    typet t = struct_type("t", {"y", "z"});
    t.add("components").get_sub()[1].add("type") = array_of(int_type(), 4);
    const typet t_symbol = type_symbol("c::tag-t", t);
    typet s = struct_type("s", {"x", "a", "b"});
    s.add("components").get_sub()[0].add("type") = char_type();
    s.add("components").get_sub()[1].add("type") = t_symbol;
    type_symbol("c::tag-s", s);
  }
};
}

TEST_F(expression_entry_testt, checks_in_a_table_of_its_own_before_the_given_one)
{
  // What the check declares is found again within the check, and the
  // given table stays as it was.
  const std::size_t size = context.symbols.size();
  exprt e;
  EXPECT_EQ(check("g(n) + g(n)", e), "2: function `c::g' is not declared @1");
  EXPECT_EQ(context.symbols.size(), size);

  // Only the namespace's first table is searched after the check's own.
  contextt second;
  symbolt j;
  j.name = "c::j";
  j.base_name = "j";
  j.type = int_type();
  second.add(j);
  const namespacet two_tables(context, second);
  EXPECT_EQ(check("n + 1", e, &two_tables), "");
  EXPECT_EQ(check("j + 1", e, &two_tables), "1: identifier c::j not found @1");
  EXPECT_EQ(second.symbols.size(), 1u);
}

TEST_F(expression_entry_testt, a_quantifier_binds_a_variable_of_its_own)
{
  struct caset
  {
    const char *text;
    const char *tree;
  } cases[] = {
    // An outer i of another type is not the bound one.
    {"__ZANTHEK_forall { int i; i < n }",
     "(forall:_Bool (symbol! c::::1::i:int) (<:_Bool (symbol! c::::1::i:int) (symbol! "
     "c::n:int)))"},
    // Nothing outside needs the name.
    {"__ZANTHEK_exists { char k; k == 1 }",
     "(exists:_Bool (symbol! c::::1::k:signed char) (=:_Bool (typecast:int (symbol! "
     "c::::1::k:signed char)) (constant 1:int)))"},
    // The inner binding hides the outer one.
    {"__ZANTHEK_forall { int i; __ZANTHEK_exists { char i; i == 1 } }",
     "(forall:_Bool (symbol! c::::1::i:int) (exists:_Bool (symbol! c::::1::1::i:signed char) "
     "(=:_Bool (typecast:int (symbol! c::::1::1::i:signed char)) (constant 1:int))))"},
  };
  for(const caset &c : cases)
  {
    exprt e;
    EXPECT_EQ(check(c.text, e), "") << c.text;
    EXPECT_EQ(tree(e), c.tree) << c.text;
  }
}

TEST_F(expression_entry_testt, offsetof_names_one_member)
{
  exprt e;
  EXPECT_EQ(check("__builtin_offsetof(struct s, b)", e), "");
  EXPECT_EQ(tree(e), "(constant 21:unsigned int)");
  EXPECT_EQ(check("__builtin_offsetof(struct s, c)", e),
            "1: builtin_offsetof references invalid member @1");
  // Designators of more parts are refused, never answered with the offset
  // of their first member.
  for(const char *text :
      {"__builtin_offsetof(struct s, a.z[2])", "__builtin_offsetof(struct s, a.y)",
       "__builtin_offsetof(struct s, a[1])"})
  {
    EXPECT_EQ(check(text, e), "1: builtin_offsetof supports a single member name only @1")
      << text;
  }

  // A member named like a variable in scope is still the member.
  ASSERT_TRUE(parse("__ZANTHEK_forall { int b; __builtin_offsetof(struct s, b) }", e));
  EXPECT_EQ(e.op1().find("member").get("identifier"), "b");
}
