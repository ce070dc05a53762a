#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parse.h>
#include <ansi-c/ansi_c_typecheck.h>
#include <ansi-c/expr2c.h>
#include <util/c_types.h>
#include <util/config.h>

#include <gtest/gtest.h>

#include "c_conversion_test_util.h"
#include "recording_handler.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// The checker of a snippet. Bodies are only recorded unless asked for, so
// that naming and merging can be watched apart from the statements.
class snippet_checkert : public ansi_c_typecheckt
{
public:
  using ansi_c_typecheckt::ansi_c_typecheckt;
  using c_typecheck_baset::context;
  using c_typecheck_baset::id_rename_map;

  std::vector<std::string> bodies;

  // When set, the check runs this instead of the parse tree.
  std::function<void(snippet_checkert &)> action;

  void typecheck() override
  {
    if(action)
      action(*this);
    else
      ansi_c_typecheckt::typecheck();
  }

  // Bodies are checked for real when set; otherwise only recorded.
  bool check_bodies = false;

  // "T returns R" per recorded body, with the type the body was given.
  void typecheck_code(codet &code) override
  {
    if(check_bodies)
      ansi_c_typecheckt::typecheck_code(code);
    else
      bodies.push_back(to_string(code.type()) + " returns " + to_string(return_type));
  }
};

class c_symbols_testt : public ::testing::Test
{
protected:
  recording_handlert handler;
  ansi_c_parse_treet tree;
  contextt context;
  namespacet ns{context};
  std::vector<std::string> bodies;
  std::map<std::string, std::string> renamed;
  configt saved_config = config;

  void SetUp() override { config.ansi_c.set_32(); }
  void TearDown() override { config = saved_config; }

  // Parses and converts the snippet, drops the prelude's declarations and
  // checks the rest into `context` (module "m"); the messages, one
  // "level: text" each, joined by newlines.
  std::string check(const std::string &text, bool check_bodies = false)
  {
    tree.clear();
    context = contextt();
    handler.messages.clear();
    EXPECT_FALSE(ansi_c_parse_file(text, "main.c", handler, tree)) << text;
    EXPECT_FALSE(ansi_c_convert(tree, "m", handler)) << text;
    tree.declarations.remove_if(
      [](const exprt &d) { return d.find("#location").get("file") == "<built-in>"; });

    snippet_checkert checker(tree, context, "m", handler);
    checker.check_bodies = check_bodies;
    const bool failed = checker.typecheck_main();
    bodies = checker.bodies;
    renamed.clear();
    for(const auto &[from, to] : checker.id_rename_map)
      renamed[from.as_string()] = to;

    std::string texts;
    for(const std::string &t : handler.texts())
      texts += (texts.empty() ? "" : "\n") + t;
    EXPECT_EQ(failed, texts.find("1: ") != std::string::npos) << texts;
    return texts;
  }

  // Every symbol as "name (pretty name)", sorted.
  std::string names() const
  {
    std::vector<std::string> list;
    forall_symbols(it, context.symbols)
      list.push_back(it->first.as_string() + " (" + it->second.pretty_name.as_string() + ")");
    std::sort(list.begin(), list.end());
    std::string result;
    for(const std::string &n : list)
      result += (result.empty() ? "" : ", ") + n;
    return result;
  }

  const symbolt &symbol(const std::string &name)
  {
    const auto it = context.symbols.find(name);
    if(it == context.symbols.end())
    {
      ADD_FAILURE() << "no symbol " << name << " in " << names();
      static const symbolt none;
      return none;
    }
    return it->second;
  }

  // "type = value" of a symbol as C, "type" alone without a value.
  std::string typed_value(const std::string &name)
  {
    const symbolt &s = symbol(name);
    std::string result = type2c(s.type, ns);
    if(s.value.is_not_nil())
      result += " = " + expr2c(s.value, ns);
    return result;
  }
};
}

TEST_F(c_symbols_testt, declarations_get_their_final_identifiers)
{
  const std::pair<const char *, const char *> cases[] = {
    // Static objects and functions carry the module; extern objects and
    // other functions keep "c::" and their name, from any scope.
    {"static int g; int h; extern int e; static int f(void); int k(void);",
     "c::e (e), c::h (h), c::k (k), c::m::f (m::f), c::m::g (m::g)"},
    {"void h(void) { extern int e; static int s; int (*p)(void); int q(void); }",
     "c::e (e), c::h (h), c::m::h::#anon_arg0 (m::h::#anon_arg0), c::m::h::1::p (m::h::1::p), "
     "c::m::h::1::s (m::h::1::s), c::q (q)"},
    // Parameters and block-scope objects keep their scope parts.
    {"int f(int a) { int x; { int y; } }",
     "c::f (f), c::m::f::1::1::y (m::f::1::1::y), c::m::f::1::x (m::f::1::x), c::m::f::a (m::f::a)"},
    // Tags keep their names and get the kind in their pretty names;
    // typedef names and enumeration constants are file-local.
    {"struct s { int a; }; union u { int a; }; enum e { A }; typedef int t; t v;",
     "c::m::A (m::A), c::m::t (m::t), c::tag-e (enum e), c::tag-s (struct s), c::tag-u (union u), "
     "c::v (v)"},
    // Identical anonymous structs share one symbol named by their structure.
    {"struct { int a; int b; } x; struct { int a; int b; } y; struct { int c; } z;",
     "c::tag-#anon#ST[S32'a'|S32'b'] (struct #anon0), c::tag-#anon#ST[S32'c'] (struct #anon2), "
     "c::x (x), c::y (y), c::z (z)"},
    {"int a[10];", "c::a (a), c::a$type ()"},
  };
  for(const auto &[text, expected] : cases)
  {
    EXPECT_EQ(check(text), "") << text;
    EXPECT_EQ(names(), expected) << text;
  }
}

TEST_F(c_symbols_testt, uses_in_bodies_get_the_renamed_identifiers)
{
  ASSERT_EQ(check("static int g;\n"
                  "int f(int a) { int x; x = a; return g; }\n",
                  true),
            "");
  EXPECT_EQ(expr2c(symbol("c::f").value, ns),
            "{\n  int x;\n  x = a;\n  return g;\n}\n");
  const codet &body = to_code(symbol("c::f").value);
  std::vector<std::string> identifiers;
  const std::function<void(const exprt &)> collect = [&](const exprt &e) {
    if(e.id() == "symbol")
      identifiers.push_back(e.get("identifier").as_string());
    for(const exprt &op : e.operands())
      collect(op);
  };
  collect(body);
  EXPECT_EQ(identifiers,
            (std::vector<std::string>{"c::m::f::1::x", "c::m::f::1::x", "c::m::f::a", "c::m::g"}));
}

TEST_F(c_symbols_testt, lifetimes_and_lvalues_follow_the_kind_of_symbol)
{
  ASSERT_EQ(check("static int g; extern int e; int k(void); typedef int t; "
                  "void f(int a) { int x; static int s; }"),
            "");
  // name, static lifetime, lvalue, file-local
  const std::tuple<const char *, bool, bool, bool> cases[] = {
    {"c::m::g", true, true, true},        {"c::e", true, true, false},
    {"c::k", false, true, false},         {"c::m::t", false, false, true},
    {"c::m::f::a", false, true, true},    {"c::m::f::1::x", false, true, true},
    {"c::m::f::1::s", true, true, true},
  };
  for(const auto &[name, static_lifetime, lvalue, file_local] : cases)
  {
    const symbolt &s = symbol(name);
    EXPECT_EQ(s.static_lifetime, static_lifetime) << name;
    EXPECT_EQ(s.lvalue, lvalue) << name;
    EXPECT_EQ(s.file_local, file_local) << name;
    EXPECT_EQ(s.module, "m") << name;
    EXPECT_EQ(s.mode, "C") << name;
  }
}

TEST_F(c_symbols_testt, renamed_identifiers_are_found_through_the_rename_map)
{
  ASSERT_EQ(check("static int g(void); struct { int a; } x; struct { int a; } y;"), "");
  EXPECT_EQ(renamed["c::g"], "c::m::g");
  // The dropped duplicate keeps its entry, and both objects refer to the
  // one tag.
  const std::string tag = "c::tag-#anon#ST[S32'a']";
  EXPECT_EQ(renamed["c::tag-#anon0"], tag);
  EXPECT_EQ(renamed["c::tag-#anon1"], tag);
  EXPECT_EQ(symbol("c::x").type.get("identifier"), tag);
  EXPECT_EQ(symbol("c::y").type.get("identifier"), tag);
  EXPECT_EQ(symbol(tag).type.get("tag"), "#anon#ST[S32'a']");
  // Names that stay are not entered.
  EXPECT_EQ(renamed.count("c::x"), 0u);
}

TEST_F(c_symbols_testt, functions_keep_parameter_names_only_with_a_body)
{
  ASSERT_EQ(check("int g(int b); int f(int a) { }"), "");
  EXPECT_EQ(to_code_type(symbol("c::g").type).arguments().at(0).get_identifier(), "");

  // The body's type is the function's, with the parameters renamed.
  const code_typet &f = to_code_type(symbol("c::f").type);
  EXPECT_EQ(f.arguments().at(0).get_identifier(), "c::m::f::a");
  EXPECT_EQ(symbol("c::f").value.type(), symbol("c::f").type);
  EXPECT_EQ(bodies, std::vector<std::string>{"int (int) returns int"});

  // A body that completes an earlier declaration is checked once, with the
  // prototype it brings.
  ASSERT_EQ(check("short f(); short f(int x) { }"), "");
  EXPECT_EQ(to_code_type(symbol("c::f").type).arguments().at(0).get_identifier(), "c::m::f::x");
  EXPECT_TRUE(symbol("c::f").value.is_not_nil());
  EXPECT_EQ(bodies, std::vector<std::string>{"short int (int) returns short int"});
}

TEST_F(c_symbols_testt, a_function_with_an_initial_value_is_refused)
{
  // The grammar takes an initializer after any declarator, a function's
  // too, directly or through a typedef; it stops the check instead of the
  // program.
  EXPECT_EQ(check("int f(void) = 3;\n"), "1: function `f' cannot be initialized");
  EXPECT_EQ(check("typedef int t(void);\nt g = 0;\nint y;\n"),
            "1: function `g' cannot be initialized");
  EXPECT_EQ(handler.messages.at(0).location.get("line"), "2");
  EXPECT_EQ(check("typedef int t(void);\nint g(void);\nt g = 0;\nint y;\n"),
            "1: function `g' cannot be initialized");
  EXPECT_TRUE(symbol("c::g").value.is_nil());
}

TEST_F(c_symbols_testt, array_objects_refer_to_a_type_symbol)
{
  ASSERT_EQ(check("int a[10];"), "");
  EXPECT_EQ(symbol("c::a").type.id(), "symbol");
  EXPECT_EQ(symbol("c::a").type.get("identifier"), "c::a$type");
  const symbolt &type_symbol = symbol("c::a$type");
  EXPECT_TRUE(type_symbol.is_type);
  EXPECT_TRUE(type_symbol.is_macro);
  EXPECT_EQ(type_symbol.base_name, "a$type");
  EXPECT_EQ(type_symbol.module, "m");
  EXPECT_EQ(type2c(type_symbol.type, ns), "int [10]");
}

TEST_F(c_symbols_testt, redeclarations_merge_into_one_symbol)
{
  // snippet, messages, symbol, its type and value afterwards
  const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
    // An explicit initial value wins over an implicit zero, in both orders.
    {"int x; int x = 1;", "", "c::x", "int = 1"},
    {"int x = 1; int x;", "", "c::x", "int = 1"},
    {"int x = 1; int x = 2;", "2: symbol `x' already has an initial value", "c::x", "int = 1"},
    // The complete array type reaches the type symbol, in both orders.
    {"extern int a[]; int a[10];", "", "c::a$type", "int [10]"},
    {"int a[10]; extern int a[];", "", "c::a$type", "int [10]"},
    {"extern int a[]; extern int a[];", "", "c::a$type", "int []"},
    // Tags are completed, and stay complete.
    {"struct s; struct s { int a; };", "", "c::tag-s", "struct s"},
    {"struct s { int a; }; struct s;", "", "c::tag-s", "struct s"},
    // A declaration without a prototype takes the other's parameters; so
    // does a variadic one.
    {"int f(); int f(int x);", "", "c::f", "int (int)"},
    {"int f(int); int f();", "", "c::f", "int (int)"},
    {"int f(int, ...); int f(int);", "", "c::f", "int (int)"},
    {"int f(int a); int f(int b);", "", "c::f", "int (int)"},
    {"struct s { int a; }; int f(struct s); int f(struct s x);", "", "c::f", "int (struct s)"},
    // The second body is an error that does not stop the check.
    {"int f(void) { } int f(void) { } int after;", "1: function `f' defined twice", "c::after",
     "int = 0"},
  };
  for(const auto &[text, messages, name, expected] : cases)
  {
    EXPECT_EQ(check(text), messages) << text;
    EXPECT_EQ(typed_value(name), expected) << text;
  }
  // The object itself has the complete type as well.
  for(const char *text : {"extern int a[]; int a[10];", "int a[10]; extern int a[];"})
  {
    ASSERT_EQ(check(text), "") << text;
    EXPECT_EQ(type2c(ns.follow(symbol("c::a").type), ns), "int [10]") << text;
  }
}

TEST_F(c_symbols_testt, conflicting_redeclarations_stop_the_check)
{
  const std::pair<const char *, const char *> cases[] = {
    {"int x; char *x;",
     "1: error: symbol `x' defined twice with different types:\n"
     "Original: int\n"
     "     New: signed char *"},
    {"struct s; union s { int a; };", "1: error: conflicting definition of type symbol `union s'"},
    {"struct s { int a; }; struct s { char b; };",
     "1: error: type symbol `struct s' defined twice:\n"
     "Original: struct s\n"
     "     New: struct s"},
    // Two prototypes must agree in their return and parameter types.
    {"int f(int); long f(char *);",
     "1: error: symbol `f' defined twice with different types:\n"
     "Original: int (int)\n"
     "     New: int (signed char *)"},
    {"int f(int); int f(int, int);",
     "1: error: symbol `f' defined twice with different types:\n"
     "Original: int (int)\n"
     "     New: int (int, int)"},
    {"void f(void); void f(int);",
     "1: error: symbol `f' defined twice with different types:\n"
     "Original: void ()\n"
     "     New: void (int)"},
    {"int f(int, ...); int f(int, ...); int f(char, ...);",
     "1: error: symbol `f' defined twice with different types:\n"
     "Original: int (int)\n"
     "     New: int (signed char)"},
  };
  for(const auto &[text, expected] : cases)
    EXPECT_EQ(check(text), expected) << text;

  // At the location of the later declaration; the earlier symbol stays.
  check("int x;\n\nchar *x;\nint y;\n");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].location.get("line"), "3");
  EXPECT_EQ(typed_value("c::x"), "int = 0");
}

TEST_F(c_symbols_testt, return_types_of_prototypes_are_compared_as_data)
{
  // With a 64-bit long, int and long are different types.
  config.ansi_c.set_64();
  EXPECT_EQ(check("int f(int); long f(int);"),
            "1: error: symbol `f' defined twice with different types:\n"
            "Original: int (int)\n"
            "     New: long int (int)");
  EXPECT_EQ(check("int f(int); int f(long);"),
            "1: error: symbol `f' defined twice with different types:\n"
            "Original: int (int)\n"
            "     New: int (long int)");
}

TEST_F(c_symbols_testt, inline_marks_both_declarations)
{
  ASSERT_EQ(check("inline int f(void); int f(void) { }"), "");
  EXPECT_TRUE(symbol("c::f").type.get_bool("#inlined"));
  EXPECT_TRUE(symbol("c::f").value.is_not_nil());
}

namespace
{
// Merges a hand-made declaration into a hand-made symbol, for the rules
// that no snippet reaches.
class redefinition_testt : public c_symbols_testt
{
protected:
  static symbolt made(const char *name, const typet &type, const char *line)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.pretty_name = name;
    s.type = type;
    s.location.set("line", line);
    return s;
  }

  // Found by the namespace only, not in the checker's own table.
  contextt outer;

  // The messages of merging `declared` into the table's symbol of its name.
  std::string merge(symbolt declared)
  {
    handler.messages.clear();
    snippet_checkert checker(tree, context, outer, "m", handler);
    checker.action = [&declared](snippet_checkert &c) {
      c.typecheck_symbol_redefinition(c.context.symbols.find(declared.name)->second, declared);
    };
    checker.typecheck_main();
    std::string texts;
    for(const recording_handlert::messaget &m : handler.messages)
      texts += std::to_string(m.level) + ": " + m.text + " @" + m.location.get("line").as_string();
    return texts;
  }
};
}

TEST_F(redefinition_testt, old_style_parameters_take_the_type_of_their_declaration)
{
  context.add(made("p", typet("KnR"), "1"));
  EXPECT_EQ(merge(made("p", pointer_to(int_type()), "2")), "");
  EXPECT_EQ(symbol("p").type, pointer_to(int_type()));

  symbolt function = made("q", int_type(), "4");
  to_code_type(function.type = typet("code")).return_type() = int_type();
  context.add(made("q", typet("KnR"), "3"));
  EXPECT_EQ(merge(function), "1: function type not allowed for K&R function argument @4");
  EXPECT_EQ(symbol("q").type.id(), "KnR");
}

TEST_F(redefinition_testt, a_complete_tag_refuses_an_incomplete_one_of_another_kind)
{
  symbolt tag = made("c::tag-s", typet("struct"), "1");
  tag.is_type = true;
  context.add(tag);
  symbolt other = made("c::tag-s", typet("incomplete_union"), "2");
  other.is_type = true;
  other.pretty_name = "union s";
  EXPECT_EQ(merge(other), "1: error: conflicting definition of tag symbol `union s' @2");
  EXPECT_EQ(symbol("c::tag-s").type.id(), "struct");
}

TEST_F(redefinition_testt, windows_accepts_two_enumerations_for_one_tag)
{
  typet first("c_enum");
  first.set("width", 32L);
  typet second = first;
  second.set("width", 16L);
  symbolt tag = made("c::tag-e", first, "1");
  tag.is_type = true;
  context.add(tag);
  symbolt again = made("c::tag-e", second, "2");
  again.is_type = true;

  EXPECT_EQ(merge(again), "1: error: type symbol `c::tag-e' defined twice:\n"
                          "Original: enum\n"
                          "     New: enum @2");
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_WIN32;
  EXPECT_EQ(merge(again), "");
  EXPECT_EQ(symbol("c::tag-e").type.get("width"), "32");
}

TEST_F(redefinition_testt, a_completed_array_needs_its_type_symbol)
{
  typet incomplete("incomplete_array");
  incomplete.subtype() = int_type();
  typet refers("symbol");
  refers.set("identifier", "a$type");
  context.add(made("a", refers, "1"));
  symbolt type_symbol = made("a$type", incomplete, "1");
  type_symbol.is_type = true;
  context.add(type_symbol);

  // Present: it takes the complete type.
  EXPECT_EQ(merge(made("a", array_of(int_type(), 4), "2")), "");
  EXPECT_EQ(type2c(symbol("a$type").type, ns), "int [4]");

  // Missing from the table being checked: the check stops at the earlier
  // declaration.
  contextt without;
  without.add(made("a", refers, "1"));
  context.swap(without);
  outer.add(type_symbol);
  EXPECT_EQ(merge(made("a", array_of(int_type(), 4), "2")),
            "1: typecheck_symbol_redefinition: failed to find symbol `a$type' @1");
}

TEST_F(c_symbols_testt, a_whole_unit_behind_the_prelude_checks)
{
  ASSERT_FALSE(ansi_c_parse_file("static int g = 1;\n"
                                 "int f(void) { return g; }\n",
                                 "main.c", handler, tree));
  ASSERT_FALSE(ansi_c_convert(tree, "m", handler));
  EXPECT_FALSE(ansi_c_typecheck(tree, context, "m", handler));
  EXPECT_TRUE(handler.messages.empty()) << handler.texts().front();

  EXPECT_EQ(typed_value("c::m::g"), "int = 1");
  EXPECT_EQ(expr2c(symbol("c::f").value, ns), "{\n  return g;\n}\n");
  EXPECT_EQ(symbol("c::f").value.op0().op0().get("identifier"), "c::m::g");
  // The prelude's array objects got their type symbols.
  EXPECT_TRUE(symbol("c::__ZANTHEK_alloc$type").is_type);
}
