/*
 * Checks the Lisp-style text form of trees in both directions. lispexprt::parse turns text into
 * nested atoms and lists, and expr2string prints them; irep2lisp and lisp2irep convert between
 * such lists and irept, whose to_string gives the same text. parse returns true on failure, and
 * its position argument is advanced past what was read. A list of several elements carries a
 * closing nil symbol unless it was written with a dot, which is why nil shows up in many expected
 * results.
 */
#include <util/irep.h>
#include <util/lispexpr.h>
#include <util/lispirep.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace
{
// Lets a test choose any kind for a value, including one outside the enumeration.
lispexprt atom(lisp_typet type, const std::string &value)
{
  lispexprt a;
  a.type = type;
  a.value = value;
  return a;
}

lispexprt sym(const std::string &value)
{
  return atom(LISP_SYMBOL, value);
}

// Adds no closing nil, so a test must write it out when it wants a proper list: (a b) is a, b,
// nil.
lispexprt list(std::initializer_list<lispexprt> elements)
{
  lispexprt l;
  l.type = LISP_LIST;
  for(const auto &e : elements)
    l.push_back(e);
  return l;
}

// Kind and value of every node, so that a parse result can be compared as
// one text.
std::string shape(const lispexprt &e)
{
  // Kind letters keep apart atoms with equal text: the string "nil" gives S:nil and the symbol
  // gives Y:nil.
  switch(e.type)
  {
  case LISP_STRING:
    return "S:" + e.value;
  case LISP_SYMBOL:
    return "Y:" + e.value;
  case LISP_NUMBER:
    return "N:" + e.value;
  case LISP_LIST:
  {
    std::string s = "[";
    for(std::size_t i = 0; i < e.size(); i++)
      s += (i == 0 ? "" : ",") + shape(e[i]);
    return s + "]";
  }
  }
  // Reached only for a type value that none of the cases names.
  return "?";
}

irept leaf(const char *id)
{
  return irept(id);
}
} // namespace

TEST(sexpr, expr2string_of_atoms_and_lists)
{
  struct caset
  {
    lispexprt expr;
    const char *text;
  };
  // A final nil symbol in any letter case is dropped, and without one the last element is written
  // after a dot. A lone nil is kept as an element, and the string "nil" does not end a list. An
  // unknown kind prints as nothing.
  const caset cases[] = {
    {list({sym("a"), sym("b")}), "(a . b)"},
    {list({sym("a"), sym("b"), sym("nil")}), "(a b)"},
    {list({sym("a"), sym("NIL")}), "(a)"},
    {list({sym("a"), sym("Nil")}), "(a)"},
    {list({sym("nil")}), "(nil)"},
    {list({}), "()"},
    {list({sym("a"), atom(LISP_STRING, "nil")}), "(a . \"nil\")"},
    {list({atom(LISP_NUMBER, "1.5"), list({sym("x")}), sym("nil")}),
     "(1.5 (x))"},
    {atom(LISP_STRING, "a\"b\\c"), "\"a\\\"b\\\\c\""},
    {atom(LISP_SYMBOL, "s"), "s"},
    {atom(static_cast<lisp_typet>(7), "v"), ""},
  };
  for(const auto &c : cases)
    EXPECT_EQ(c.expr.expr2string(), c.text);
}

TEST(sexpr, escape_doubles_backslashes_and_quotes)
{
  EXPECT_EQ(escape("a\"b\\c"), "a\\\"b\\\\c");
  EXPECT_EQ(escape("plain"), "plain");
  EXPECT_EQ(escape(""), "");
}

TEST(sexpr, parse_results)
{
  struct caset
  {
    const char *text;
    const char *shape;
    unsigned end; // position after the parse
  };
  // A single element gets no closing nil, so (a) is [Y:a]. Blanks after a value are consumed as
  // well: the list before "tail" closes at position 12 and the position ends at 14. A missing
  // closing bracket or quote is accepted.
  const caset cases[] = {
    {"  (a b)", "[Y:a,Y:b,Y:nil]", 7},
    {"(1.5 x)", "[N:1.5,Y:x,Y:nil]", 7},
    {"(a", "[Y:a]", 2},
    {"(a)", "[Y:a]", 3},
    {"(a . b)", "[Y:a,Y:b]", 7},
    {"(a . b c)", "[Y:a,Y:b,Y:c,Y:nil]", 9},
    {"()", "[Y:]", 2},
    {"(\"x\\\"y\\\\\" z)  tail", "[S:x\"y\\,Y:z,Y:nil]", 14},
    {"\"open", "S:open", 5},
    {"\"a\\", "S:a", 3},
    {"abc(\"d e", "Y:abc(\"d", 7},
    {"12.3.4x", "N:12.3.4", 6},
    {"  \t", "Y:", 3},
    {"((a b) (c))", "[[Y:a,Y:b,Y:nil],[Y:c],Y:nil]", 11},
  };
  for(const auto &c : cases)
  {
    lispexprt e;
    unsigned pos = 0;
    EXPECT_FALSE(e.parse(c.text, pos)) << c.text;
    EXPECT_EQ(shape(e), c.shape) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(sexpr, parse_failures)
{
  lispexprt e;
  EXPECT_TRUE(e.parse(""));
  EXPECT_TRUE(e.parse("(a ."));
  EXPECT_EQ(shape(e), "[Y:a]"); // what was read so far

  // The position is already at the end of "abc", so there is nothing left to read.
  unsigned pos = 3;
  EXPECT_TRUE(e.parse("abc", pos));
}

// Reading recurses once per open list: nesting beyond the bound is a parse
// failure, not a stack overflow; nesting up to it still reads.
TEST(sexpr, nesting_is_bounded)
{
  const unsigned limit = lispexprt::max_nesting;
  lispexprt e;
  // Only opening brackets: the bound must stop the descent itself, before the missing ends matter.
  EXPECT_TRUE(e.parse(std::string(2 * limit, '(')));
  EXPECT_TRUE(e.parse(std::string(limit + 1, '(') + "a" + std::string(limit + 1, ')')));

  EXPECT_FALSE(e.parse(std::string(limit, '(') + "a" + std::string(limit, ')')));
  const lispexprt *inner = &e;
  unsigned depth = 0;
  // Walks down the first elements and counts lists, so the depth is measured on the tree and not
  // taken from the parser.
  while(inner->type == LISP_LIST && !inner->empty())
  {
    inner = &inner->front();
    depth++;
  }
  EXPECT_EQ(depth, limit);
  EXPECT_EQ(inner->value, "a");
}

TEST(sexpr, parse_from_a_position_and_ignore_the_rest)
{
  lispexprt e;
  // Position 4 is the opening bracket after "xyz ". The list ends at 7 and the blank behind it is
  // skipped, which gives 8.
  unsigned pos = 4;
  EXPECT_FALSE(e.parse("xyz (q) rest", pos));
  EXPECT_EQ(shape(e), "[Y:q]");
  EXPECT_EQ(pos, 8u);

  // Without a position argument the caller cannot learn that "(b)" was left over, and it is not an
  // error.
  EXPECT_FALSE(e.parse("(a) (b)"));
  EXPECT_EQ(shape(e), "[Y:a]");
}

TEST(sexpr, tree_text_examples)
{
  // ("not" "operands" ("" "" ("symbol" "identifier" ("c::a"))))
  irept symbol("symbol");
  symbol.set("identifier", leaf("c::a"));
  irept operands;
  operands.get_sub().push_back(symbol);
  irept expr("not");
  expr.set("operands", operands);

  EXPECT_EQ(expr.to_string(),
            "(\"not\" \"operands\" (\"\" \"\" (\"symbol\" \"identifier\" "
            "(\"c::a\"))))");

  std::ostringstream out;
  out << expr;
  EXPECT_EQ(out.str(), expr.to_string());

  EXPECT_EQ(irept().to_string(), "(\"\")");
  EXPECT_EQ(leaf("a\"b\\c").to_string(), "(\"a\\\"b\\\\c\")");

  // Unnamed children are written as pairs too, with an empty name before each one.
  irept two;
  two.get_sub().push_back(leaf("a"));
  two.get_sub().push_back(leaf("b"));
  EXPECT_EQ(two.to_string(), "(\"\" \"\" (\"a\") \"\" (\"b\"))");
}

TEST(sexpr, named_children_before_comments_in_interning_order)
{
  // zeta is interned before alpha, so the map puts it first.
  irept t("t");
  // The name with # is set first but has to be printed last, behind the ordinary names.
  t.set("#c", leaf("3"));
  t.set("zeta", leaf("1"));
  t.set("alpha", leaf("2"));
  EXPECT_EQ(t.to_string(),
            "(\"t\" \"zeta\" (\"1\") \"alpha\" (\"2\") \"#c\" (\"3\"))");
}

TEST(sexpr, irep2lisp_replaces_the_destination)
{
  // The old value and the old child must both be gone after the conversion.
  lispexprt dest = atom(LISP_SYMBOL, "old");
  dest.push_back(sym("junk"));
  irep2lisp(leaf("x"), dest);
  EXPECT_EQ(shape(dest), "[S:x,Y:nil]");
  EXPECT_TRUE(dest.value.empty());
}

TEST(sexpr, lisp2irep_cases)
{
  // Starts with an id and a named child, so a conversion that only adds to its target is noticed.
  irept t("stale");
  t.set("k", leaf("v"));

  lisp2irep(atom(LISP_SYMBOL, "x"), t);
  EXPECT_TRUE(full_eq(t, get_nil_irep()));

  lisp2irep(list({}), t);
  EXPECT_TRUE(full_eq(t, get_nil_irep()));

  // A number works as an id just like a string does; its text is taken over.
  lisp2irep(list({atom(LISP_NUMBER, "42")}), t);
  EXPECT_EQ(t.id(), "42");
  EXPECT_TRUE(t.get_named_sub().empty());

  // A lone nil symbol is skipped where a name is expected; a name without a
  // value ends the conversion.
  lisp2irep(list({atom(LISP_STRING, "f"), sym("NIL"), atom(LISP_STRING, "n"),
                  list({atom(LISP_STRING, "v")}), atom(LISP_STRING, ""),
                  list({atom(LISP_STRING, "s")}), atom(LISP_STRING, "dangling")}),
            t);
  irept expected("f");
  expected.set("n", leaf("v"));
  // The empty name in the list puts its value among the unnamed children.
  expected.get_sub().push_back(leaf("s"));
  EXPECT_TRUE(full_eq(t, expected)) << t.pretty();

  // A non-list value becomes the nil tree.
  lisp2irep(list({atom(LISP_STRING, "f"), atom(LISP_STRING, "#loc"),
                  atom(LISP_STRING, "x")}),
            t);
  // The count shows that an entry is stored although its value is the nil tree.
  EXPECT_EQ(t.get_comments().size(), 1u);
  EXPECT_TRUE(t.find("#loc").is_nil());
}

TEST(sexpr, printed_tree_reads_back_as_the_same_tree)
{
  // The texts contain quotes, a backslash, blanks and brackets, which must survive both escaping
  // and parsing without being taken for structure.
  irept loc;
  loc.set("file", leaf("a \"quoted\" name\\.c"));
  loc.set("line", leaf("12"));

  irept sum("+");
  irept operands;
  operands.get_sub().push_back(leaf("1.5"));
  operands.get_sub().push_back(leaf(""));
  operands.get_sub().push_back(leaf("(x . y)"));
  sum.set("operands", operands);
  sum.set("type", leaf("signedbv"));
  sum.set("#location", loc);

  const std::string text = sum.to_string();

  lispexprt parsed;
  ASSERT_FALSE(parsed.parse(text));
  EXPECT_EQ(parsed.expr2string(), text);

  irept back;
  lisp2irep(parsed, back);
  EXPECT_TRUE(full_eq(back, sum)) << back.pretty();
}

TEST(sexpr, test_lispexpr_loop)
{
  // One expression per line: the failing second line must not stop the loop. The last line has no
  // line break and is not processed, so it leaves no output.
  std::istringstream in("(a b)\n(a .\n  (x . y)\n(dropped");
  std::ostringstream out;
  // The old buffers are kept because the streams must be switched back before in and out are
  // destroyed, and before the check below, whose failure message may need the real output.
  auto *old_in = std::cin.rdbuf(in.rdbuf());
  auto *old_out = std::cout.rdbuf(out.rdbuf());
  test_lispexpr();
  std::cin.rdbuf(old_in);
  std::cout.rdbuf(old_out);

  EXPECT_EQ(out.str(), "(a b)\nParsing error\n(x . y)\n");
}
