/*
 * Checks the C language object through its own methods, through the registry that finds it by mode
 * or file name, and against the printers expr2c and type2c. Tests fill or parse a tree, call an
 * operation, and compare with a literal or with what the underlying function gives for the same
 * input. The config object and the registry are global, so tests that change them save the old
 * config or hold a registry scope object.
 */
#include <ansi-c/ansi_c_declaration.h>
#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/expr2c.h>

#include <language/language_util.h>
#include <tests/language/registry_scope.h>

#include <util/config.h>
#include <util/context.h>
#include <util/message.h>
#include <util/replace_symbol.h>
#include <util/irep_language.h>
#include <util/namespace.h>
#include <util/symbol.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Joins level and text into one string, so level 1 with text "boom" is kept as "1|boom" and one
// comparison covers both.
class recording_handlert : public message_handlert
{
public:
  void print(unsigned level, const std::string &text) override
  {
    messages.push_back(std::to_string(level) + "|" + text);
  }
  std::vector<std::string> messages;
};

typet int_type32()
{
  typet t("signedbv");
  t.set("width", 32L);
  return t;
}

exprt symbol_of(const char *identifier, const typet &type)
{
  exprt e("symbol", type);
  e.set("identifier", identifier);
  return e;
}

// x + 1 over a table that knows x, as the type checker would leave it.
struct fixturet
{
  // Must stay ahead of ns, which is built from it: members are initialised in the order they are
  // declared.
  contextt context;
  namespacet ns{context};
  exprt sum;
  typet pointer;

  fixturet()
  {
    symbolt x;
    x.name = "c::x";
    x.base_name = "x";
    x.mode = "C";
    x.type = int_type32();
    context.add(x);

    exprt one("constant", int_type32());
    // A constant's value is held in binary, one digit per bit: 32 digits for width 32, here
    // printed as 1.
    one.set("value", "00000000000000000000000000000001");
    sum = exprt("+", int_type32());
    sum.copy_to_operands(symbol_of("c::x", int_type32()), one);

    pointer = typet("pointer");
    pointer.subtype() = int_type32();
    // The mark sits on the pointed-to int, so it is the int that is const and not the pointer.
    pointer.subtype().set("#constant", "1");
  }
};
}

TEST(ansi_c_language, identity)
{
  std::unique_ptr<languaget> language(new_ansi_c_language());
  EXPECT_EQ(language->id(), "C");
  EXPECT_EQ(language->description(), "ANSI-C 99");
  EXPECT_EQ(language->extensions(), (std::set<std::string>{"c", "i"}));
}

TEST(ansi_c_language, translation_unit_table)
{
  // Both slash and backslash end a directory, and only the last dot of the final part starts an
  // extension: "a.b.c" gives "a.b", while "dir.d/file" gives "file" because its dot is in a
  // directory.
  const struct
  {
    const char *path, *module;
  } cases[] = {
    {"dir/sub/file.c", "file"}, {"C:\\dir\\file.i", "file"}, {"a.b.c", "a.b"},
    {"dir.d/file", "file"},     {".c", ""},                  {"file", "file"},
    {"", ""},                   {"dir\\x.y/z.c", "z"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(translation_unit(c.path), c.module) << c.path;
}

TEST(ansi_c_language, printing_is_exactly_the_printers_text)
{
  fixturet f;
  ansi_c_languaget language;

  // Old text goes in first, so a printer that appended instead of replacing would be caught.
  std::string code = "stale text";
  EXPECT_FALSE(language.from_expr(f.sum, code, f.ns));
  EXPECT_EQ(code, expr2c(f.sum, f.ns));
  EXPECT_EQ(code, "x + 1");

  code = "stale text";
  EXPECT_FALSE(language.from_type(f.pointer, code, f.ns));
  EXPECT_EQ(code, type2c(f.pointer, f.ns));
  EXPECT_NE(code.find("const"), std::string::npos) << code;

  // Printing neither reads nor changes the object's state.
  EXPECT_TRUE(language.parse_tree.declarations.empty());
  EXPECT_TRUE(language.parse_path.empty());
}

TEST(ansi_c_language, registry_prints_c_by_default_and_for_c_symbols)
{
  fixturet f;
  // The count of two below needs a registry that is empty before the two calls that follow.
  language_registry_scopet registry;
  // C goes in first and is expected at the front of the list; identifiers without a symbol are
  // then printed as C.
  register_language(new_ansi_c_language);
  register_language(new_intrep_language);

  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages.front().mode, "C");
  EXPECT_EQ(languages.front().extensions, (std::set<std::string>{"c", "i"}));

  // A symbol read back with mode "C" finds this language.
  std::unique_ptr<languaget> by_mode(get_language_from_mode("C"));
  ASSERT_NE(by_mode, nullptr);
  EXPECT_EQ(by_mode->id(), "C");
  std::unique_ptr<languaget> by_name(get_language_from_filename("dir/prog.i"));
  ASSERT_NE(by_name, nullptr);
  EXPECT_EQ(by_name->id(), "C");

  const std::string expected_expr = expr2c(f.sum, f.ns);
  const std::string expected_type = type2c(f.pointer, f.ns);
  // No identifier, a symbol with mode "C", and a name missing from the table must give the same
  // text.
  for(const char *identifier : {"", "c::x", "c::not_in_table"})
  {
    EXPECT_EQ(from_expr(f.ns, identifier, f.sum), expected_expr) << identifier;
    EXPECT_EQ(from_type(f.ns, identifier, f.pointer), expected_type) << identifier;
  }
}

TEST(ansi_c_language, new_language_is_empty_whatever_this_holds)
{
  ansi_c_languaget language;
  // Both fields are filled so that a new_language that copied this object would be noticed.
  language.parse_tree.declarations.push_back(ansi_c_declarationt());
  language.parse_path = "x/y/prog.c";

  std::unique_ptr<languaget> fresh(language.new_language());
  auto *c = dynamic_cast<ansi_c_languaget *>(fresh.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->parse_tree.declarations.empty());
  EXPECT_TRUE(c->parse_path.empty());
}

TEST(ansi_c_language, modules_provided_follow_the_parsed_path)
{
  ansi_c_languaget language;
  std::set<std::string> modules;
  // With no path yet, the set gets one empty name instead of staying empty.
  language.modules_provided(modules);
  EXPECT_EQ(modules, (std::set<std::string>{""}));

  recording_handlert handler;
  std::istringstream in("int x;");
  language.parse(in, "x/y/prog.c", handler);
  modules.clear();
  language.modules_provided(modules);
  EXPECT_EQ(modules, (std::set<std::string>{"prog"}));
}

TEST(ansi_c_language, show_parse_writes_each_declaration_as_its_symbol)
{
  ansi_c_languaget language;
  std::ostringstream empty;
  language.show_parse(empty);
  EXPECT_EQ(empty.str(), "");

  ansi_c_declarationt a, b;
  a.type() = int_type32();
  a.set_name("a");
  a.set_base_name("a");
  a.set_is_global(true);
  b.type() = typet("code");
  b.set_name("f");
  language.parse_tree.declarations.push_back(a);
  language.parse_tree.declarations.push_back(b);

  std::ostringstream expected;
  symbolt symbol;
  a.to_symbol(symbol);
  expected << symbol;
  b.to_symbol(symbol);
  expected << symbol;

  std::ostringstream out;
  language.show_parse(out);
  EXPECT_EQ(out.str(), expected.str());
  EXPECT_NE(out.str().find("a"), std::string::npos);
}

TEST(ansi_c_language, front_end_entries_refuse_an_unset_data_model)
{
  // config is global, so it must be put back at the end; the checks in between are EXPECTs, since
  // a failing ASSERT would return early and leave it unset.
  const configt saved = config;
  config = configt();

  ansi_c_languaget language;
  contextt context;
  namespacet ns(context);
  std::istringstream in("int x;");
  // Starts as a constant, so the nil check below shows that a refused to_expr resets its result.
  exprt expr = exprt("constant");

  const std::vector<std::function<bool(message_handlert &)>> operations = {
    [&](message_handlert &h) { return language.parse(in, "a.c", h); },
    [&](message_handlert &h) { return language.typecheck(context, "a", h); },
    [&](message_handlert &h) { return language.final(context, h); },
    [&](message_handlert &h) { return language.to_expr("1", "a", expr, h, ns); },
  };

  for(std::size_t i = 0; i < operations.size(); ++i)
  {
    recording_handlert handler;
    EXPECT_TRUE(operations[i](handler)) << i;
    EXPECT_EQ(handler.messages, std::vector<std::string>{"1|the C data model is not configured"})
      << i;
  }
  EXPECT_TRUE(context.symbols.empty());
  EXPECT_TRUE(expr.is_nil());
  EXPECT_EQ(language.parse_path, "a.c");
  config = saved;
}

// Every translation unit starts with the built-in declarations; their
// conversion, done once and kept, follows the data model of each unit.
TEST(ansi_c_language, built_in_declarations_follow_the_data_model_of_each_unit)
{
  const auto saved = config.ansi_c;
  // Runs one whole unit under the given model and returns the width of the return type of
  // c::__ZANTHEK_labs. If the lookup fails, labs stays null and the result is 0, which matches no
  // expected width.
  auto labs_width = [](void (*model)()) {
    model();
    config.ansi_c.library = 0;
    recording_handlert handler;
    ansi_c_languaget language;
    contextt context;
    EXPECT_FALSE(ansi_c_parse_file("int main(void) { return 0; }", "unit.c", handler,
                                   language.parse_tree));
    EXPECT_FALSE(language.typecheck(context, "unit", handler));
    const symbolt *labs = nullptr;
    EXPECT_FALSE(namespacet(context).lookup("c::__ZANTHEK_labs", labs));
    return labs ? labs->type.find("return_type").get_int("width") : 0;
  };
  // The step to 64 catches a conversion stuck at the first model, the step back to 32 one stuck at
  // the second.
  EXPECT_EQ(labs_width([] { config.ansi_c.set_32(); }), 32);
  EXPECT_EQ(labs_width([] { config.ansi_c.set_64(); }), 64);
  EXPECT_EQ(labs_width([] { config.ansi_c.set_32(); }), 32);
  config.ansi_c = saved;
}
