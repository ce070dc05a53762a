/*
 * Checks the two entries that parse C text from a string: a whole file, which gets the built-in
 * declarations ahead of its own, and a single expression. Each test starts from a 32-bit model
 * with an empty handler and tree. Both entries run the one global parser, so the tests also check
 * that nothing is left in it, after success and after failure.
 */
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_parser.h>

#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include "recording_handler.h"

#include <string>
#include <vector>

namespace
{
class parse_entries : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  recording_handlert handler;
  ansi_c_parse_treet tree;

  void SetUp() override { config.ansi_c.set_32(); }
  void TearDown() override { config.ansi_c.set_32(); }

  std::vector<std::string> names() const
  {
    std::vector<std::string> result;
    for(const exprt &d : tree.declarations)
      result.push_back(d.get("name").as_string());
    return result;
  }

  // The global parser holds nothing of the last parse.
  static void expect_parser_cleared()
  {
    EXPECT_TRUE(ansi_c_parser.parse_tree.declarations.empty());
    EXPECT_TRUE(ansi_c_parser.value_stack.empty());
    // The outermost scope stays, so the count is one and not zero.
    EXPECT_EQ(ansi_c_parser.scopes.size(), 1u);
    EXPECT_EQ(ansi_c_parser.input, nullptr);
  }
};
}

TEST_F(parse_entries, prelude_then_file)
{
  // A file with no declarations leaves just the prelude in the tree.
  EXPECT_FALSE(ansi_c_parse_file("\n", "empty.c", handler, tree));
  EXPECT_TRUE(handler.messages.empty());
  const std::vector<std::string> prelude = names();
  ASSERT_FALSE(prelude.empty());
  EXPECT_EQ(tree.declarations.front().find("#location").get("file"), "<built-in>");

  // The file's declarations follow, located in the file; the prelude's
  // names are still in scope for it.
  EXPECT_FALSE(ansi_c_parse_file("int x;\nint *y = &" + prelude.back() + ";\n", "main.c", handler,
                                 tree));
  // The second parse replaces the tree, so the prelude appears once and not twice.
  std::vector<std::string> expected = prelude;
  expected.push_back("x");
  expected.push_back("y");
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(tree.declarations.back().find("#location").get("file"), "main.c");
  // Lines are counted from the start of the file's own text, not from the prelude.
  EXPECT_EQ(tree.declarations.back().find("#location").get("line"), "2");
  expect_parser_cleared();
}

TEST_F(parse_entries, failures_keep_what_was_parsed)
{
  // Both texts fail on their second declaration, so x is the last one kept.
  const std::pair<const char *, const char *> cases[] = {
    {"int x;\nint y = ;\n", "syntax error before `;'"},
    {"int x;\nint y = 'abcde';\n", "literals with 5 characters are not supported before `'abcde''"},
  };
  for(const auto &[text, message] : cases)
  {
    handler.messages.clear();
    EXPECT_TRUE(ansi_c_parse_file(text, "main.c", handler, tree)) << text;
    EXPECT_EQ(handler.texts(), std::vector<std::string>{std::string("1: ") + message});
    ASSERT_FALSE(tree.declarations.empty());
    EXPECT_EQ(tree.declarations.back().get("name"), "x");
    expect_parser_cleared();
  }
}

TEST_F(parse_entries, dialect_follows_the_target)
{
  // __try and __finally are Microsoft syntax: accepted for the Win32 target, an error for Linux.
  const std::string text = "void f() { __try { } __finally { } }\n";
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_WIN32;
  EXPECT_FALSE(ansi_c_parse_file(text, "main.c", handler, tree))
    << ::testing::PrintToString(handler.texts());
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
  EXPECT_TRUE(ansi_c_parse_file(text, "main.c", handler, tree));
}

TEST_F(parse_entries, one_expression)
{
  exprt expr;
  EXPECT_FALSE(ansi_c_parse_expression("x", handler, expr));
  EXPECT_EQ(expr.id(), "symbol");
  EXPECT_EQ(expr.get("#base_name"), "x");
  EXPECT_EQ(expr.location().get_file(), "");
  expect_parser_cleared();

  // A tag named in the expression is declared ahead of the expression,
  // which is still what the entry hands back.
  EXPECT_FALSE(ansi_c_parse_expression("(struct s){ .a = 1 }", handler, expr));
  EXPECT_EQ(expr.id(), "typecast");

  // A second token after the expression, no text at all, and a declaration are all refused; expr
  // must become nil even though it held a result before.
  for(const char *text : {"x y", "", "int x;"})
  {
    handler.messages.clear();
    EXPECT_TRUE(ansi_c_parse_expression(text, handler, expr)) << text;
    EXPECT_TRUE(expr.is_nil()) << text;
    expect_parser_cleared();
  }
  // Each round clears the handler, so this counts the messages for "int x;" alone.
  EXPECT_TRUE(handler.messages.size() == 1u);
}
