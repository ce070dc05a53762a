/*
 * Exercises the statement classes built on codet: the trees their constructors set up, the casts
 * that check a statement before handing it out as a more specific class, wrapping into a block,
 * and the walk to the first or last nested statement. Two helpers build the input trees, one of
 * them with a free choice of statement name and operand count, so that the casts can also be given
 * ill-formed statements. A failed check ends the process, so those cases run under EXPECT_DEATH,
 * which executes them in a child process and matches the error output against the text of the
 * condition.
 */
#include "death_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <util/std_code.h>

using death_test::literally;

namespace
{
// The operands are default-constructed trees with an empty id. That is enough for the casts, which
// look at the statement name and operand count but not into the operands.
codet statement(const char *kind, unsigned operands)
{
  codet c(kind);
  c.operands().resize(operands);
  return c;
}

code_assignt assign(const char *lhs)
{
  return code_assignt(symbol_exprt(lhs), exprt("constant"));
}
} // namespace

TEST(std_code, codet_shape)
{
  codet c("skip");
  EXPECT_EQ(c.id(), "code");
  EXPECT_EQ(c.type().id(), "code");
  EXPECT_EQ(c.get_statement(), "skip");
  EXPECT_FALSE(c.has_operands());

  // A fresh call already has its three operands: nil for the result, an empty tree for the
  // function, and an "arguments" node. The arguments are operands of that node, so pushing one
  // grows op2 and leaves the call at three.
  code_function_callt call;
  ASSERT_EQ(call.operands().size(), 3u);
  EXPECT_EQ(call.op0().id(), "nil");
  EXPECT_TRUE(call.op1().id().empty());
  EXPECT_EQ(call.op2().id(), "arguments");
  EXPECT_TRUE(call.arguments().empty());
  call.function() = symbol_exprt("c::f");
  call.arguments().push_back(symbol_exprt("x"));
  EXPECT_EQ(call.op2().operands().size(), 1u);
  EXPECT_EQ(to_code_function_call(static_cast<const codet &>(call)).function().get("identifier"), "c::f");

  code_assignt a = assign("x");
  EXPECT_EQ(a.get_statement(), "assign");
  EXPECT_EQ(a.lhs().get("identifier"), "x");
  EXPECT_EQ(a.rhs().id(), "constant");

  code_declt d(symbol_exprt("c::main::1::y"));
  EXPECT_EQ(to_code_decl(d).get_identifier(), "c::main::1::y");
  // The constructor accepts any expression; the symbol check runs only when the identifier is
  // asked for.
  code_declt bad_decl(exprt("constant"));
  EXPECT_DEATH(bad_decl.get_identifier(), literally("expr.id()==\"symbol\" && !expr.has_operands()"));

  code_labelt l;
  l.set_label("out");
  l.copy_to_operands(a);
  EXPECT_EQ(to_code_label(l).get_label(), "out");
  EXPECT_EQ(l.code().get_statement(), "assign");

  code_returnt r;
  EXPECT_FALSE(r.has_return_value());
  r.copy_to_operands(exprt("constant"));
  EXPECT_TRUE(to_code_return(r).has_return_value());

  code_expressiont e(exprt("sideeffect"));
  EXPECT_EQ(to_code_expression(e).expression().id(), "sideeffect");
  EXPECT_EQ(to_code_break(code_breakt()).get_statement(), "break");
  EXPECT_EQ(to_code_continue(code_continuet()).get_statement(), "continue");
}

TEST(std_code, checked_casts)
{
  struct
  {
    // Takes a writable statement, so a row can pass it on as it is or force the const overload
    // with static_cast.
    std::function<void(codet &)> cast;
    // The cast must accept good and abort on bad. Some bad statements have the right name and only
    // a wrong operand count, such as assign with three operands instead of two.
    codet good, bad;
    const char *text;
  } casts[] = {
    {[](codet &c) { to_code_assign(c); }, statement("assign", 2), statement("assign", 3),
     "code.get_statement()==\"assign\" && code.operands().size()==2"},
    {[](codet &c) { to_code_assign(static_cast<const codet &>(c)); }, statement("assign", 2),
     statement("decl", 2), "code.get_statement()==\"assign\" && code.operands().size()==2"},
    {[](codet &c) { to_code_function_call(c); }, statement("function_call", 7), statement("assign", 3),
     "code.get_statement()==\"function_call\""},
    {[](codet &c) { to_code_decl(c); }, statement("decl", 2), statement("decl", 0),
     "code.get_statement()==\"decl\" && code.operands().size()>=1"},
    {[](codet &c) { to_code_block(c); }, statement("block", 0), statement("label", 0),
     "code.get_statement()==\"block\""},
    {[](codet &c) { to_code_label(c); }, statement("label", 1), statement("block", 1),
     "code.get_statement()==\"label\""},
    {[](codet &c) { to_code_return(c); }, statement("return", 0), statement("break", 0),
     "code.get_statement()==\"return\""},
    {[](codet &c) { to_code_break(c); }, statement("break", 0), statement("continue", 0),
     "code.get_statement()==\"break\""},
    {[](codet &c) { to_code_continue(c); }, statement("continue", 0), statement("break", 0),
     "code.get_statement()==\"continue\""},
    {[](codet &c) { to_code_expression(c); }, statement("expression", 1), statement("expression", 2),
     "code.get_statement()==\"expression\" && code.operands().size()==1"},
    {[](codet &c) { to_code(c); }, statement("anything", 0), codet(), "expr.id()==\"code\""},
  };
  // the last bad case: a statement tree whose id is not "code"
  casts[10].bad.id("not_code");

  for(auto &c : casts)
  {
    c.cast(c.good);
    codet bad = c.bad;
    // The pattern wants the header name ahead of the condition, so the check has to fire in
    // std_code.h itself.
    EXPECT_DEATH(c.cast(bad), "util/std_code\\.h.*" + literally(c.text)) << c.text;
  }

  // only to_code looks at the id
  codet odd = statement("return", 0);
  odd.id("other");
  to_code_return(odd);
}

TEST(std_code, make_block)
{
  codet block("block");
  block.copy_to_operands(assign("x"));
  codet same = block;
  same.make_block();
  EXPECT_TRUE(full_eq(same, block));

  codet a = assign("y");
  a.location().set_file("a.c");
  // Remembered to show that make_block puts the existing tree under the new block instead of
  // rebuilding it: op0 must still be this very node.
  const irept::dt *node = a.node();
  codet &result = a.make_block();
  EXPECT_EQ(&result, &a);
  EXPECT_EQ(a.get_statement(), "block");
  EXPECT_EQ(a.id(), "code");
  EXPECT_EQ(a.type().id(), "code");
  ASSERT_EQ(a.operands().size(), 1u);
  EXPECT_EQ(a.op0().node(), node);
  EXPECT_TRUE(full_eq(a.op0(), [] {
    codet x = assign("y");
    x.location().set_file("a.c");
    return x;
  }()));
  // The location stays with the wrapped statement. The const view is needed because the writable
  // location() would hand out an entry to fill instead of nil.
  EXPECT_TRUE(static_cast<const codet &>(a).location().is_nil());
  EXPECT_EQ(a.get_named_sub().size(), 3u); // type, statement, operands
}

TEST(std_code, first_and_last_statement)
{
  codet label("label");
  label.copy_to_operands(assign("first"));
  codet inner("block");
  inner.copy_to_operands(assign("inner1"), assign("inner_last"));
  codet outer("block");
  outer.copy_to_operands(label, assign("middle"), inner);

  const codet &c = outer;
  // The walk passes through nested statements: outer, label, then the assignment to "first"; from
  // the other end outer, inner, then the assignment to "inner_last". op0 of an assignment is its
  // left-hand side.
  EXPECT_EQ(c.first_statement().op0().get("identifier"), "first");
  EXPECT_EQ(c.last_statement().op0().get("identifier"), "inner_last");

  codet empty("block");
  EXPECT_EQ(&empty.first_statement(), &empty);
  EXPECT_EQ(&static_cast<const codet &>(empty).last_statement(), &empty);
  // has_operands() is already true for an operand list of length zero, so the writable search must
  // not create one.
  EXPECT_FALSE(empty.has_operands());

  codet plain = assign("p");
  EXPECT_EQ(&plain.first_statement(), &plain);

  // writable: changes reach the statement in place, not a shared copy
  codet witness = outer;
  // witness shares its nodes with outer up to this write, which must therefore separate each level
  // on the path: the operand list, inner, the assignment and its symbol.
  outer.last_statement().op0().set("identifier", "changed");
  EXPECT_EQ(outer.op2().op1().op0().get("identifier"), "changed");
  EXPECT_EQ(witness.op2().op1().op0().get("identifier"), "inner_last");

  codet broken("block");
  // A block takes any expression as operand; the search aborts when it has to treat the constant
  // as a statement.
  broken.copy_to_operands(exprt("constant"));
  EXPECT_DEATH(broken.first_statement(), literally("expr.id()==\"code\""));
}
