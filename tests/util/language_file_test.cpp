/*
 * Checks how a map of source files is parsed, has its interfaces read, is type-checked module by
 * module and finished, using a stub language that logs the calls it gets. The phases return true
 * on failure, so EXPECT_FALSE means success. The add helper writes a small file and enters it in
 * the map; parse must run before typecheck, since modules and dependencies come from the parsed
 * text. Files are visited in path order, whatever the order of the add calls.
 */
#include <util/language_file.h>

#include <tests/util/test_language.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Source files written into a fresh directory for one test.
class language_files_fixture : public testing::Test
{
protected:
  void SetUp() override
  {
    test_language_log().clear();
    files.set_message_handler(handler);
  }

  // Clearing the map must free the languages that add created, so the count of live language
  // objects has to be back at zero here.
  void TearDown() override
  {
    files.clear();
    for(const std::string &name : written)
      std::remove(name.c_str());
    EXPECT_EQ(test_language_objects(), 0);
  }

  // Writes the file and enters it with a fresh T language, as the language
  // UI does after choosing the language.
  std::string add(const std::string &name, const std::string &text)
  {
    const std::string path = testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // later parse opens the file.
    std::ofstream(path) << text;
    written.push_back(path);
    language_filet &f = files.filemap[path];
    f.filename = path;
    f.language = new_t_language();
    return path;
  }

  log_handlert handler;
  language_filest files;
  contextt context;
  std::vector<std::string> written;
};
}

TEST_F(language_files_fixture, empty_map_does_nothing)
{
  EXPECT_FALSE(files.parse());
  EXPECT_FALSE(files.interfaces(context));
  EXPECT_FALSE(files.typecheck(context));
  EXPECT_FALSE(files.final(context));
  EXPECT_TRUE(handler.lines.empty());
}

// Modules are taken by name, so ma comes first, but it waits for mb: mb is checked, then ma, then
// mc. File c provides no module and is checked before them with an empty module name.
TEST_F(language_files_fixture, modules_are_checked_in_dependency_order)
{
  const std::string a = add("lf_a.t", "module ma\ndepends mb\n");
  const std::string b = add("lf_b.t", "module mb\nmodule mc\n");
  const std::string c = add("lf_c.t", "");
  ASSERT_FALSE(files.parse());
  EXPECT_EQ(files.filemap[a].modules, (std::set<std::string>{"ma"}));

  test_language_log().clear();
  ASSERT_FALSE(files.typecheck(context));
  EXPECT_EQ(test_language_log(),
            (std::vector<std::string>{"interfaces " + a, "interfaces " + b, "interfaces " + c,
                                      "typecheck " + c + " ", "typecheck " + b + " mb",
                                      "typecheck " + a + " ma", "typecheck " + b + " mc"}));
  EXPECT_EQ(handler.lines,
            (std::vector<std::string>{"6|Type-checking mb", "6|Type-checking ma",
                                      "6|Type-checking mc"}));
  EXPECT_TRUE(files.modulemap["ma"].typechecked);
  EXPECT_FALSE(files.modulemap["ma"].in_progress);
  EXPECT_EQ(context.symbols.size(), 4u);

  // A second run skips the modules done, but not the interfaces and the
  // files without modules.
  test_language_log().clear();
  handler.lines.clear();
  ASSERT_FALSE(files.typecheck(context));
  EXPECT_EQ(test_language_log(),
            (std::vector<std::string>{"interfaces " + a, "interfaces " + b, "interfaces " + c,
                                      "typecheck " + c + " "}));
  EXPECT_TRUE(handler.lines.empty());
}

// Checking mx asks for my, which asks for mx again while mx is still in progress, and that is the
// error. The in_progress marks must be taken back on this path too, or a later run would report a
// cycle that is not there.
TEST_F(language_files_fixture, circular_dependency)
{
  add("lf_x.t", "module mx\ndepends my\n");
  add("lf_y.t", "module my\ndepends mx\n");
  ASSERT_FALSE(files.parse());
  EXPECT_TRUE(files.typecheck(context));
  EXPECT_EQ(handler.lines.back(), "1|circular dependency in mx");
  EXPECT_FALSE(files.modulemap["mx"].in_progress);
  EXPECT_FALSE(files.modulemap["my"].in_progress);
  EXPECT_FALSE(files.modulemap["mx"].typechecked);
  EXPECT_EQ(context.symbols.size(), 0u);
}

TEST_F(language_files_fixture, missing_dependency)
{
  add("lf_m.t", "module mm\ndepends nowhere\n");
  ASSERT_FALSE(files.parse());
  EXPECT_TRUE(files.typecheck(context));
  // This is the only line, so dependencies are resolved before the progress line for mm is
  // printed.
  EXPECT_EQ(handler.lines, std::vector<std::string>{"1|found no file that provides module nowhere"});
  EXPECT_FALSE(files.modulemap["mm"].typechecked);
  EXPECT_FALSE(files.modulemap["mm"].in_progress);
}

// Both files claim the module; the entry belongs to the file whose path sorts first, and its
// language does the check.
TEST_F(language_files_fixture, module_of_two_files_is_checked_by_the_first)
{
  const std::string first = add("lf_1.t", "module shared\n");
  add("lf_2.t", "module shared\n");
  ASSERT_FALSE(files.parse());
  test_language_log().clear();
  ASSERT_FALSE(files.typecheck(context));
  EXPECT_EQ(test_language_log().back(), "typecheck " + first + " shared");
  EXPECT_EQ(files.modulemap["shared"].file, &files.filemap[first]);
}

TEST_F(language_files_fixture, failing_phases_stop_at_once)
{
  const std::string p = add("lf_p.t", "module p\ntypefail\n");
  const std::string q = add("lf_q.t", "module q\n");
  ASSERT_FALSE(files.parse());
  test_language_log().clear();
  EXPECT_TRUE(files.typecheck(context));
  EXPECT_EQ(test_language_log(),
            (std::vector<std::string>{"interfaces " + p, "interfaces " + q, "typecheck " + p + " p"}));
  EXPECT_FALSE(files.modulemap["p"].typechecked);
  EXPECT_FALSE(files.modulemap["q"].typechecked);

  files.clear();
  const std::string r = add("lf_r.t", "interfacefail\nmodule r\n");
  add("lf_s.t", "");
  ASSERT_FALSE(files.parse());
  test_language_log().clear();
  EXPECT_TRUE(files.interfaces(context));
  EXPECT_TRUE(files.typecheck(context));
  // One entry comes from the direct call and one from typecheck, which runs the interfaces itself.
  // File s is not reached, and the module map stays empty after such a failure.
  EXPECT_EQ(test_language_log(), (std::vector<std::string>{"interfaces " + r, "interfaces " + r}));
  EXPECT_TRUE(files.modulemap.empty());
}

TEST_F(language_files_fixture, parse_failures_are_reported)
{
  const std::string bad = add("lf_bad.t", "fail\n");
  EXPECT_TRUE(files.parse());
  EXPECT_EQ(handler.lines, (std::vector<std::string>{"1|syntax error", "1|Parsing of " + bad + " failed"}));

  files.clear();
  handler.lines.clear();
  // Only the key is set and filename is left alone, so the name in the message comes from the key.
  language_filet &missing = files.filemap["/nonexistent/file.t"];
  missing.language = new_t_language();
  EXPECT_TRUE(files.parse());
  EXPECT_EQ(handler.lines, std::vector<std::string>{"1|Failed to open /nonexistent/file.t"});
}

TEST_F(language_files_fixture, final_runs_once_per_language)
{
  const std::string a = add("lf_fa.t", "");
  add("lf_fb.t", "");
  language_filet &u = files.filemap[testing::TempDir() + "lf_fc.u"];
  u.language = new_u_language();
  static_cast<test_languaget *>(u.language)->path = "u-file";
  // No parse runs here, so the paths that final logs are set by hand. Of the two T entries, only
  // the first by path gets the call.
  static_cast<test_languaget *>(files.filemap[a].language)->path = a;
  test_language_log().clear();
  EXPECT_FALSE(files.final(context));
  EXPECT_EQ(test_language_log(), (std::vector<std::string>{"final T " + a, "final U u-file"}));
}

TEST_F(language_files_fixture, show_parse_in_file_order)
{
  const std::string b = add("lf_sb.t", "");
  const std::string a = add("lf_sa.t", "");
  ASSERT_FALSE(files.parse());
  std::ostringstream out;
  files.show_parse(out);
  EXPECT_EQ(out.str(), "parse tree of " + a + "\nparse tree of " + b + "\n");
}

TEST_F(language_files_fixture, entries_without_a_language_are_skipped)
{
  add("lf_ok.t", "module ok\n");
  // This file is not written to disk, and parse still succeeds because an entry without a language
  // is passed over.
  files.filemap["no-language.x"].filename = "no-language.x";
  EXPECT_FALSE(files.parse());
  EXPECT_FALSE(files.typecheck(context));
  EXPECT_FALSE(files.final(context));
  EXPECT_TRUE(files.modulemap["ok"].typechecked);
}

// Clearing the file map frees the languages, so an entry owns its language; a copy that took the
// pointer would lead to a second free.
TEST(language_file, copy_never_shares_the_language)
{
  language_filet a;
  a.filename = "a.t";
  a.modules.insert("m");
  a.language = new_t_language();
  language_filet b(a);
  EXPECT_EQ(b.language, nullptr);
  EXPECT_EQ(b.filename, "a.t");
  EXPECT_EQ(b.modules, a.modules);
}
