/*
 * Checks the C text printed for casts, member access and forms that C has no syntax for, such as
 * quantifiers, overflow tests and probabilistic choices. Expressions are built with node() and
 * side_effect(), and what the printer reads from an attribute, like a component name or an object
 * type, is set on the node separately. The result of c() is compared with exact text, so
 * parentheses and spacing are fixed too.
 */
#include "expr2c_test_util.h"

#include <util/std_code.h>
#include <util/std_types.h>

namespace
{

// Takes the expression by value and returns the changed copy, so an attribute can be set inside a
// table entry without touching the original.
exprt with_attribute(exprt e, const char *name, const char *value)
{
  e.set(name, value);
  return e;
}

exprt rational(const char *value)
{
  exprt e("constant", typet("rational"));
  e.set("value", value);
  return e;
}
}

TEST_F(printer_testt, casts_members_and_framework_forms)
{
  const exprt a = sym("a"), b = sym("b"), x = sym("x");
  const exprt p = sym("p", pointer_to(int_type()));
  const typet point = struct_type("point", {"x", "y"});
  const exprt s = sym("s", point);
  const exprt ps = sym("ps", pointer_to(point));
  const typet void_pointer = pointer_to(typet("empty"));
  const typet uchar = bv_type("unsignedbv", 8);

  exprt member_x = with_attribute(node("member", {s}, int_type()), "component_name", "x");
  // Components are counted from 0, so number 1 of point is its second component and prints as s.y.
  exprt by_number = with_attribute(node("member", {s}, int_type()), "component_number", "1");
  // A member of a dereferenced pointer prints with an arrow. In the next case the pointer is a
  // sum, which binds more weakly than the arrow and so needs parentheses.
  exprt arrow = with_attribute(node("member", {node("dereference", {ps}, point)}), "component_name",
                               "y");
  exprt arrow_plus = with_attribute(
    node("member", {node("dereference", {node("+", {ps, sym("one")}, ps.type())}, point)}),
    "component_name", "y");

  // The bounds of a quantifier print in parentheses after the variable. A nil range leaves them
  // out, while a range without operands still prints an empty pair.
  exprt quantifier_range = node("ranges", {int_constant(0), sym("n")});
  exprt nil_range;
  nil_range.make_nil();
  exprt malloc = side_effect("malloc", {int_constant(4)}, pointer_to(int_type()));
  // The element type is kept apart from the type of the expression: MALLOC(int, 4) prints this
  // one, not the pointer type of the result.
  static_cast<typet &>(malloc.add("#type")) = int_type();
  exprt has_type = node("pointer_object_has_type", {p});
  static_cast<typet &>(has_type.add("object_type")) = uchar;
  // Operands are the old value, the place to change and the new value. For a struct the place is a
  // member_name node, whose component prints by name; for an array it is an index, and further
  // pairs may follow.
  exprt with_member = node("with", {s, node("member_name", {}), int_constant(1)}, point);
  with_member.op1().set("component_name", "y");
  // All arguments sit in one operand, which is needed even for a call without arguments, as in
  // g().
  exprt call = side_effect("function_call", {sym("f"), node("arguments", {a, node("+", {a, b})})});

  // Zero cast to void * is the one cast here that prints as NULL; 1, or zero cast to int *, keeps
  // the cast. A cast operand gets parentheses when it is a sum or another cast, but not when it is
  // a member. The pointer forms take the printed type from their first operand, so p gives int *.
  // For overflow the operator is the rest of the id: overflow-unary- gives "unary-".
  struct caset
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {node("typecast", {int_constant(0)}, void_pointer), "NULL"},
    {node("typecast", {int_constant(1)}, void_pointer), "(void *)1"},
    {node("typecast", {int_constant(0)}, pointer_to(int_type())), "(int *)0"},
    {node("typecast", {x}, uchar), "(unsigned char)x"},
    {node("typecast", {node("+", {x, int_constant(1)})}, uchar), "(unsigned char)(x + 1)"},
    {node("typecast", {node("typecast", {x}, int_type())}, uchar),
     "(unsigned char)((int)x)"},
    {node("typecast", {member_x}, uchar), "(unsigned char)s.x"},
    {member_x, "s.x"},
    {by_number, "s.y"},
    {arrow, "ps->y"},
    {arrow_plus, "(ps + one)->y"},
    {node("index", {a, node("+", {x, int_constant(1)})}), "a[x + 1]"},
    {node("with", {a, x, b, sym("j"), sym("w")}), "a WITH [x:=b, j:=w]"},
    {with_member, "s WITH [y:=1]"},
    {node("forall",
          {sym("i"), nil_range, node("=", {node("index", {a, sym("i")}), int_constant(0)})}),
     "FORALL i: a[i] == 0"},
    {node("summation", {sym("i"), quantifier_range, node("index", {a, sym("i")})}),
     "SUM i (0, n): a[i]"},
    {node("exists", {sym("i"), node("ranges", {}), x}), "EXISTS i (): x"},
    {node("product", {sym("i"), nil_range, x}), "PROD i: x"},
    {node("lambda", {sym("i"), nil_range, node("comma", {a, b})}), "LAMBDA i: (a, b)"},
    {node("cond", {a, x, b, sym("y")}), "cond {\n  a: x;\n  b: y;\n} "},
    {with_attribute(node("struct-member-value", {int_constant(1)}), "name", "f"), ".f=1"},
    {node("array-member-value", {int_constant(0)}), "[]=0"},
    {node("pointer_offset", {p}), "POINTER_OFFSET(p)"},
    {node("same-object", {p, sym("q")}), "SAME-OBJECT(p, q)"},
    {node("infinity", {}), "INFINITY()"},
    {node("isnan", {node("+", {a, b})}), "isnan(a + b)"},
    {node("abs", {x}), "abs(x)"},
    {node("ieee_float_notequal", {a, b}), "IEEE_FLOAT_NOTEQUAL(a, b)"},
    {node("implicit_dereference", {p}), "IMPLICIT_DEREFERENCE(p)"},
    {side_effect("printf", {sym("fmt"), x}), "PRINTF(fmt, x)"},
    {node("pointer_difference", {p, node("+", {p, x})}, int_type()),
     "POINTER_DIFFERENCE(int *, p, (p + x))"},
    {node("pointer_arithmetic", {p, node("dereference", {x})}), "POINTER_ARITHMETIC(int *, p, *x)"},
    {node("array_of", {int_constant(0)}), "ARRAY_OF(0)"},
    {node("byte_update_little_endian", {a, b, x}), "byte_update_little_endian(a, b, x)"},
    {node("byte_extract_big_endian", {a, b}), "byte_extract_big_endian(a, b)"},
    {has_type, "POINTER_OBJECT_HAS_TYPE(p, unsigned char)"},
    {node("object_descriptor", {a, b}, uchar), "<a, b, unsigned char>"},
    {node("extractbit", {a, node("+", {b, x})}), "a[b + x]"},
    {malloc, "MALLOC(int, 4)"},
    {call, "f(a, a + b)"},
    {side_effect("function_call", {sym("g"), node("arguments", {})}), "g()"},
    {node("overflow-+", {a, b}), "overflow(\"+\", a, b)"},
    {node("overflow-unary-", {a}), "overflow(\"unary-\", a)"},
  };
  for(const caset &t : cases)
    EXPECT_EQ(c(t.expr), t.text) << t.text;
}

TEST_F(printer_testt, probabilistic_choices)
{
  const exprt a = sym("a"), b = sym("b"), x = sym("x");
  const exprt p = sym("p", pointer_to(int_type()));
  const typet uchar = bv_type("unsignedbv", 8);
  // A coin prints its probability as written, and nondet prints just its type. The uniform choices
  // print their type first and then one or two operands, with no space after the commas.
  struct caset
  {
    exprt expr;
    const char *text;
  } cases[] = {
    {side_effect("prob_coin", {rational("1/3")}, typet("bool")), "COIN(1/3)"},
    {side_effect("nondet", {}), "NONDET(int)"},
    {side_effect("prob_unif", {sym("n")}, uchar), "PROB_UNIFORM(unsigned char,n)"},
    {side_effect("prob_uniform", {int_constant(1, uchar), int_constant(6, uchar)}, uchar),
     "PROB_UNIFORM(unsigned char,1,6)"},
  };
  for(const caset &t : cases)
    EXPECT_EQ(c(t.expr), t.text) << t.text;

  // As operands they bind like calls.
  EXPECT_EQ(c(side_effect("assign", {x, side_effect("nondet", {})})), "x = NONDET(int)");
  // The minus puts the choice in parentheses, whereas the assignment above leaves it bare.
  EXPECT_EQ(c(node("unary-", {side_effect("prob_coin", {rational("1/2")})})), "-(COIN(1/2))");
}

TEST_F(printer_testt, hoare_triple_with_and_without_conditions)
{
  const exprt a = sym("a"), b = sym("b"), x = sym("x");
  const exprt p = sym("p", pointer_to(int_type()));
  // The two conditions are operands, while the code in between is stored under a name of its own.
  exprt triple = node("Hoare", {a, b});
  static_cast<exprt &>(triple.add("code")) = codet("skip");
  // Printed separately and pasted into the expected text, so this test does not depend on how a
  // skip is written.
  const std::string code = c(static_cast<const exprt &>(triple.find("code")));
  EXPECT_EQ(c(triple), "\n{ assume(a);\n" + code + "    assert(b);\n}");

  exprt nil;
  nil.make_nil();
  // Without conditions the assume and assert lines disappear completely, and the opening brace
  // stands alone on its line.
  triple.op0() = nil;
  triple.op1() = nil;
  EXPECT_EQ(c(triple), "\n{\n" + code + "}");
}
