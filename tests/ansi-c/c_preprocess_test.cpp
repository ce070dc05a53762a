/*
 * Checks how gcc is called and how its results are handled, with a shell script named gcc standing
 * in for the real one. The fixture puts the script first in PATH and works in two temporary
 * directories: one is the current directory of the call, the other holds the script, the files
 * that steer it and the files it records. A test sets the configuration and the steering files,
 * calls run, then compares the recorded arguments, the output and the messages. After each test
 * the fixture also requires the working directory to be empty, so temporary files left by any path
 * through the call are noticed.
 */
#include <ansi-c/c_preprocess.h>

#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include "recording_handler.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A gcc that records its arguments (one per line) and a copy of the file it
// was given, writes prepared output and error output, and ends as told.
const char *fake_gcc = R"sh(#!/bin/sh
: > "$FAKE_DIR/args"
last=""
for a in "$@"; do printf '%s\n' "$a" >> "$FAKE_DIR/args"; last="$a"; done
[ -f "$last" ] && cp "$last" "$FAKE_DIR/input"
[ -f "$FAKE_DIR/stdout" ] && cat "$FAKE_DIR/stdout"
[ -f "$FAKE_DIR/stderr" ] && cat "$FAKE_DIR/stderr" >&2
[ -f "$FAKE_DIR/signal" ] && kill -9 $$
exit "$(cat "$FAKE_DIR/exit" 2>/dev/null || echo 0)"
)sh";

// Binary mode keeps each byte as it is. A file that cannot be opened reads as an empty string.
std::string read_all(const fs::path &p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes on return, so the script sees the complete text when it runs later.
void write_all(const fs::path &p, const std::string &text)
{
  std::ofstream out(p, std::ios::binary);
  out << text;
}

fs::path make_temp_dir()
{
  std::string tmpl = (fs::temp_directory_path() / "quorvel-pp-XXXXXX").string();
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  return tmpl;
}

class c_preprocess_fake : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  // The script and its files stay out of work, because TearDown expects work to hold nothing at
  // all.
  fs::path work, fake, old_cwd;
  std::string old_path;
  recording_handlert handler;

  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.target = configt::ansi_ct::TARGET_NONE;
    config.ansi_c.defines.clear();
    config.ansi_c.include_paths.clear();

    work = make_temp_dir();
    fake = make_temp_dir();
    write_all(fake / "gcc", fake_gcc);
    // The execute permission is what lets the PATH search accept the script as a program.
    fs::permissions(fake / "gcc", fs::perms::owner_all);

    old_cwd = fs::current_path();
    fs::current_path(work);
    old_path = std::getenv("PATH");
    // The old PATH stays behind the new entry because the script itself needs cat and cp.
    setenv("PATH", (fake.string() + ":" + old_path).c_str(), 1);
    // The script is a separate process and learns from this variable where its steering and record
    // files are.
    setenv("FAKE_DIR", fake.c_str(), 1);
  }

  void TearDown() override
  {
    // Nothing of the call stays in the working directory.
    EXPECT_TRUE(fs::is_empty(work)) << fs::directory_iterator(work)->path();
    // The current directory and PATH are put back before the directories they refer to are
    // deleted.
    fs::current_path(old_cwd);
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(work);
    fs::remove_all(fake);
  }

  // Returns what c_preprocess returns, so true means failure. The output is stored in both cases,
  // which lets a test look at partial output.
  bool run(const std::string &path, std::string &out, const std::string &input = "")
  {
    std::istringstream in(input);
    std::ostringstream o;
    const bool result = c_preprocess(in, path, o, handler);
    out = o.str();
    return result;
  }

  // The script writes one argument per line, so blanks inside an argument survive. An argument
  // that contained a line end would come back as two.
  std::vector<std::string> arguments()
  {
    std::vector<std::string> args;
    std::istringstream in(read_all(fake / "args"));
    for(std::string line; std::getline(in, line);)
      args.push_back(line);
    return args;
  }
};

// Where a test below compares a whole argument list, these four stand directly before the file
// name.
const std::vector<std::string> standard_version = {
  "-D__STDC_VERSION__=199901L", "-D__STDC_IEC_559__=1", "-D__STDC_IEC_559_COMPLEX__=1",
  "-D__STDC_ISO_10646__=1"};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
  std::vector<std::string> all;
  for(auto &p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}
}

TEST_F(c_preprocess_fake, arguments_for_no_target_and_32_bits)
{
  std::string out;
  EXPECT_FALSE(run("f.c", out));

  // A lone "-D" and the text after it are two separate arguments, while forms such as "-D__null=0"
  // are one. The comparison covers the order as well as the content. With a 32-bit word the long
  // limit is 2147483647L, that is 2^31 - 1.
  const std::vector<std::string> expected = joined({
    {"-E", "-undef", "-D__ZANTHEK__", "-D__null=0", "-D__WORDSIZE=32", "-D__GNUC__=4",
     "-D__STRICT_ANSI__=1", "-D_POSIX_SOURCE=1", "-D_POSIX_C_SOURCE=200112L",
     "-D_DEFAULT_SOURCE=1", "-D__INT_MAX__=2147483647", "-D__CHAR_BIT__=8", "-D__WCHAR_MAX__=2147483647",
     "-D__SCHAR_MAX__=127", "-D__SHRT_MAX__=32767", "-D__LONG_LONG_MAX__=9223372036854775807LL",
     "-D__LONG_MAX__=2147483647L", "-D__FLT_MIN__=1.17549435e-38F",
     "-D__FLT_MAX__=3.40282347e+38F", "-D__FLT_MANT_DIG__=24",
     "-D__LDBL_MIN__=3.36210314311209350626e-4932L",
     "-D__LDBL_MAX__=1.18973149535723176502e+4932L", "-D__LDBL_MANT_DIG__=64",
     "-D__DBL_MIN__=2.2250738585072014e-308", "-D__DBL_MAX__=1.7976931348623157e+308",
     "-D__DBL_MANT_DIG__=53", "-D", "__SIZE_TYPE__=long unsigned int", "-D",
     "__PTRDIFF_TYPE__=int", "-D", "__WCHAR_TYPE__=int", "-D", "__WINT_TYPE__=int", "-D",
     "__INTMAX_TYPE__=long long int", "-D", "__UINTMAX_TYPE__=long long unsigned int",
     "-nostdinc"},
    standard_version,
    {"f.c"},
  });
  EXPECT_EQ(arguments(), expected);
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(c_preprocess_fake, arguments_for_linux_and_64_bits)
{
  config.ansi_c.set_64();
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_LINUX;
  std::string out;
  EXPECT_FALSE(run("f.c", out));

  const std::vector<std::string> args = arguments();
  // The first 26 arguments, indexes 0 to 25, run from -E to __DBL_MANT_DIG__. They match the case
  // without a target except for the word size and the long limit, so the checks below concentrate
  // on those and on the floating-point limits.
  const std::vector<std::string> head(args.begin(), args.begin() + 26);
  const std::vector<std::string> tail(args.begin() + 26, args.end());

  EXPECT_EQ(head[4], "-D__WORDSIZE=64");
  EXPECT_EQ(head[15], "-D__LONG_LONG_MAX__=9223372036854775807LL");
  EXPECT_EQ(head[16], "-D__LONG_MAX__=9223372036854775807L");
  EXPECT_EQ(std::vector<std::string>(head.begin() + 17, head.end()),
            (std::vector<std::string>{"-D__FLT_MIN__=1.17549435e-38F",
                                      "-D__FLT_MAX__=3.40282347e+38F", "-D__FLT_MANT_DIG__=24",
                                      "-D__LDBL_MIN__=3.36210314311209350626e-4932L",
                                      "-D__LDBL_MAX__=1.18973149535723176502e+4932L",
                                      "-D__LDBL_MANT_DIG__=64",
                                      "-D__DBL_MIN__=2.2250738585072014e-308",
                                      "-D__DBL_MAX__=1.7976931348623157e+308",
                                      "-D__DBL_MANT_DIG__=53"}));

  // The 64-bit macros come first, then the type macros, then the Linux names. Unlike the case
  // without a target there is no -nostdinc, so the system headers remain reachable.
  const std::vector<std::string> expected_tail = joined({
    {"-D__x86_64=1", "-D__LP64__=1", "-D__x86_64__=1", "-D_LP64=1", "-D",
     "__SIZE_TYPE__=long unsigned int", "-D", "__PTRDIFF_TYPE__=int", "-D",
     "__WCHAR_TYPE__=int", "-D", "__WINT_TYPE__=int", "-D", "__INTMAX_TYPE__=long long int",
     "-D", "__UINTMAX_TYPE__=long long unsigned int", "-Di386", "-D__i386", "-D__i386__",
     "-Dlinux", "-D__linux", "-D__linux__", "-D__gnu_linux__", "-Dunix", "-D__unix",
     "-D__unix__"},
    standard_version,
    {"f.c"},
  });
  EXPECT_EQ(tail, expected_tail);
}

TEST_F(c_preprocess_fake, arguments_for_windows_with_unsigned_char)
{
  config.ansi_c.target = configt::ansi_ct::TARGET_I386_WIN32;
  config.ansi_c.char_is_unsigned = true;
  std::string out;
  EXPECT_FALSE(run("f.c", out));

  // This target gets neither the word size nor the limit and type macros. The _CHAR_UNSIGNED entry
  // comes from char_is_unsigned, set above.
  EXPECT_EQ(arguments(), joined({{"-E", "-undef", "-D__ZANTHEK__", "-D", "_MSC_VER=1400", "-D",
                                  "_WIN32", "-D", "_M_IX86=Blend", "-D", "_CHAR_UNSIGNED"},
                                 standard_version,
                                 {"f.c"}}));
}

TEST_F(c_preprocess_fake, odd_word_size_gets_no_data_model)
{
  // 17 is neither 32 nor 64, so the number is passed on in __WORDSIZE but the limit and type
  // macros are left out.
  config.ansi_c.word_size = 17;
  std::string out;
  EXPECT_FALSE(run("f.c", out));

  EXPECT_EQ(arguments(), joined({{"-E", "-undef", "-D__ZANTHEK__", "-D__null=0",
                                  "-D__WORDSIZE=17", "-D__GNUC__=4", "-D__STRICT_ANSI__=1",
                                  "-D_POSIX_SOURCE=1", "-D_POSIX_C_SOURCE=200112L",
                                  "-D_DEFAULT_SOURCE=1", "-nostdinc"},
                                 standard_version,
                                 {"f.c"}}));
}

TEST_F(c_preprocess_fake, defines_and_paths_are_single_arguments)
{
  // Quotes, blanks, a semicolon and a command substitution would all change meaning if a shell
  // parsed them. Had the touch run, its file would also appear in the working directory and fail
  // the check in TearDown.
  config.ansi_c.defines = {"A=1 + 2", "S=\"x y\";$(touch pwned)"};
  config.ansi_c.include_paths = {"dir with blanks", "-other"};
  std::string out;
  EXPECT_FALSE(run("my file; rm -rf x.c", out));

  const std::vector<std::string> args = arguments();
  // Two defines, two include paths and the file name make up the last five arguments.
  const std::vector<std::string> last(args.end() - 5, args.end());
  EXPECT_EQ(last, (std::vector<std::string>{"-DA=1 + 2", "-DS=\"x y\";$(touch pwned)",
                                            "-Idir with blanks", "-I-other",
                                            "my file; rm -rf x.c"}));
}

TEST_F(c_preprocess_fake, path_that_looks_like_an_option)
{
  std::string out;
  EXPECT_FALSE(run("-o.c", out));
  // Without the leading "./" gcc would take the name for its -o option instead of an input file.
  EXPECT_EQ(arguments().back(), "./-o.c");
}

TEST_F(c_preprocess_fake, stream_goes_through_a_private_c_file)
{
  // The length is explicit because the text holds a zero byte that would otherwise end it. It
  // counts 7 bytes up to the line end, then \xff, the zero, the 4 of "tail" and the terminator of
  // the literal: 7 + 1 + 1 + 4 + 1 = 14.
  const std::string input("int x;\n\xff\0tail", 14);
  std::string out;
  EXPECT_FALSE(run("", out, input));

  const std::string path = arguments().back();
  EXPECT_EQ(fs::path(path).extension(), ".c");
  // Joining with an absolute path gives that path itself, so the check works whether the name
  // passed to gcc is relative or absolute.
  EXPECT_FALSE(fs::exists(work / path));
  // The file is gone once the call returns, so its content is read from the copy the script made
  // while it ran.
  EXPECT_EQ(read_all(fake / "input"), input);
}

TEST_F(c_preprocess_fake, every_byte_of_the_output_is_copied)
{
  std::string bytes;
  for(int i = 0; i < 256; i++)
    bytes += static_cast<char>(i);
  // Each byte value occurs twice, 512 bytes in all, followed by a line marker. Zero bytes and
  // values above 127 would show up any handling of the output as C strings or text.
  bytes = bytes + bytes + "# 1 \"f.c\"\n";
  write_all(fake / "stdout", bytes);

  std::string out = "kept:";
  std::istringstream in;
  // Opening with ios::ate puts the write position after "kept:". Without it the output would
  // overwrite that text from the start.
  std::ostringstream o(out, std::ios::ate);
  EXPECT_FALSE(c_preprocess(in, "f.c", o, handler));
  EXPECT_EQ(o.str(), "kept:" + bytes);
}

TEST_F(c_preprocess_fake, success_reports_error_output_as_warnings)
{
  // The two redefinition pairs differ in their notes: the first names <built-in> and is dropped,
  // the second names <command-line> and must be kept. The last line has no line end, to show that
  // it is still reported.
  write_all(fake / "stderr", "<command-line>: warning: \"__STDC_VERSION__\" redefined\n"
                             "<built-in>: note: this is the location of the previous "
                             "definition\n"
                             "f.c:3: warning: something\n"
                             "<command-line>: warning: \"__STDC_VERSION__\" redefined\n"
                             "<command-line>: note: this is the location of the previous "
                             "definition\n"
                             "no line end");
  std::string out;
  EXPECT_FALSE(run("f.c", out));

  // Only the pair that the argument vector itself causes is dropped.
  EXPECT_EQ(handler.texts(),
            (std::vector<std::string>{
              "2: f.c:3: warning: something",
              "2: <command-line>: warning: \"__STDC_VERSION__\" redefined",
              "2: <command-line>: note: this is the location of the previous definition",
              "2: no line end"}));
  EXPECT_EQ(handler.messages[0].location.get("file"), "f.c");
  EXPECT_EQ(handler.messages[0].location.get("line"), "3");
}

TEST_F(c_preprocess_fake, failure_reports_errors_then_failed)
{
  struct caset
  {
    const char *how;
    const char *file;
    const char *content;
  };
  // The script takes its exit status from the content of the exit file, but only tests whether the
  // signal file exists, so that one may be empty.
  const caset cases[] = {{"exit status", "exit", "1"}, {"signal", "signal", ""}};

  for(const caset &c : cases)
  {
    handler.messages.clear();
    write_all(fake / c.file, c.content);
    write_all(fake / "stdout", "partial");
    write_all(fake / "stderr", "f.c:2: error: bad\ntrailing text");

    std::string out;
    EXPECT_TRUE(run("f.c", out)) << c.how;
    // What gcc wrote before it failed is still passed on.
    EXPECT_EQ(out, "partial") << c.how;
    EXPECT_EQ(handler.texts(), (std::vector<std::string>{"1: f.c:2: error: bad",
                                                         "1: trailing text",
                                                         "1: Preprocessing failed"}))
      << c.how;
    EXPECT_EQ(handler.messages[0].location.get("line"), "2");
    EXPECT_TRUE(handler.messages[2].location.is_nil()) << c.how;
    // The steering file goes away so that the next case fails for its own reason and not for this
    // one.
    fs::remove(fake / c.file);
  }
}

TEST_F(c_preprocess_fake, missing_gcc)
{
  // The whole PATH is replaced by a directory that does not exist, so neither the script nor a
  // real gcc can be found. Stream input is used so that TearDown also checks the cleanup on this
  // path.
  setenv("PATH", (fake / "nothing-here").c_str(), 1);
  std::string out;
  EXPECT_TRUE(run("", out, "int x;"));
  EXPECT_EQ(handler.texts(), std::vector<std::string>{"1: Preprocessing failed (popen failed)"});
}

TEST_F(c_preprocess_fake, no_room_for_temporary_files)
{
  // A working directory that no longer exists: nothing can be made in it,
  // whoever runs the test.
  fs::create_directory(work / "gone");
  fs::current_path(work / "gone");
  fs::remove(work / "gone");

  std::string out;
  EXPECT_TRUE(run("", out, "int x;"));
  EXPECT_EQ(handler.texts(), std::vector<std::string>{
                               "1: Preprocessing failed (cannot create a temporary directory)"});
  // The first thing the script does is create this file, so its absence shows that gcc was never
  // started.
  EXPECT_FALSE(fs::exists(fake / "args"));
}

TEST_F(c_preprocess_fake, exception_from_the_output_stream_still_cleans_up)
{
  // A stream that refuses every byte and throws on failure.
  struct refusingt : std::streambuf
  {
    // Returning eof tells the stream that the write failed. It then sets badbit, which the
    // exception mask below turns into a throw from inside the copying of the output.
    int overflow(int) override { return traits_type::eof(); }
  } refusing;
  std::ostream out(&refusing);
  out.exceptions(std::ios::badbit);
  write_all(fake / "stdout", "int x;\n");

  std::istringstream in("int y;\n");
  EXPECT_THROW(c_preprocess(in, "", out, handler), std::ios::failure);
  // The fixture checks that the working directory is empty again.
}
