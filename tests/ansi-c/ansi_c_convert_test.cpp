/*
 * Parses short C texts, runs the converter over the parse tree and checks the names, types and
 * flags it leaves there. The fixture's convert() does both steps on one tree that the whole test
 * shares; named() and flags() then read that tree, so they describe what the latest conversion
 * left. The parser and the converter return true on failure, which is why success is written as
 * EXPECT_FALSE. The last test also fills the tree by hand to reach error messages, and checks that
 * declarations behind the failing one stay unconverted.
 */
#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parse.h>

#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include "recording_handler.h"

#include <string>
#include <vector>

namespace
{
// GoogleTest builds a new fixture for each test, but the conversions inside one test share its
// handler and tree. The 32-bit model is set before each test, so widths such as 32 for int can be
// written as fixed numbers.
class conversion : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  // Nothing in the fixture clears this between conversions. A check for no messages at the end of
  // a test therefore covers the conversions before it as well.
  recording_handlert handler;
  ansi_c_parse_treet tree;

  void SetUp() override { config.ansi_c.set_32(); }

  // Parses the text behind the prelude and converts the whole tree.
  bool convert(const std::string &text)
  {
    // An ASSERT macro returns without a value and cannot be used in a function that returns bool.
    // A failed parse is recorded here, and the conversion still runs on whatever tree there is.
    EXPECT_FALSE(ansi_c_parse_file(text, "main.c", handler, tree))
      << text << ::testing::PrintToString(handler.texts());
    return ansi_c_convert(tree, "main", handler);
  }

  // The last declaration of that (converted) name.
  const ansi_c_declarationt &named(const std::string &name)
  {
    // The search runs to the end instead of stopping at the first hit, because one name can occur
    // twice. A struct tag is declared incomplete first and complete later, and only the later one
    // has the components.
    const exprt *found = nullptr;
    for(const exprt &d : tree.declarations)
      if(d.get("name") == name)
        found = &d;
    if(found == nullptr)
    {
      // ADD_FAILURE does not leave the function, so some valid declaration must still be returned.
      // Taking the last one needs a tree that is not empty.
      ADD_FAILURE() << "no declaration " << name;
      found = &tree.declarations.back();
    }
    return to_ansi_c_declaration(*found);
  }

  // One character per flag, in the order of the list below. A flag that was never written gives
  // "-", which keeps it apart from one stored as 0: "1000-" has is_static set, three flags stored
  // as 0 and is_macro missing.
  static std::string flags(const ansi_c_declarationt &d)
  {
    std::string result;
    for(const char *flag : {"is_static", "is_extern", "is_inline", "is_register", "is_macro"})
      result += d.get(flag).empty() ? "-" : d.get(flag).as_string();
    return result;
  }
};
}

// In the table is_macro is written for the typedef alone, so that row ends in 1 and the others in
// "-".
TEST_F(conversion, storage_classes_become_flags)
{
  // static/extern/inline/register in that order, then is_macro.
  const std::pair<const char *, const char *> cases[] = {
    {"static int x;", "1000-"},
    {"extern int x;", "0100-"},
    {"register int x;", "0001-"},
    {"int x;", "0000-"},
    // Found below a pointer and in a function's return type.
    {"static int *x;", "1000-"},
    {"static int x(void) { return 0; }", "1000-"},
    {"static inline int x(void) { return 0; }", "1010-"},
    {"typedef int x;", "00001"},
  };
  for(const auto &[text, expected] : cases)
  {
    EXPECT_FALSE(convert(text)) << text;
    EXPECT_EQ(flags(named("c::x")), expected) << text;
  }

  EXPECT_FALSE(convert("static int x;"));
  // The parser had a word list of static and int here. After conversion the id is that of the
  // plain integer type, and the storage class is found in the flag.
  EXPECT_EQ(named("c::x").type().id(), "signedbv");
  EXPECT_EQ(named("c::x").type().get("width"), "32");
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(conversion, function_types)
{
  EXPECT_FALSE(convert("int f(int a, char *b, ...);\n"
                       "int g(void) { return 0; }\n"));
  const typet &f = named("c::f").type();
  EXPECT_EQ(f.id(), "code");
  EXPECT_EQ(f.find("return_type").id(), "signedbv");
  // The parser keeps the return type as the subtype of "code". The converter moves it to
  // "return_type", and the old child must not stay behind.
  EXPECT_FALSE(f.has_subtype());
  EXPECT_EQ(f.find("arguments").get("ellipsis"), "1");
  const irept::subt &arguments = f.find("arguments").get_sub();
  // The "..." is no argument of its own after conversion: it became the ellipsis flag, so three
  // written parameters leave two entries.
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0].id(), "argument");
  EXPECT_EQ(arguments[0].find("type").id(), "signedbv");
  EXPECT_EQ(arguments[0].get("#base_name"), "a");
  // Named in the parameter scope, which the prelude's declarations have
  // numbered on from 1.
  const std::string identifier = arguments[0].get("#identifier").as_string();
  // Only the two ends are compared, because the scope number between them depends on how many
  // scopes the prelude opened.
  EXPECT_EQ(identifier.substr(0, 3), "c::");
  EXPECT_EQ(identifier.substr(identifier.size() - 3), "::a");
  EXPECT_NE(identifier, "c::a");
  EXPECT_EQ(arguments[0].find("#location").get("line"), "1");
  EXPECT_EQ(arguments[1].find("type").id(), "pointer");

  // A definition's parameters are named in its scope.
  const irept::subt &g_arguments = named("c::g").type().find("arguments").get_sub();
  // The void of an empty parameter list is still one argument here, with type "empty" and a
  // generated name. Code that counts arguments has to expect it.
  ASSERT_EQ(g_arguments.size(), 1u);
  EXPECT_EQ(g_arguments[0].get("#identifier"), "c::g::#anon_arg0");
  EXPECT_EQ(g_arguments[0].find("type").id(), "empty");
  // Without "..." the attribute is missing and reads as an empty string, not as "0".
  EXPECT_EQ(named("c::g").type().find("arguments").get("ellipsis"), "");
}

TEST_F(conversion, members_symbols_and_enums)
{
  EXPECT_FALSE(convert("struct s { int a : 3; struct s *next; } v;\n"
                       "enum e { A, B } w;\n"
                       "int x = A;\n"));
  const irept::subt &components = named("c::tag-s").type().find("components").get_sub();
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(components[0].id(), "component");
  EXPECT_EQ(components[0].get("name"), "a");
  EXPECT_EQ(components[0].get("pretty_name"), "a");
  // The bit-field stays a wrapper around the declared type, and the type inside it is converted
  // too.
  EXPECT_EQ(components[0].find("type").id(), "c_bitfield");
  EXPECT_EQ(components[0].find("type").find("subtype").id(), "signedbv");
  // A use of the tag gets the same "c::" prefix as its declaration; without that the
  // self-reference would point at no converted name.
  EXPECT_EQ(components[1].find("type").find("subtype").get("identifier"), "c::tag-s");

  EXPECT_EQ(named("c::tag-e").type().get("width"), "32");
  EXPECT_EQ(named("c::v").type().get("identifier"), "c::tag-s");

  const exprt &value = named("c::x").value();
  EXPECT_EQ(value.get("identifier"), "c::A");
  // Both attributes must be gone from a converted symbol, which is then known by its identifier
  // alone.
  EXPECT_TRUE(value.find("#id_class").is_nil());
  EXPECT_TRUE(value.find("#base_name").is_nil());
}

TEST_F(conversion, statements_and_expressions)
{
  EXPECT_FALSE(convert("int n;\n"
                       "void f(void)\n"
                       "{\n"
                       "  int i = sizeof n + sizeof(int);\n"
                       "  for(;;) break;\n"
                       "  for(i = 0; i < n; i++) if(i) continue; else n = (char)i;\n"
                       "  switch(n) { case 1: while(i) i--; default: do i++; while(i < 3); }\n"
                       "  return;\n"
                       "}\n"));
  const exprt &body = named("c::f").value();
  ASSERT_EQ(body.operands().size(), 5u);

  // The first statement is a decl-block holding one decl, whose operands are the declared symbol
  // and its initial value.
  const exprt &decl = body.op0().op0();
  EXPECT_EQ(decl.op0().get("identifier"), "c::f::1::i");
  EXPECT_EQ(decl.op1().op0().op0().get("identifier"), "c::n");
  // sizeof(int) has no operand to convert: its type sits in a named child, which the converter has
  // to visit separately.
  EXPECT_EQ(decl.op1().op1().find("sizeof-type").id(), "signedbv");

  const exprt &empty_for = body.op1();
  // The operands of a "for" are start, condition, iteration and body. A missing start is a skip
  // statement, while a missing condition or iteration is nil.
  EXPECT_EQ(empty_for.op0().get("statement"), "skip");
  EXPECT_TRUE(empty_for.op1().is_nil());
  EXPECT_TRUE(empty_for.op2().is_nil());

  // The iteration expression becomes an expression statement.
  const exprt &full_for = body.op2();
  EXPECT_EQ(full_for.op2().id(), "code");
  EXPECT_EQ(full_for.op2().get("statement"), "expression");
  EXPECT_EQ(full_for.op2().op0().get("statement"), "postincrement");
  EXPECT_EQ(full_for.op2().op0().op0().get("identifier"), "c::f::1::i");
  // The path leads from the loop body, an if, to its else branch, then to the assignment and to
  // the cast on its right side.
  EXPECT_EQ(full_for.op3().op2().op0().op1().type().id(), "signedbv");

  const exprt &cases = body.op3().op1();
  // The case value is kept in a named child of the label and not among its operands, so it is
  // checked apart from the labelled while statement.
  EXPECT_EQ(cases.op0().find("case").find("operands").get_sub().at(0).get("value"), "1");
  EXPECT_EQ(cases.op0().op0().op0().get("identifier"), "c::f::1::i");
}

TEST_F(conversion, one_expression)
{
  exprt expr;
  ASSERT_FALSE(ansi_c_parse_expression("a + sizeof(unsigned) + (short)b", handler, expr));
  EXPECT_FALSE(ansi_c_convert(expr, "", handler));
  // No declaration of a is at hand, so the name just gets the "c::" prefix. The sum groups to the
  // left: op0 is a + sizeof(unsigned) and op1 is the cast.
  EXPECT_EQ(expr.op0().op0().get("identifier"), "c::a");
  EXPECT_EQ(expr.op0().op1().find("sizeof-type").id(), "unsignedbv");
  EXPECT_EQ(expr.op1().type().id(), "signedbv");
  EXPECT_EQ(expr.op1().type().get("width"), "16");
}

TEST_F(conversion, the_first_error_ends_the_conversion)
{
  // A combination of words that is no type: the reader's one message.
  EXPECT_TRUE(convert("unsigned float x; int y;"));
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.messages[0].text, "cannot conbine integer type with float");
  // This finds y only under its name without the prefix, which shows that the conversion stopped
  // before reaching it.
  EXPECT_EQ(named("y").get("name"), "y");

  // Trees the grammar does not build, put together by hand.
  auto declaration = [](const typet &type, const exprt &value) {
    ansi_c_declarationt d;
    d.type() = type;
    d.set_name("d");
    d.value() = value;
    return d;
  };
  // The return type goes into the subtype, where the parser would have left it.
  typet code("code");
  code.subtype() = typet("int");
  typet ellipsis_first = code;
  ellipsis_first.add("arguments").get_sub().push_back(irept("ansi_c_ellipsis"));
  ellipsis_first.add("arguments").get_sub().push_back(declaration(typet("int"), exprt("nil")));
  typet odd_argument = code;
  odd_argument.add("arguments").get_sub().push_back(irept("odd"));
  codet odd_statement("odd");
  odd_statement.location().set_line("7");
  codet body("block");
  body.move_to_operands(odd_statement);

  const struct
  {
    ansi_c_declarationt first;
    const char *message;
  } cases[] = {
    {declaration(ellipsis_first, exprt("nil")), "ellipsis only allowed as last argument"},
    {declaration(odd_argument, exprt("nil")), "unexpected argument: odd"},
    {declaration(code, body), "unexpected statement during conversion: odd"},
  };
  for(const auto &c : cases)
  {
    // Cleared for each case, so that the count of one below belongs to this case alone.
    handler.messages.clear();
    tree.clear();
    tree.declarations.push_back(c.first);
    tree.declarations.push_back(declaration(typet("int"), exprt("nil")));
    EXPECT_TRUE(ansi_c_convert(tree, "", handler)) << c.message;
    ASSERT_EQ(handler.messages.size(), 1u) << c.message;
    EXPECT_EQ(handler.messages[0].text, c.message);
    // The declaration after the failing one is left as it was.
    EXPECT_EQ(tree.declarations.back().get("name"), "d");
  }
  // The messages are still those of the last case. Its line is the one set on the odd statement,
  // so the error was located at the statement itself.
  EXPECT_EQ(handler.messages[0].location.get_line(), "7");
}
