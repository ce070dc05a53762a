/*
 * Exercises expression trees, types and source locations through small trees built by the helpers
 * below. Many checks compare node() pointers or a reference count rather than content, so they pin
 * down sharing: copies must refer to one tree until one of them is changed, and moves must hand
 * the node over and leave nil behind. Missing parts are read through const references, since a
 * non-const accessor such as operands() adds the child it looks for. The visitor and location
 * tests also fix the order in which a tree is walked.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <util/expr.h>
#include <util/location.h>
#include <util/std_expr.h>
#include <util/type.h>

namespace
{
exprt symbol(const char *name)
{
  exprt e("symbol", typet("signedbv"));
  e.set("identifier", name);
  return e;
}

exprt bool_constant(const char *value)
{
  exprt e("constant", typet("bool"));
  e.set("value", value);
  return e;
}

locationt location_at(const char *file, const char *line)
{
  locationt l;
  l.set_file(file);
  // The explicit irep_idt picks the overload that takes the line as text; another overload takes
  // an unsigned number.
  l.set_line(irep_idt(line));
  return l;
}
} // namespace

TEST(expr, type_and_operands_access)
{
  exprt e("+", typet("integer"));
  EXPECT_EQ(e.type().id(), "integer");
  // Must run before the next line, because the non-const operands() call there already adds the
  // empty child.
  EXPECT_FALSE(e.has_operands());
  EXPECT_TRUE(e.operands().empty());

  const exprt &ce = e;
  exprt untyped("x");
  EXPECT_TRUE(static_cast<const exprt &>(untyped).type().is_nil());
  EXPECT_FALSE(static_cast<const exprt &>(untyped).is_boolean());

  e.operands(); // creates an empty "operands" child
  EXPECT_TRUE(ce.has_operands());
  EXPECT_TRUE(ce.operands().empty());

  e.copy_to_operands(symbol("a"), symbol("b"));
  ASSERT_EQ(ce.operands().size(), 2u);
  EXPECT_EQ(ce.op0().get("identifier"), "a");
  EXPECT_EQ(ce.op1().get("identifier"), "b");
  // New operands go behind the two already present, giving a, b, c, d, e, so op3(), counted from
  // zero, is d.
  e.copy_to_operands(symbol("c"), symbol("d"), symbol("e"));
  EXPECT_EQ(ce.op3().get("identifier"), "d");
  EXPECT_EQ(ce.operands().size(), 5u);
}

TEST(expr, copies_and_moves_into_operands)
{
  exprt a = symbol("a");
  exprt b = symbol("b");
  const irept::dt *node_a = a.node();
  exprt e("f");
  e.copy_to_operands(a);
  EXPECT_EQ(e.op0().node(), node_a);
  // The two references are the variable a and the operand slot in e.
  EXPECT_EQ(a.read().ref_count, 2u);

  exprt m("g");
  // Each moved-from variable becomes nil. The node keeps its address although e still refers to it
  // too, so a move makes no copy even of a shared node.
  m.move_to_operands(a, b);
  EXPECT_TRUE(a.is_nil());
  EXPECT_TRUE(b.is_nil());
  EXPECT_EQ(m.op0().node(), node_a);
  EXPECT_EQ(m.op1().get("identifier"), "b");

  exprt c = symbol("c"), d = symbol("d"), f = symbol("f");
  m.move_to_operands(c, d, f);
  EXPECT_EQ(m.operands().size(), 5u);
  EXPECT_EQ(m.op2().get("identifier"), "c");

  // arguments that are operands of the target itself
  exprt self("h");
  self.copy_to_operands(symbol("x"), symbol("y"));
  // Both arguments refer into the operand list that is being extended, so their values must
  // survive its growth: x, y becomes x, y, x, y.
  self.copy_to_operands(self.op0(), self.op1());
  ASSERT_EQ(self.operands().size(), 4u);
  EXPECT_EQ(self.operands()[2].get("identifier"), "x");
  EXPECT_EQ(self.operands()[3].get("identifier"), "y");
  // The moved operand is appended at index 4, while its old slot stays in the list as nil; the
  // other operands do not shift.
  self.move_to_operands(self.op0());
  EXPECT_TRUE(self.op0().is_nil());
  EXPECT_EQ(self.operands()[4].get("identifier"), "x");
}

TEST(expr, make_not)
{
  // A "not" with two operands is no plain negation, so make_not has to wrap it whole instead of
  // stripping the outer node.
  exprt two_ops("not", typet("bool"));
  two_ops.copy_to_operands(symbol("a"), symbol("b"));
  exprt not_a("not", typet("bool"));
  not_a.copy_to_operands(symbol("a"));

  exprt e = two_ops;
  e.make_not();
  EXPECT_EQ(e.id(), "not");
  ASSERT_EQ(e.operands().size(), 1u);
  EXPECT_EQ(e.op0(), two_ops);
  EXPECT_EQ(e.type().id(), "bool");

  e = not_a;
  // Negating a one-operand "not" takes the operand out, so no double negation is built up.
  e.make_not();
  EXPECT_EQ(e, symbol("a"));

  e = bool_constant("true");
  e.make_not();
  EXPECT_TRUE(e.is_false());

  e = bool_constant("false");
  e.make_not();
  EXPECT_TRUE(e.is_true());

  // an operand-less "not" gets an empty "operands" child and is wrapped
  e = exprt("not");
  e.make_not();
  EXPECT_EQ(e.id(), "not");
  ASSERT_EQ(e.operands().size(), 1u);
  EXPECT_TRUE(e.op0().has_operands());
  EXPECT_TRUE(e.op0().operands().empty());
}

TEST(expr, boolean_constants)
{
  // The row with "1" shows that is_true does not insist on the text "true"; gen_one relies on the
  // same reading for bool.
  struct
  {
    const char *value;
    bool is_true, is_false;
  } cases[] = {{"true", true, false}, {"false", false, true}, {"1", true, false}, {"", true, false}};
  for(const auto &c : cases)
  {
    exprt e = bool_constant(c.value);
    EXPECT_EQ(e.is_true(), c.is_true) << c.value;
    EXPECT_EQ(e.is_false(), c.is_false) << c.value;
    EXPECT_TRUE(e.is_boolean());
    EXPECT_TRUE(e.is_constant());
  }

  // The value text alone is not enough: the type must be bool as well.
  exprt not_bool("constant", typet("integer"));
  not_bool.set("value", "true");
  EXPECT_FALSE(not_bool.is_true());

  exprt e = symbol("a");
  e.location() = location_at("a.c", "1");
  e.copy_to_operands(symbol("b"));
  // Identifier, operand and location of the old symbol must all disappear, leaving nothing but the
  // constant.
  e.make_bool(true);
  EXPECT_EQ(e, bool_constant("true"));
  EXPECT_TRUE(full_eq(e, bool_constant("true")));
  e.make_false();
  EXPECT_TRUE(full_eq(e, bool_constant("false")));
  e.make_true();
  EXPECT_TRUE(e.is_true());

  // One tree each, shared until changed.
  EXPECT_EQ(e.node(), true_exprt().node());
  EXPECT_EQ(false_exprt().node(), false_exprt().node());
  // Writing to a copy has to detach it first. Otherwise the shared constant would change, and each
  // later true_exprt() would be false.
  exprt changed = true_exprt();
  changed.set("value", "false");
  EXPECT_TRUE(true_exprt().is_true());
}

TEST(expr, make_typecast_keeps_location_on_the_operand)
{
  exprt e = symbol("a");
  e.location() = location_at("a.c", "3");
  const irept::dt *node = e.node();
  e.make_typecast(typet("unsignedbv"));

  EXPECT_EQ(e.id(), "typecast");
  EXPECT_EQ(e.type().id(), "unsignedbv");
  ASSERT_EQ(e.operands().size(), 1u);
  EXPECT_EQ(e.op0().node(), node);
  // The new cast node gets no location of its own, so find_location has to go down to the operand
  // to answer "a.c".
  EXPECT_TRUE(static_cast<const exprt &>(e).location().is_nil());
  EXPECT_EQ(e.find_location().get_file(), "a.c");

  // cast to a type taken from the expression itself
  exprt f = symbol("b");
  // The argument lives inside the expression being rewritten, so the type must still be intact
  // when the cast node receives it.
  f.make_typecast(f.type());
  EXPECT_EQ(f.type().id(), "signedbv");
}

TEST(expr, find_location_searches_depth_first)
{
  exprt e("+");
  exprt first = symbol("a");
  exprt second("-");
  exprt inner = symbol("b");
  inner.location() = location_at("deep.c", "9");
  second.copy_to_operands(inner);
  // A location that is present but nil must not end the search. Neither e, a nor the "-" node
  // offers a usable one, so the walk reaches the innermost symbol.
  second.location() = static_cast<const locationt &>(get_nil_irep());
  e.copy_to_operands(first, second);
  e.location() = static_cast<const locationt &>(get_nil_irep());

  EXPECT_EQ(e.find_location().get_file(), "deep.c");

  exprt none("+");
  none.copy_to_operands(symbol("x"));
  EXPECT_TRUE(none.find_location().is_nil());
}

namespace
{
// Records a symbol by its identifier and other nodes by their id, so one list of strings shows the
// whole visit order.
struct collect_idst : public const_expr_visitort
{
  std::vector<std::string> seen;
  void operator()(const exprt &expr) override
  {
    seen.push_back(expr.id() == "symbol" ? expr.get("identifier").as_string() : expr.id_string());
  }
};

struct rename_allt : public expr_visitort
{
  void operator()(exprt &expr) override
  {
    if(expr.id() == "symbol")
      expr.set("identifier", "renamed");
  }
};
} // namespace

TEST(expr, visit_order_and_changes)
{
  exprt x("+");
  x.copy_to_operands(symbol("x1"), symbol("x2"));
  exprt e("node");
  e.copy_to_operands(x, symbol("y"));

  collect_idst collect;
  e.visit(collect);
  // A node comes before its operands, and operands are taken from last to first: after "node"
  // comes y, then "+" with x2 before x1.
  EXPECT_EQ(collect.seen, (std::vector<std::string>{"node", "y", "+", "x2", "x1"}));

  // Shares its whole tree with e, so the changing visit must detach nodes on the way down or the
  // rename would show here too.
  exprt witness = e;
  rename_allt rename;
  e.visit(rename);
  EXPECT_EQ(e.op1().get("identifier"), "renamed");
  EXPECT_EQ(e.op0().op0().get("identifier"), "renamed");
  EXPECT_EQ(witness.op1().get("identifier"), "y");
}

TEST(expr, expression_order_is_tree_order)
{
  exprt a("a_op"), b("b_op");
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
}

TEST(type, subtypes)
{
  typet t("struct_like");
  EXPECT_FALSE(t.has_subtypes());
  typet element("signedbv");
  t.copy_to_subtypes(element);
  typet moved("bool");
  const irept::dt *node = moved.node();
  t.move_to_subtypes(moved);
  EXPECT_TRUE(moved.is_nil());
  const typet &ct = t;
  ASSERT_EQ(ct.subtypes().size(), 2u);
  EXPECT_EQ(ct.subtypes()[0].id(), "signedbv");
  EXPECT_EQ(ct.subtypes()[1].node(), node);

  typet p("pointer");
  EXPECT_TRUE(static_cast<const typet &>(p).subtype().is_nil());
  // The non-const subtype() supplies a place to assign to, where the const one above only reported
  // nil.
  p.subtype() = typet("bool");
  EXPECT_TRUE(p.has_subtype());
  EXPECT_EQ(static_cast<const typet &>(p).subtype().id(), "bool");
}

TEST(type, width_kind_and_number)
{
  // Reading stops at the first character that is no digit: "8bits" gives 8, while "x32" has no
  // leading digits and gives 0.
  struct
  {
    const char *width;
    int value;
  } widths[] = {{"32", 32}, {"x32", 0}, {"8bits", 8}, {"", 0}};
  for(const auto &w : widths)
  {
    typet t("signedbv");
    t.set("width", w.width);
    EXPECT_EQ(bv_width(t), w.value) << w.width;
  }
  EXPECT_EQ(bv_width(typet("signedbv")), 0);

  // The two results are independent: bv has the nonzero code 1 but is no number, while floatbv is
  // a number with code 0.
  struct
  {
    const char *id;
    int sem;
    bool number;
  } kinds[] = {
    {"signedbv", 2, true}, {"unsignedbv", 3, true}, {"bv", 1, false},      {"floatbv", 0, true},
    {"fixedbv", 0, true},  {"rational", 0, true},   {"real", 0, true},     {"integer", 0, true},
    {"natural", 0, true},  {"complex", 0, true},    {"c_enum", 0, false},  {"bool", 0, false},
    {"pointer", 0, false},
  };
  for(const auto &k : kinds)
  {
    EXPECT_EQ(bv_sem(typet(k.id)), k.sem) << k.id;
    EXPECT_EQ(is_number(typet(k.id)), k.number) << k.id;
  }
}

TEST(location, as_string_and_output)
{
  struct
  {
    const char *file, *line, *column, *function, *text;
  } cases[] = {
    {"a.c", "7", "", "", "file a.c line 7"},
    {"", "", "", "g", "function g"},
    {"f.c", "1", "2", "main", "file f.c line 1 column 2 function main"},
    {"", "", "", "", ""},
  };
  for(const auto &c : cases)
  {
    locationt l;
    // A setter is skipped when its text is empty, so the field is absent from the location.
    // Present parts are printed in the order file, line, column, function, with one space between
    // them.
    if(*c.file)
      l.set_file(c.file);
    if(*c.line)
      l.set_line(irep_idt(c.line));
    if(*c.column)
      l.set_column(irep_idt(c.column));
    if(*c.function)
      l.set_function(c.function);
    EXPECT_EQ(l.as_string(), c.text);
    std::ostringstream out;
    out << l;
    EXPECT_EQ(out.str(), c.text);
  }

  locationt nil = static_cast<const locationt &>(get_nil_irep());
  nil.set_file("ignored.c");
  // The id alone silences the output: the file set just before is still there, yet nothing is
  // printed.
  nil.id("nil");
  std::ostringstream out;
  out << nil;
  EXPECT_EQ(out.str(), "");

  locationt numbered;
  // The unsigned overload stores decimal text, so 12 is read back as "12".
  numbered.set_line(12u);
  EXPECT_EQ(numbered.get_line(), "12");
}
