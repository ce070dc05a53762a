/*
 * Checks a command line parser in which an option string declares the options and parse then walks
 * the arguments, filling in option records and positional arguments. Options are afterwards
 * queried by letter or by long name, and the two kinds are kept apart. parse returns true on
 * failure, so the tests look at that result as well as at the collected data. Death tests cover
 * malformed option strings and value lists asked of undeclared options, which end the process
 * instead of returning an error.
 */
#include <util/cmdline.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the parser next to its result because a failed parse still leaves data worth checking.
struct parsed
{
  bool failed;
  cmdlinet cmdline;
};

// Parses the arguments (without the program path) against an option string.
parsed parse(const char *option_string, std::vector<const char *> args)
{
  // The parser skips the first entry as the program path; without this one the first real argument
  // would be lost.
  args.insert(args.begin(), "prog");
  parsed result;
  result.failed = result.cmdline.parse(static_cast<int>(args.size()), args.data(), option_string);
  return result;
}

std::vector<std::string> values(const std::list<std::string> &l)
{
  // Copied into a vector so that tests can compare with a vector written in place.
  return std::vector<std::string>(l.begin(), l.end());
}
}

TEST(cmdline, option_string_declares_records_in_order)
{
  // Parentheses enclose a long name, and a colon after a letter or a closing parenthesis means the
  // option takes a value. This string gives five records: ?, h, b with a value, help, and error
  // with a value.
  parsed p = parse("?hb:(help)(error):", {});
  ASSERT_FALSE(p.failed);
  const auto &o = p.cmdline.declared_options;
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[0].short_char, '?');
  EXPECT_FALSE(o[0].takes_value);
  EXPECT_EQ(o[1].short_char, 'h');
  EXPECT_EQ(o[2].short_char, 'b');
  EXPECT_TRUE(o[2].takes_value);
  EXPECT_FALSE(o[2].is_long);
  EXPECT_TRUE(o[3].is_long);
  EXPECT_EQ(o[3].long_name, "help");
  EXPECT_EQ(o[3].short_char, 0);
  EXPECT_FALSE(o[3].takes_value);
  EXPECT_EQ(o[4].long_name, "error");
  EXPECT_TRUE(o[4].takes_value);
  // Declaring an option does not mark it as given; only a matching argument does.
  for(const auto &r : o)
    EXPECT_FALSE(r.given);
}

TEST(cmdline, unterminated_long_name_runs_to_the_end)
{
  // With no closing parenthesis, everything after the opening one is the name, here "long".
  parsed p = parse("a(long", {"--long"});
  ASSERT_FALSE(p.failed);
  EXPECT_TRUE(p.cmdline.isset("long"));
  EXPECT_TRUE(p.cmdline.isset('a') == false);
}

TEST(cmdlineDeathTest, option_string_starting_with_colon_aborts)
{
  // A colon must directly follow an option. The first string has nothing before it, and in the
  // second the option already has its colon.
  EXPECT_DEATH(parse(":a", {}), "cmdlinet::parse: Invalid option string");
  EXPECT_DEATH(parse("a::", {}), "cmdlinet::parse: Invalid option string");
}

// One row: option string, arguments, whether parse fails, and for each
// queried option the expected first value (null = none) or presence.
struct walk_case
{
  const char *name;
  std::vector<const char *> args;
  bool fails;
  std::vector<std::string> positional;
  const char *error_value; // getval("error")
  const char *e_value;     // getval('e')
  bool h_set;
  // Can be true while error_value is null: a long option is marked as given before its value is
  // found to be missing.
  bool error_set;
};

TEST(cmdline, argument_walk_table)
{
  const char *opts = "he:(error):(flag)";
  // Parsing stops at the first bad argument and keeps what came before, so p -h -z q leaves p and
  // h but not q. A value in the next argument must not start with a dash, which is why --error -1
  // fails. An option without a value drops what is attached to it, so the x in -hx is not an
  // option of its own.
  const std::vector<walk_case> cases = {
    {"long value in next argument", {"--error", "0.1"}, false, {}, "0.1", nullptr, false, true},
    {"no = syntax", {"--error=0.1"}, true, {}, nullptr, nullptr, false, false},
    {"long value missing at end", {"--error"}, true, {}, nullptr, nullptr, false, true},
    {"long value starting with dash", {"--error", "-1"}, true, {}, nullptr, nullptr, false, true},
    {"short value attached", {"-e0.1"}, false, {}, nullptr, "0.1", false, false},
    {"short value in next argument", {"-e", "0.1"}, false, {}, nullptr, "0.1", false, false},
    {"short value missing", {"x", "-e"}, true, {"x"}, nullptr, nullptr, false, false},
    {"short options are not grouped", {"-hx"}, false, {}, nullptr, nullptr, true, false},
    {"single dash names no option", {"a", "-"}, true, {"a"}, nullptr, nullptr, false, false},
    {"double dash names no option", {"--"}, true, {}, nullptr, nullptr, false, false},
    {"undeclared short option", {"-z"}, true, {}, nullptr, nullptr, false, false},
    {"undeclared long option", {"--nope", "-h"}, true, {}, nullptr, nullptr, false, false},
    {"short name is not a long option", {"--h"}, true, {}, nullptr, nullptr, false, false},
    {"long name is not a short option", {"-flag"}, true, {}, nullptr, nullptr, false, false},
    {"empty argument is positional", {"", "x"}, false, {"", "x"}, nullptr, nullptr, false, false},
    {"options and positionals mixed", {"a", "-h", "b", "--error", "c", "d"}, false, {"a", "b", "d"}, "c", nullptr, true, true},
    {"value may look like anything but a dash", {"--error", "--x"}, true, {}, nullptr, nullptr, false, true},
    {"collected up to the failure stays", {"p", "-h", "-z", "q"}, true, {"p"}, nullptr, nullptr, true, false},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    parsed p = parse(opts, c.args);
    EXPECT_EQ(p.failed, c.fails);
    EXPECT_EQ(p.cmdline.arguments, c.positional);
    // getval gives null both for an option that is absent and for one without a value, so presence
    // is checked separately through isset.
    const char *ev = p.cmdline.getval("error");
    if(c.error_value == nullptr)
      EXPECT_EQ(ev, nullptr);
    else
      EXPECT_STREQ(ev, c.error_value);
    const char *sv = p.cmdline.getval('e');
    if(c.e_value == nullptr)
      EXPECT_EQ(sv, nullptr);
    else
      EXPECT_STREQ(sv, c.e_value);
    EXPECT_EQ(p.cmdline.isset('h'), c.h_set);
    EXPECT_EQ(p.cmdline.isset("error"), c.error_set);
  }
}

TEST(cmdline, repeated_option_keeps_every_value_first_answers)
{
  // The letter e and the name error are separate records, each collecting its own values in
  // command line order: a, b for error and b, c for e.
  parsed p = parse("e:(error):", {"--error", "a", "-eb", "--error", "b", "-e", "c"});
  ASSERT_FALSE(p.failed);
  EXPECT_STREQ(p.cmdline.getval("error"), "a");
  EXPECT_EQ(values(p.cmdline.get_values("error")), (std::vector<std::string>{"a", "b"}));
  EXPECT_STREQ(p.cmdline.getval('e'), "b");
  EXPECT_EQ(values(p.cmdline.get_values('e')), (std::vector<std::string>{"b", "c"}));
}

TEST(cmdline, flag_option_ignores_attached_characters_and_has_no_values)
{
  parsed p = parse("h", {"-hvalue", "-h"});
  ASSERT_FALSE(p.failed);
  EXPECT_TRUE(p.cmdline.isset('h'));
  // A flag that was given still has no value, so a null here must not be taken to mean that it is
  // absent.
  EXPECT_EQ(p.cmdline.getval('h'), nullptr);
  EXPECT_TRUE(p.cmdline.get_values('h').empty());
  EXPECT_TRUE(p.cmdline.arguments.empty());
}

TEST(cmdline, undeclared_queries)
{
  parsed p = parse("h", {"-h"});
  EXPECT_FALSE(p.cmdline.isset('x'));
  EXPECT_FALSE(p.cmdline.isset("help"));
  EXPECT_EQ(p.cmdline.getval('x'), nullptr);
  EXPECT_EQ(p.cmdline.getval("help"), nullptr);
  // getoptnr returns an index into declared_options, where 0 is a valid record, so callers must
  // compare with -1 rather than test for zero.
  EXPECT_EQ(p.cmdline.getoptnr('x'), -1);
  EXPECT_EQ(p.cmdline.getoptnr('h'), 0);
}

TEST(cmdlineDeathTest, get_values_of_undeclared_option_stops)
{
  parsed p = parse("h", {});
  // Unlike isset and getval, which answer false and null for an unknown option, get_values
  // asserts, so callers must ask only for declared options.
  EXPECT_DEATH(p.cmdline.get_values('x'), "i>=0");
  EXPECT_DEATH(p.cmdline.get_values("x"), "i>=0");
}

TEST(cmdline, duplicate_declaration_first_record_answers)
{
  // Both records are named a, and lookup stops at the first, which takes the value; the second is
  // never marked as given.
  parsed p = parse("a:a", {"-a", "v"});
  ASSERT_FALSE(p.failed);
  EXPECT_EQ(p.cmdline.getoptnr('a'), 0);
  EXPECT_STREQ(p.cmdline.getval('a'), "v");
  EXPECT_FALSE(p.cmdline.declared_options[1].given);
}

TEST(cmdline, second_parse_starts_empty)
{
  cmdlinet cmdline;
  const char *first[] = {"prog", "-a", "v", "pos"};
  ASSERT_FALSE(cmdline.parse(4, first, "a:"));
  const char *second[] = {"prog"};
  // Reusing the object replaces the declarations as well as the results, so option a is unknown
  // afterwards and pos is gone.
  ASSERT_FALSE(cmdline.parse(1, second, "b"));
  EXPECT_TRUE(cmdline.arguments.empty());
  EXPECT_EQ(cmdline.declared_options.size(), 1u);
  EXPECT_EQ(cmdline.getoptnr('a'), -1);
  EXPECT_FALSE(cmdline.isset('b'));

  cmdline.clear();
  EXPECT_TRUE(cmdline.declared_options.empty());
}

TEST(cmdline, value_pointer_survives_later_values)
{
  parsed p = parse("(v):", {"--v", "first"});
  // The pointer refers to text held inside the parser. If the values were moved as their container
  // grew, as in a std::vector, it could dangle, above all for a short text that is stored within
  // the string object itself.
  const char *first = p.cmdline.getval("v");
  // Appending further values must not move the stored first value.
  for(int i = 0; i < 100; i++)
    p.cmdline.declared_options[0].values.push_back(std::string(50, 'x'));
  EXPECT_STREQ(first, "first");
}
