/*
 * Checks the text the C printer gives for statements, down to each space and newline. Statements
 * are built as trees whose operands stand in a fixed order, printed through c() and compared with
 * the expected text. The first test covers well-formed statements, the second those with an
 * unknown name or a wrong number of operands, which must come out as an escaped tree instead of
 * half-printed C.
 */
#include "expr2c_test_util.h"

#include <util/std_code.h>

namespace
{
codet code(const char *statement, const std::vector<exprt> &ops = {})
{
  codet c(statement);
  for(const exprt &op : ops)
    c.copy_to_operands(op);
  return c;
}

// Marks a part that is left out but still takes up its operand position. A for with four nil
// operands prints as for(;;); while one with three operands counts as malformed.
exprt nil()
{
  exprt e;
  e.make_nil();
  return e;
}

codet assign(const char *lhs, long value)
{
  return code("assign", {sym(lhs), int_constant(value)});
}

// One statement can carry labels, case values and default together. Labels are stored as named
// subtrees, so a repeated label would collapse into one, while case values are operands and keep
// their order.
codet labelled(const codet &statement, const std::vector<const char *> &labels,
               const std::vector<long> &cases, bool is_default)
{
  codet l = code("label", {statement});
  for(const char *label : labels)
    l.add("labels").add(label);
  for(long value : cases)
    static_cast<exprt &>(l.add("case")).copy_to_operands(int_constant(value));
  if(is_default)
    l.set("default", true);
  return l;
}
}

TEST_F(printer_testt, statements_at_indent_two)
{
  const exprt c_ = sym("c");
  codet call = code("function_call", {sym("y"), sym("f"), node("arguments", {sym("a"), sym("b")})});
  codet call_no_result = call;
  // Call operands are result, function and arguments; without a result the "y=" part disappears.
  // This changes a copy, so call keeps its result.
  call_no_result.op0() = nil();

  // A block puts its braces two columns left of the current indent and its statements at the
  // indent, so the block under while(c) has braces at column 2 and x = 1 at column 4. Conditionals
  // and loops end with an extra blank line. An assert adds no newline, which is why y = 1 follows
  // it on the same line.
  struct caset
  {
    codet statement;
    std::string text;
  } cases[] = {
    {code("block", {assign("x", 1), code("return", {sym("x")})}),
     "{\n  x = 1;\n  return x;\n}\n"},
    {code("block", {code("block", {assign("y", 2)})}), "{\n  {\n    y = 2;\n  }\n}\n"},
    {code("ifthenelse", {c_, assign("x", 1)}), "  if(c)\n    x = 1;\n\n"},
    {code("ifthenelse", {c_, nil()}), "  if(c)\n    ;\n\n"},
    {code("ifthenelse", {c_, assign("x", 1), assign("y", 2)}),
     "  if(c)\n    x = 1;\n  else\n    y = 2;\n\n"},
    {code("ifthenelse", {c_, assign("x", 1), nil()}), "  if(c)\n    x = 1;\n\n"},
    {code("while", {c_, code("block", {assign("x", 1)})}), "  while(c)\n  {\n    x = 1;\n  }\n\n"},
    {code("while", {c_, nil()}), "  while(c);\n\n"},
    {code("dowhile", {c_, assign("x", 1)}), "  do\n    x = 1;\n  while(c);\n\n"},
    {code("dowhile", {c_, nil()}), "  do; while(c);\n\n"},
    {code("for", {sym("a"), sym("b"), sym("c"), nil()}), "  for(a; b; c);\n\n"},
    {code("for", {nil(), nil(), nil(), nil()}), "  for(;;);\n\n"},
    {code("for", {nil(), sym("b"), nil(), assign("x", 1)}), "  for(; b;)\n    x = 1;\n\n"},
    {code("return"), "  return;\n"},
    {code("return", {int_constant(0)}), "  return 0;\n"},
    {code("decl", {sym("x"), int_constant(5)}), "  int x = 5;\n"},
    {code("decl", {sym("x")}), "  int x;\n"},
    {call, "y=f(a, b)"},
    {call_no_result, "f(a, b)"},
    {code("block", {code("assert", {sym("x")}), assign("y", 1)}), "{\n  assert(x);  y = 1;\n}\n"},
    {code("assume", {sym("x")}), "  assume(x);"},
    {code("expression", {side_effect("postincrement", {sym("i")})}), "  i++;\n"},
    {code("assign", {sym("x"), side_effect("assign", {sym("y"), int_constant(1)})}),
     "  x = (y = 1);\n"},
    {code("init", {sym("x"), int_constant(1)}), "  INIT x = 1;"},
    {code("printf", {sym("fmt"), sym("x")}), "  PRINTF(fmt, x);"},
    {code("input", {sym("a")}), "  INPUT(a);"},
    {code("lock", {sym("m")}), "  LOCK(m);"},
    {code("unlock", {sym("m")}), "  UNLOCK(m);"},
    {code("free", {sym("p")}), "  FREE(p);"},
    {code("break"), "  break;\n"},
    {code("continue"), "  continue;\n"},
    {code("asm"), "  asm();\n"},
    {code("skip"), "  ;\n"},
    {labelled(assign("x", 1), {"L"}, {}, false), "\n  L:\n  x = 1;\n"},
    {labelled(assign("x", 1), {}, {1, 2}, false), "\n  case 1:\n  case 2:\n  x = 1;\n"},
    {labelled(assign("x", 1), {}, {}, true), "\n  default:\n  x = 1;\n"},
    {labelled(assign("x", 1), {}, {}, false), "  x = 1;\n"},
    {code("switch", {sym("v"), code("block", {labelled(code("break"), {}, {1}, false)})}),
     "  switch(v)\n  {\n\n    case 1:\n    break;\n  }\n"},
  };
  // The destination is an attribute and not an operand, so code() cannot set it inside the table.
  codet goto_l = code("goto");
  goto_l.set("destination", "L");
  EXPECT_EQ(c(goto_l), "  goto L;\n");
  for(const caset &t : cases)
    EXPECT_EQ(c(t.statement), t.text) << t.text;
}

TEST_F(printer_testt, malformed_statements_print_in_the_fallback_form)
{
  const codet cases[] = {
    code("frobnicate"),
    code("assert", {sym("x"), sym("y")}),
    code("assert"),
    code("while", {sym("c")}),
    code("for", {nil(), nil(), nil()}),
    code("ifthenelse", {sym("c")}),
    code("return", {sym("a"), sym("b")}),
    code("label", {}),
    code("decl"),
    code("function_call", {sym("f")}),
    code("switch"),
  };
  for(const codet &statement : cases)
  {
    // The fallback starts at column 0 and ends with its closing parenthesis, with neither
    // indentation nor semicolon.
    const std::string text = c(statement);
    EXPECT_EQ(text.rfind("irep(\"", 0), 0u) << text;
    EXPECT_EQ(text.back(), ')') << text;
  }

  // Where a statement belongs, anything else prints as a tree, unindented.
  EXPECT_EQ(c(code("block", {sym("x")})), "{\n" + fallback(sym("x")) + "}\n");
  EXPECT_EQ(c(code("while", {sym("c"), sym("x")})), "  while(c)\n" + fallback(sym("x")) + "\n");
}
