// The C language object's front-end road: reading preprocessed files,
// parsing behind the prelude, single expressions, and the failures that
// must end in one clear message instead of a thrown text or a silent
// success.
#include <ansi-c/ansi_c_language.h>

#include "recording_handler.h"

#include <util/c_types.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A gcc that only notes that it was started.
const char *noting_gcc = "#!/bin/sh\ntouch \"$FAKE_DIR/started\"\nexit 1\n";

void write_all(const fs::path &p, const std::string &text)
{
  // Binary mode writes the bytes as given, a NUL included.
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Puts a fake gcc at the front of PATH, in a new temporary directory that also holds the input
// files. Running it creates the file "started", so a test can tell whether the preprocessor was
// called without needing a real compiler.
class ansi_c_pipeline_testt : public ::testing::Test
{
protected:
  // Copied while the fixture is built, before SetUp changes the model.
  configt saved_config = config;
  fs::path dir;
  std::string old_path;
  recording_handlert handler;
  ansi_c_languaget language;

  void SetUp() override
  {
    config.ansi_c.set_32();
    std::string tmpl = (fs::temp_directory_path() / "quorvel-pipeline-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer and dir is taken
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::create_directory(dir / "bin");
    write_all(dir / "bin" / "gcc", noting_gcc);
    fs::permissions(dir / "bin" / "gcc", fs::perms::owner_all);
    old_path = std::getenv("PATH");
    // The old PATH stays behind the fake directory, so the script can still find touch.
    setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
    // The script reads this variable to know where to leave its mark.
    setenv("FAKE_DIR", dir.c_str(), 1);
  }

  void TearDown() override
  {
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(dir);
    config = saved_config;
  }

  bool gcc_started() const { return fs::exists(dir / "started"); }

  std::string path(const char *name) const { return (dir / name).string(); }
};
}

TEST_F(ansi_c_pipeline_testt, a_preprocessed_file_is_copied_without_the_preprocessor)
{
  // The length is given because a plain C string would stop at the NUL byte.
  const std::string text = std::string("int x;\n# 1 \"a.c\"\n\0\xff", 18);
  write_all(dir / "a.i", text);
  // Differs from the file, so reading the stream instead would show up in the output.
  std::istringstream unused("not read");
  std::ostringstream out;
  EXPECT_FALSE(language.preprocess(unused, path("a.i"), out, handler));
  EXPECT_EQ(out.str(), text);
  EXPECT_FALSE(gcc_started());
  EXPECT_TRUE(handler.messages.empty());

  // Only a last extension of exactly ".i" counts.
  fs::create_directory(dir / "dir.i");
  write_all(dir / "dir.i" / "file", "int y;\n");
  for(const char *name : {"dir.i/file", "a.ii"})
  {
    std::ostringstream ignored;
    // The call fails because the fake gcc exits with 1; what counts is that it was started.
    EXPECT_TRUE(language.preprocess(unused, path(name), ignored, handler)) << name;
    EXPECT_TRUE(gcc_started()) << name;
    // Removed so that the next name has to start gcc by itself.
    fs::remove(dir / "started");
  }
}

TEST_F(ansi_c_pipeline_testt, an_unreadable_preprocessed_file_is_an_error)
{
  // Opening a directory can succeed and only reading it fail, so it must end in the same message
  // as a missing file.
  fs::create_directory(dir / "directory.i");
  for(const char *name : {"missing.i", "directory.i"})
  {
    handler.messages.clear();
    std::istringstream unused;
    std::ostringstream out;
    EXPECT_TRUE(language.preprocess(unused, path(name), out, handler)) << name;
    EXPECT_EQ(handler.texts(),
              std::vector<std::string>{"1: failed to open `" + path(name) + "'"});

    // parse stops there too, without the preprocessor.
    handler.messages.clear();
    EXPECT_TRUE(language.parse(unused, path(name), handler));
    EXPECT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(language.parse_path, path(name));
  }
  EXPECT_FALSE(gcc_started());
}

TEST_F(ansi_c_pipeline_testt, the_prelude_comes_first_in_the_parse_tree)
{
  // The line marker renames the source, so locations say p.c and not p.i.
  write_all(dir / "p.i", "# 1 \"p.c\"\nint mine;\n");
  std::istringstream unused;
  EXPECT_FALSE(language.parse(unused, path("p.i"), handler));
  EXPECT_TRUE(handler.messages.empty());

  const auto &declarations = language.parse_tree.declarations;
  ASSERT_GT(declarations.size(), 1u);
  EXPECT_EQ(declarations.front().find_location().get("file"), "<built-in>");
  EXPECT_EQ(declarations.back().get("name"), "mine");
  EXPECT_EQ(declarations.back().find_location().get("file"), "p.c");

  // A syntax error keeps what was parsed, and fails.
  write_all(dir / "q.i", "int ok;\nint y = ;\n");
  EXPECT_TRUE(language.parse(unused, path("q.i"), handler));
  EXPECT_FALSE(handler.messages.empty());
  EXPECT_EQ(language.parse_tree.declarations.back().get("name"), "ok");
}

TEST_F(ansi_c_pipeline_testt, single_expressions)
{
  contextt context;
  symbolt x;
  // The text to parse says x while the table key is c::x; the result must carry the full name.
  x.name = "c::x";
  x.base_name = "x";
  x.mode = "C";
  x.type = int_type();
  x.lvalue = true;
  context.add(x);
  const namespacet ns(context);

  exprt expr;
  EXPECT_FALSE(language.to_expr("x + 1", "", expr, handler, ns));
  EXPECT_EQ(expr.id(), "+");
  EXPECT_EQ(expr.type(), int_type());
  EXPECT_EQ(expr.op0().get("identifier"), "c::x");
  EXPECT_TRUE(handler.messages.empty());

  // An extra token after a valid expression, no text, and blanks all fail.
  for(const char *text : {"x + 1 )", "", "   "})
  {
    // Refilled on each round, so the nil result comes from this call.
    expr = exprt("constant");
    EXPECT_TRUE(language.to_expr(text, "", expr, handler, ns)) << text;
    EXPECT_TRUE(expr.is_nil()) << text;
  }

  // A name that the namespace does not know fails in the check.
  handler.messages.clear();
  EXPECT_TRUE(language.to_expr("y", "", expr, handler, ns));
  EXPECT_EQ(handler.messages.size(), 1u);
}
