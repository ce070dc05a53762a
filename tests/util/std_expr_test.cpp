/*
 * Exercises the expression classes: casts that check the id and, for some classes, the operands;
 * constructors that fill in type and operands; and accessors that give operands a role by
 * position. The casts view an existing tree as another class, so the tests can assemble plain
 * exprt trees by hand and read them through the specific class. Casts for side effects are checked
 * in std_code.h and the rest in std_expr.h, which is why both headers are included and the cast
 * table records the one expected in the failure message.
 */
#include "death_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <util/std_code.h>
#include <util/std_expr.h>

using death_test::literally;

namespace
{
// With n = 0 the result still differs from exprt(id): calling operands() creates an empty list,
// and has_operands() reports the list, not its length. The first symbol row relies on this, since
// its bad value is a symbol with an empty operand list.
exprt with_operands(const char *id, unsigned n)
{
  exprt e(id);
  e.operands().resize(n);
  return e;
}
} // namespace

TEST(std_expr, checked_casts)
{
  struct
  {
    const char *name;
    std::function<void(exprt &)> cast;
    // Several bad values keep the right id and miss only the operand count, such as index with
    // three operands or if with two. The member cast checks the id alone, so its good value may
    // have five.
    exprt good, bad;
    const char *text;
    // Header, without directory and extension, in which the check must fire.
    const char *file;
  } casts[] = {
    {"symbol", [](exprt &e) { to_symbol_expr(e); }, exprt("symbol"), with_operands("symbol", 0),
     "expr.id()==\"symbol\" && !expr.has_operands()", "std_expr"},
    {"const symbol", [](exprt &e) { to_symbol_expr(static_cast<const exprt &>(e)); }, exprt("symbol"),
     exprt("constant"), "expr.id()==\"symbol\" && !expr.has_operands()", "std_expr"},
    {"index", [](exprt &e) { to_index_expr(e); }, with_operands("index", 2), with_operands("index", 3),
     "expr.id()==\"index\" && expr.operands().size()==2", "std_expr"},
    {"member", [](exprt &e) { to_member_expr(e); }, with_operands("member", 5), with_operands("index", 1),
     "expr.id()==\"member\"", "std_expr"},
    {"if", [](exprt &e) { to_if_expr(e); }, with_operands("if", 3), with_operands("if", 2),
     "expr.id()==\"if\" && expr.operands().size()==3", "std_expr"},
    {"typecast", [](exprt &e) { to_typecast_expr(e); }, with_operands("typecast", 1),
     with_operands("typecast", 0), "expr.id()==\"typecast\" && expr.operands().size()==1", "std_expr"},
    {"object_descriptor", [](exprt &e) { to_object_descriptor_expr(e); },
     with_operands("object_descriptor", 2), with_operands("object_descriptor", 1),
     "expr.id()==\"object_descriptor\" && expr.operands().size()==2", "std_expr"},
    {"dynamic_object", [](exprt &e) { to_dynamic_object_expr(e); }, with_operands("dynamic_object", 2),
     exprt("dynamic_object"), "expr.id()==\"dynamic_object\" && expr.operands().size()==2", "std_expr"},
    {"side_effect", [](exprt &e) { to_side_effect_expr(e); }, exprt("sideeffect"), exprt("code"),
     "expr.id()==\"sideeffect\"", "std_code"},
    {"function_call side effect", [](exprt &e) { to_side_effect_expr_function_call(e); },
     side_effect_expr_function_callt(), side_effect_expr_nondett(typet("bool")),
     "expr.get(\"statement\")==\"function_call\"", "std_code"},
    {"function_call side effect id", [](exprt &e) { to_side_effect_expr_function_call(e); },
     side_effect_expr_function_callt(), exprt("function_call"), "expr.id()==\"sideeffect\"", "std_code"},
  };

  for(auto &c : casts)
  {
    c.cast(c.good);
    exprt bad = c.bad;
    // The two function_call rows fail at different checks: the nondet side effect has the right id
    // but another statement, while the plain "function_call" expression already fails on its id.
    EXPECT_DEATH(c.cast(bad), std::string("util/") + c.file + "\\.h.*" + literally(c.text)) << c.name;
  }
}

// Asking a writable tree for its operands creates the list, so a cast that counted them that way
// would alter the tree it inspects, and a symbol would then fail its own check.
TEST(std_expr, casts_do_not_change_the_expression)
{
  exprt e("symbol");
  to_symbol_expr(e);
  to_index_expr(static_cast<const exprt &>(with_operands("index", 2)));
  EXPECT_FALSE(e.has_operands());
  exprt idx("index");
  EXPECT_DEATH(to_index_expr(idx), "index");
  EXPECT_FALSE(idx.has_operands());
}

TEST(std_expr, constructors)
{
  EXPECT_TRUE(true_exprt().is_true());
  EXPECT_TRUE(false_exprt().is_false());
  EXPECT_EQ(true_exprt().get("value"), "true");

  equality_exprt eq;
  EXPECT_EQ(eq.id(), "=");
  EXPECT_EQ(eq.type().id(), "bool");
  ASSERT_EQ(eq.operands().size(), 2u);
  EXPECT_TRUE(eq.op0().id().empty());
  EXPECT_TRUE(eq.op1().id().empty());
  // An empty tree has no node allocated; id() above still reads as empty.
  EXPECT_EQ(eq.op0().node(), nullptr);

  symbol_exprt a("a", typet("signedbv"));
  symbol_exprt b("b");
  predicate_exprt lt("<", a, b);
  EXPECT_EQ(lt.id(), "<");
  EXPECT_EQ(lt.type().id(), "bool");
  // Operands share the node of the expression passed in; nothing is copied deeply.
  EXPECT_EQ(lt.op0().node(), a.node());
  EXPECT_EQ(lt.lhs(), a);
  EXPECT_EQ(lt.rhs(), b);

  typet array_type("array");
  array_type.subtype() = typet("unsignedbv");
  exprt arr("symbol", array_type);
  // The type of an index expression is the subtype of the array's type, here unsignedbv.
  index_exprt idx(arr, b);
  EXPECT_EQ(idx.type().id(), "unsignedbv");
  EXPECT_EQ(idx.array(), arr);
  EXPECT_EQ(idx.index(), b);
  // a has type signedbv without a subtype, so the result type is nil; the constructor does not
  // abort.
  index_exprt no_subtype(a, b);
  EXPECT_TRUE(no_subtype.type().is_nil());

  address_of_exprt addr(a);
  EXPECT_EQ(addr.type().id(), "pointer");
  EXPECT_EQ(addr.type().subtype().id(), "signedbv");
  EXPECT_EQ(addr.object(), a);

  dynamic_object_exprt dyn(typet("struct"));
  EXPECT_EQ(dyn.type().id(), "struct");
  EXPECT_EQ(dyn.instance().id(), "unknown");
  EXPECT_EQ(dyn.valid().id(), "unknown");

  side_effect_expr_nondett nondet(typet("bool"));
  EXPECT_EQ(nondet.id(), "sideeffect");
  EXPECT_EQ(nondet.get_statement(), "nondet");
  EXPECT_EQ(nondet.type().id(), "bool");
  EXPECT_FALSE(nondet.has_operands());

  // Unlike code_function_callt, this call has no operand for a result, so the arguments node is
  // op1 here and op2 there.
  side_effect_expr_function_callt call;
  call.function() = b;
  call.arguments().push_back(a);
  EXPECT_EQ(to_side_effect_expr_function_call(call).arguments().size(), 1u);
  EXPECT_EQ(call.op1().operands()[0], a);
}

TEST(std_expr, root_object)
{
  symbol_exprt s("s");
  exprt idx("index");
  idx.copy_to_operands(s, exprt("i"));
  exprt mem("member");
  mem.copy_to_operands(idx);
  exprt desc("object_descriptor");
  desc.copy_to_operands(mem, exprt("offset"));
  // The walk starts at the descriptor's first operand and follows the first operand of each member
  // or index: mem, idx, then s, where it stops.
  EXPECT_EQ(to_object_descriptor_expr(desc).root_object(), s);

  exprt deref("dereference");
  deref.copy_to_operands(s);
  exprt d2("object_descriptor");
  d2.copy_to_operands(deref, exprt("offset"));
  // A dereference ends the walk although it has an operand, so the root is the dereference and not
  // the pointer s.
  EXPECT_EQ(to_object_descriptor_expr(d2).root_object().id(), "dereference");

  // A member without operands leaves the walk nothing to step to, and the check aborts before the
  // missing operand is read.
  exprt d3("object_descriptor");
  d3.copy_to_operands(exprt("member"), exprt("offset"));
  EXPECT_DEATH(to_object_descriptor_expr(d3).root_object(), literally("p->operands().size()!=0"));
}

TEST(std_expr, member_access)
{
  member_exprt m;
  m.copy_to_operands(symbol_exprt("s"));
  m.set_component_name("f");
  EXPECT_EQ(m.get("component_name"), "f");
  EXPECT_EQ(to_member_expr(static_cast<const exprt &>(m)).struct_op().get("identifier"), "s");

  exprt cond("if");
  cond.copy_to_operands(exprt("c"), exprt("t"), exprt("f"));
  // The roles go by position: condition, value if true, value if false.
  const if_exprt &i = to_if_expr(cond);
  EXPECT_EQ(i.cond().id(), "c");
  EXPECT_EQ(i.true_case().id(), "t");
  EXPECT_EQ(i.false_case().id(), "f");

  exprt cast("typecast");
  cast.copy_to_operands(exprt("x"));
  EXPECT_EQ(to_typecast_expr(cast).op().id(), "x");

  symbol_exprt s;
  s.set_identifier("c::v");
  EXPECT_EQ(to_symbol_expr(s).get_identifier(), "c::v");
}
