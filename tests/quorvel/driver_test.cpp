// The driver's pieces in the test process: the checker's argument vector,
// the command text, report reading, bound narrowing and the stopping test,
// the summary lines, option values as rationals, and starting a program.
#include "driver_test_util.h"

#include <quorvel/bound_search.h>
#include <quorvel/checker_call.h>
#include <quorvel/cmdline_options.h>
#include <quorvel/instrumenter_choice.h>
#include <quorvel/quorvel_instrumenter.h>
#include <quorvel/spawn_checker.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sstream>

namespace
{
using namespace driver_test;

// Feeds tables of cases to the driver's functions inside this process and compares whole argument
// vectors, printed rationals and exact text, so the built tool and the real checker are not run.
// The short helpers build the inputs: rationals, their printed form and parsed command lines.
// Reading and bound tests work on string streams and plain values. The tests that start programs
// first build a script_dirt, which puts a small shell script in front of PATH, a setting shared by
// the whole process. That object must outlive the call to spawn_checker, because its destructor
// restores PATH and its directory is then removed.
rationalt q(long n, long d = 1)
{
  return rationalt(mp_integer(n), mp_integer(d));
}

// Goes through the stream operator, so expectations compare the printed form and a failure shows
// readable fractions.
std::string text(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

// Takes its words by value because it adds the program name in front of them. Malformed options
// make the calling test fail but do not stop it, since a function that returns a value can use
// EXPECT but not ASSERT.
cmdlinet parse(std::vector<std::string> words)
{
  words.insert(words.begin(), "quorvel");
  // The pointers refer into the strings of words, so words must be complete before this loop; a
  // later insertion could move the strings and leave the pointers dangling.
  std::vector<const char *> argv;
  for(const std::string &word : words)
    argv.push_back(word.c_str());
  cmdlinet cmdline;
  // parse returns true on an error. The "b:" in the option string declares -b with a value, which
  // the case with "-b x" relies on.
  EXPECT_FALSE(cmdline.parse(static_cast<int>(argv.size()), argv.data(),
                             "?hb:(help)" QUORVEL_OPTIONS));
  return cmdline;
}

// Positions matter to the tests below: index 7 holds the value of --checker, the last four words
// are the --worklist and --heuristics pairs, and the twelve words put the first added argument at
// index 12.
const std::vector<std::string> default_head{
  "fendra",     "--no-bounds-check", "--no-pointer-check", "--no-div-by-zero-check",
  "--interpolator", "quorvel",       "--checker",          "quorvel",
  "--worklist", "quorvel",           "--heuristics",       "quorvel"};

std::vector<std::string> with_head(std::vector<std::string> tail)
{
  std::vector<std::string> all = default_head;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

TEST(checker_arguments, per_option)
{
  struct caset
  {
    std::vector<std::string> options;
    // The candidate bound takes part because --templates is passed on only for some bounds.
    rationalt bound;
    std::vector<std::string> expected;
  };

  // Dropping the last four words removes both the --worklist and the --heuristics pair, which is
  // what --no-heuristics is expected to do.
  const std::vector<std::string> no_heuristics_head(default_head.begin(), default_head.end() - 4);
  auto custom_checker_head = default_head;
  custom_checker_head[7] = "mine";

  // With --templates the bounds 1 and 2/2 pass the option on and 1/2 does not, so the value
  // decides and not its spelling. A repeated --checker keeps its first value. The output order is
  // fixed: --bound, --no-path-slicing and --force-cover given in that order come out reversed.
  const caset cases[] = {
    {{}, q(1, 2), with_head({"--path-length-threshold", "1", "p.gb.i"})},
    // Options that nothing reads change nothing.
    {{"--no-covering", "--no-rename", "--check-callstack", "--do-ifs", "--use-arrays", "-b", "x"},
     q(1, 2),
     with_head({"--path-length-threshold", "1", "p.gb.i"})},
    {{"--no-heuristics"}, q(1, 2), [&] {
       auto v = no_heuristics_head;
       v.insert(v.end(), {"--path-length-threshold", "1", "p.gb.i"});
       return v;
     }()},
    {{"--checker", "mine", "--checker", "later"}, q(1, 2), [&] {
       auto v = custom_checker_head;
       v.insert(v.end(), {"--path-length-threshold", "1", "p.gb.i"});
       return v;
     }()},
    {{"--templates"}, q(1), with_head({"--templates", "--path-length-threshold", "1", "p.gb.i"})},
    {{"--templates"}, q(2, 2), with_head({"--templates", "--path-length-threshold", "1", "p.gb.i"})},
    {{"--templates"}, q(1, 2), with_head({"--path-length-threshold", "1", "p.gb.i"})},
    {{"--log"}, q(1, 2), with_head({"--log", "p.gb.dot", "--path-length-threshold", "1", "p.gb.i"})},
    {{"--path-length-threshold", "7"}, q(1, 2), with_head({"--path-length-threshold", "7", "p.gb.i"})},
    {{"--bound", "3", "--no-path-slicing", "no", "--force-cover", "2"},
     q(1, 2),
     with_head({"--path-length-threshold", "1", "--force-cover", "2", "--no-path-slicing", "no",
                "--bound", "3", "p.gb.i"})},
    {{"--log", "--templates", "--no-heuristics", "--bound", "9", "--path-length-threshold", "4"},
     q(1),
     [&] {
       auto v = no_heuristics_head;
       v.insert(v.end(), {"--templates", "--log", "p.gb.dot", "--path-length-threshold", "4",
                          "--bound", "9", "p.gb.i"});
       return v;
     }()},
  };

  for(const caset &c : cases)
  {
    // The joined options only label a failure; for the case without options the label is empty.
    std::string options;
    for(const std::string &o : c.options)
      options += o + " ";
    EXPECT_EQ(checker_arguments(parse(c.options), c.bound, "p.gb"), c.expected) << options;
  }
}

TEST(checker_arguments, input_name_is_one_argument)
{
  // Blanks, both kinds of quotes, a semicolon, a variable and backquotes would each split or
  // change the name if it ever passed through a shell.
  const std::string input = "dir with blank/it's a \"prog\"; rm -rf $HOME`x`.gb";
  auto arguments = checker_arguments(parse({"--log"}), q(1, 2), input);
  EXPECT_EQ(arguments.back(), input + ".i");
  // The default head fills indices 0 to 11 and --log is at 12, so the dot file's name is at 13.
  EXPECT_EQ(arguments[13], input + ".dot");
}

TEST(checker_command_text, words_blank_separated_then_output)
{
  // The argument "b c" appears without quotes, so this text cannot be split back into the
  // arguments; the vector is what has to be used for starting the program.
  EXPECT_EQ(checker_command_text({"fendra", "--a", "b c", "x.gb.i"}, "x.gb.i.fendraout"),
            "fendra --a b c x.gb.i > x.gb.i.fendraout");
}

// The echo prints this rule ahead of each verdict line, so a report with both verdicts shows it
// twice.
const std::string dashes(72, '-');

TEST(read_checker_report, canned_reports)
{
  struct caset
  {
    const char *name;
    std::string report;
    // The flags are independent: both verdicts may be seen in one report, and a value may come
    // without a verdict.
    bool successful, failed, has_value;
    rationalt value; // the value afterwards (starts as 42)
    // Echoing starts at the first verdict line and puts the call number before each line; without
    // a verdict nothing is echoed.
    std::string echo;
  };

  // A value needs a blank after the colon: "__quorvel::mass:1/2" leaves the earlier 1/3 in place,
  // as 1/0 and abc do. Decimals are converted exactly, so 0.25 becomes 1/4.
  const caset cases[] = {
    {"empty", "", false, false, false, q(42), ""},
    {"no verdict", "some line\n__quorvel::mass: 1/3\n", false, false, true, q(1, 3), ""},
    {"success",
     "start\nVERIFICATION SUCCESSFUL\n",
     true, false, false, q(42),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n"},
    {"failure with value after",
     "VERIFICATION FAILED\n__quorvel::mass: 3/4\nbye\n",
     false, true, true, q(3, 4),
     dashes + "\n[3] VERIFICATION FAILED\n[3] __quorvel::mass: 3/4\n[3] bye\n"},
    {"value before the verdict is used but not echoed",
     "__quorvel::mass: 1/8\nVERIFICATION SUCCESSFUL\n",
     true, false, true, q(1, 8),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n"},
    {"last line without a line end",
     "x\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/5",
     true, false, true, q(1, 5),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n[3] __quorvel::mass: 1/5\n"},
    {"carriage returns dropped",
     "VERIFICATION FAILED\r\n__quorvel::mass: 0.25\r\n",
     false, true, true, q(1, 4),
     dashes + "\n[3] VERIFICATION FAILED\n[3] __quorvel::mass: 0.25\n"},
    {"value that does not convert is ignored",
     "__quorvel::mass: 1/3\nVERIFICATION SUCCESSFUL\n__quorvel::mass: 1/0\n"
     "__quorvel::mass: abc\n__quorvel::mass:1/2\n",
     true, false, true, q(1, 3),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n[3] __quorvel::mass: 1/0\n[3] __quorvel::mass: abc\n"
              "[3] __quorvel::mass:1/2\n"},
    {"last value counts",
     "VERIFICATION SUCCESSFUL\n__quorvel::mass: 1/3\n__quorvel::mass: -2\n",
     true, false, true, q(-2),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n[3] __quorvel::mass: 1/3\n[3] __quorvel::mass: -2\n"},
    {"verdict lines must match exactly",
     "VERIFICATION SUCCESSFUL \n verification failed\nVERIFICATION FAILED!\n",
     false, false, false, q(42), ""},
    {"both verdicts",
     "VERIFICATION SUCCESSFUL\nVERIFICATION FAILED\n",
     true, true, false, q(42),
     dashes + "\n[3] VERIFICATION SUCCESSFUL\n" + dashes + "\n[3] VERIFICATION FAILED\n"},
  };

  for(const caset &c : cases)
  {
    std::istringstream in(c.report);
    std::ostringstream out;
    // No report contains 42, so finding it afterwards proves that the reader left the caller's
    // value untouched.
    rationalt value = q(42);
    const checker_reportt report = read_checker_report(in, 3, out, value);
    EXPECT_EQ(report.successful, c.successful) << c.name;
    EXPECT_EQ(report.failed, c.failed) << c.name;
    EXPECT_EQ(report.has_value, c.has_value) << c.name;
    // Exactly one verdict decides; none and both are equally undecided.
    EXPECT_EQ(report.decided(), c.successful != c.failed) << c.name;
    EXPECT_EQ(text(value), text(c.value)) << c.name;
    EXPECT_EQ(out.str(), c.echo) << c.name;
  }
}

TEST(read_checker_report, long_lines_are_read_whole)
{
  // Far longer than a usual fixed line buffer, so reading in pieces would break the line up in the
  // echo.
  const std::string long_line(100000, 'x');
  std::istringstream in("VERIFICATION FAILED\n" + long_line + "\n__quorvel::mass: 1/2\n");
  std::ostringstream out;
  rationalt value;
  const checker_reportt report = read_checker_report(in, 0, out, value);
  EXPECT_TRUE(report.failed);
  EXPECT_TRUE(report.has_value);
  // Searching for the prefix, the line and its line end together shows that it was echoed in one
  // piece. The value on the following line shows that reading went on at the right place.
  EXPECT_NE(out.str().find("[0] " + long_line + "\n"), std::string::npos);
}

TEST(bound_search, narrowing)
{
  struct caset
  {
    const char *name;
    // True when the checker's answer makes b an upper bound, false when it makes b a lower bound.
    bool upper;
    rationalt b;
    // Only with this flag does v replace b as the new bound.
    bool tighter;
    rationalt v;
    rationalt l, u; // before
    rationalt new_l, new_u;
  };
  // For example, the upper candidate 1/2 with the tighter value 1/3 turns [0, 1] into [0, 1/3]. A
  // value may meet the opposite bound: 1/4 on [1/4, 1] leaves the point interval [1/4, 1/4].
  const caset cases[] = {
    {"upper to the candidate", true, q(1, 2), false, q(0), q(0), q(1), q(0), q(1, 2)},
    {"lower to the candidate", false, q(1, 2), false, q(0), q(0), q(1), q(1, 2), q(1)},
    {"upper to a tighter value", true, q(1, 2), true, q(1, 3), q(0), q(1), q(0), q(1, 3)},
    {"lower to a tighter value", false, q(1, 2), true, q(2, 3), q(0), q(1), q(2, 3), q(1)},
    {"upper value equal to l", true, q(1, 2), true, q(1, 4), q(1, 4), q(1), q(1, 4), q(1, 4)},
    {"lower value equal to u", false, q(1, 2), true, q(3, 4), q(0), q(3, 4), q(3, 4), q(3, 4)},
    {"value without the flag ignored", true, q(1, 2), false, q(1, 3), q(0), q(1), q(0), q(1, 2)},
  };
  for(const caset &c : cases)
  {
    // Each row must be free of contradiction before it is narrowed; an empty string means that the
    // answer fits the interval.
    EXPECT_EQ(interval_contradiction(c.upper, c.b, c.tighter, c.v, c.l, c.u), "") << c.name;
    // narrow_bounds changes the interval in place, so it works on copies of the row.
    rationalt l = c.l, u = c.u;
    narrow_bounds(c.upper, c.b, c.tighter, c.v, l, u);
    EXPECT_EQ(text(l), text(c.new_l)) << c.name;
    EXPECT_EQ(text(u), text(c.new_u)) << c.name;
  }
}

TEST(bound_search, contradicting_answers_are_named)
{
  struct interval_caset
  {
    bool upper;
    rationalt b;
    bool tighter;
    rationalt v;
    rationalt l, u;
    const char *text;
  };
  // The two sides differ on equality. An upper bound may equal l, but a lower candidate equal to u
  // is refused, as with 1 on [0, 1]. A reported lower value equal to u is accepted, as the
  // narrowing test shows with 3/4.
  const interval_caset interval_cases[] = {
    {true, q(1, 2), true, q(1, 8), q(1, 4), q(1),
     "inconsistent answers from fendra: upper bound 1/8 after the lower bound 1/4"},
    {true, q(1, 2), true, q(-1), q(0), q(1),
     "inconsistent answers from fendra: upper bound -1 after the lower bound 0"},
    {true, q(1, 8), false, q(0), q(1, 4), q(1),
     "inconsistent answers from fendra: upper bound 1/8 after the lower bound 1/4"},
    {false, q(1, 4), true, q(5, 7), q(0), q(1, 2),
     "inconsistent answers from fendra: lower bound 5/7 after the upper bound 1/2"},
    // The mass exceeds a lower bound, so a lower bound equal to u is one
    // too many.
    {false, q(1), false, q(0), q(0), q(1),
     "inconsistent answers from fendra: lower bound 1 after the upper bound 1"},
    {false, q(1, 2), true, q(2), q(0), q(1),
     "inconsistent answers from fendra: lower bound 2 after the upper bound 1"},
  };
  for(const interval_caset &c : interval_cases)
    EXPECT_EQ(interval_contradiction(c.upper, c.b, c.tighter, c.v, c.l, c.u), c.text);

  // This check needs no interval: it compares an answer with the value from the same report.
  struct answer_caset
  {
    bool upper;
    rationalt b;
    bool has_value;
    rationalt v;
    const char *text;
  };
  // In the last row has_value is false, so the 3/4 above the bound 1/2 is ignored and no
  // contradiction is named.
  const answer_caset answer_cases[] = {
    {true, q(1, 2), true, q(3, 4),
     "inconsistent answers from fendra: upper bound 1/2 with the mass 3/4 above it"},
    {false, q(1, 2), true, q(1, 4),
     "inconsistent answers from fendra: lower bound 1/2 with the mass 1/4 below it"},
    // A value equal to the bound, or on its own side, agrees.
    {true, q(1, 2), true, q(1, 2), ""},
    {false, q(1, 2), true, q(1, 2), ""},
    {true, q(1, 2), true, q(1, 3), ""},
    {false, q(1, 2), true, q(2, 3), ""},
    {true, q(1, 2), false, q(3, 4), ""},
  };
  for(const answer_caset &c : answer_cases)
    EXPECT_EQ(answer_contradiction(c.upper, c.b, c.has_value, c.v), c.text)
      << c.upper << " " << text(c.b) << " " << text(c.v);
}

TEST(bound_search, stopping_test)
{
  // 2^-40
  const rationalt tiny = rationalt(mp_integer(1), mp_integer(1099511627776ll));
  struct caset
  {
    rationalt l, u, e;
    bool absolute;
    bool met;
  };
  // Reaching the allowed error exactly is enough: 3/8 - 1/4 = 1/8 meets an absolute error of 1/8.
  // The relative error divides by l, so l = 0 needs the separate rule tested in the last rows.
  const caset cases[] = {
    {q(0), q(1, 2), q(1, 10), true, false},
    {q(0), q(1, 10), q(1, 10), true, true},
    {q(1, 4), q(3, 8), q(1, 8), true, true},
    {q(1, 3), q(1, 3), q(1, 10), false, true},
    {q(1, 4), q(1, 2), q(1, 10), false, false}, // relative error 1
    {q(10, 11), q(1), q(1, 10), false, true},   // relative error exactly 1/10
    {q(9, 10), q(1), q(1, 10), false, false},   // 1/9
    // l = 0: the search goes on until a lower bound turns up, a maximum
    // of 0 is reported, or u is at most e * 2^-40.
    {q(0), q(1, 2), q(1, 10), false, false},
    {q(0), q(1, 512), q(1, 10), false, false},
    {q(0), q(0), q(1, 10), false, true},
    {q(0), tiny * q(1, 10), q(1, 10), false, true},
    {q(0), tiny * q(1, 9), q(1, 10), false, false},
    {q(0), tiny * q(1, 20), q(1, 10), false, true},
  };
  for(const caset &c : cases)
  {
    EXPECT_EQ(error_met(c.l, c.u, c.e, c.absolute), c.met)
      << text(c.l) << " " << text(c.u) << " " << text(c.e) << " " << c.absolute;
    if(!c.absolute)
    {
      // The row with l = u = 0 also expects true, so this function alone does not tell a maximum
      // of 0 from a search that gave up.
      EXPECT_EQ(no_positive_lower_bound(c.l, c.u, c.e), c.l.is_zero() && c.met)
        << text(c.l) << " " << text(c.u);
    }
  }
}

TEST(bound_search, bisection_with_zero_maximum_ends)
{
  // Every candidate is an upper bound and the checker reports nothing
  // tighter: the search gives up on a lower bound once u <= e * 2^-40.
  rationalt l = 0, u = 1;
  const rationalt e = q(1, 1000);
  int calls = 0;
  // The test comes after the narrowing, so at least one candidate is tried. The cap of 100 calls
  // turns an endless search into a failed expectation.
  do
  {
    const rationalt b = (u + l) / rationalt(2);
    narrow_bounds(true, b, false, rationalt(), l, u);
    ++calls;
  } while(!error_met(l, u, e, false) && calls < 100);
  // 2^-50 <= 2^-40 / 1000 < 2^-49
  EXPECT_EQ(calls, 50);
  // l stays 0, so each midpoint halves u: 1/2, 1/4 and so on. After 50 calls u is 2^-50, and
  // 1125899906842624 is 2^50.
  EXPECT_EQ(text(u), "1/1125899906842624");
}

TEST(bound_search, summary_lines)
{
  struct caset
  {
    rationalt l, u;
    const char *lines;
  };
  // The relative error is (u-l)/l: for [3/8, 1/2] it is 1/8 divided by 3/8, which is 1/3. With l =
  // 0 it is infinite, except that [0, 0] counts as exact and gives 0.
  const caset cases[] = {
    {q(1, 3), q(1, 3),
     "  bounds              : [1/3, 1/3]\n"
     "  absolute error      : 0\n"
     "  relative error      : 0\n"},
    {q(0), q(1, 2),
     "  bounds              : [0, 1/2]\n"
     "  absolute error      : 1/2\n"
     "  relative error      : +infinity\n"},
    {q(3, 8), q(1, 2),
     "  bounds              : [3/8, 1/2]\n"
     "  absolute error      : 1/8\n"
     "  relative error      : 1/3\n"},
    {q(0), q(0),
     "  bounds              : [0, 0]\n"
     "  absolute error      : 0\n"
     "  relative error      : 0\n"},
  };
  for(const caset &c : cases)
  {
    std::ostringstream out;
    write_bounds(out, c.l, c.u);
    EXPECT_EQ(out.str(), c.lines);
  }
  std::ostringstream out;
  // Chaining the semicolon checks that the stream is returned and that nothing is printed after
  // the number.
  print_rational(out, q(-1, 2)) << ";";
  EXPECT_EQ(out.str(), "-1/2;");
}

TEST(instrumenter_choice, names)
{
  cmdlinet none = parse({});
  EXPECT_EQ(instrumenter_name(none, q(1, 2)), "dfs-functions");
  // When the option is repeated the first name wins, as for --checker.
  EXPECT_EQ(instrumenter_name(parse({"--instrumenter", "loop", "--instrumenter", "pr"}), q(1, 2)),
            "loop");

  // An empty program is enough, because the test only looks at whether an instrumenter is returned
  // and never runs one.
  contextt context;
  goto_functionst functions;
  stream_message_handlert handler(std::cout);
  // The names users give, the default first; each makes its instrumenter.
  EXPECT_EQ(instrumenter_names(),
            (std::vector<std::string>{"dfs-functions", "dfs-arrays", "pr", "loop"}));
  for(const std::string &known : instrumenter_names())
    EXPECT_NE(make_instrumenter(known, none, context, handler, functions), nullptr) << known;
  // Names match exactly, including case and a trailing blank; an unknown or empty name gives null
  // and not the default instrumenter.
  for(const char *unknown : {"foo", "DFS-functions", "dfs-functions ", "Loop", ""})
    EXPECT_EQ(make_instrumenter(unknown, none, context, handler, functions), nullptr) << unknown;
}

// A script in a fresh directory that the tests start by name through PATH.
struct script_dirt
{
  // Members are destroyed after the destructor's body has run, so PATH no longer names this
  // directory when it is removed.
  temp_dirt dir;
  std::string old_path;

  explicit script_dirt(const std::string &name, const std::string &body)
  {
    const std::string file = dir / name;
    write_file(file, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(file.c_str(), 0755), 0);
    const char *path = std::getenv("PATH");
    // Copied into a string before setenv runs, since changing the variable may invalidate the
    // pointer from getenv.
    old_path = path != nullptr ? path : "";
    // The new directory comes first so that its script wins over an installed program of the same
    // name; the old entries stay so that other commands can still be found.
    setenv("PATH", (dir.path + ":" + old_path).c_str(), 1);
  }
  ~script_dirt()
  {
    setenv("PATH", old_path.c_str(), 1);
  }
};

TEST(spawn_checker, arguments_reach_the_program_unchanged)
{
  // The angle brackets make empty arguments and inner blanks visible. The line on standard error
  // and the exit status 3 check that the two are kept apart from the output.
  script_dirt scripts("echo-args", "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n"
                                   "echo error-line >&2\nexit 3\n");
  const std::string p = scripts.dir / "pwned";
  // Each numbered file stands for one way a shell could act on the text: a second command, the two
  // forms of substitution and a redirection.
  const std::string tricky =
    "a b; touch " + p + "1; $(touch " + p + "2) `touch " + p + "3` 'q' \"d\" * | >" + p + "4";

  const spawn_resultt result = spawn_checker({"echo-args", tricky, "", "--x"});
  EXPECT_EQ(result.status, spawn_resultt::statust::EXITED);
  EXPECT_EQ(result.exit_status, 3);
  // The "<>" shows that the empty argument was not dropped, and the missing error-line shows that
  // standard error is not part of the output.
  EXPECT_EQ(result.output, "<" + tricky + ">\n<>\n<--x>\n");
  for(const char *n : {"1", "2", "3", "4"})
    EXPECT_FALSE(file_exists(p + n)) << n;
}

TEST(spawn_checker, long_output_is_read_whole)
{
  // More than a pipe holds, so the program blocks unless it is read while
  // it runs.
  script_dirt scripts("say-much", "i=0; while [ $i -lt 20000 ]; do echo 0123456789; i=$((i+1)); done\n");
  const spawn_resultt result = spawn_checker({"say-much"});
  EXPECT_EQ(result.status, spawn_resultt::statust::EXITED);
  // Each of the 20000 lines has ten digits and a line end: 20000 * 11 = 220000 bytes.
  EXPECT_EQ(result.output.size(), 220000u);
}

TEST(spawn_checker, death_by_signal_is_reported)
{
  // $$ is the shell's own process number, and SIGKILL cannot be caught, so the script ends without
  // an exit status.
  script_dirt scripts("die", "echo VERIFICATION SUCCESSFUL\nkill -KILL $$\n");
  const spawn_resultt result = spawn_checker({"die"});
  EXPECT_EQ(result.status, spawn_resultt::statust::SIGNALLED);
  EXPECT_EQ(result.signal_number, SIGKILL);
  // Output written before the death is kept, even a success verdict, so a caller must look at the
  // status before believing the text.
  EXPECT_EQ(result.output, "VERIFICATION SUCCESSFUL\n");
}

TEST(spawn_checker, program_that_cannot_be_started)
{
  script_dirt scripts("not-executable", "echo never\n");
  // The constructor made the script executable; this takes the permission away again while the
  // file stays on PATH.
  ASSERT_EQ(chmod((scripts.dir / "not-executable").c_str(), 0644), 0);
  struct caset
  {
    const char *program;
    int error_number;
  };
  // A file that is found but may not be run must give EACCES, even though the remaining PATH
  // directories do not have it; ENOENT is for a name found nowhere.
  for(const caset &c : {caset{"no-such-program-quorvel-test", ENOENT},
                        caset{"not-executable", EACCES}})
  {
    const spawn_resultt result = spawn_checker({c.program});
    EXPECT_EQ(result.status, spawn_resultt::statust::NOT_STARTED) << c.program;
    EXPECT_EQ(result.error_number, c.error_number) << c.program;
    EXPECT_EQ(result.output, "") << c.program;
  }
}

TEST(spawn_checker, a_name_with_a_slash_is_run_as_given)
{
  script_dirt scripts("say", "echo $0\n");
  // A slash in the name bypasses the PATH search, so the full path itself must reach the system.
  const spawn_resultt result = spawn_checker({scripts.dir / "say"});
  EXPECT_EQ(result.status, spawn_resultt::statust::EXITED);
  // The script prints $0, the path it was started by. The line end belongs to the joined string
  // because operator/ only concatenates text.
  EXPECT_EQ(result.output, scripts.dir / "say\n");
}
}
