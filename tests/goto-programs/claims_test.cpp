// Claim names, the plain and XML listings and the selection of claims, over
// hand-built programs whose claims carry the locations that name them.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "pass_test_util.h"
#include "c_language_test_util.h"
#include <goto-programs/goto_check.h>
#include <tests/c_program_test_util.h>
#include <goto-programs/set_claims.h>
#include <goto-programs/show_claims.h>
#include <util/context.h>
#include <util/xml.h>
#include <util/xml_irep.h>

namespace
{
class ClaimsTest : public ::testing::Test
{
protected:
  contextt context;
  c_language_scopet c_language;

  void SetUp() override
  {
    symbolt flag;
    flag.name = "c::flag";
    flag.base_name = "flag";
    flag.mode = "C";
    flag.type = typet("bool");
    flag.static_lifetime = true;
    context.add(flag);
  }

  // Appends a claim on c::flag located in `function` (none when empty).
  static goto_programt::targett claim(goto_programt &p, const std::string &function,
                                      const std::string &comment = "", const std::string &line = "7")
  {
    goto_programt::targett t = p.add_instruction(ASSERT);
    t->guard = goto_test::condition("c::flag");
    t->location = goto_test::location("main.c", line);
    if(!function.empty())
      t->location.set_function(function);
    if(!comment.empty())
      t->location.set_comment(comment);
    return t;
  }

  // The kinds of the program's instructions: X for ASSERT, S for SKIP.
  static std::string kinds(const goto_programt &p)
  {
    std::string result;
    for(const auto &i : p.instructions)
      result += i.is_assert() ? 'X' : i.is_skip() ? 'S' : '?';
    return result;
  }

  // Just the claim names of a plain listing, one per line.
  std::string names(const goto_functionst &functions)
  {
    namespacet ns(context);
    const std::string text =
      pass_test::capture_stdout([&] { show_claims(ns, ui_message_handlert::UI_PLAIN, functions); });
    std::string result;
    std::istringstream in(text);
    for(std::string line; std::getline(in, line);)
      if(line.rfind("Claim ", 0) == 0)
        result += line.substr(6) + '\n';
    return result;
  }
};

TEST_F(ClaimsTest, NamesCountPerFunctionAcrossProgramsAndSkipInlined)
{
  goto_functionst functions;
  // Interning order sets the map order: names no other test uses, made in
  // the order wanted.
  goto_programt &a = functions.function_map["claims_fa"].body;
  goto_programt &b = functions.function_map["claims_fb"].body;
  goto_programt &c = functions.function_map["claims_fc"].body;
  functions.function_map["claims_fc"].type.set("#inlined", true);

  claim(a, "c::main");
  claim(a, "");
  a.add_instruction(SKIP);
  claim(a, "c::f");
  claim(b, "c::main");
  claim(b, "");
  // Claims of an inlined function neither print nor take numbers.
  claim(c, "c::main");
  claim(c, "");
  claim(b, "c::main");

  EXPECT_EQ(names(functions), "c::main.1:\n1:\nc::f.1:\nc::main.2:\n2:\nc::main.3:\n");
}

TEST_F(ClaimsTest, PlainListing)
{
  goto_programt p;
  claim(p, "c::main", "array `a' upper bound");
  goto_programt::targett t = claim(p, "", "", "12");
  t->location.set_column("3");
  p.add_instruction(ASSIGN);
  // A claim without a location lists an empty location line.
  p.add_instruction(ASSERT)->guard = goto_test::condition("c::flag");

  namespacet ns(context);
  for(auto ui : {ui_message_handlert::UI_PLAIN, ui_message_handlert::UI_OLD_GUI})
  {
    const std::string text = pass_test::capture_stdout([&] { show_claims(ns, ui, p); });
    EXPECT_EQ(text, "Claim c::main.1:\n"
                    "  file main.c line 7 function c::main\n"
                    "  array `a' upper bound\n"
                    "  flag\n"
                    "\n"
                    "Claim 1:\n"
                    "  file main.c line 12 column 3\n"
                    "  assertion\n"
                    "  flag\n"
                    "\n"
                    "Claim 2:\n"
                    "  \n"
                    "  assertion\n"
                    "  flag\n"
                    "\n");
  }
}

TEST_F(ClaimsTest, XmlListingEscapesEveryText)
{
  goto_programt p;
  goto_programt::targett t = claim(p, "c::<f>", "a < b & c");
  t->location.set_file("dir/<x>&y.c");
  t->location.set_property("array bounds");
  claim(p, "", "", "3");

  namespacet ns(context);
  const std::string text =
    pass_test::capture_stdout([&] { show_claims(ns, ui_message_handlert::UI_XML, p); });

  // The tree form of a location is the converter's; the rest is the
  // listing's own.
  auto tree_form = [](const locationt &location) {
    xmlt x;
    x.name = "location";
    convert(location, x);
    std::ostringstream out;
    for(const auto &e : x.elements)
      e.output(out, 4);
    return out.str();
  };

  const auto first = p.instructions.begin();
  const auto second = std::next(first);
  const std::string expected =
    "<claim>\n"
    "  <number>c::&lt;f&gt;.1</number>\n"
    "  <name>c::&lt;f&gt;.1</name>\n"
    "  <location>\n" +
    tree_form(first->location) +
    "    <line>7</line>\n"
    "    <file>dir/&lt;x&gt;&amp;y.c</file>\n"
    "    <function>c::&lt;f&gt;</function>\n"
    "  </location>\n"
    "  <description>a &lt; b &amp; c</description>\n"
    "  <property>array bounds</property>\n"
    "  <expression>flag</expression>\n"
    "</claim>\n"
    "\n"
    "<claim>\n"
    "  <number>1</number>\n"
    "  <name>1</name>\n"
    "  <location>\n" +
    tree_form(second->location) +
    "    <line>3</line>\n"
    "    <file>main.c</file>\n"
    "    <function></function>\n"
    "  </location>\n"
    "  <description>assertion</description>\n"
    "  <property></property>\n"
    "  <expression>flag</expression>\n"
    "</claim>\n"
    "\n";
  EXPECT_EQ(text, expected);
  // The file name appears escaped in the tree form too.
  EXPECT_NE(tree_form(first->location).find("<id>dir/&lt;x&gt;&amp;y.c</id>"), std::string::npos);
}

TEST_F(ClaimsTest, SelectingKeepsTheNamedClaimsOnly)
{
  goto_programt p;
  claim(p, "c::main");
  claim(p, "c::main");
  claim(p, "");
  claim(p, "c::main");

  // Listed twice, needed once.
  set_claims(p, std::list<std::string>{"c::main.2", "1", "c::main.2"});
  EXPECT_EQ(kinds(p), "SXXS");
  // A skipped claim keeps its condition and location.
  EXPECT_EQ(p.instructions.front().guard, goto_test::condition("c::flag"));
  EXPECT_EQ(p.instructions.front().location.get_function(), "c::main");
}

TEST_F(ClaimsTest, SelectingAMissingNameThrowsAndChangesNothing)
{
  goto_programt p;
  claim(p, "c::main");
  claim(p, "c::main");

  try
  {
    set_claims(p, std::list<std::string>{"c::main.1", "c::main.3"});
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "claim c::main.3 not found");
  }
  EXPECT_EQ(kinds(p), "XX");

  // Without claims, an empty list changes nothing and any name is missing.
  goto_programt empty;
  empty.add_instruction(SKIP);
  set_claims(empty, std::list<std::string>{});
  EXPECT_EQ(kinds(empty), "S");
  EXPECT_THROW(set_claims(empty, std::list<std::string>{"1"}), std::string);
}

TEST_F(ClaimsTest, SelectingOverFunctionsUsesOneCounterAndSkipsInlined)
{
  goto_functionst functions;
  goto_programt &a = functions.function_map["claims_fa"].body;
  goto_programt &b = functions.function_map["claims_fb"].body;
  goto_programt &c = functions.function_map["claims_fc"].body;
  functions.function_map["claims_fc"].type.set("#inlined", true);
  claim(a, "c::main");
  claim(b, "c::main");
  claim(c, "c::main");
  claim(c, "c::g");

  set_claims(functions, std::list<std::string>{"c::main.2"});
  EXPECT_EQ(kinds(a), "S");
  EXPECT_EQ(kinds(b), "X");
  EXPECT_EQ(kinds(c), "XX");

  // The inlined function's claims have no names.
  EXPECT_THROW(set_claims(functions, std::list<std::string>{"c::g.1"}), std::string);
  EXPECT_EQ(kinds(b), "X");
}

// Replaces every occurrence of `from` in `text`.
std::string replace_all(std::string text, const std::string &from, const std::string &to)
{
  for(std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST_F(ClaimsTest, ListingsOfACompiledFileWithAnAwkwardName)
{
  c_programt program;
  ASSERT_FALSE(program.compile("int a[4];\n"
                               "int main(void) {\n"
                               "  int i;\n"
                               "  assert(i > 0);\n"
                               "  return a[i];\n"
                               "}\n",
                               "x<y>&z.c"))
    << program.messages();

  optionst options;
  options.set_option("bounds-check", true);
  namespacet ns(program.context);
  goto_check(ns, options, program.functions);

  // The front end locates code in the function's C name.
  const std::string path = (program.dir() / "x<y>&z.c").string();
  const std::string plain = replace_all(
    pass_test::capture_stdout([&] { show_claims(ns, ui_message_handlert::UI_PLAIN, program.functions); }),
    path, "F");
  EXPECT_EQ(plain, "Claim main.1:\n"
                   "  file F line 4 function main\n"
                   "  assertion\n"
                   "  i > 0\n"
                   "\n"
                   "Claim main.2:\n"
                   "  file F line 5 function main\n"
                   "  array `a' lower bound\n"
                   "  i >= 0\n"
                   "\n"
                   "Claim main.3:\n"
                   "  file F line 5 function main\n"
                   "  array `a' upper bound\n"
                   "  i < 4\n"
                   "\n");

  const std::string xml =
    pass_test::capture_stdout([&] { show_claims(ns, ui_message_handlert::UI_XML, program.functions); });
  // The escaped path appears in the tree form and in the file element; the
  // raw one nowhere.
  const std::string escaped = replace_all(replace_all(replace_all(path, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
  EXPECT_EQ(xml.find(path), std::string::npos);
  EXPECT_NE(xml.find("    <file>" + escaped + "</file>\n"), std::string::npos);
  EXPECT_NE(xml.find("<id>" + escaped + "</id>"), std::string::npos);
  EXPECT_NE(xml.find("  <description>array `a' upper bound</description>\n"
                     "  <property>array bounds</property>\n"
                     "  <expression>i &lt; 4</expression>\n"
                     "</claim>\n"),
            std::string::npos);
}
} // namespace
