/*
 * Feeds the printer trees and types that are incomplete or contradictory and checks that it still
 * returns text. The first test sweeps many node ids over operand counts from zero to five and asks
 * just that nothing is thrown. The later tests take chosen malformed nodes and types and require
 * the fallback form, text that starts with irep(" and holds the raw tree. Some checks also show
 * that a broken part falls back on its own while the sound form around it is kept.
 */
#include "expr2c_test_util.h"

#include <string>

namespace
{
// A prefix test: rfind limited to position 0 can match at the very start and nowhere else, so a
// fallback nested inside other text does not count.
bool is_fallback(const std::string &text)
{
  return text.rfind("irep(\"", 0) == 0;
}

// Takes the tree by value, so the caller's tree stays as it was and calls can be nested inside an
// initializer list.
exprt with(exprt e, const char *name, const char *value)
{
  e.set(name, value);
  return e;
}

// Attributes are given as strings, unlike in bv_type, so a width can be missing, negative, too
// large or not a number at all.
typet typed(const char *id, std::vector<std::pair<const char *, const char *>> attributes)
{
  typet t(id);
  for(const auto &a : attributes)
    t.set(a.first, a.second);
  return t;
}
}

TEST_F(printer_testt, every_form_prints_any_operand_count)
{
  // These ids become bare nodes without the int type that node() would give them, so the printer
  // also meets expressions whose type was not set. The empty id and "nil" are included as ids that
  // name no operation.
  const char *ids[] = {
    "+", "-", "unary-", "unary+", "invalid-pointer", "pointer_arithmetic",
    "pointer_difference", "NULL-object", "infinity", "builtin-function", "pointer_object",
    "object_value", "pointer_object_has_type", "array_of", "pointer_offset", "pointer_base",
    "pointer_cons", "same-object", "dynamic_object", "is_dynamic_object", "is_zero_string",
    "zero_string", "zero_string_length", "buffer_size", "isnan", "isfinite", "isinf",
    "isnormal", "byte_extract", "byte_update_big_endian", "address_of", "dereference", "index",
    "member", "array-member-value", "struct-member-value", "not", "bitnot", "*", "/", "mod",
    "shl", "ashr", "lshr", "<", ">", "<=", ">=", "notequal", "=", "ieee_float_equal", "width",
    "ieee_float_notequal", "abs", "bitand", "bitxor", "bitor", "and", "or", "=>", "if",
    "forall", "exists", "summation", "product", "lambda", "pow", "with", "symbol",
    "next_symbol", "nondet_symbol", "predicate_symbol", "predicate_next_symbol",
    "quantified_symbol", "nondet_bool", "object_descriptor", "Hoare", "code", "constant",
    "string-constant", "struct", "union", "array", "array-list", "typecast",
    "implicit_address_of", "implicit_dereference", "comma", "cond", "overflow-", "unknown",
    "invalid", "extractbit", "", "nil",
  };
  const char *statements[] = {
    "preincrement", "predecrement", "postincrement", "postdecrement", "assign+", "assign-",
    "assign*", "assign_div", "assign_mod", "assign_shl", "assign_shr", "assign_lshr",
    "assign_ashr", "assign_bitand", "assign_bitxor", "assign_bitor", "assign", "function_call",
    "malloc", "printf", "nondet", "prob_coin", "prob_unif", "prob_uniform", "other", "",
  };
  std::vector<exprt> trees;
  for(const char *id : ids)
    trees.push_back(exprt(id));
  // Side effects share one id and differ in their "statement" attribute, so each statement needs a
  // tree of its own for the sweep.
  for(const char *statement : statements)
    trees.push_back(with(exprt("sideeffect"), "statement", statement));

  exprt nil;
  nil.make_nil();
  const std::vector<exprt> fillers = {sym("a"), nil, exprt("foo"), int_constant(1)};
  // Operands are taken from the fillers in turn. A count of 5 gives the symbol a, nil, an unknown
  // "foo", the constant 1 and then a again, so from two operands on each tree holds a nil one.
  for(const exprt &tree : trees)
    for(std::size_t count = 0; count <= 5; count++)
    {
      // A fresh copy for each count; adding to the shared tree would let operands pile up from one
      // round to the next.
      exprt e = tree;
      for(std::size_t i = 0; i < count; i++)
        e.copy_to_operands(fillers[i % fillers.size()]);
      EXPECT_NO_THROW(c(e)) << tree.id() << " " << count;
    }
}

TEST_F(printer_testt, malformed_nodes_print_in_the_fallback_form)
{
  // The struct has the components x and y, numbered 0 and 1. That is what makes the name "z" and
  // the numbers 2 and -1 below refer to nothing.
  const typet point = struct_type("point", {"x", "y"});
  const exprt s = sym("s", point);
  const typet no_f = typed("floatbv", {{"width", "32"}});
  exprt nil;
  nil.make_nil();

  // Each row breaks one thing: the operand count, a component that does not exist, an operand or
  // node type that is no struct, or a constant whose type lacks usable attributes. The "with" rows
  // of two and four operands end in an index that has no new value after it.
  const exprt cases[] = {
    node("-", {sym("x")}),
    node("unary-", {sym("x"), sym("y")}),
    node("+", {sym("x")}),
    node("typecast", {}),
    node("member", {}),
    with(node("member", {sym("i")}), "component_name", "x"),
    with(node("member", {s}), "component_name", "z"),
    with(node("member", {s}), "component_number", "2"),
    with(node("member", {s}), "component_number", "-1"),
    node("with", {s, sym("i")}),
    node("with", {s, sym("i"), sym("v"), sym("j")}),
    node("with", {s, with(exprt("member_name"), "component_name", "z"), sym("v")}),
    node("with", {sym("i"), with(exprt("member_name"), "component_name", "x"), sym("v")}),
    node("forall", {sym("i"), sym("b")}),
    node("cond", {sym("a")}),
    node("index", {sym("a")}),
    node("struct", {int_constant(1)}, point),
    node("struct", {int_constant(1)}, int_type()),
    node("union", {}),
    node("array-list", {int_constant(1), int_constant(2), int_constant(3)}),
    node("pointer_object_has_type", {sym("p"), sym("q")}),
    side_effect("nondet", {sym("x")}),
    side_effect("prob_coin", {sym("x"), sym("y")}),
    side_effect("prob_unif", {sym("x"), sym("y")}),
    side_effect("prob_uniform", {sym("x")}),
    side_effect("malloc", {}),
    side_effect("unknown_statement", {}),
    node("Hoare", {sym("a"), sym("b")}),
    // Constants whose types give no number.
    node("constant", {}, typet("verilogbv")),
    with(node("constant", {}, pointer_to(int_type())), "value", "42"),
    with(node("constant", {}, no_f), "value", "0"),
    with(node("constant", {}, typed("floatbv", {{"width", "32"}, {"f", "0"}})), "value", "0"),
    with(node("constant", {}, typed("floatbv", {{"width", "32"}, {"f", "31"}})), "value", "0"),
    with(node("constant", {}, typed("floatbv", {{"width", "32"}, {"f", "40"}})), "value", "0"),
    with(node("constant", {}, typed("floatbv", {{"width", "100000"}, {"f", "52"}})), "value",
         "1"),
    with(node("constant", {}, typed("fixedbv", {{"width", "32"}})), "value", "0"),
    with(node("constant", {}, typed("fixedbv", {{"width", "4000000000"}, {"integer_bits", "1"}})),
         "value", "1"),
  };
  // The dump of the tree goes into the message because the printed text alone may not show which
  // row failed.
  for(const exprt &e : cases)
  {
    const std::string text = c(e);
    EXPECT_TRUE(is_fallback(text)) << e.pretty() << "\nprints " << text;
  }

  // A cast to void * of a constant that cannot be read is a cast, not NULL.
  const exprt cast = node("typecast", {with(node("constant", {}, no_f), "value", "0")},
                          pointer_to(typet("empty")));
  // The prefix spans the cast and the start of its operand, so it proves that the fallback covers
  // just the constant. is_fallback would be false here, since the text begins with the cast.
  EXPECT_EQ(c(cast).rfind("(void *)irep(", 0), 0u) << c(cast);
}

TEST_F(printer_testt, malformed_types_print_in_the_fallback_form)
{
  // The width 4294967328 is 2^32 + 32. Cut to 32 bits it would become 32 and the type would print
  // as int, so the row checks that the width is read without wrapping.
  const typet cases[] = {
    typed("signedbv", {}),
    typed("signedbv", {{"width", "abc"}}),
    typed("unsignedbv", {{"width", "-32"}}),
    typed("signedbv", {{"width", "4294967328"}}),
    typed("floatbv", {{"width", "80"}}),
    typet("verilogbv"),
    typet(""),
  };
  for(const typet &t : cases)
  {
    const std::string text = c(t);
    EXPECT_TRUE(is_fallback(text)) << t.pretty() << "\nprints " << text;
  }

  // Parts missing inside a type print as fallbacks inside the C form.
  EXPECT_EQ(c(typet("pointer")), c(typet("nil")) + " *");
  // A bare "code" type has neither a return type nor an argument list. The first prints as the
  // fallback of nil, the second as empty parentheses.
  EXPECT_EQ(c(typet("code")), c(typet("nil")) + " ()");
}
