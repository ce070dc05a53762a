/*
 * Checks which name the printer gives a symbol and what it prints for nodes it does not know. A
 * symbol normally prints by its short name, taken from the context or, failing that, from the end
 * of its identifier. Before an expression is printed, names shared by different symbols in it are
 * found, and these print in full.
 */
#include "expr2c_test_util.h"

TEST_F(printer_testt, colliding_shorthands_print_in_full_only_in_expressions)
{
  add_symbol("c::f::x", "x");
  add_symbol("c::g::x", "x");
  const exprt sum = node("+", {sym("c::f::x"), sym("c::g::x")});

  EXPECT_EQ(c(sum), "c::f::x + c::g::x");
  // The choice is made anew for each printed expression: alone, or used twice, the same symbol has
  // nothing to collide with.
  EXPECT_EQ(c(sym("c::f::x")), "x");
  EXPECT_EQ(c(node("+", {sym("c::f::x"), sym("c::f::x")})), "x + x");

  // Inside a type there is no shorthand pass: both print as x.
  typet array("array");
  array.subtype() = int_type();
  static_cast<exprt &>(array.add("size")) = sum;
  EXPECT_EQ(c(array), "int [x + x]");
}

TEST_F(printer_testt, symbol_names)
{
  add_symbol("c::y", "renamed");
  add_symbol("c::x", "x");

  exprt located = sym("c::y");
  located.set("#location", "somewhere");
  exprt other_type = sym("c::z", bv_type("unsignedbv", 8));

  struct caset
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {sym("c::main::1::i"), "i"},
    {sym("plain"), "plain"},
    {sym("c::y"), "renamed"},
    {node("next_symbol", {}), "NEXT(x)"},
    // One symbol twice, once with a location: no collision.
    {node("+", {sym("c::y"), located}), "renamed + renamed"},
    // Same identifier, different types: two entries, one shorthand.
    {node("+", {sym("c::z"), other_type}), "c::z + c::z"},
  };
  // The identifier is an attribute that node() does not take, so it is set afterwards by position;
  // the NEXT case must stay fourth.
  cases[3].expr.set("identifier", "c::x");
  for(const caset &t : cases)
    EXPECT_EQ(c(t.expr), t.text) << t.text;
}

TEST_F(printer_testt, symbol_like_forms)
{
  struct caset
  {
    const char *id;
    const char *text;
  } cases[] = {
    {"nondet_symbol", "nondet_symbol(c::a::b)"},
    {"predicate_symbol", "ps(c::a::b)"},
    {"predicate_next_symbol", "pns(c::a::b)"},
    {"quantified_symbol", "c::a::b"},
    {"nondet_bool", "nondet_bool()"},
    {"builtin-function", "c::a::b"},
    {"NULL-object", "NULL-object"},
    {"unknown", "*"},
    {"invalid", "#"},
  };
  for(const caset &t : cases)
  {
    exprt e = node(t.id, {});
    // The forms that print the identifier show all of c::a::b and do not shorten it to b; the
    // others ignore it.
    e.set("identifier", "c::a::b");
    EXPECT_EQ(c(e), t.text) << t.id;
  }
}

TEST_F(printer_testt, unknown_id_prints_the_escaped_tree_with_precedence_15)
{
  exprt foo = node("foo", {sym("a"), sym("b")});
  foo.set("note", "say \"hi\"\n");
  foo.set("#location", "l");

  // The expected text is derived from to_string(): quotes and backslashes gain a backslash, and a
  // newline becomes a backslash and an n, which keeps the result on one line.
  std::string escaped;
  for(char ch : foo.to_string())
  {
    if(ch == '"' || ch == '\\')
      escaped += '\\';
    escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  }
  // the comment is part of the text
  EXPECT_NE(foo.to_string().find("#location"), std::string::npos);
  EXPECT_EQ(c(foo), "irep(\"" + escaped + "\")");

  // 15 binds more weakly than an index: the array is parenthesised.
  EXPECT_EQ(c(node("index", {foo, sym("i")})), "(" + c(foo) + ")[i]");
}
