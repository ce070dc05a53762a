// The front end on real C files: each file is written as a preprocessed
// ".i" file (gcc is not needed), parsed, checked and linked into one table
// through the language object, then finalised.
#include <ansi-c/ansi_c_language.h>

#include "expr2c_test_util.h"
#include "recording_handler.h"

#include <util/config.h>
#include <util/std_types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class c_files_testt : public ::testing::Test
{
protected:
  configt saved_config = config;
  fs::path dir;
  contextt context;
  namespacet ns{context};
  recording_handlert handler;

  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.library = 0;
    config.entry_function.clear();
    std::string tmpl = (fs::temp_directory_path() / "quorvel-c-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }

  void TearDown() override
  {
    fs::remove_all(dir);
    config = saved_config;
  }

  // Parses the text as the file `name` (a path below the test's folder,
  // ending in ".i") and links it into the table; true on failure.
  bool compile(const std::string &name, const std::string &text)
  {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    ansi_c_languaget language;
    std::ifstream in(path);
    if(language.parse(in, path.string(), handler))
      return true;
    return language.typecheck(context, translation_unit(path.string()), handler);
  }

  bool final()
  {
    ansi_c_languaget language;
    return language.final(context, handler);
  }

  const symbolt &get(const char *name)
  {
    const symbolt *s = nullptr;
    EXPECT_FALSE(ns.lookup(name, s)) << name;
    return *s;
  }

  std::string value(const char *name) { return expr2c(get(name).value, ns); }

  // Whether a symbol expression or type names the identifier anywhere in
  // the tree (the printer shows base names only).
  static bool names(const irept &tree, const std::string &identifier)
  {
    if(tree.id() == "symbol" && tree.get("identifier") == identifier)
      return true;
    for(const irept &sub : tree.get_sub())
      if(names(sub, identifier))
        return true;
    for(const auto &named : tree.get_named_sub())
      if(names(named.second, identifier))
        return true;
    return false;
  }

  // Every message, for failure reports.
  std::string log() const { return ::testing::PrintToString(handler.texts()); }

  // The texts of the messages of a level.
  std::vector<std::string> at_level(unsigned level)
  {
    std::vector<std::string> result;
    for(const auto &m : handler.messages)
      if(m.level == level)
        result.push_back(m.text);
    return result;
  }
};
}

TEST_F(c_files_testt, tentative_definitions_give_way_to_an_initializer_from_either_side)
{
  ASSERT_FALSE(compile("a.i", "int x; extern int y;\n"));
  ASSERT_FALSE(compile("b.i", "int x = 3; int y = 4;\n"));
  ASSERT_FALSE(compile("c.i", "int x;\n"));
  EXPECT_EQ(value("c::x"), "3");
  EXPECT_EQ(value("c::y"), "4");
  EXPECT_TRUE(at_level(1).empty());
}

TEST_F(c_files_testt, two_initializers_conflict)
{
  ASSERT_FALSE(compile("a.i", "int x = 1;\n"));
  EXPECT_TRUE(compile("b.i", "int x = 2;\n"));
  ASSERT_EQ(at_level(1).size(), 1u);
  EXPECT_EQ(at_level(1)[0], "error: conflicting initializers for variable `c::x'\n"
                            "old value: 1\nModule: a\nnew value: 2\nModule: b");
}

TEST_F(c_files_testt, extern_arrays_take_the_defined_size)
{
  ASSERT_FALSE(compile("a.i", "extern int a[];\nint first(void) { return a[0]; }\n")) << log();
  ASSERT_FALSE(compile("b.i", "int a[10];\n"));
  EXPECT_EQ(type2c(ns.follow(get("c::a").type), ns), "int [10]");
}

TEST_F(c_files_testt, a_conflicting_tag_is_renamed_in_the_second_file)
{
  ASSERT_FALSE(compile("a.i", "struct S { int a; }; struct S s1;\n"));
  ASSERT_FALSE(compile("b.i", "struct S { char b; char c; }; struct S s2; struct S *p;\n"));
  EXPECT_EQ(get("c::s1").type.get("identifier"), "c::tag-S");
  EXPECT_EQ(get("c::s2").type.get("identifier"), "c::tag-S#link0");
  EXPECT_EQ(get("c::p").type.subtype().get("identifier"), "c::tag-S#link0");
  EXPECT_EQ(ns.follow(get("c::tag-S#link0").type).find("components").get_sub().size(), 2u);
}

TEST_F(c_files_testt, a_module_linked_twice_gets_its_statics_renamed)
{
  ASSERT_FALSE(compile("one/m.i", "static int counter = 1;\nint get1(void) { return counter; }\n"));
  ASSERT_FALSE(compile("two/m.i", "static int counter = 2;\nint get2(void) { return counter; }\n"));
  EXPECT_EQ(value("c::m::counter"), "1");
  EXPECT_EQ(value("c::m::counter#-mc-1"), "2");
  EXPECT_TRUE(names(get("c::get2").value, "c::m::counter#-mc-1"));
  EXPECT_FALSE(names(get("c::get2").value, "c::m::counter"));
  EXPECT_TRUE(names(get("c::get1").value, "c::m::counter"));
}

TEST_F(c_files_testt, final_without_main_adds_nothing_and_completes_extern_arrays)
{
  ASSERT_FALSE(compile("p.i", "extern int a[];\nint f(void) { return a[1]; }\n"));
  ASSERT_FALSE(final()) << log();
  EXPECT_EQ(context.symbols.count("main"), 0u);
  EXPECT_EQ(at_level(2), std::vector<std::string>{
                           "symbol `a' is declared extern but never defined. The object will be "
                           "modeled as an array of infinite size."});
  EXPECT_EQ(ns.follow(get("c::a").type).find("size").id(), "infinity");
}
TEST_F(c_files_testt, functions_declared_in_one_file_and_defined_in_another)
{
  // The declaration has no parameter list; the definition brings its own
  // type along with the body.
  ASSERT_FALSE(compile("use.i", "int f();\nint g(void) { return f(1); }\n"
                                "int h(void) { return 1; }\n")) << log();
  ASSERT_FALSE(compile("def.i", "int f(int a) { return a + 1; }\n"
                                "int h(void) { return 2; }\n")) << log();
  EXPECT_FALSE(get("c::f").value.is_nil());
  EXPECT_EQ(to_code_type(get("c::f").type).arguments().size(), 1u);
  EXPECT_EQ(at_level(2), std::vector<std::string>{"warning: function `c::h' in module `def' is "
                                                  "shadowed by a definition in module `use'"});
  EXPECT_NE(value("c::h").find("return 1;"), std::string::npos) << value("c::h");

  EXPECT_TRUE(compile("other.i", "long h(long x) { return x; }\n"));
  EXPECT_EQ(at_level(1), std::vector<std::string>{"error: duplicate definition of function "
                                                  "`c::h'\nIn module `use' and module `other'"});
}

TEST_F(c_files_testt, final_builds_main_from_argc_and_argv)
{
  ASSERT_FALSE(compile("p.i", "int g = 5;\nint main(int argc, char **argv) { return argc + g; }\n"));
  ASSERT_FALSE(final()) << log();
  const exprt &body = get("main").value;
  // argc' and argv' print by their base names; the identifiers show that
  // the environment's symbols are used, not main's parameters.
  EXPECT_TRUE(names(body, "c::argc'"));
  EXPECT_TRUE(names(body, "c::argv'"));
  EXPECT_FALSE(names(body, "c::main::argc"));
  const std::string text = expr2c(body, ns);
  const char *in_order[] = {"__ZANTHEK_initialize()", "assume(argc >= 1)",
                            "assume(argc <= 268435456)", "argv[argc] = NULL",
                            "main(argc, &argv[0])"};
  std::string::size_type at = 0;
  for(const char *piece : in_order)
  {
    at = text.find(piece, at);
    EXPECT_NE(at, std::string::npos) << piece << " in\n" << text;
  }
  EXPECT_NE(value("c::__ZANTHEK_initialize").find("g = 5"), std::string::npos);

  EXPECT_TRUE(final());
  EXPECT_EQ(at_level(1).back(), "main already defined by another language module");
}

// A main that is an object cannot be called: the entry is refused with its
// name and line, and no "main" is made.
TEST_F(c_files_testt, main_that_is_no_function_is_refused)
{
  const char *declarations[] = {"int main = 5;", "int (*main)(void);", "char main[10];",
                                "struct s { int a; } main;"};
  for(const char *declaration : declarations)
  {
    SCOPED_TRACE(declaration);
    contextt fresh;
    context.swap(fresh);
    handler.messages.clear();
    ASSERT_FALSE(compile("p.i", std::string("int x;\n") + declaration + "\n")) << log();
    EXPECT_TRUE(final());
    ASSERT_EQ(at_level(1), std::vector<std::string>{"`main' is not a function"});
    EXPECT_EQ(handler.messages.back().location.get_line(), "2");
    EXPECT_EQ(context.symbols.count("main"), 0u);
  }
}

// C forbids a goto into the scope of an object of variable-length type
// from outside it: the object's size would never have been computed.
TEST_F(c_files_testt, goto_into_the_scope_of_a_variable_length_object)
{
  const struct
  {
    const char *body; // of `void f(int n)`
    const char *error; // empty when accepted
  } cases[] = {
    {"  goto l;\n  {\n    int a[n];\n  l:\n    a[0] = 1;\n  }\n",
     "goto `l' jumps into the scope of `a' of variable-length type"},
    {"  goto l;\n  int (*p)[n];\n l:\n  p = 0;\n",
     "goto `l' jumps into the scope of `p' of variable-length type"},
    {"  {\n    int a[n];\n    goto l;\n  l:\n    a[0] = 1;\n  }\n", ""},
    {"  {\n  l:;\n    int a[n];\n    a[0] = 1;\n    goto l;\n  }\n", ""},
    {"  goto l;\n  { int a[n]; a[0] = 1; }\n l:;\n", ""},
    {"  goto l;\n  { int a[4]; l: a[0] = 1; }\n", ""},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.body);
    contextt fresh;
    context.swap(fresh);
    handler.messages.clear();
    const bool failed = compile("p.i", std::string("void f(int n)\n{\n") + c.body + "}\n");
    EXPECT_EQ(failed, *c.error != 0) << log();
    if(*c.error == 0)
      continue;
    ASSERT_EQ(at_level(1), std::vector<std::string>{c.error});
    EXPECT_EQ(handler.messages.back().location.get_line(), "3");
  }
}

// A literal too large for any type is named in its error, but not whole.
TEST_F(c_files_testt, huge_literals_are_cut_in_messages)
{
  EXPECT_TRUE(compile("p.i", "int x = " + std::string(100000, '9') + ";\n"));
  EXPECT_EQ(at_level(1), std::vector<std::string>{"constant " + std::string(40, '9') +
                                                  "... (100000 characters) does not fit any "
                                                  "scalar type"});
}

// Initialisers of large arrays: each element is taken once from its list,
// so the walk stays linear in the list.
TEST_F(c_files_testt, large_array_initialisers)
{
  const std::size_t count = 20000;
  std::string text(count, 'a');
  text.back() = 'z';
  std::string numbers;
  for(std::size_t i = 0; i < count; i++)
    numbers += (i == 0 ? "" : ",") + std::to_string(i % 100);
  ASSERT_FALSE(compile("p.i", "char s[] = \"" + text + "\";\nint v[] = {" + numbers + "};\n"))
    << log();

  const exprt &s = get("c::s").value;
  ASSERT_EQ(s.operands().size(), count + 1);
  EXPECT_EQ(expr2c(s.operands()[count - 1], ns), "'z'");
  EXPECT_EQ(expr2c(s.operands()[count], ns), "0");
  const exprt &v = get("c::v").value;
  ASSERT_EQ(v.operands().size(), count);
  EXPECT_EQ(expr2c(v.operands()[count - 1], ns), "99");
}
