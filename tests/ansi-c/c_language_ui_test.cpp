// Two C files through the command-line front end: the configuration from an
// empty command line (library models off), each file preprocessed by gcc,
// parsed, checked and linked, then finalised; the linked table's own
// symbols are compared with a golden dump.
#include <ansi-c/ansi_c_language.h>
#include <language/language_ui.h>
#include <tests/ansi-c/fresh_c_parser.h>
#include <tests/language/registry_scope.h>

#include <util/config.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The blocks of the plain dump, keyed by symbol name, without the prelude's
// symbols (those located in "<built-in>") except the initialisation
// function, whose body the entry function fills. Its assignments follow the
// table's walk order, which depends on the strings interned before, so they
// are sorted. Locations name files of the test's folder, written as "<dir>".
std::map<std::string, std::string> own_symbols(const std::string &dump, const std::string &dir)
{
  // A sorted map makes the golden text independent of the order in which the table is dumped.
  std::map<std::string, std::string> blocks;
  std::istringstream in(dump);
  std::string line, block, name;
  std::vector<std::string> assignments;
  // Stores the block collected so far under its name and starts afresh. With no name yet, as
  // before the first header, nothing is stored.
  auto flush = [&] {
    const bool prelude = block.find("Location....: file <built-in>") != std::string::npos;
    // The initialisation function is itself located in "<built-in>", so without this exception the
    // test would lose the assignments it most wants to see.
    if(!name.empty() && (!prelude || name == "c::__ZANTHEK_initialize"))
      blocks[name] = block;
    block.clear();
    name.clear();
  };
  while(std::getline(in, line))
  {
    if(line.rfind("Symbol......: ", 0) == 0)
    {
      // A header line ends the previous block, so that block must be stored before the name is
      // overwritten.
      flush();
      // The header "Symbol......: " is 14 characters long, so "Symbol......: c::main" gives
      // "c::main".
      name = line.substr(14);
    }
    // The search restarts at the beginning after each replacement and ends because "<dir>" does
    // not contain the folder's path.
    for(std::string::size_type at; (at = line.find(dir)) != std::string::npos;)
      line.replace(at, dir.size(), "<dir>");
    // An empty field leaves a trailing blank, which the golden text omits.
    line.erase(line.find_last_not_of(' ') + 1);
    // Inside the initialisation function, lines indented by two blanks are its statements. They
    // are held back here instead of being added to the block.
    if(name == "c::__ZANTHEK_initialize" && line.rfind("  ", 0) == 0)
    {
      assignments.push_back(line);
      continue;
    }
    // The first line that is not indented, the closing brace in the golden text, releases the held
    // statements in sorted order ahead of itself. For example, c::a::calls = 0 comes before
    // c::b::calls = 7, whatever order they were printed in.
    if(!assignments.empty())
    {
      std::sort(assignments.begin(), assignments.end());
      for(const std::string &a : assignments)
        block += a + "\n";
      assignments.clear();
    }
    // Drops the blank lines between blocks and whatever precedes the first header; the test adds
    // its own separator.
    if(!name.empty() && !line.empty())
      block += line + "\n";
  }
  // No header follows the last block, so it has to be stored by hand.
  flush();
  return blocks;
}

class c_language_ui_testt : public ::testing::Test
{
protected:
  // Copied before the test body changes the global config, and restored in TearDown.
  configt saved_config = config;
  // As a member it lives through SetUp, the test body and TearDown, and is destroyed with the
  // fixture.
  language_registry_scopet registry{new_ansi_c_language};
  std::string dir;

  void SetUp() override
  {
    std::string tmpl = (fs::temp_directory_path() / "quorvel-c-ui-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    start_c_parser_outside_functions();
  }

  void TearDown() override
  {
    fs::remove_all(dir);
    config = saved_config;
  }
};
}

TEST_F(c_language_ui_testt, two_files_link_into_one_table_with_the_entry_function)
{
  // This file leaves work to the linker: table has no size and scale no body here. FIRST becomes 3
  // only if the preprocessor runs, and the uninitialised static calls must come out as 0.
  std::ofstream(dir + "/a.c") << "#define FIRST 3\n"
                                 "struct point { int x, y; };\n"
                                 "extern int table[];\n"
                                 "int scale(int);\n"
                                 "static int calls;\n"
                                 "int main(int argc, char **argv)\n"
                                 "{\n"
                                 "  struct point p = { FIRST, 4 };\n"
                                 "  calls++;\n"
                                 "  return scale(p.y) + table[argc];\n"
                                 "}\n";
  // Repeats struct point identically, so one tag symbol must remain, and has its own static calls,
  // which must stay apart from the one in a.c. The initialiser of table is shorter than the array,
  // so the rest is filled with zeros.
  std::ofstream(dir + "/b.c") << "struct point { int x, y; };\n"
                                 "static int calls = 7;\n"
                                 "int table[4] = { 1, 2 };\n"
                                 "int scale(int v) { calls++; return v * calls; }\n";

  const std::string a = dir + "/a.c", b = dir + "/b.c";
  const char *argv[] = {"prog", a.c_str(), b.c_str()};
  cmdlinet cmdline;
  ASSERT_FALSE(cmdline.parse(3, argv, ""));
  ASSERT_FALSE(config.set(cmdline));
  // Set after config.set, so nothing that call writes can replace it.
  config.ansi_c.library = 0;

  language_uit ui("prog", cmdline);
  // Captures what the front end prints, so that it can be shown if a step fails.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Each step returns true on failure. The declarators are evaluated from left to right, and the
  // && keeps a step from running once an earlier one has failed.
  const bool parsed = ui.parse(), checked = !parsed && ui.typecheck(),
             finished = !parsed && !checked && ui.final();
  // Reading the captured text also ends the capture. This must happen before the assertion, which
  // leaves the function on failure.
  const std::string messages =
    testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  ASSERT_FALSE(parsed || checked || finished) << messages;

  std::ostringstream dump;
  ui.show_symbol_table_plain(dump);
  std::string own;
  for(const auto &[name, block] : own_symbols(dump.str(), dir))
    own += block + "\n";

  EXPECT_EQ(own, R"(Symbol......: c::__ZANTHEK_initialize
Pretty name.: __ZANTHEK_initialize
Module......: a
Base name...: __ZANTHEK_initialize
Mode........: C
Type........: void ()
Value.......: {
  __ZANTHEK_alloc = ARRAY_OF(FALSE);
  __ZANTHEK_alloc_size = ARRAY_OF(0);
  __ZANTHEK_rounding_mode = 0;
  __func__ = ARRAY_OF(0);
  c::a::calls = 0;
  c::b::calls = 7;
  table = { 1, 2, 0, 0 };
}
Flags.......: lvalue
Location....: file <built-in> line 14

Symbol......: c::a::calls
Pretty name.: a::calls
Module......: a
Base name...: calls
Mode........: C
Type........: int
Value.......: 0
Flags.......: lvalue static_lifetime file_local
Location....: file <dir>/a.c line 5

Symbol......: c::a::main::1::p
Pretty name.: a::main::1::p
Module......: a
Base name...: p
Mode........: C
Type........: struct point
Value.......: { .x=3, .y=4 }
Flags.......: lvalue tread_local file_local
Location....: file <dir>/a.c line 8 function main

Symbol......: c::a::main::argc
Pretty name.: a::main::argc
Module......: a
Base name...: argc
Mode........: C
Type........: int
Value.......:
Flags.......: lvalue tread_local file_local actual
Location....: file <dir>/a.c line 6

Symbol......: c::a::main::argv
Pretty name.: a::main::argv
Module......: a
Base name...: argv
Mode........: C
Type........: signed char * *
Value.......:
Flags.......: lvalue tread_local file_local actual
Location....: file <dir>/a.c line 6

Symbol......: c::argc'
Pretty name.:
Module......: a
Base name...: argc
Mode........: C
Type........: int
Value.......:
Flags.......: lvalue static_lifetime
Location....:

Symbol......: c::argv'
Pretty name.:
Module......: a
Base name...: argv
Mode........: C
Type........: signed char * [argc + 1]
Value.......:
Flags.......: lvalue static_lifetime
Location....:

Symbol......: c::b::calls
Pretty name.: b::calls
Module......: b
Base name...: calls
Mode........: C
Type........: int
Value.......: 7
Flags.......: lvalue static_lifetime file_local
Location....: file <dir>/b.c line 2

Symbol......: c::b::scale::v
Pretty name.: b::scale::v
Module......: b
Base name...: v
Mode........: C
Type........: int
Value.......:
Flags.......: lvalue tread_local file_local actual
Location....: file <dir>/b.c line 4

Symbol......: c::main
Pretty name.: main
Module......: a
Base name...: main
Mode........: C
Type........: int (int, signed char * *)
Value.......: {
  struct point p = { .x=3, .y=4 };
  calls++;
  return scale(p.y) + table[argc];
}
Flags.......: lvalue
Location....: file <dir>/a.c line 6

Symbol......: c::scale
Pretty name.: scale
Module......: a
Base name...: scale
Mode........: C
Type........: int (int)
Value.......: {
  calls++;
  return v * calls;
}
Flags.......: lvalue
Location....: file <dir>/a.c line 4

Symbol......: c::table
Pretty name.: table
Module......: a
Base name...: table
Mode........: C
Type........: int [4]
Value.......: { 1, 2, 0, 0 }
Flags.......: lvalue static_lifetime
Location....: file <dir>/a.c line 3

Symbol......: c::table$type
Pretty name.:
Module......: a
Base name...: table$type
Mode........: C
Type........: int [4]
Value.......:
Flags.......: type macro
Location....: file <dir>/a.c line 3

Symbol......: c::tag-point
Pretty name.: struct point
Module......: a
Base name...: point
Mode........: C
Type........: struct point
Value.......:
Flags.......: type
Location....: file <dir>/a.c line 2

Symbol......: main
Pretty name.:
Module......:
Base name...:
Mode........:
Type........: void ()
Value.......: {
__ZANTHEK_initialize()  assume(argc >= 1);  assume(argc <= 268435456);  argv[argc] = NULL;
main(argc, &argv[0])}
Flags.......:
Location....:

)");
}
