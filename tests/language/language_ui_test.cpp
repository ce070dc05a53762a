/*
 * Drives the command-line front end over small temporary files in a test language and checks
 * return values, printed text and the objects left behind. The fixture registers the language,
 * writes the files and builds the command line that a test hands to its interface object. Parsing
 * fills language_files, type checking then fills the context from it, and final comes last. Most
 * tests create the interface inside capture(), so what it prints on construction and destruction
 * is seen as well. As elsewhere in this code base, a phase that returns true has failed.
 */
#include <language/language_ui.h>
#include <language/mode.h>

#include <tests/language/registry_scope.h>
#include <tests/util/test_language.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
class ui_fixture : public testing::Test
{
protected:
  // The log is shared by the whole test program, so entries of an earlier test would spoil the
  // checks that it is empty or ends with a certain entry.
  void SetUp() override { test_language_log().clear(); }

  // Runs after a failed assertion too, so the temporary files do not pile up.
  void TearDown() override
  {
    for(const std::string &name : written)
      std::remove(name.c_str());
  }

  std::string write(const std::string &name, const std::string &text)
  {
    const std::string path = testing::TempDir() + name;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the path is handed out. The extension in the name matters: .t and .tt are
    // recognised as the test language, .txt is not.
    std::ofstream(path) << text;
    written.push_back(path);
    return path;
  }

  // A command line with the given arguments and the interface options.
  cmdlinet &command_line(std::vector<std::string> args)
  {
    // Kept in a member because argv holds pointers into these strings, which would dangle once a
    // local vector was gone. The next call replaces them, along with the contents of the one
    // cmdline.
    argv_storage = std::move(args);
    std::vector<const char *> argv{"prog"};
    for(const std::string &a : argv_storage)
      argv.push_back(a.c_str());
    EXPECT_FALSE(cmdline.parse(static_cast<int>(argv.size()), argv.data(), "(gui)(xml-ui)"));
    return cmdline;
  }

  struct outputt
  {
    std::string out, err;
  };

  // Capturing starts before f and ends after it, so objects local to f are destroyed while their
  // output is still collected. Calls must not be nested: googletest allows one capture of a stream
  // at a time.
  template <typename F>
  outputt capture(F f)
  {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    f();
    outputt o;
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
  }

  // Makes get_ui() callable from the tests and takes over the constructors unchanged.
  class test_uit : public language_uit
  {
  public:
    using language_uit::language_uit;
    using language_uit::get_ui;
  };

  // Being a member, it is set up before SetUp() and before a test body can create an interface,
  // which needs the language to be registered.
  language_registry_scopet registry{new_t_language};
  cmdlinet cmdline;
  std::vector<std::string> argv_storage;
  std::vector<std::string> written;
};
}

TEST_F(ui_fixture, mode_follows_the_options)
{
  const struct
  {
    std::vector<std::string> args;
    ui_message_handlert::uit mode;
  } cases[] = {
    {{}, ui_message_handlert::UI_PLAIN},
    {{"--gui"}, ui_message_handlert::UI_OLD_GUI},
    {{"--xml-ui"}, ui_message_handlert::UI_XML},
    {{"--xml-ui", "--gui"}, ui_message_handlert::UI_OLD_GUI},
  };
  for(const auto &c : cases)
  {
    outputt o = capture([&] {
      test_uit ui("prog", command_line(c.args));
      EXPECT_EQ(ui.get_ui(), c.mode);
      EXPECT_EQ(ui.get_verbosity(), 10u);
      EXPECT_EQ(ui.language_files.get_verbosity(), 10u);
      EXPECT_EQ(ui.language_files.get_message_handler(), nullptr);
    });
    // The opening element is printed by the constructor and the closing one by the destructor;
    // both appear because ui goes out of scope before the capture ends.
    EXPECT_EQ(o.out, c.mode == ui_message_handlert::UI_XML
                       ? "<zanthek>\n<program>prog</program>\n\n</zanthek>\n"
                       : "");
  }
}

TEST_F(ui_fixture, no_positional_arguments)
{
  outputt o = capture([&] {
    test_uit ui("prog", command_line({}));
    EXPECT_FALSE(ui.parse());
  });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST_F(ui_fixture, whole_front_end_in_plain_mode)
{
  const std::string a = write("ui_a.t", "module ma\ndepends mb\n");
  const std::string b = write("ui_b.tt", "module mb\n");
  outputt o = capture([&] {
    test_uit ui("prog", command_line({a, b}));
    EXPECT_FALSE(ui.parse());
    EXPECT_FALSE(ui.typecheck());
    EXPECT_FALSE(ui.final());
    EXPECT_EQ(ui.context.symbols.size(), 2u);
    EXPECT_EQ(ui.language_files.filemap.size(), 2u);
    // The index operator would insert an entry for a missing name, so the size is checked first.
    EXPECT_EQ(ui.language_files.filemap[a].modules, (std::set<std::string>{"ma"}));
    EXPECT_EQ(ui.language_files.filemap[a].filename, a);
    ui.clear_parse();
    EXPECT_TRUE(ui.language_files.filemap.empty());
    // Clearing the parse results also destroys the language objects, while the two symbols already
    // in the context survive, as the next check shows.
    EXPECT_EQ(test_language_objects(), 0);
    EXPECT_EQ(ui.context.symbols.size(), 2u);
  });
  // Files are parsed in command-line order but type-checked by dependency: ma depends on mb, so mb
  // goes first although its file was given second.
  EXPECT_EQ(o.out, "file " + a + ": Parsing\n"
                   "file " + b + ": Parsing\n"
                   "Converting\n"
                   "Type-checking mb\n"
                   "Type-checking ma\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(test_language_log().back(), "final T " + a);
}

TEST_F(ui_fixture, missing_file_stops_the_walk)
{
  const std::string good = write("ui_good.t", "");
  outputt o = capture([&] {
    // The missing file is given first. An empty log and no "Parsing" line show that the good one
    // after it was never reached.
    test_uit ui("prog", command_line({"/nonexistent/missing.t", good}));
    EXPECT_TRUE(ui.parse());
    EXPECT_TRUE(ui.language_files.filemap.empty());
  });
  EXPECT_EQ(o.err, "file /nonexistent/missing.t: failed to open input file\n");
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(test_language_log().empty());
}

TEST_F(ui_fixture, unknown_file_type_leaves_no_entry)
{
  const std::string txt = write("ui_x.txt", "text");
  outputt o = capture([&] {
    test_uit ui("prog", command_line({txt}));
    EXPECT_TRUE(ui.parse());
    EXPECT_TRUE(ui.language_files.filemap.empty());
    // Later phases have nothing without a language to trip over.
    EXPECT_FALSE(ui.typecheck());
  });
  EXPECT_EQ(o.err, "file " + txt + ": failed to figure out type of file\n");
  EXPECT_EQ(o.out, "Converting\n");
}

TEST_F(ui_fixture, failures_print_their_plain_lines)
{
  const std::string bad = write("ui_bad.t", "fail\n");
  const std::string tf = write("ui_tf.t", "module m\ntypefail\n");
  outputt o = capture([&] {
    test_uit ui("prog", command_line({bad}));
    EXPECT_TRUE(ui.parse());
    // Uses the same cmdline object as ui, whose arguments are replaced here, so the first
    // interface has to be finished with its own before this line.
    test_uit ui2("prog", command_line({tf}));
    EXPECT_FALSE(ui2.parse());
    EXPECT_TRUE(ui2.typecheck());
  });
  EXPECT_EQ(o.err, "syntax error\nPARSING ERROR\nCONVERSION ERROR\n");
}

TEST_F(ui_fixture, xml_mode_prints_no_plain_error_lines)
{
  const std::string bad = write("ui_xbad.t", "fail\n");
  outputt o = capture([&] {
    test_uit ui("prog", command_line({"--xml-ui", bad}));
    EXPECT_TRUE(ui.parse());
    ui.show_symbol_table();
  });
  EXPECT_EQ(o.err, "");
  // In XML mode errors go to standard output as message elements. The checks search for fragments
  // because other messages are printed around them.
  EXPECT_EQ(o.out.find("PARSING ERROR"), std::string::npos);
  EXPECT_NE(o.out.find("<message type=\"ERROR\">\n"
                       "  <text>cannot show symbol table in this format</text>\n"
                       "</message>\n"),
            std::string::npos);
  EXPECT_NE(o.out.find("  <text>syntax error</text>\n"), std::string::npos);
}

TEST_F(ui_fixture, gui_mode_cannot_show_the_symbol_table)
{
  outputt o = capture([&] {
    test_uit ui("prog", command_line({"--gui"}));
    ui.show_symbol_table();
  });
  EXPECT_EQ(o.out, "ERROR\ncannot show symbol table in this format\n\n\n\n\n");
}

TEST_F(ui_fixture, replaced_handler_receives_the_messages)
{
  const std::string a = write("ui_r.t", "module m\n");
  // Declared outside the lambda so that it outlives the interface that is told to use it.
  log_handlert handler;
  outputt o = capture([&] {
    test_uit ui("prog", command_line({a}));
    ui.set_message_handler(handler);
    EXPECT_FALSE(ui.parse());
    EXPECT_FALSE(ui.typecheck());
  });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(handler.lines, (std::vector<std::string>{"6|file " + a + ": Parsing", "6|Converting",
                                                     "6|Type-checking m"}));
}

TEST_F(ui_fixture, parsing_a_file_twice_keeps_one_entry_and_one_language)
{
  const std::string a = write("ui_twice.t", "module m\n");
  capture([&] {
    test_uit ui("prog", command_line({}));
    EXPECT_FALSE(ui.parse(a));
    EXPECT_FALSE(ui.parse(a));
    EXPECT_EQ(ui.language_files.filemap.size(), 1u);
    // The second parse must not leave the first language object behind: one entry and one object
    // remain, and the check after the capture shows that this one is destroyed with the interface.
    EXPECT_EQ(test_language_objects(), 1);
  });
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(ui_fixture, plain_symbol_table)
{
  outputt o = capture([&] {
    test_uit ui("prog", command_line({}));
    symbolt s;
    s.name = "c::x";
    s.pretty_name = "x";
    s.module = "main";
    s.base_name = "x";
    s.mode = "T";
    s.type = typet("signedbv");
    s.value.make_nil();
    s.is_thread_local = true;
    s.lvalue = true;
    s.is_exported = true;
    s.is_volatile = true;
    s.location.make_nil();
    s.location = locationt();
    s.location.set_file("a.c");
    s.location.set_line(irep_idt("3"));
    ui.context.add(s);

    std::ostringstream out;
    ui.show_symbol_table_plain(out);
    // The exported and volatile flags are set above yet do not appear in the flags line, and a nil
    // value prints as nothing after its label.
    EXPECT_EQ(out.str(), "\nSymbols:\n\n"
                         "Symbol......: c::x\n"
                         "Pretty name.: x\n"
                         "Module......: main\n"
                         "Base name...: x\n"
                         "Mode........: T\n"
                         "Type........: T:signedbv\n"
                         "Value.......: \n"
                         "Flags.......: lvalue tread_local\n"
                         "Location....: file a.c line 3\n"
                         "\n");
  });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(test_language_objects(), 0);
}

TEST_F(ui_fixture, plain_symbol_table_all_flags_and_default_language)
{
  test_uit ui("prog", command_line({}));
  symbolt s;
  s.name = "f";
  s.type.make_nil();
  // No mode is set on this symbol, so the value can only be printed by a default language. The
  // "T:" in the expected text shows that it is the registered test language.
  s.value = exprt("v");
  s.theorem = s.is_type = s.is_macro = s.is_input = s.is_output = s.is_statevar = true;
  s.is_actual = s.free_var = s.binding = s.static_lifetime = s.lvalue = true;
  s.file_local = s.is_extern = s.is_thread_local = true;
  ui.context.add(s);
  std::ostringstream out;
  ui.show_symbol_table_plain(out);
  // The flags come out in the printer's fixed order, not in the order in which they are set here.
  EXPECT_NE(out.str().find("Type........: \nValue.......: T:v\n"
                           "Flags.......: lvalue static_lifetime tread_local file_local theorem"
                           " type extern input output macro actual binding free_var statevar\n"
                           "Location....: \n\n"),
            std::string::npos)
    << out.str();
}

TEST_F(ui_fixture, plain_symbol_table_unknown_mode_throws)
{
  test_uit ui("prog", command_line({}));
  symbolt s;
  s.name = "y";
  s.mode = "Z";
  ui.context.add(s);
  std::ostringstream out;
  try
  {
    ui.show_symbol_table_plain(out);
    // Reached only if nothing was thrown; it records the failure and leaves the test.
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "symbol y has unknown mode");
  }
  // The heading is written before the mode is looked up, so it is in the stream, but no line of
  // the symbol itself is.
  EXPECT_EQ(out.str(), "\nSymbols:\n\n");
}
