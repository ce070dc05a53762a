/*
 * Runs the C grammar and scanner on short texts and checks the raw parse tree, before any
 * conversion: names have no "c::" prefix and types are still lists of specifier words. The parser
 * is one global object. parse() resets it and sets it up for each text, and the other helpers read
 * its tree, so references from declaration(), named() and body() hold only until the next parse().
 * sexpr() and shape() print expressions and types in a short form, which lets most tests be tables
 * of text and expected result.
 */
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_scanner.h>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/irep.h>
#include <util/string_container.h>

#include <gtest/gtest.h>

#include <tests/util/config_scope.h>

#include "fresh_c_parser.h"
#include "recording_handler.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
// The parser is global and outlives the fixture, so a clean start is the work of parse() and not
// of the fixture's construction.
class grammar : public ::testing::Test
{
protected:
  recording_handlert handler;
  // The parser keeps a pointer to this stream, so it has to live as long as parsing goes on.
  std::istringstream in;

  // As a member it is constructed before SetUp() changes the data model, so what it saves is the
  // configuration from before the test.
  config_scopet config_scope;

  void SetUp() override { config.ansi_c.set_32(); }

  // Returns true on an error. The second argument chooses between a whole translation unit and a
  // single expression.
  bool parse(const std::string &text,
             ansi_c_parsert::grammart choice = ansi_c_parsert::LANGUAGE)
  {
    // The previous text was usually read to its end, which leaves the end-of-file state set.
    // Giving the stream a new string does not reset that, and nothing could be read without this
    // call.
    in.clear();
    in.str(text);
    // The parser is cleared before the settings below are made, so that clearing cannot undo them.
    ansi_c_parser.clear();
    start_c_parser_outside_functions();
    ansi_c_parser.set_message_handler(handler);
    ansi_c_parser.input = &in;
    ansi_c_parser.filename = "main.c";
    ansi_c_parser.grammar = choice;
    // Fixed to the GCC dialect. A test for another dialect has to repeat these steps itself.
    ansi_c_parser.dialect = ansi_c_parsert::DIALECT_GCC;
    ansi_c_scanner_init();
    return ansi_c_parser.parse();
  }

  // The parse-tree names of the declarations, in order.
  std::vector<std::string> names()
  {
    std::vector<std::string> result;
    for(const exprt &d : ansi_c_parser.parse_tree.declarations)
      result.push_back(d.get("name").as_string());
    return result;
  }

  // Counts from 0 in the order of the parse tree. The index is not checked and must be below the
  // number of declarations.
  const exprt &declaration(std::size_t i)
  {
    auto it = ansi_c_parser.parse_tree.declarations.begin();
    std::advance(it, i);
    return *it;
  }

  // The last declaration of that parse-tree name.
  const exprt &named(const std::string &name)
  {
    // As tags appear twice, first incomplete and then with their body, the search goes on to the
    // last match.
    const exprt *found = nullptr;
    for(const exprt &d : ansi_c_parser.parse_tree.declarations)
      if(d.get("name") == name)
        found = &d;
    if(found == nullptr)
    {
      ADD_FAILURE() << "no declaration " << name;
      // The function returns a reference, so the nil tree must outlive the call; a local object
      // would be gone when the caller looks at it.
      static const exprt nil = static_cast<const exprt &>(get_nil_irep());
      return nil;
    }
    return *found;
  }

  // The raw tree of the expression in `text`.
  exprt expression(const std::string &text)
  {
    // The result is a copy, so unlike a reference into the parser it may be kept while further
    // expressions are parsed.
    EXPECT_FALSE(parse(text, ansi_c_parsert::EXPRESSION)) << text;
    // A tag named in the expression is declared ahead of it.
    if(ansi_c_parser.parse_tree.declarations.empty())
      return static_cast<const exprt &>(get_nil_irep());
    // The expression itself is the last entry: "sizeof(struct s)" would put tag-s in front of it.
    return ansi_c_parser.parse_tree.declarations.back();
  }

  // The body of the function definition in `text` whose name is `f`.
  const exprt &body(const std::string &text)
  {
    // The result refers into the parser's tree. A caller must finish with one body before asking
    // for the next.
    EXPECT_FALSE(parse(text)) << text << '\n' << ::testing::PrintToString(handler.texts());
    return static_cast<const exprt &>(named("f").find("value"));
  }
};

// An expression or statement as a compact prefix form: names by their base
// name, integer literals by their value, every other node as (id operands...)
// with a side effect or statement named by its kind.
std::string sexpr(const irept &e)
{
  // The text "a - b - c" comes out as "(- (- a b) c)". Names are shortened to their base name, so
  // a test that cares about scopes must look at the identifier as well.
  const std::string id = e.id_string();
  if(id == "symbol")
    return e.get("#base_name").empty() ? e.get("identifier").as_string()
                                       : e.get("#base_name").as_string();
  // Only constants of type "integer" are printed by value. Others, such as the generated 0 of an
  // enumeration or a braced list, fall through and print as "(constant ...)".
  if(id == "constant" && e.find("type").id() == "integer")
    return e.get("value").as_string();
  if(id == "string-constant")
    return '"' + e.get("value").as_string() + '"';

  // Side effects and statements share one id per group, so the kind is taken from "statement": an
  // assignment prints as "assign" and a compound statement as "block".
  std::string head = id;
  if(id == "sideeffect" || id == "code")
    head = e.get("statement").as_string();
  if(id == "member" || id == "ptrmember")
    head += "." + e.get("component_name").as_string();

  // Only operands are printed. Parts kept in named children, such as a cast's type, a label's name
  // or a goto's target, do not appear, and tests check them separately. A nil operand prints as
  // "(nil)".
  std::string result = "(" + head;
  for(const irept &operand : e.find("operands").get_sub())
    result += " " + sexpr(operand);
  return result + ")";
}

// A type or declarator chain: constructors joined by " > ", array sizes in
// prefix form, parameters by their types, specifier lists in brackets.
std::string shape(const irept &t)
{
  // Follows the chain of subtypes from the declared name outwards: "int *p[3]" is an array of
  // pointers and gives "array 3 > pointer > int".
  const std::string id = t.id_string();
  if(id == "merged_type")
  {
    std::string result = "[";
    // The string starts with the bracket, so a length above 1 means that an element has been
    // written and a comma is due.
    for(const irept &s : t.find("subtypes").get_sub())
      result += (result.size() > 1 ? ", " : "") + shape(s);
    return result + "]";
  }
  if(id == "symbol")
    return "symbol " + t.get("identifier").as_string();

  std::string head = id;
  // Both keep their length in a "size" child, which is an expression and therefore printed by
  // sexpr().
  if(id == "array" || id == "c_bitfield")
    head += " " + sexpr(t.find("size"));
  else if(id == "code")
  {
    head += "(";
    bool first = true;
    for(const irept &a : t.find("arguments").get_sub())
    {
      head += first ? "" : ", ";
      first = false;
      // The "..." entry is a bare marker without a type, while the other entries are declarations
      // and show theirs.
      head += a.id() == "ansi_c_ellipsis" ? std::string("...") : shape(a.find("type"));
    }
    head += ")";
  }
  else if(id != "pointer" && id != "incomplete_array")
    return head;
  // Reached only by ids that have a subtype to follow. Other ids ended the chain above, which is
  // why a typeof prints just "type_of" and its operand has to be checked on its own.
  return head + " > " + shape(t.find("subtype"));
}
}

TEST_F(grammar, empty_unit_and_single_expression)
{
  // Text without a single character has no grammar-choice token.
  EXPECT_TRUE(parse(""));
  // A single line end is enough to make a valid, empty translation unit.
  EXPECT_FALSE(parse("\n"));
  EXPECT_TRUE(ansi_c_parser.parse_tree.declarations.empty());

  EXPECT_FALSE(parse("x", ansi_c_parsert::EXPRESSION));
  ASSERT_EQ(ansi_c_parser.parse_tree.declarations.size(), 1u);
  EXPECT_EQ(declaration(0).id(), "symbol");
}

TEST_F(grammar, declarations_in_source_order)
{
  EXPECT_FALSE(parse("int a = 1, b = a;\n"));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(declaration(1).find("value").get("identifier"), "a");
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(grammar, function_definition_order_and_scopes)
{
  EXPECT_FALSE(parse("int f(int a) { int x; { int y; } }\n"));
  // The body is block 1 of f and the nested braces are block 1 inside it, hence "f::1::1::y". The
  // function itself comes last, since it is complete only at its closing brace.
  EXPECT_EQ(names(), (std::vector<std::string>{"f::a", "f::1::x", "f::1::1::y", "f"}));
  // Function name and scopes must be back at file level. A scope left open would put its prefix on
  // the names of later declarations.
  EXPECT_TRUE(ansi_c_parser.function.empty());
  ASSERT_EQ(ansi_c_parser.scopes.size(), 1u);
}

TEST_F(grammar, tags_enums_and_typedefs)
{
  EXPECT_FALSE(parse("typedef int T; T v; struct s { struct s *next; }; enum e { A, B };\n"));
  EXPECT_EQ(names(), (std::vector<std::string>{"T", "v", "tag-s", "tag-s", "tag-e", "A", "B",
                                               "tag-e"}));
  EXPECT_EQ(declaration(2).type().id(), "incomplete_struct");
  EXPECT_EQ(declaration(3).type().id(), "struct");
  // Without an explicit value B is stored as a sum of the previous constant and 1; the grammar
  // does not work it out.
  EXPECT_EQ(declaration(6).find("value").id(), "+");
}

TEST_F(grammar, the_look_ahead_token_outlives_a_completed_definition)
{
  // Each definition is complete only once the next token has been read;
  // dropping the finished definition's values must keep that token's tree.
  EXPECT_FALSE(parse("typedef int T;\nT x = 1;\nf() { }\nlong z;\nint (y);\n"));
  const irept &x_type = named("x").type();
  EXPECT_EQ(x_type.get("identifier"), "T");
  EXPECT_EQ(x_type.find("#location").get("line"), "2");
  EXPECT_EQ(named("z").type().find("#location").get("line"), "4");
  EXPECT_EQ(named("y").type().find("#location").get("line"), "5");
  EXPECT_EQ(named("f").find("#location").get("line"), "3");
  // What the grammar keeps between definitions does not grow with the unit.
  EXPECT_LE(ansi_c_parser.value_stack.size(), 1u);
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(grammar, statements)
{
  EXPECT_FALSE(parse("void f(int n) { int i; for(i = 0; i < n; i++) if(i) continue; else break;"
                     " while(n) n--; do n++; while(n < 3); switch(n) { case 1: L: goto L;"
                     " default: return; } }\n"));
  // The parameter n and the variable i are declarations 0 and 1, which makes the function number
  // 2. Its five statements are the declaration, the for, the while, the do and the switch.
  const exprt &body = static_cast<const exprt &>(declaration(2).find("value"));
  EXPECT_EQ(body.get("statement"), "block");
  ASSERT_EQ(body.operands().size(), 5u);
  EXPECT_EQ(body.operands()[1].get("statement"), "for");
  EXPECT_EQ(body.operands()[2].get("statement"), "while");
  EXPECT_EQ(body.operands()[3].get("statement"), "dowhile");
  EXPECT_EQ(body.operands()[4].get("statement"), "switch");
}

TEST_F(grammar, syntax_errors_end_the_parse_once)
{
  // There are two faulty lines but only one message, as parsing stops at the first. The "1:" in
  // these texts is the message level and not a line number: it stays 1 for errors on later lines.
  EXPECT_TRUE(parse("int x = ;\nint y = ;\n"));
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: syntax error before `;'"});

  handler.messages.clear();
  // The message comes with the reason for rejecting the literal and replaces the general syntax
  // error; there must not be one of each.
  EXPECT_TRUE(parse("int x = 'abcde';\n"));
  EXPECT_EQ(handler.texts(), std::vector<std::string>{
                               "1: literals with 5 characters are not supported before `'abcde''"});

  handler.messages.clear();
  // Here there are two messages: one names the directive, and the syntax error it causes follows.
  EXPECT_TRUE(parse("#define X 1\n"));
  EXPECT_EQ(handler.texts(), (std::vector<std::string>{
                               "1: Preprocessor directive found before `#define X 1'",
                               "1: syntax error before `#define X 1'"}));
}

TEST_F(grammar, deep_nesting_exhausts_the_stack)
{
  // The stacks grow beyond their first 200 entries.
  EXPECT_FALSE(parse("int x = " + std::string(3000, '(') + "1" + std::string(3000, ')') + ";\n"));
  EXPECT_FALSE(parse("int " + std::string(3000, '*') + "p;\n"));
  EXPECT_EQ(handler.messages.size(), 0u);

  // The error is at the line of the text, also when that line is longer
  // than one read of the scanner.
  for(const char *before : {"", "int y;\n"})
  {
    SCOPED_TRACE(before);
    handler.messages.clear();
    // The parentheses are never closed, but that does not matter: the limit is hit at an opening
    // one long before the text ends.
    EXPECT_TRUE(parse(before + ("int x = " + std::string(20000, '(') + "1;\n")));
    ASSERT_FALSE(handler.messages.empty());
    EXPECT_EQ(handler.messages[0].text,
              "memory exhausted (parser stack depth 10000 reached, limit 10000) before `('");
    EXPECT_EQ(handler.messages[0].location.get_line(), *before == 0 ? "1" : "2");
  }
}

// A keyword the front end does not model is reported once, at its own
// line, and nothing after it is parsed.
TEST_F(grammar, unsupported_keywords_end_the_parse_at_their_line)
{
  for(const char *keyword : {"_Atomic", "_Thread_local"})
  {
    SCOPED_TRACE(keyword);
    handler.messages.clear();
    EXPECT_TRUE(parse(std::string("int x;\n") + keyword + " int a;\nint f(void) { return 0; }\n"));
    EXPECT_EQ(handler.texts(),
              std::vector<std::string>{"1: keyword `" + std::string(keyword) + "' is not supported"});
    EXPECT_EQ(handler.messages[0].location.get_line(), "2");
    // The declaration ahead of the keyword was complete and stays in the tree. The function behind
    // it was never reached.
    EXPECT_EQ(names(), std::vector<std::string>{"x"});
  }
}

TEST_F(grammar, long_lines_keep_their_number)
{
  const std::string blanks(20000, ' ');
  // The error is the same stray 2 each time. The 20000 blanks stand before it on its own line or
  // on the line above, and in neither place may they shift the count.
  const std::pair<std::string, const char *> cases[] = {
    {"int x = 1" + blanks + "2;\n", "1"},
    {"int y;\nint x = 1" + blanks + "2;\n", "2"},
    {"int y;\n" + blanks + "\nint x = 1 2;\n", "3"},
    {"int y;\nint x = 1 2;", "2"}, // no line end at the end of the text
  };
  for(const auto &[text, line] : cases)
  {
    handler.messages.clear();
    EXPECT_TRUE(parse(text));
    ASSERT_EQ(handler.texts(), std::vector<std::string>{"1: syntax error before `2'"});
    EXPECT_EQ(handler.messages[0].location.get_line(), line);
  }
}

TEST_F(grammar, huge_tokens_are_cut_in_messages)
{
  // The message shows the first 40 characters of the token and then its full length, so its size
  // does not depend on the input.
  EXPECT_TRUE(parse("int x = 1 " + std::string(100000, '7') + ";\n"));
  EXPECT_EQ(handler.texts(),
            std::vector<std::string>{"1: syntax error before `" + std::string(40, '7') +
                                     "... (100000 characters)'"});
}

TEST_F(grammar, adjacent_string_literals_are_joined_once)
{
  std::string text = "char *p = ";
  std::string joined;
  for(int i = 0; i < 300; i++)
  {
    const std::string piece = "join-piece-" + std::to_string(i) + "|";
    text += "\"" + piece + "\" ";
    joined += piece;
  }
  EXPECT_FALSE(parse(text + ";\n"));
  const exprt &value = static_cast<const exprt &>(named("p").find("value"));
  EXPECT_EQ(value.id(), "string-constant");
  EXPECT_EQ(value.get("value"), joined);
  // The joined text is one constant; the 300 pieces are not kept as operands.
  EXPECT_FALSE(value.has_operands());
  mp_integer size;
  ASSERT_FALSE(to_integer(static_cast<const exprt &>(value.type().find("size")), size));
  // The array type has one element more than the text has characters, for the terminating zero.
  EXPECT_EQ(size, joined.size() + 1);

  // No prefix of the text was kept on the way: interning one would keep
  // memory quadratic in the text.
  const std::size_t interned = string_container.size();
  const irep_idt prefix("join-piece-0|join-piece-1|");
  EXPECT_EQ(string_container.size(), interned + 1);
}

TEST_F(grammar, parse_tree_order_and_names)
{
  struct caset
  {
    const char *text;
    std::vector<std::string> names;
  };
  // Block numbers count the blocks inside the enclosing one. In "for(int i = 0;;) { int j; } { int
  // k; }" the loop is block 1 of the body and the plain block is number 2, so i is "f::1::1::i", j
  // lies one level deeper at "f::1::1::1::j", and k is "f::1::2::k".
  const caset cases[] = {
    // Parameters and body declarations precede their function.
    {"int f(int a) { int x; }", {"f::a", "f::1::x", "f"}},
    // Tag, constants, tag again.
    {"enum e {A, B=5, C};", {"tag-e", "A", "B", "C", "tag-e"}},
    // The incomplete tag first, so that the body can refer to it.
    {"struct s { struct s *next; };", {"tag-s", "tag-s"}},
    {"struct s; struct s; struct s *p;", {"tag-s", "p"}},
    // Anonymous tags are counted per scope.
    {"struct { int a; } x; union { int b; } y; void g() { struct { int c; } z; }",
     {"tag-#anon0", "x", "tag-#anon1", "y", "g::1::tag-#anon0", "g::1::z", "g"}},
    // Old-style parameters: the identifier list, then the declarations.
    {"int f(a) int a; { }", {"f::a", "f::a", "f"}},
    // Unnamed parameters are numbered from 0 in every definition.
    {"int f(int, char *) { } int g(int) { }",
     {"f::#anon_arg0", "f::#anon_arg1", "f", "g::#anon_arg0", "g"}},
    // A loop is a block of its own, counted with the others: its
    // declaration hides a parameter or a variable of the same name.
    {"void f() { for(int i = 0;;) { int j; } { int k; } }",
     {"f::1::1::i", "f::1::1::1::j", "f::1::2::k", "f"}},
    {"void f(int k) { for(int k = 0;;) for(int k = 1;;) ; }",
     {"f::k", "f::1::1::k", "f::1::1::1::k", "f"}},
  };
  for(const caset &c : cases)
  {
    EXPECT_FALSE(parse(c.text)) << c.text;
    EXPECT_EQ(names(), c.names) << c.text;
  }

  EXPECT_FALSE(parse("int f(a) int a; { }"));
  // Both entries are called f::a, so they are told apart by index: named() would return only the
  // second. The first stands for the name in the identifier list and has the placeholder type KnR;
  // the second has the declared type.
  EXPECT_EQ(declaration(0).type().id(), "KnR");
  EXPECT_EQ(declaration(0).get("is_argument"), "1");
  EXPECT_EQ(declaration(1).type().id(), "int");

  // Enumeration constants: 0, the given value, the previous one plus 1.
  EXPECT_FALSE(parse("enum e {A, B=5, C};"));
  // The generated 0 has type signedbv and not integer, so sexpr() prints it without its value. The
  // written 5 is an integer literal and does show.
  EXPECT_EQ(sexpr(named("A").find("value")), "(constant)");
  EXPECT_EQ(named("A").find("value").find("type").id(), "signedbv");
  EXPECT_EQ(sexpr(named("B").find("value")), "5");
  EXPECT_EQ(sexpr(named("C").find("value")), "(+ B (constant))");
  EXPECT_EQ(named("C").find("value").find("operands").get_sub()[0].get("identifier"), "B");
  // The constants refer to the enumeration by its tag, which is one reason for the tag being
  // declared ahead of them.
  EXPECT_EQ(shape(named("C").type()), "symbol tag-e");
  EXPECT_EQ(named("C").get("is_macro"), "1");

  EXPECT_FALSE(parse("struct s { struct s *next; };"));
  EXPECT_EQ(declaration(0).type().id(), "incomplete_struct");
  const irept &member = declaration(1).type().find("components").get_sub().at(0);
  // The member names the tag and does not contain the struct, so the recursion ends there.
  EXPECT_EQ(shape(member.find("type")), "pointer > symbol tag-s");
}

TEST_F(grammar, declarator_shapes)
{
  struct caset
  {
    const char *text;
    const char *name;
    const char *shape;
  };
  // Brackets mark a list of specifiers. A qualifier after a star forms a list with the pointer it
  // qualifies: "int * const * q" is a plain pointer to "[const, pointer > int]", while in "int **
  // const q" the const belongs to the outer pointer. A single specifier, as in "static x", is not
  // wrapped in a list.
  const caset cases[] = {
    {"int *p[3];", "p", "array 3 > pointer > int"},
    {"int (*p)[3];", "p", "pointer > array 3 > int"},
    {"int x[2][3];", "x", "array 2 > array 3 > int"},
    {"extern int a[];", "a", "incomplete_array > [extern, int]"},
    {"int f(void);", "f", "code(empty) > int"},
    {"int f();", "f", "code() > int"},
    {"int f(int, ...);", "f", "code(int, ...) > int"},
    {"int f(a, b);", "f", "code(KnR, KnR) > int"},
    {"int (*f)(int);", "f", "pointer > code(int) > int"},
    {"int *f(char (*)(int));", "f", "code(pointer > code(int) > char) > pointer > int"},
    {"char * const p;", "p", "[const, pointer > char]"},
    {"int ** const q;", "q", "[const, pointer > pointer > int]"},
    {"int * const * q;", "q", "pointer > [const, pointer > int]"},
    {"int * const f(void);", "f", "code(empty) > [const, pointer > int]"},
    {"int (* const g)(int);", "g", "[const, pointer > code(int) > int]"},
    {"static const unsigned int v;", "v", "[static, const, unsigned, int]"},
    {"static x;", "x", "static"},
    {"typedef int T; T v;", "v", "symbol T"},
    {"typeof(int **) v;", "v", "type_of"},
  };
  for(const caset &c : cases)
  {
    EXPECT_FALSE(parse(c.text)) << c.text;
    EXPECT_EQ(shape(named(c.name).type()), c.shape) << c.text;
  }

  // Type names: a qualifier after the star qualifies the pointer.
  const std::pair<const char *, const char *> type_names[] = {
    {"sizeof(char (*)(int))", "pointer > code(int) > char"},
    {"sizeof(int *)", "pointer > int"},
    {"sizeof(const int *)", "pointer > [const, int]"},
    {"sizeof(int * const)", "[const, pointer > int]"},
    {"sizeof(int * const *)", "pointer > [const, pointer > int]"},
    {"sizeof(int [2][3])", "array 2 > array 3 > int"},
  };
  for(const auto &[text, expected] : type_names)
    EXPECT_EQ(shape(expression(text).find("sizeof-type")), expected) << text;

  EXPECT_FALSE(parse("typeof(int **) v; typeof(v) w;"));
  EXPECT_EQ(shape(named("v").type().find("subtype")), "pointer > pointer > int");
  // The flag tells the two forms of typeof apart. With 0 the subtype is a type, to be printed by
  // shape(); with 1 it is an expression, to be printed by sexpr().
  EXPECT_EQ(named("v").type().get("#is_expression"), "0");
  EXPECT_EQ(named("w").type().get("#is_expression"), "1");
  EXPECT_EQ(sexpr(named("w").type().find("subtype")), "v");
}

TEST_F(grammar, parameters_have_their_own_scope)
{
  EXPECT_FALSE(parse("int f(int a, char *b); int c = a;"));
  const irept::subt &arguments = named("f").type().find("arguments").get_sub();
  ASSERT_EQ(arguments.size(), 2u);
  // The parameters of a prototype belong to no function body, so they are named by a numbered
  // scope; both share number 1.
  EXPECT_EQ(arguments[0].get("name"), "1::a");
  EXPECT_EQ(arguments[1].get("name"), "1::b");
  // Out of scope again after the ')'.
  EXPECT_EQ(named("c").find("value").get("identifier"), "a");

  // A parenthesised parameter name is a name, not an identifier list.
  EXPECT_FALSE(parse("int g(int (x));"));
  const irept &x = named("g").type().find("arguments").get_sub().at(0);
  EXPECT_EQ(x.get("name"), "1::x");
  EXPECT_EQ(shape(x.find("type")), "int");

  // An incomplete-array parameter of a definition becomes a pointer.
  EXPECT_FALSE(parse("void h(int v[]) { }"));
  EXPECT_EQ(shape(named("h::v").type()), "pointer > int");
}

TEST_F(grammar, typedef_names_and_redeclarations)
{
  // Each inner block declares T again in another way: as a plain object, after a lone specifier,
  // and inside parentheses. In each the word must be taken as a new name although it is a type
  // name outside.
  EXPECT_FALSE(parse("typedef int T;\n"
                     "void f() {\n"
                     "  { int T; T = 1; }\n"
                     "  { long T; }\n"
                     "  { unsigned int (*T)(void); }\n"
                     "  T y;\n"
                     "}\n"));
  EXPECT_EQ(names(), (std::vector<std::string>{"T", "f::1::1::T", "f::1::2::T", "f::1::3::T",
                                               "f::1::y", "f"}));
  EXPECT_EQ(named("T").get("is_typedef"), "1");
  // An ordinary redeclaration stores the flag as 0, so it can be told from the typedef it hides.
  EXPECT_EQ(named("f::1::1::T").get("is_typedef"), "0");
  EXPECT_EQ(shape(named("f::1::2::T").type()), "long");
  EXPECT_EQ(shape(named("f::1::3::T").type()), "pointer > code(empty) > [unsigned, int]");
  // T is a type name again after the blocks.
  EXPECT_EQ(shape(named("f::1::y").type()), "symbol T");
  // The first inner block is the body's statement list (a block that
  // starts a list is continued), but its names are its own.
  const exprt &block = static_cast<const exprt &>(named("f").find("value"));
  // The first block gives two statements, the declaration and the assignment. Blocks two and three
  // and the declaration of y give one each, which makes five.
  ASSERT_EQ(block.operands().size(), 5u);
  EXPECT_EQ(sexpr(block.operands()[1]), "(expression (assign T 1))");
  EXPECT_EQ(block.operands()[1].op0().op0().get("identifier"), "f::1::1::T");

  // A typedef name as a tag, a member and a label.
  EXPECT_FALSE(parse("typedef int T; struct T { int T; } s; void f() { T: goto T; }"));
  // In these three places the word cannot mean a type, so the typedef must not get in the way, not
  // even where T is both the tag and the member of one struct.
  EXPECT_EQ(named("tag-T").type().find("components").get_sub().at(0).get("base_name"), "T");
}

TEST_F(grammar, function_name_in_locations)
{
  // With specifiers the body's '{' is read before the head is complete, so
  // it carries no function; everything after it does.
  EXPECT_FALSE(parse("int f(void)\n{ return 0; }\nint x;"));
  const exprt &block = static_cast<const exprt &>(named("f").find("value"));
  EXPECT_EQ(block.location().get_function(), "");
  EXPECT_EQ(block.operands().at(0).location().get_function(), "f");
  // The function name is dropped at the end of the body, so later declarations carry none.
  EXPECT_EQ(named("x").location().get_function(), "");

  // Without specifiers the head is complete before the '{' is read.
  EXPECT_FALSE(parse("f() { }"));
  EXPECT_EQ(named("f").find("value").find("#location").get("function"), "f");
  // A definition without specifiers gets int as its return type.
  EXPECT_EQ(shape(named("f").type()), "code() > int");
}

TEST_F(grammar, statement_forms)
{
  // The outermost block is the body of f. A snippet that starts with a brace adds no level of its
  // own, so "{ a; b; }" and "a; b;" would print alike. The operands of a do loop are the condition
  // and then the body, although the source has them the other way round.
  const std::pair<const char *, const char *> cases[] = {
    {"{ }", "(block)"},
    {"{ a; b; }", "(block (expression a) (expression b))"},
    {"{ { a; } b; }", "(block (expression a) (expression b))"},
    {"if (a) if (b) c; else d;", "(block (ifthenelse a (ifthenelse b (expression c) (expression d))))"},
    {"if (a) ; else b;", "(block (ifthenelse a (skip) (expression b)))"},
    {"switch (a) { case 1: b; default: ; }",
     "(block (switch a (block (label (expression b)) (label (skip)))))"},
    {"while (a) b;", "(block (while a (expression b)))"},
    {"while () ;", "(block (while (nil) (skip)))"},
    {"do a; while (b);", "(block (dowhile b (expression a)))"},
    {"for (;;) ;", "(block (for (skip) (nil) (nil) (skip)))"},
    {"for (a = 0; a < 3; a++) b;",
     "(block (for (expression (assign a 0)) (< a 3) (postincrement a) (expression b)))"},
    {"L: goto L;", "(block (label (goto)))"},
    {"return; return a;", "(block (return) (return a))"},
    {"while (1) { continue; break; }", "(block (while 1 (block (continue) (break))))"},
    {"asm(\"nop\");", "(block (asm))"},
    {"asm volatile(\"\" : \"=r\"(a) : \"r\"(b) : \"memory\");", "(block (asm))"},
    {"int i = 0, j;", "(block (decl-block (decl f::1::i 0) (decl f::1::j)))"},
    {"struct s;", "(block (decl-block))"},
  };
  for(const auto &[statements, expected] : cases)
  {
    const std::string text = std::string("void f() { ") + statements + " }";
    EXPECT_EQ(sexpr(body(text)), expected) << text;
  }

  // The checks on this tree must be done before body() is called again below, because that call
  // parses a new text and the reference would no longer hold.
  const exprt &labels = body("void f() { switch (x) { case 3: L: ; default: goto L; } }");
  const exprt &cases_block = labels.op0().op1();
  // The node holding the case values has an empty id, so nothing is printed between the bracket
  // and the 3.
  EXPECT_EQ(sexpr(cases_block.op0().find("case")), "( 3)");
  // Stacked labels are nested: the outer node carries the case value, and its operand is a second
  // node with the name L.
  EXPECT_EQ(cases_block.op0().op0().get("label"), "L");
  EXPECT_EQ(cases_block.op1().get("default"), "1");
  EXPECT_EQ(cases_block.op1().op0().get("destination"), "L");
  EXPECT_EQ(labels.op0().get("flavor"), "");

  const exprt &block = body("void f()\n{\n  a;\n}\n");
  EXPECT_EQ(block.location().get_line(), "2");
  // The block itself is located at its opening brace; the line of the closing one is kept as an
  // extra attribute.
  EXPECT_EQ(block.find("#end_location").get("line"), "4");
  EXPECT_EQ(body("void f() { asm(\"nop\"); }").op0().get("flavor"), "gcc");

  // Every colon section of an asm statement needs an element.
  EXPECT_TRUE(parse("void f() { asm(\"\" : : \"r\"(a)); }"));
}

TEST_F(grammar, microsoft_statements)
{
  // parse() always selects the GCC dialect, so the set-up is repeated here with the Microsoft one.
  in.clear();
  // The x in front keeps the __try block from opening the statement list, where a leading block is
  // continued by what follows it.
  in.str("void f() { x; __try { a; } __finally { b; } __leave; }");
  ansi_c_parser.clear();
  ansi_c_parser.set_message_handler(handler);
  ansi_c_parser.input = &in;
  ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
  ansi_c_parser.dialect = ansi_c_parsert::DIALECT_MICROSOFT;
  ansi_c_scanner_init();
  ASSERT_FALSE(ansi_c_parser.parse()) << ::testing::PrintToString(handler.texts());
  const exprt &block = static_cast<const exprt &>(named("f").find("value"));
  // __leave is a statement of its own: the ';' after it is another one.
  EXPECT_EQ(sexpr(block),
            "(block (expression x) (block (expression a) (label (skip)) (block (expression b)))"
            " (goto) (skip))");
  // The exit label stands between the guarded part and the __finally part, so a jump to it still
  // runs the latter. The __leave becomes a goto with this label as its destination.
  EXPECT_EQ(block.op1().op1().get("label"), "try-exit");
  EXPECT_EQ(block.op2().get("destination"), "try-exit");
}

TEST_F(grammar, expression_trees)
{
  // Subtraction groups to the left and assignment to the right, as the nesting shows. A call has
  // two operands, the function and an "arguments" node, and the second is there even when it is
  // empty. For sizeof(int) nothing is printed inside, as a type is no operand.
  const std::pair<const char *, const char *> cases[] = {
    {"a - b - c", "(- (- a b) c)"},
    {"a = b = c", "(assign a (assign b c))"},
    {"a += b -= c", "(assign+ a (assign- b c))"},
    {"a + b * c % d", "(+ a (mod (* b c) d))"},
    {"a << b < c == d != e", "(notequal (= (< (shl a b) c) d) e)"},
    {"a || b && c | d ^ e & f", "(or a (and b (bitor c (bitxor d (bitand e f)))))"},
    {"a, b = c, d", "(comma (comma a (assign b c)) d)"},
    {"x ? y : z", "(if x y z)"},
    {"x ? : y", "(gcc_conditional_expression x y)"},
    {"a ? b : c ? d : e", "(if a b (if c d e))"},
    {"*p++", "(dereference (postincrement p))"},
    {"-~!x", "(unary- (bitnot (not x)))"},
    {"++*&x", "(preincrement (dereference (address_of x)))"},
    {"--x--", "(predecrement (postdecrement x))"},
    {"(x)", "x"},
    {"a[1][2]", "(index (index a 1) 2)"},
    {"s.a->b", "(ptrmember.b (member.a s))"},
    {"f()", "(function_call f (arguments))"},
    {"f(x, y)(z)", "(function_call (function_call f (arguments x y)) (arguments z))"},
    {"(int)x", "(typecast x)"},
    {"(int)(char)x", "(typecast (typecast x))"},
    {"sizeof x", "(sizeof x)"},
    {"sizeof (x)", "(sizeof x)"},
    {"sizeof(int)", "(sizeof)"},
    {"\"ab\" \"cd\"", "\"abcd\""},
    {"({ a; b; })", "(statement_expression (block (expression a) (expression b)))"},
    {"__builtin_va_arg(ap, int)", "(builtin_va_arg ap)"},
    {"__builtin_offsetof(struct s, a.b[2])", "(builtin_offsetof)"},
    {"__alignof__(double)", "1"},
    {"(struct s){ .a = 1 }", "(typecast (designated_initializer_list (designated_initializer 1)))"},
    {"(int[]){ 1, 2 }", "(typecast (initializer_list 1 2))"},
    {"__ZANTHEK_forall { int i; i < n }", "(forall i (< i n))"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(sexpr(expression(text)), expected) << text;

  const exprt offsetof_tree = expression("__builtin_offsetof(struct s, a.b[2])");
  // Type and member are named children and not operands, so the table above shows only the bare
  // node.
  EXPECT_EQ(offsetof_tree.find("member").get("#base_name"), "a");
  EXPECT_EQ(shape(offsetof_tree.find("offsetof_type")), "symbol tag-s");
  EXPECT_EQ(expression("__alignof__(double)").find("type").id(), "integer");
  EXPECT_EQ(expression("__alignof__(double)").get("value"), "1");
  EXPECT_EQ(shape(expression("(int)x").find("type")), "int");
  EXPECT_EQ(shape(expression("sizeof(int)").find("sizeof-type")), "int");
  EXPECT_EQ(shape(expression("__builtin_va_arg(ap, int)").find("type")), "int");
  EXPECT_EQ(expression("s.a").get("component_name"), "a");

  // The bound variable is scoped to its quantifier.
  const exprt forall = expression("__ZANTHEK_forall { int i; i < n }");
  // A quantifier has the bound variable and the condition as operands. The i in the condition must
  // be the scoped one, or it would refer to some outer variable.
  EXPECT_EQ(forall.op1().op0().get("identifier"), "1::i");
  EXPECT_EQ(forall.get("name"), "1::i");
  EXPECT_EQ(shape(forall.find("type")), "int");
  EXPECT_EQ(sexpr(expression("(__ZANTHEK_exists { int i; i }) + i")), "(+ (exists i i) i)");
  // sexpr() prints both variables as i, so only the identifier shows that the one behind the
  // closing brace is no longer the bound one.
  EXPECT_EQ(expression("(__ZANTHEK_exists { int i; i }) + i").op1().get("identifier"), "i");

  // Binary trees are located at their operator, calls at the '('.
  const exprt sum = expression("a\n+\nb");
  EXPECT_EQ(sum.location().get_line(), "2");
  EXPECT_EQ(expression("f\n(x)\n").location().get_line(), "2");
}

TEST_F(grammar, initializers)
{
  // A plain braced list becomes a "constant" node, while designators or empty braces give a
  // designated list. A trailing comma adds no element.
  const std::pair<const char *, const char *> cases[] = {
    {"int a[] = { 1, 2 };", "(constant 1 2)"},
    {"int a[] = { 1, 2, };", "(constant 1 2)"},
    {"int a[] = { { 1 }, 2 };", "(constant (constant 1) 2)"},
    {"struct s v = { };", "(designated_initializer_list)"},
    {"struct s v = { .a = 1, };", "(designated_initializer_list (designated_initializer 1))"},
    {"struct s v = { .a = 1, .b = { 2 } };",
     "(designated_initializer_list (designated_initializer 1) (designated_initializer (constant 2)))"},
  };
  for(const auto &[text, expected] : cases)
  {
    EXPECT_FALSE(parse(text)) << text;
    // The last declaration is taken, because mentioning struct s puts its tag into the tree ahead
    // of v.
    const exprt &d = declaration(ansi_c_parser.parse_tree.declarations.size() - 1);
    EXPECT_EQ(sexpr(d.find("value")), expected) << text;
  }
  EXPECT_FALSE(parse("int a[] = { 1 };"));
  // The list has the type of an array without a size; the grammar does not count its elements.
  EXPECT_EQ(named("a").find("value").find("type").id(), "incomplete_array");
  EXPECT_FALSE(parse("struct s v = { .a = 1 };"));
  EXPECT_EQ(named("v").find("value").find("operands").get_sub().at(0).get("component_name"), "a");
}

TEST_F(grammar, members_and_bit_fields)
{
  EXPECT_FALSE(parse("struct s { int x : 3, *p; ; const : 2; const y; struct { int z; }; } v;"));
  const irept::subt &members = named("tag-s").type().find("components").get_sub();
  // The five are x, p, the unnamed bit-field, y and the unnamed struct. The lone semicolon adds no
  // member.
  ASSERT_EQ(members.size(), 5u);
  EXPECT_EQ(members[0].get("base_name"), "x");
  EXPECT_EQ(shape(members[0].find("type")), "c_bitfield 3 > int");
  // The width belongs to x alone, although both members share the specifier int.
  EXPECT_EQ(shape(members[1].find("type")), "pointer > int");
  // A qualifier list followed only by a width is an unnamed bit-field.
  EXPECT_EQ(members[2].get("base_name"), "");
  EXPECT_EQ(shape(members[2].find("type")), "c_bitfield 2 > const");
  // With a name but no type word, the qualifier is all there is to record as the type.
  EXPECT_EQ(shape(members[3].find("type")), "const");
  EXPECT_EQ(members[4].get("base_name"), "");
  // Members are in no scope.
  EXPECT_FALSE(parse("struct s { int m; }; int k = m;"));
  EXPECT_EQ(named("k").find("value").get("identifier"), "m");
}

TEST_F(grammar, parenthesised_typedef_names_are_redeclared)
{
  // The parentheses change nothing: T is declared again as an object.
  const std::pair<const char *, const char *> cases[] = {
    {"int *(T);", "pointer > int"},
    {"int (T[2]);", "array 2 > int"},
    {"int *((T));", "pointer > int"},
  };
  for(const auto &[declaration_text, expected] : cases)
  {
    const std::string text = std::string("typedef int T; void f() { ") + declaration_text + " }";
    EXPECT_FALSE(parse(text)) << text << ::testing::PrintToString(handler.texts());
    // In the rows above T has a star or an array bound as well, and the result is the same as it
    // would be without the parentheses.
    EXPECT_EQ(shape(named("f::1::T").type()), expected) << text;
    EXPECT_EQ(named("f::1::T").get("is_typedef"), "0") << text;
  }
  // No declarator of the grammar puts a bare name in parentheses.
  EXPECT_TRUE(parse("typedef int T; void f() { int (T); }"));
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: syntax error before `)'"});
}

TEST_F(grammar, errors_are_reported_once_at_their_line)
{
  const std::pair<const char *, const char *> cases[] = {
    {"int x;\nint y = ;\nint z = ;\n", "syntax error before `;'"},
    {"int x;\nint x y;\n", "syntax error before `y'"},
    {"int x;\nint f() {\n", "syntax error"},
    {"int x;\nint f(void) { return; } }\n", "syntax error before `}'"},
    // A body after a declarator that is not a function's.
    {"int x;\nint y { }\n", "`y' is defined like a function but is not declared as one"},
    {"typedef int F(void);\nF g { }\n", "`g' is defined like a function but is not declared as one"},
    {"int x;\nint (*p)(void) { }\n", "`p' is defined like a function but is not declared as one"},
  };
  for(const auto &[text, expected] : cases)
  {
    handler.messages.clear();
    EXPECT_TRUE(parse(text)) << text;
    ASSERT_EQ(handler.messages.size(), 1u) << text;
    EXPECT_EQ(handler.messages[0].level, 1u);
    // The field holds the bare text; the level in front of it is added only by texts().
    EXPECT_EQ(handler.messages[0].text, expected) << text;
    EXPECT_EQ(handler.messages[0].location.get_file(), "main.c");
    EXPECT_EQ(handler.messages[0].location.get_line(), "2") << text;
  }
  // What was complete before the error stays in the parse tree.
  EXPECT_FALSE(names().empty());
  EXPECT_EQ(names()[0], "x");
}

TEST_F(grammar, expression_entry)
{
  EXPECT_EQ(sexpr(expression("x")), "x");
  // The entry accepts one expression that covers the whole text: a second one, no text at all or a
  // declaration is an error.
  EXPECT_TRUE(parse("x y", ansi_c_parsert::EXPRESSION));
  EXPECT_TRUE(parse("", ansi_c_parsert::EXPRESSION));
  EXPECT_TRUE(parse("int x;", ansi_c_parsert::EXPRESSION));
}

TEST_F(grammar, nesting_is_bounded)
{
  // Chains that grow a tree without growing the automaton's stack.
  struct caset
  {
    // Each row builds its own text for a given depth. The lambdas capture nothing, so they convert
    // to a plain function pointer.
    std::string (*text)(unsigned levels);
    const char *what;
  };
  const caset cases[] = {
    {[](unsigned n) {
       std::string t = "int x = a";
       for(unsigned i = 0; i < n; i++)
         t += "+a";
       return t + ";";
     },
     "expression"},
    {[](unsigned n) {
       std::string t = "int x = a";
       for(unsigned i = 0; i < n; i++)
         t += "[0]";
       return t + ";";
     },
     "expression"},
    {[](unsigned n) {
       std::string t = "int x = f";
       for(unsigned i = 0; i < n; i++)
         t += "()";
       return t + ";";
     },
     "expression"},
    {[](unsigned n) {
       std::string t = "void g() { a";
       for(unsigned i = 0; i < n; i++)
         t += ",a";
       return t + "; }";
     },
     "expression"},
    // The depths of nested chains add up.
    {[](unsigned n) {
       // The depth is split between the parenthesised product and the sum around it. For 10001
       // that is 5000 and 5001 levels, each below the limit, so the error appears only if the
       // depth of the inner chain is carried on into the outer one.
       std::string t = "int x = (a";
       for(unsigned i = 0; i < n / 2; i++)
         t += "*a";
       t += ")";
       for(unsigned i = 0; i < n - n / 2; i++)
         t += "-a";
       return t + ";";
     },
     "expression"},
    {[](unsigned n) {
       std::string t = "int x";
       for(unsigned i = 0; i < n; i++)
         t += "[1]";
       return t + ";";
     },
     "declarator"},
  };
  for(const caset &c : cases)
  {
    handler.messages.clear();
    // 10000 is the last depth accepted and 10001 the first refused, so the two calls pin the limit
    // from both sides.
    EXPECT_FALSE(parse(c.text(10000))) << c.what;
    EXPECT_TRUE(handler.messages.empty());

    EXPECT_TRUE(parse(c.text(10001))) << c.what;
    ASSERT_EQ(handler.messages.size(), 1u);
    // The text is cut at " before", since the token named there differs from row to row. Without
    // that word the whole message would be compared.
    EXPECT_EQ(handler.messages[0].text.substr(0, handler.messages[0].text.find(" before")),
              std::string(c.what) + " nested more than 10000 levels deep");
  }
}
