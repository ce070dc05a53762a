/*
 * Runs the preprocessor entry point against the real gcc, so what it yields depends on the headers
 * and messages of the machine. The fixture selects a 32-bit Linux configuration, makes an empty
 * temporary directory and moves into it. The tests then write sources there, pass relative names
 * and read back both the output text and the messages gathered by one recording handler. They
 * cover a local include, a stream whose include fails, and system headers whose output is scanned
 * into tokens for both word sizes.
 */
#include <ansi-c/c_preprocess.h>

#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include "recording_handler.h"
#include "scan_text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
class c_preprocess_gcc : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  fs::path work, old_cwd;
  recording_handlert handler;

  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
    config.ansi_c.defines.clear();
    config.ansi_c.include_paths.clear();

    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string that ends with them.
    std::string tmpl = (fs::temp_directory_path() / "quorvel-gcc-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    work = tmpl;
    old_cwd = fs::current_path();
    fs::current_path(work);
  }

  void TearDown() override
  {
    // The process leaves the directory before it is deleted, so later tests do not start in a path
    // that is gone.
    fs::current_path(old_cwd);
    fs::remove_all(work);
  }

  void write(const std::string &name, const std::string &text)
  {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before gcc opens it.
    std::ofstream(work / name) << text;
  }

  std::string preprocess(const std::string &path)
  {
    // With a path given the source comes from the file, so the stream stays empty. A false result
    // means success.
    std::istringstream in;
    std::ostringstream out;
    EXPECT_FALSE(c_preprocess(in, path, out, handler));
    return out.str();
  }
};
}

TEST_F(c_preprocess_gcc, local_include_and_define_preprocess_silently)
{
  write("h.h", "int from_header;\n");
  write("f.c", "#include \"h.h\"\n#define N 3\nint x = N;\n");

  const std::string out = preprocess("f.c");
  EXPECT_NE(out.find("int from_header;"), std::string::npos) << out;
  EXPECT_NE(out.find("int x = 3;"), std::string::npos) << out;
  // The include directive itself is replaced by the header text, so the quoted name can only come
  // from a line marker.
  EXPECT_NE(out.find("\"h.h\""), std::string::npos) << out;
  EXPECT_TRUE(handler.texts().empty()) << handler.texts()[0];

  // Nothing is left in the working directory but the two files.
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 2);
}

TEST_F(c_preprocess_gcc, stream_input_and_a_real_error)
{
  std::istringstream in("#include \"missing.h\"\nint x;\n");
  std::ostringstream out;
  // An empty path selects the stream as the source.
  EXPECT_TRUE(c_preprocess(in, "", out, handler));

  ASSERT_GE(handler.messages.size(), 2u);
  EXPECT_EQ(handler.messages.front().level, 1u);
  EXPECT_NE(handler.messages.front().text.find("missing.h"), std::string::npos);
  EXPECT_EQ(handler.messages.front().location.get("line"), "1");
  EXPECT_EQ(handler.texts().back(), "1: Preprocessing failed");
  EXPECT_TRUE(fs::is_empty(work));

  // The lines that quote the source or end gcc's output have no location
  // of their own and take none from the line before.
  for(std::size_t i = 1; i < handler.messages.size(); i++)
  {
    SCOPED_TRACE(handler.messages[i].text);
    EXPECT_TRUE(handler.messages[i].location.is_nil());
  }
}

TEST_F(c_preprocess_gcc, system_headers_preprocess_and_scan_in_both_data_models)
{
  write("f.c", "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
               "#include <stdint.h>\n#include <stdbool.h>\n#include <limits.h>\n"
               "#include <assert.h>\n#include <math.h>\n"
               "int main(void) { printf(\"%d\", INT_MAX); return 0; }\n");

  for(int word_size : {32, 64})
  {
    if(word_size == 32)
      config.ansi_c.set_32();
    else
      config.ansi_c.set_64();

    // The handler lives for the whole test, so messages of the 32-bit round would otherwise count
    // against the 64-bit one.
    handler.messages.clear();
    const std::string out = preprocess("f.c");
    EXPECT_TRUE(handler.messages.empty()) << word_size << ": " << handler.messages[0].text;

    std::vector<scanned_tokent> tokens = scan_text(out, handler);
    // Stopping here on a short list also keeps tokens.back() below from running on an empty
    // vector.
    ASSERT_GT(tokens.size(), 100u);
    for(const scanned_tokent &t : tokens)
      ASSERT_NE(t.token, ansi_c_token::TK_SCANNER_ERROR) << word_size << ": " << t.text;
    EXPECT_TRUE(handler.messages.empty()) << word_size;

    // The last tokens come from f.c itself, with their own line.
    const scanned_tokent &last = tokens.back();
    EXPECT_EQ(last.text, "}");
    EXPECT_EQ(last.value.location().get("file"), "f.c");
    EXPECT_EQ(last.value.location().get("line"), "9");
  }
}
