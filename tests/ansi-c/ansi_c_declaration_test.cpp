/*
 * Checks how a parsed declaration is turned into a symbol-table entry, and how parse trees change
 * hands. The first test runs to_symbol() over combinations of declaration flags and compares the
 * lifetime and visibility it derives from them. The second fills a symbol with old values first,
 * to see which fields are reset. The last one follows the address of a tree node through a swap to
 * show that nothing is copied.
 */
#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_parse_tree.h>

#include <util/symbol.h>

#include <gtest/gtest.h>

TEST(ansi_c_declaration, to_symbol_lifetime_flags)
{
  // Each value is one bit, so that a table row can combine them with "|"; STATIC | CODE, for
  // example, is 66.
  enum
  {
    GLOBAL = 1,
    STATIC = 2,
    EXTERN = 4,
    MACRO = 8,
    TYPE = 16,
    ARGUMENT = 32,
    CODE = 64
  };

  // The file-scope objects live for the whole program, and so does a static object in a block.
  // Functions, macros and types get no static lifetime. At file scope, static, macro and typedef
  // entries are local to the file, and a parameter is the one row with is_actual set.
  const struct
  {
    const char *what;
    int flags;
    bool static_lifetime, thread_local_, file_local, is_actual;
  } cases[] = {
    {"file-scope object", GLOBAL, true, false, false, false},
    {"file-scope static object", GLOBAL | STATIC, true, false, true, false},
    {"file-scope extern object", GLOBAL | EXTERN, true, false, false, false},
    {"file-scope function", GLOBAL | CODE, false, false, false, false},
    {"file-scope static function", GLOBAL | STATIC | CODE, false, false, true, false},
    {"block-scope automatic", 0, false, true, true, false},
    {"block-scope static", STATIC, true, false, true, false},
    {"block-scope extern", EXTERN, false, true, false, false},
    {"block-scope function declaration", CODE, false, false, false, false},
    {"typedef turned macro", GLOBAL | TYPE | MACRO, false, false, true, false},
    {"enumeration constant", GLOBAL | MACRO, false, false, true, false},
    {"parameter", ARGUMENT, false, true, true, true},
  };

  for(const auto &c : cases)
  {
    ansi_c_declarationt declaration;
    // Whether the declaration is a function is read from its type, not from a flag, so CODE only
    // picks the type id.
    declaration.type() = typet((c.flags & CODE) ? "code" : "signedbv");
    declaration.set_is_global(c.flags & GLOBAL);
    declaration.set_is_static(c.flags & STATIC);
    declaration.set_is_extern(c.flags & EXTERN);
    declaration.set_is_macro(c.flags & MACRO);
    declaration.set_is_type(c.flags & TYPE);
    declaration.set_is_argument(c.flags & ARGUMENT);

    symbolt symbol;
    declaration.to_symbol(symbol);
    EXPECT_EQ(symbol.static_lifetime, c.static_lifetime) << c.what;
    EXPECT_EQ(symbol.is_thread_local, c.thread_local_) << c.what;
    EXPECT_EQ(symbol.file_local, c.file_local) << c.what;
    EXPECT_EQ(symbol.is_actual, c.is_actual) << c.what;
    // The conversion to bool is needed: the masked value is 8, which would not compare equal to a
    // true flag.
    EXPECT_EQ(symbol.is_macro, bool(c.flags & MACRO)) << c.what;
    EXPECT_EQ(symbol.is_type, bool(c.flags & TYPE)) << c.what;
    EXPECT_EQ(symbol.is_extern, bool(c.flags & EXTERN)) << c.what;
  }
}

TEST(ansi_c_declaration, to_symbol_fields_clear_the_old_symbol)
{
  ansi_c_declarationt declaration;
  declaration.type() = typet("signedbv");
  declaration.set_name("f::x");
  declaration.set_base_name("x");
  declaration.value() = exprt("constant");
  declaration.location().set("line", "3");
  declaration.set_is_inline(true);

  symbolt symbol;
  symbol.module = "old";
  symbol.mode = "C";
  symbol.pretty_name = "old";
  // These fields are set to values that differ from the cleared state, so that a field which
  // to_symbol() forgets shows up below.
  symbol.lvalue = symbol.theorem = symbol.is_volatile = true;
  symbol.ordering = 4;
  symbol.hierarchy.push_back("kept");

  declaration.to_symbol(symbol);
  EXPECT_EQ(symbol.name, "f::x");
  EXPECT_EQ(symbol.base_name, "x");
  EXPECT_EQ(symbol.value, exprt("constant"));
  EXPECT_EQ(symbol.location.get("line"), "3");
  EXPECT_EQ(symbol.type.id(), "signedbv");
  // The inline flag is passed on as an attribute of the type, since it is looked for there and not
  // on the symbol.
  EXPECT_EQ(symbol.type.get("#inlined"), "1");
  EXPECT_TRUE(symbol.module.empty());
  EXPECT_TRUE(symbol.mode.empty());
  EXPECT_TRUE(symbol.pretty_name.empty());
  EXPECT_FALSE(symbol.lvalue || symbol.theorem || symbol.is_volatile);
  EXPECT_EQ(symbol.ordering, 0);
  // The hierarchy is the exception to the clearing: the entry pushed before the call is still
  // there.
  ASSERT_EQ(symbol.hierarchy.size(), 1u);

  // Without "is_inline" the type is left as declared; missing children give nil.
  ansi_c_declarationt bare;
  bare.type() = typet("signedbv");
  // The symbol still holds the value, location and name of the first declaration, so the checks
  // below also prove that missing children overwrite old contents.
  bare.to_symbol(symbol);
  EXPECT_TRUE(symbol.type.get_comments().empty());
  EXPECT_TRUE(symbol.value.is_nil());
  EXPECT_TRUE(symbol.location.is_nil());
  EXPECT_TRUE(symbol.name.empty());
}

TEST(ansi_c_parse_tree, swap_hands_over_the_same_trees_and_clear_empties)
{
  ansi_c_parse_treet parser_tree, taken;
  parser_tree.declarations.push_back(ansi_c_declarationt());
  parser_tree.declarations.back().set("name", "x");
  // The address is taken after the last write, because writing to a tree may give it a new node.
  // The same address after the swap means that the tree itself was handed over.
  const irept::dt *node = parser_tree.declarations.back().node();
  // The receiving side is not empty, so the test also sees its old contents arrive on the other
  // side.
  taken.declarations.push_back(exprt("old"));

  taken.swap(parser_tree);
  ASSERT_EQ(taken.declarations.size(), 1u);
  EXPECT_EQ(taken.declarations.front().node(), node);
  ASSERT_EQ(parser_tree.declarations.size(), 1u);
  EXPECT_EQ(parser_tree.declarations.front().id(), "old");

  taken.clear();
  EXPECT_TRUE(taken.declarations.empty());
}
