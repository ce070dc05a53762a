/*
 * Checks a language front end that refuses input but can print expressions and types, and the
 * default behaviour that the language interface gives to front ends. A log handler collects
 * messages, so that both the return values and the exact output are compared. Returning true means
 * failure throughout.
 */
#include <util/irep_language.h>

#include <util/namespace.h>
#include <util/replace_symbol.h>

#include <tests/util/test_language.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

TEST(irep_language, refuses_to_parse_and_typecheck)
{
  log_handlert h;
  std::unique_ptr<languaget> l(new_intrep_language());
  std::istringstream in("int x;");
  EXPECT_TRUE(l->parse(in, "x.c", h));
  contextt context;
  EXPECT_TRUE(l->typecheck(context, "m", h));
  EXPECT_TRUE(context.symbols.empty());

  namespacet ns(context);
  // A marker value: the refused conversion must leave the caller's expression as it was.
  exprt e("keep");
  EXPECT_TRUE(l->to_expr("1+2", "m", e, h, ns));
  EXPECT_EQ(e, exprt("keep"));
  // One message per refused call, in call order: parse, typecheck, to_expr.
  EXPECT_EQ(h.lines, (std::vector<std::string>{"1|not implemented", "1|not implemented",
                                               "1|not yet implemented"}));

  std::ostringstream out;
  l->show_parse(out);
  EXPECT_EQ(out.str(), "");
}

TEST(irep_language, has_no_id_and_prints_tree_form)
{
  std::unique_ptr<languaget> l(new_intrep_language());
  EXPECT_EQ(l->id(), "");
  EXPECT_EQ(l->description(), "");
  EXPECT_TRUE(l->extensions().empty());

  exprt e("a");
  e.set("n", irep_idt("b"));
  e.copy_to_operands(exprt("c"));
  contextt context;
  namespacet ns(context);
  // The old text shows that printing replaces the string and does not append to it.
  std::string text = "old";
  EXPECT_FALSE(l->from_expr(e, text, ns));
  EXPECT_EQ(text, e.pretty(0));
  EXPECT_FALSE(l->from_type(typet("bool"), text, ns));
  EXPECT_EQ(text, "bool");

  // The new object belongs to the caller, hence the smart pointer.
  std::unique_ptr<languaget> copy(l->new_language());
  EXPECT_NE(dynamic_cast<irep_languaget *>(copy.get()), nullptr);
}

TEST(language, defaults_of_the_interface)
{
  // Only the pure operations are implemented; everything else is the
  // interface's default.
  class minimal_languaget : public languaget
  {
  public:
    bool parse(std::istream &, const std::string &, message_handlert &) override { return false; }
    bool typecheck(contextt &, const std::string &, message_handlert &) override { return false; }
    void show_parse(std::ostream &) override {}
    bool to_expr(const std::string &, const std::string &, exprt &, message_handlert &,
                 const namespacet &) override
    {
      return true;
    }
    languaget *new_language() override { return new minimal_languaget; }
  } l;

  log_handlert h;
  contextt a, b;
  std::istringstream in("text");
  std::ostringstream out;
  // The default preprocess reports success although it writes nothing.
  EXPECT_FALSE(l.preprocess(in, "p", out, h));
  EXPECT_EQ(out.str(), "");
  std::set<std::string> modules;
  l.dependencies("m", modules);
  l.modules_provided(modules);
  EXPECT_TRUE(modules.empty());
  EXPECT_FALSE(l.final(a, h));
  EXPECT_FALSE(l.interfaces(a, h));

  replace_symbolt replace;
  try
  {
    // Unlike the other defaults, merging contexts throws, and the message is a plain character
    // string.
    l.merge_context(a, b, h, "m", replace);
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "Language front-end does not support context merging");
  }
  // The exception carries the only message; nothing goes to the handler.
  EXPECT_TRUE(h.lines.empty());
}
