/*
 * Checks how the dry-run listing of a compiler driver becomes the command line of the program it
 * would start, and when such a command is reused. The first test hands listing texts straight to
 * the parser. The others run preprocessor_command against shell scripts in a temporary directory
 * placed first on PATH, so no real compiler answers. Tests rewrite the listing file between calls
 * to choose the next answer, and the lines the fake driver appends to a count file tell a
 * remembered command from one that was asked for.
 */
#include <ansi-c/preprocessor_command.h>

#include <gtest/gtest.h>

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
using argumentst = std::vector<std::string>;

TEST(parse_driver_listing, commands_and_quoting)
{
  struct caset
  {
    const char *what;
    std::string listing;
    std::vector<argumentst> commands;
  };
  // In these listings a command line starts with a blank, and other lines yield nothing. In the
  // second case the listing holds "S=\"x\\\$" once the C++ escapes are resolved; taking the
  // character after each backslash leaves S="x\$.
  const caset cases[] = {
    {"other lines are skipped",
     "Using built-in specs.\nCOLLECT_GCC_OPTIONS='-E' 'a b'\n /x/cc1 -E f.c\nLIBRARY_PATH=/l\n",
     {{"/x/cc1", "-E", "f.c"}}},
    {"quotes keep blanks; a backslash takes the next character",
     " /x/cc1 -D \"A=long int\" \"-D\" \"S=\\\"x\\\\\\$\" \"-mtune=generic\"\n",
     {{"/x/cc1", "-D", "A=long int", "-D", "S=\"x\\$", "-mtune=generic"}}},
    {"a quoted line end stays in the argument",
     " /x/cc1 -D \"Y=\nz\" f.c\n",
     {{"/x/cc1", "-D", "Y=\nz", "f.c"}}},
    {"quoted parts join the text around them", " /x/cc1 a\"b c\"d\n", {{"/x/cc1", "ab cd"}}},
    {"an empty quoted argument", " /x/cc1 \"\" f.c", {{"/x/cc1", "", "f.c"}}},
    {"two commands", " /x/cc1 a\n /x/as b\n", {{"/x/cc1", "a"}, {"/x/as", "b"}}},
    {"an unterminated quote trusts nothing", " /x/cc1 \"a\n", {}},
    {"no commands", "gcc version 12\n", {}},
  };
  for(const caset &c : cases)
    EXPECT_EQ(parse_driver_listing(c.listing), c.commands) << c.what;
}

// A driver that answers a dry run ("-###" first) with the listing in
// $FAKE_DIR/listing and counts the dry runs; a compiler proper that
// records its arguments. Neither needs a file to exist.
const char *fake_driver = R"sh(#!/bin/sh
if [ "$1" = "-###" ]; then
  echo x >> "$FAKE_DIR/dry-runs"
  cat "$FAKE_DIR/listing" >&2
  exit 0
fi
printf '%s\n' "$@" > "$FAKE_DIR/driver-args"
)sh";

const char *fake_proper = R"sh(#!/bin/sh
printf '%s\n' "$@" > "$FAKE_DIR/proper-args"
)sh";

class preprocessor_command_fake : public ::testing::Test
{
protected:
  fs::path fake;
  std::string old_path;

  void SetUp() override
  {
    std::string tmpl = (fs::temp_directory_path() / "quorvel-ppc-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so the string must be writable, and it
    // holds the real directory name only after this call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fake = tmpl;
    write(fake / "gcc", fake_driver);
    write(fake / "cc1", fake_proper);
    // A file made by a stream has no execute permission, and without it the PATH search would pass
    // over the script and go on to a real gcc.
    fs::permissions(fake / "gcc", fs::perms::owner_all);
    fs::permissions(fake / "cc1", fs::perms::owner_all);
    // Read before PATH is changed below, because TearDown puts this value back.
    old_path = std::getenv("PATH");
    // A search path of its own per test: a command learnt under another
    // one is never reused here.
    setenv("PATH", (fake.string() + ":" + old_path).c_str(), 1);
    // The scripts run as separate processes and learn their directory from this variable alone.
    setenv("FAKE_DIR", fake.c_str(), 1);
  }

  void TearDown() override
  {
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(fake);
  }

  static void write(const fs::path &p, const std::string &text)
  {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }

  // Counts the lines the fake driver appended. Before the first dry run the file does not exist,
  // the first getline fails, and the result is 0.
  std::size_t dry_runs() const
  {
    std::ifstream in(fake / "dry-runs");
    std::size_t n = 0;
    for(std::string line; std::getline(in, line);)
      n++;
    return n;
  }

  // The absolute path, since a listing that names its program relatively is refused.
  std::string proper() const { return (fake / "cc1").string(); }

  argumentst command(const argumentst &driver)
  {
    return preprocessor_command(driver, (fake / "listing-copy").string());
  }
};

TEST_F(preprocessor_command_fake, learnt_once_and_reused_for_another_input)
{
  // The listing spells the include option as two arguments although the driver is given -I/inc in
  // one, and it adds options the driver was never given, such as -quiet and -march.
  write(fake / "listing", "Using built-in specs.\nCOLLECT_GCC=gcc\n " + proper() +
                            " -E -quiet -I /inc -D \"S=a b\" dir/f.c \"-march=x86-64\" "
                            "-undef -dumpbase f.c -dumpbase-ext .c\n");
  // The two command lines differ in nothing but their last argument, the input.
  const argumentst options = {"gcc", "-E", "-undef", "-I/inc", "-D", "S=a b"};
  argumentst first = options, second = options;
  first.push_back("dir/f.c");
  second.push_back("/tmp/w/stdin.c");

  EXPECT_EQ(command(first), (argumentst{proper(), "-E", "-quiet", "-I", "/inc", "-D", "S=a b",
                                        "dir/f.c", "-march=x86-64", "-undef", "-dumpbase", "f.c",
                                        "-dumpbase-ext", ".c"}));
  // The input and its base name take their places; the driver is not asked
  // again.
  EXPECT_EQ(command(second), (argumentst{proper(), "-E", "-quiet", "-I", "/inc", "-D", "S=a b",
                                         "/tmp/w/stdin.c", "-march=x86-64", "-undef",
                                         "-dumpbase", "stdin.c", "-dumpbase-ext", ".c"}));
  // Still 1 after two calls: the second command was built from the first listing, with the new
  // input put in.
  EXPECT_EQ(dry_runs(), 1u);

  // Other options, another search path or another kind of input are
  // learnt afresh.
  argumentst other = first;
  // Goes in behind the program name, so that the input stays last.
  other.insert(other.begin() + 1, "-DX");
  const std::string listed = " " + proper() + " -E -D X -I /inc -D \"S=a b\" ";
  const argumentst expected = {proper(), "-E", "-D", "X", "-I", "/inc", "-D", "S=a b"};
  auto with = [](argumentst arguments, const std::string &last) {
    arguments.push_back(last);
    return arguments;
  };
  // The listing has to agree with the options of the coming call, or the command would be refused
  // instead of learnt.
  write(fake / "listing", listed + "dir/f.c\n");
  EXPECT_EQ(command(other), with(expected, "dir/f.c"));
  EXPECT_EQ(dry_runs(), 2u);

  // Naming the directory twice finds the same gcc, so the third dry run shows that the text of
  // PATH counts, not the program found through it.
  setenv("PATH", (fake.string() + ":" + fake.string() + ":" + old_path).c_str(), 1);
  EXPECT_EQ(command(other), with(expected, "dir/f.c"));
  EXPECT_EQ(dry_runs(), 3u);

  // Same options and directory; the extension alone sets this input apart from the one before.
  argumentst header = other;
  header.back() = "dir/f.i";
  write(fake / "listing", listed + "dir/f.i\n");
  EXPECT_EQ(command(header), with(expected, "dir/f.i"));
  EXPECT_EQ(dry_runs(), 4u);
}

TEST_F(preprocessor_command_fake, an_untrusted_listing_gives_no_command)
{
  const argumentst driver = {"gcc", "-E", "-DA=1", "-I", "/inc", "f.c"};
  struct caset
  {
    const char *what;
    std::string listing;
  };
  // The driver's options call for a program path followed by -E -D A=1 -I /inc f.c, and the cases
  // depart from that in one respect each.
  const caset cases[] = {
    {"no command", "gcc version 12\n"},
    {"two commands", " " + proper() + " -E -D A=1 -I /inc f.c\n " + proper() + " f.c\n"},
    {"a relative program", " cc1 -E -D A=1 -I /inc f.c\n"},
    {"the input missing", " " + proper() + " -E -D A=1 -I /inc g.c\n"},
    {"the input twice", " " + proper() + " -E -D A=1 -I /inc f.c f.c\n"},
    {"a define split", " " + proper() + " -E -D A =1 -I /inc f.c\n"},
    {"a path lost", " " + proper() + " -E -D A=1 f.c\n"},
    {"an odd base name", " " + proper() + " -E -D A=1 -I /inc f.c -dumpbase g.c\n"},
    {"an unknown variable for the program",
     "GCC_EXEC_PREFIX=/opt/gcc/lib/gcc/\n " + proper() + " -E -D A=1 -I /inc f.c\n"},
  };
  for(const caset &c : cases)
  {
    write(fake / "listing", c.listing);
    EXPECT_EQ(command(driver), argumentst()) << c.what;
  }

  // A driver that fails its dry run, or none at all.
  fs::remove(fake / "listing");
  // Rewriting truncates the existing file and keeps its mode, so the script can still be executed
  // and the failure comes from its exit status.
  write(fake / "gcc", "#!/bin/sh\nexit 1\n");
  EXPECT_EQ(command(driver), argumentst());
  // The old path is left out here, so that no real gcc further along can be found.
  setenv("PATH", (fake / "nothing-here").c_str(), 1);
  EXPECT_EQ(command(driver), argumentst());
}
}
