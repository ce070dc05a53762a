/*
 * Runs C sources, or statements assembled by hand, through the type checker and compares the
 * resulting statement tree, rendered as short text, with an expected string. check() parses,
 * converts and checks a unit into an emptied symbol table and prints a function body from it,
 * while check_statement() hands a single tree straight to the checker. Both give back the recorded
 * messages when the check fails, so one string comparison covers accepted and refused input. The
 * table, parse tree and message handler live in the fixture, so lookups after a check see the unit
 * checked last.
 */
#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_typecheck.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <string>
#include <vector>

namespace
{
// Checks a translation unit (the prelude's declarations dropped), or one
// statement built by hand as the body of a void function.
class body_checkert : public ansi_c_typecheckt
{
public:
  using ansi_c_typecheckt::ansi_c_typecheckt;

  // Checked instead of the unit when set.
  codet *statement = nullptr;

  // Reached through typecheck_main(), so errors in a hand-built statement are reported the same
  // way as errors in a parsed unit.
  void typecheck() override
  {
    if(statement == nullptr)
    {
      ansi_c_typecheckt::typecheck();
      return;
    }
    // No function surrounds the statement, so what a function body would provide is set up here
    // first: a fresh checking state, then the return type that `return` is matched against.
    start_typecheck_code();
    return_type = typet("empty");
    // Works on the caller's tree in place, which is why check_statement() can print the same
    // object afterwards and see the inserted conversions.
    typecheck_code(*statement);
  }
};

// A statement as a short text: its kind and its parts, expressions in C.
class statement_printert
{
public:
  explicit statement_printert(const namespacet &_ns) : ns(_ns) {}

  // Recurses for operands that are statements and uses c() for those that are expressions.
  // Operands are read by position without counting them first, so it is meant for trees that have
  // passed the check.
  std::string operator()(const exprt &code) const
  {
    // A part may be missing, such as the initializer of a checked for loop, and still has to show
    // up in the text.
    if(code.is_nil())
      return "nil";
    const std::string statement = code.get("statement").as_string();
    const exprt::operandst &ops = code.operands();

    if(statement == "block")
    {
      std::string text = "{";
      // A length of 1 means only the brace has been written, so the first statement gets no space
      // before it. Each statement is closed by a semicolon, nested blocks included, hence the `};`
      // in the expected texts.
      for(const exprt &op : ops)
        text += (text.size() == 1 ? "" : " ") + (*this)(op) + ";";
      return text + "}";
    }
    if(statement == "label")
    {
      // Case values hang under the named entry "case", not among the operands; the single operand
      // is the labelled statement. Labels nest, so `L: M: ;` prints as `L: M: skip`.
      std::string label;
      if(code.get_bool("default"))
        label = "default";
      else if(code.find("case").is_not_nil())
      {
        label = "case";
        for(const exprt &value : static_cast<const exprt &>(code.find("case")).operands())
          label += " " + c(value);
      }
      else
        label = code.get("label").as_string();
      return label + ": " + (*this)(ops[0]);
    }
    if(statement == "function_call")
    {
      // The operands are the assigned result, the function and one node holding all arguments. A
      // nil result marks a call whose value is dropped, so `g(2);` prints as `call g(2)`.
      std::string text = "call ";
      if(ops[0].is_not_nil())
        text += c(ops[0]) + " = ";
      text += c(ops[1]) + "(";
      // The text still ends in the opening parenthesis only before the first argument, so the
      // separator is left out exactly there.
      for(const exprt &argument : ops[2].operands())
        text += (text.back() == '(' ? "" : ", ") + c(argument);
      return text + ")";
    }
    // Initializer, step and body are statements and only the condition is an expression, so `i++`
    // appears as `expression i++` in the step position.
    if(statement == "for")
      return "for(" + (*this)(ops[0]) + "; " + c(ops[1]) + "; " + (*this)(ops[2]) + ") " +
             (*this)(ops[3]);
    if(statement == "ifthenelse" || statement == "while" || statement == "switch")
    {
      std::string text = statement + "(" + c(ops[0]) + ") " + (*this)(ops[1]);
      // Only an ifthenelse with an else branch has a third operand; a checked while or switch has
      // two.
      if(ops.size() == 3)
        text += " else " + (*this)(ops[2]);
      return text;
    }
    if(statement == "decl")
      return "decl " + c(ops[0]) + (ops.size() == 2 ? " = " + c(ops[1]) : "");

    // Any other statement: its kind and its operands as expressions.
    std::string text = statement;
    // Whether an operand is printed as a statement is decided by its id, so `start_thread` shows
    // the statement it wraps. Anything kept outside the operands, such as the target of a goto,
    // does not appear.
    for(const exprt &op : ops)
      text += " " + (op.id() == "code" ? (*this)(op) : c(op));
    return text;
  }

private:
  // Held by reference, so the namespace must outlive the printer.
  const namespacet &ns;

  std::string c(const exprt &expr) const { return expr.is_nil() ? "nil" : expr2c(expr, ns); }
};

class statements_testt : public c_conversion_testt
{
protected:
  // Also passed to the checker for hand-built statements, where the override returns without
  // walking it.
  ansi_c_parse_treet parse_tree;
  recording_handlert handler;

  // Parses, converts and checks the unit into a fresh table: the checked
  // body of `function` as text, or the messages ("level: text @line") when
  // the check failed. Warnings come first when the check succeeds too.
  std::string check(const std::string &text, const char *function = "c::f")
  {
    // One checker per unit, as in the front end.
    contextt fresh;
    // Swapping keeps the context object that ns looks into and empties it. The old symbols go away
    // with `fresh` on return, so a reference obtained from body_tree() must not be used after
    // another check().
    context.swap(fresh);
    handler.messages.clear();
    // These functions return true on failure. EXPECT is used since ASSERT cannot appear in a
    // function that returns a value.
    EXPECT_FALSE(ansi_c_parse_file(text + "\n", "main.c", handler, parse_tree)) << text;
    EXPECT_FALSE(ansi_c_convert(parse_tree, "m", handler)) << text;
    // With these gone, a test that needs a prelude function has to declare it itself.
    parse_tree.declarations.remove_if(
      [](const exprt &d) { return d.find("#location").get("file") == "<built-in>"; });
    body_checkert checker(parse_tree, context, "m", handler);
    // On failure the body is not looked up, since the function may be missing from the table or
    // only partly checked.
    const bool failed = checker.typecheck_main();
    if(failed)
      return messages();
    return messages() + body(function);
  }

  // Checks a statement built by hand in a void function's body: the
  // statement as text, or the messages when the check failed.
  std::string check_statement(codet &statement)
  {
    // The context is kept as it is, unlike in check(), because the tests add symbols such as
    // `c::x` before they call this.
    handler.messages.clear();
    body_checkert checker(parse_tree, context, "m", handler);
    checker.statement = &statement;
    if(checker.typecheck_main())
      return messages();
    return messages() + statement_printert(ns)(statement);
  }

  // A message without a location leaves the line empty and ends in "@" alone. In the expected
  // texts errors have level 1 and warnings level 2.
  std::string messages() const
  {
    std::string texts;
    for(const recording_handlert::messaget &m : handler.messages)
      texts += std::to_string(m.level) + ": " + m.text + " @" +
               m.location.get("line").as_string() + "\n";
    return texts;
  }

  std::string body(const char *function)
  {
    return statement_printert(ns)(ns.lookup(function).value);
  }

  // Gives access to what the text hides, such as locations and types. The reference points into
  // the symbol table.
  const exprt &body_tree(const char *function = "c::f")
  {
    return ns.lookup(function).value;
  }
};
}

TEST_F(statements_testt, break_continue_and_case_need_their_context)
{
  // A loop condition is converted to _Bool while an int switch value stays bare, so `while(x)`
  // prints as `while((_Bool)x)` next to a plain `switch(x)`.
  const std::pair<const char *, const char *> cases[] = {
    {"void f(void) { break; }", "1: break not allowed here @1\n"},
    {"void f(void) { continue; }", "1: continue not allowed here @1\n"},
    {"void f(int x) { switch(x) { case 1: break; } }",
     "{switch(x) {case 1: break;};}"},
    // A switch opens no scope for continue; the enclosing loop does.
    {"void f(int x) { switch(x) { default: continue; } }",
     "1: continue not allowed here @1\n"},
    {"void f(int x) { while(x) switch(x) { default: continue; } }",
     "{while((_Bool)x) switch(x) {default: continue;};}"},
    // After a loop or switch the flags are as before it.
    {"void f(int x) { while(x); break; }", "1: break not allowed here @1\n"},
    {"void f(int x) { switch(x) { case 1:; } continue; }",
     "1: continue not allowed here @1\n"},
    {"void f(int x) { switch(x) {} case 1:; }", "1: did not expect `case' here @1\n"},
    {"void f(void) { default: ; }", "1: did not expect default label here @1\n"},
  };
  // Every unit can define `c::f` again because check() starts each one with an empty table.
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;
}

TEST_F(statements_testt, return_matches_the_function)
{
  // A value is converted to the return type, so the double `d` becomes `(int)d`. A void function
  // may return a void expression, whether a cast or a call, and a typedef of void counts as void.
  const std::pair<const char *, const char *> cases[] = {
    {"int f(void) { return; }", "1: function expected to return a value @1\n"},
    {"void f(void) { return 1; }", "1: function not expected to return a value @1\n"},
    {"void f(void) { return; }", "{return;}"},
    {"void f(void *p) { return (void)p; }", "{return (void)p;}"},
    {"void g(void); void f(void) { return g(); }", "{return g();}"},
    {"double d; int f(void) { return d; }", "{return (int)d;}"},
    {"typedef void v; v f(void) { return; }", "{return;}"},
    {"struct s { int a; } g;\nint f(void) { return g; }",
     "1: conversion from `struct s' to `int': implicit conversion not permitted @2\n"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;
}

TEST_F(statements_testt, expression_statements_that_assign_become_assignments)
{
  // In `x = 1.5 + x` the char operand is raised to double for the addition and the sum is cast
  // back to the type of `x`, both visible in the text.
  const std::pair<const char *, const char *> cases[] = {
    {"int x; void f(void) { x = 1; }", "{assign x 1;}"},
    {"char x; void f(void) { x = 1.5 + x; }", "{assign x (signed char)(1.5 + (double)x);}"},
    // Other effects stay expressions.
    {"int x; void f(void) { x++; x += 2; x; }", "{expression x++; expression x += 2; expression x;}"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;
}

TEST_F(statements_testt, calls_written_as_statements_become_call_statements)
{
  // A call whose result is assigned is where the call is (its parenthesis,
  // line 5); a call without one is where the statement is (its end, line 9).
  EXPECT_EQ(check("int g(int); int x;\nvoid f(void) {\n  x =\n    g\n(1)\n;\n  g\n  (2)\n;\n}"),
            "{call x = g(1); call g(2);}");
  const exprt &body = body_tree();
  EXPECT_EQ(body.op0().find("#location").get("line"), "5");
  EXPECT_EQ(body.op1().find("#location").get("line"), "9");
  // The arguments sit in one node of their own, the layout the printer relies on.
  EXPECT_EQ(body.op0().op2().id(), "arguments");

  // A result converted on the way is no plain call: the assignment stays.
  EXPECT_EQ(check("int g(int); char x; void f(void) { x = g(1); }"), "{assign x (signed char)(g(1));}");
}

TEST_F(statements_testt, declaration_blocks_are_flattened_also_behind_labels)
{
  // Each declarator gets its own decl in the enclosing block. A label keeps a skip as its
  // statement and the declaration follows it, so `c` stays in the scope of the whole block rather
  // than of the label.
  EXPECT_EQ(check("void f(void) {\n ;\n int a = 1, b;\n L: M: int c;\n int d;\n}"),
            "{skip; decl a = 1; decl b; L: M: skip; decl c; decl d;}");
}

TEST_F(statements_testt, local_declarations_of_static_objects_functions_and_types_are_skips)
{
  // Nothing has to be created when the block is entered for the first four, so each leaves a skip
  // in its place. Only `x`, whose type is the local typedef, remains a decl.
  EXPECT_EQ(check("void f(void) { static int s; int g(int); typedef int t; extern int e; t x; }"),
            "{skip; skip; skip; skip; decl x;}");
}

TEST_F(statements_testt, a_local_declaration_is_located_at_its_symbol_and_typed)
{
  EXPECT_EQ(check("void f(void) {\n\n  unsigned u; }"), "{decl u;}");
  const exprt &decl = body_tree().op0();
  EXPECT_EQ(decl.find("#location").get("line"), "3");
  EXPECT_EQ(describe(decl.op0().type()), "unsignedbv 32");
  // The declared name is the symbol's final one.
  EXPECT_EQ(decl.op0().get("identifier"), "c::m::f::1::u");
}

TEST_F(statements_testt, local_objects_of_incomplete_type_are_refused)
{
  // An array without a size is refused here because nothing completes it; the next test shows an
  // initializer doing so.
  const std::pair<const char *, const char *> cases[] = {
    {"struct s;\nvoid f(void) { struct s x; }", "1: incomplete type not permitted here @2\n"},
    {"void f(void) {\n int a[]; }", "1: incomplete type not permitted here @2\n"},
    // Through a pointer the type need not be complete.
    {"struct s;\nvoid f(void) { struct s *p; }", "{decl p;}"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;
}

TEST_F(statements_testt, an_initializer_gives_a_local_array_its_size)
{
  EXPECT_EQ(check("void f(void) { int a[] = {1, 2, 3}; }"), "{decl a = { 1, 2, 3 };}");
  const typet &type = ns.follow(ns.lookup("c::m::f::1::a").type);
  EXPECT_EQ(type.id(), "array");
  EXPECT_EQ(c(static_cast<const exprt &>(type.find("size"))), "3");
  // The size has to reach both the symbol in the table and the operand of the decl, or the two
  // would disagree about the type of `a`.
  EXPECT_EQ(ns.follow(body_tree().op0().op0().type()), type);
}

TEST_F(statements_testt, a_for_loop_with_an_initializer_becomes_a_block)
{
  // The initializer moves in front of the loop inside a new block, leaving nil in its old
  // position. An omitted initializer becomes skip and an omitted condition becomes TRUE, while an
  // omitted step stays nil.
  const std::pair<const char *, const char *> cases[] = {
    {"int i; void f(void) { for(i = 0; i < 3; i++) continue; }",
     "{{assign i 0; for(nil; i < 3; expression i++) continue;};}"},
    {"void f(void) { for(;;) break; }", "{{skip; for(nil; TRUE; nil) break;};}"},
    {"int i; void f(void) { for(; i; ) ; }", "{{skip; for(nil; (_Bool)i; nil) skip;};}"},
    // break and continue belong to the body only.
    {"void f(void) { for(;; ({ break; })) ; }", "1: break not allowed here @1\n"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;
}

TEST_F(statements_testt, an_assignment_as_if_condition_is_warned_about_once)
{
  // Only the `if` draws the warning; the same form in `while` does not, and the check still
  // succeeds. Assignments inside conditions stay expressions, whereas the else branch is a
  // statement and becomes an assign.
  EXPECT_EQ(check("int x; void f(void) {\n if(x = 1) ; else x = 2; while(x = 0) ;\n}"),
            "2: warning: assignment in if condition @2\n"
            "{ifthenelse((_Bool)(x = 1)) skip else assign x 2; while((_Bool)(x = 0)) skip;}");
}

TEST_F(statements_testt, case_values_take_the_promoted_type_of_the_switch_value)
{
  // The char `c` is promoted to int, so `1L` is converted to int as well and prints without its
  // suffix.
  EXPECT_EQ(check("char c; long l; void f(void) { switch(c) { case 1L: ; case 2: switch(l) { "
                  "case 3: ; } } }"),
            "{switch((int)c) {case 1: skip; case 2: switch(l) {case 3: skip;};};}");
  // The path is the switch, its block, then the first label; the value is the first operand under
  // that label's "case" entry.
  const exprt &outer = body_tree().op0();
  const exprt &first_case = outer.op1().op0();
  EXPECT_EQ(describe(static_cast<const exprt &>(first_case.find("case")).op0().type()),
            "signedbv 32");
  // The second label of the outer block carries the inner switch. Its value has type long, which
  // is 32 bits wide in this set-up, so the same width is expected for `3`.
  const exprt &inner = outer.op1().op1().op0();
  EXPECT_EQ(describe(static_cast<const exprt &>(inner.op1().op0().find("case")).op0().type()),
            "signedbv 32");
}

TEST_F(statements_testt, goto_and_asm_pass_unchanged)
{
  // No label `nowhere` exists and the unit is still accepted, so this check does not resolve goto
  // targets. The target and the assembler text are not operands, which leaves just the two kinds
  // in the output.
  EXPECT_EQ(check("void f(void) { goto nowhere; asm(\"nop\"); }"), "{goto; asm;}");
}

namespace
{
// A statement of the kind on line 5 with the operands.
codet statement(const char *kind, const std::vector<exprt> &operands = {})
{
  codet code(kind);
  for(const exprt &operand : operands)
    code.copy_to_operands(operand);
  // The fixed line lets the expected texts show where a message was placed: "@5" means at this
  // statement, a bare "@" means no location was known.
  code.location().set("line", "5");
  return code;
}

// Fills the place of an omitted part, since a for loop needs all four operands to be present.
const exprt &nil()
{
  return static_cast<const exprt &>(get_nil_irep());
}
}

TEST_F(statements_testt, statement_kinds_outside_the_dispatch_are_refused_at_their_location)
{
  codet atomic = statement("atomic_begin");
  EXPECT_EQ(check_statement(atomic), "1: unexpected statement: atomic_begin @5\n");

  // Not a statement at all: the text says what came instead.
  codet not_code;
  // Assigning through the base class replaces the whole node, id included, so a codet object now
  // holds an integer constant.
  static_cast<exprt &>(not_code) = int_constant(1);
  const std::string message = check_statement(not_code);
  // The message goes on with a dump of the tree, so only its start, a word from the type and its
  // end are compared. Searching backwards from position 0 can match only at the start.
  EXPECT_EQ(message.rfind("1: expected code, got constant", 0), 0u) << message;
  EXPECT_NE(message.find("signedbv"), std::string::npos) << message;
  EXPECT_EQ(message.substr(message.size() - 3), " @\n") << message;
}

TEST_F(statements_testt, malformed_statements_are_refused)
{
  const exprt one = int_constant(1);
  const exprt x = sym("c::x");
  // Only `c::x` is entered, so the decl of `c::y` fails in the lookup and not earlier.
  add_symbol("c::x", "x");
  const codet skip = statement("skip");
  // Keeps the identifier and type of a known symbol and changes just the id, so the id alone can
  // be the reason for the refusal.
  exprt not_a_symbol = x;
  not_a_symbol.id("constant");

  // Located at the statement, or at whatever location was last saved
  // (none here) for trees the conversion always builds whole.
  std::vector<std::pair<codet, const char *>> cases = {
    {statement("label"), "1: label expected to have one operand @5\n"},
    {statement("decl"), "1: decl expected to have one or two arguments @5\n"},
    {statement("decl", {not_a_symbol}), "1: decl expected to have symbol as first operand @5\n"},
    {statement("decl", {sym("c::y")}), "1: failed to find decl symbol in context @5\n"},
    {statement("return", {one, one}), "1: return expected to have 0 or 1 operands @5\n"},
    {statement("expression"), "1: expression statement expected to have one operand @\n"},
    {statement("assign", {x}), "1: assignment statement expected to have two operands @\n"},
    {statement("ifthenelse", {one}), "1: ifthenelse expected to have two or three operands @\n"},
    {statement("while", {one}), "1: while expected to have two operands @\n"},
    {statement("dowhile", {one, skip, skip}), "1: while expected to have two operands @\n"},
    {statement("for", {nil(), nil(), nil()}), "1: for expected to have four operands @\n"},
    {statement("switch", {one}), "1: switch expects two operands @\n"},
    {statement("start_thread"), "1: start_thread expected to have one operand @\n"},
  };
  // The reference is not const because the check may rewrite the tree; a failing case therefore
  // prints the tree as the check left it.
  for(auto &[code, expected] : cases)
    EXPECT_EQ(check_statement(code), expected) << code.pretty();
}

TEST_F(statements_testt, trees_the_parser_does_not_build_are_checked_too)
{
  add_symbol("c::x", "x");
  exprt x = sym("c::x");

  // A for loop without body, an assignment statement converted to the
  // left side's type, a thread started with its own statement.
  add_symbol("c::d", "d", float_bits(64, 52));
  std::vector<std::pair<codet, const char *>> cases = {
    {statement("for", {nil(), x, nil(), nil()}), "for(nil; (_Bool)x; nil) nil"},
    {statement("assign", {x, sym("c::d", float_bits(64, 52))}), "assign x (int)d"},
    {statement("start_thread", {statement("break")}), "1: break not allowed here @5\n"},
    {statement("start_thread", {statement("assign", {x, x})}), "start_thread assign x x"},
  };
  for(auto &[code, expected] : cases)
    EXPECT_EQ(check_statement(code), expected) << code.pretty();
}
