/*
 * Checks how the configuration gets its values: from program start, from the three data models,
 * from an empty context and from command lines. A test environment copies the global configuration
 * before the first test runs, and the start-value test reads that copy. The other tests work on
 * local configt or ansi_ct objects, so they need no clean-up and can run in any order. Command
 * lines are parsed with one shared option string, except in the last test, which declares its
 * option differently.
 */
#include <util/config.h>
#include <util/context.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char *options =
  "D:I:(16)(32)(64)(function):(floatbv)(fixedbv)(i386-linux)(i386-win32)(i386-macos)"
  "(ppc-macos)(no-arch)(string-abstraction)(no-library)(little-endian)(big-endian)"
  "(unsigned-char)(round-to-even)(round-to-nearest)(round-to-plus-inf)(round-to-minus-inf)"
  "(round-to-zero)";

// The parser expects a program name in front, so "prog" is inserted into the by-value copy of the
// arguments. A parse result of false means success; a failure is reported but the command line is
// still returned.
cmdlinet command_line(std::vector<const char *> args)
{
  args.insert(args.begin(), "prog");
  cmdlinet cmdline;
  EXPECT_FALSE(cmdline.parse(static_cast<int>(args.size()), args.data(), options));
  return cmdline;
}

typedef configt::ansi_ct ct;

// The global configuration as the tests found it when the program began,
// before any test could change it.
const configt &config_at_start()
{
  // The copy is made on the first call and never renewed, so that call has to come before anything
  // changes the global configuration.
  static const configt at_start = config;
  return at_start;
}

class config_at_startt : public testing::Environment
{
public:
  // Test environments are set up before the first test, which makes this the first call and fixes
  // the moment of the copy.
  void SetUp() override { config_at_start(); }
};

// Registration happens while the program's static objects are initialised, before the tests are
// run. The framework takes ownership of the environment, so nothing here deletes it; the pointer
// exists only to give the call a place at namespace scope.
[[maybe_unused]] testing::Environment *const at_start =
  testing::AddGlobalTestEnvironment(new config_at_startt);
}

TEST(config, starts_all_zero)
{
  const ct &c = config_at_start().ansi_c;
  EXPECT_EQ(c.int_width, 0u);
  EXPECT_EQ(c.long_int_width, 0u);
  EXPECT_EQ(c.char_width, 0u);
  EXPECT_EQ(c.pointer_width, 0u);
  EXPECT_EQ(c.long_double_width, 0u);
  EXPECT_EQ(c.word_size, 0u);
  EXPECT_FALSE(c.char_is_unsigned);
  EXPECT_FALSE(c.fixed_for_float);
  EXPECT_EQ(c.rounding_mode, 0u);
  EXPECT_EQ(c.alignment, 0u);
  EXPECT_EQ(c.endianness, 0u);
  EXPECT_EQ(c.target, 0u);
  EXPECT_EQ(c.library, 0u);
  EXPECT_FALSE(c.use_string_abstraction);
  EXPECT_TRUE(c.defines.empty());
  EXPECT_TRUE(c.include_paths.empty());
  EXPECT_TRUE(config_at_start().entry_function.empty());
}

TEST(config, data_models)
{
  // The numbers in w stand in the order of the got array below: int, long, char, short, long long,
  // pointer, float, double, long double, pointer difference, word. In the 16-bit row, for example,
  // int and word have 16 bits while long and pointers have 32. A change to one order needs the
  // same change to the other.
  struct modelt
  {
    void (ct::*set)();
    unsigned w[11];
    unsigned alignment;
  };
  const modelt models[] = {
    {&ct::set_16, {16, 32, 8, 16, 64, 32, 32, 64, 64, 32, 16}, 2},
    {&ct::set_32, {32, 32, 8, 16, 64, 32, 32, 64, 64, 32, 32}, 4},
    {&ct::set_64, {32, 64, 8, 16, 128, 64, 32, 64, 64, 64, 64}, 4},
  };
  for(const auto &m : models)
  {
    // The fields start at zero, so each width found later was written by the setter. The flag is
    // set to true beforehand to show that a model clears it, and the target gets a nonzero marker
    // to show that a model does not touch it.
    ct c{};
    c.char_is_unsigned = true;
    c.target = 3;
    (c.*m.set)();
    const unsigned got[11] = {c.int_width, c.long_int_width, c.char_width, c.short_int_width,
                              c.long_long_int_width, c.pointer_width, c.single_width,
                              c.double_width, c.long_double_width, c.pointer_diff_width,
                              c.word_size};
    for(int i = 0; i < 11; i++)
      EXPECT_EQ(got[i], m.w[i]) << i;
    EXPECT_EQ(c.alignment, m.alignment);
    EXPECT_FALSE(c.char_is_unsigned);
    EXPECT_EQ(c.target, 3u); // other fields stay
  }

  // A context without symbols must lead to the same widths and alignment as the 64-bit model. This
  // differs from set with an empty command line, which chooses 32 bits.
  ct a{}, b{};
  a.set_64();
  contextt context;
  b.set_from_context(context);
  EXPECT_EQ(a.int_width, b.int_width);
  EXPECT_EQ(a.long_int_width, b.long_int_width);
  EXPECT_EQ(a.long_long_int_width, b.long_long_int_width);
  EXPECT_EQ(a.pointer_width, b.pointer_width);
  EXPECT_EQ(a.pointer_diff_width, b.pointer_diff_width);
  EXPECT_EQ(a.word_size, b.word_size);
  EXPECT_EQ(a.alignment, b.alignment);
}

TEST(config, set_with_empty_command_line)
{
  configt c{};
  // Without a function option the entry function must survive the call, so it needs a value that
  // can be recognised afterwards.
  c.entry_function = "kept";
  EXPECT_FALSE(c.set(command_line({})));
  EXPECT_EQ(c.ansi_c.int_width, 32u);
  EXPECT_EQ(c.ansi_c.pointer_width, 32u);
  EXPECT_EQ(c.ansi_c.word_size, 32u);
  EXPECT_TRUE(c.ansi_c.fixed_for_float);
  EXPECT_EQ(c.ansi_c.target, unsigned(ct::TARGET_I386_LINUX));
  EXPECT_EQ(c.ansi_c.endianness, unsigned(ct::ENDIAN_LITTLE));
  EXPECT_EQ(c.ansi_c.library, 1u);
  EXPECT_EQ(c.ansi_c.rounding_mode, unsigned(ct::ROUND_NEAREST_EVEN));
  EXPECT_FALSE(c.ansi_c.use_string_abstraction);
  EXPECT_EQ(c.entry_function, "kept");
}

TEST(config, set_option_table)
{
  // Each row gives the arguments, whether set reports an error, and the field values expected
  // afterwards, in the order in which the checks below read them. Precedence does not follow the
  // position on the command line: "--ppc-macos" before "--i386-macos" still gives target 3, the
  // PowerPC one, and "--fixedbv" wins although "--floatbv" comes after it. In the row with both
  // byte orders, set fails with big-endian already stored, while the unsigned char and
  // round-to-zero options have had no effect. A failed call can thus leave the configuration
  // partly changed.
  const struct
  {
    const char *name;
    std::vector<const char *> args;
    bool fails;
    unsigned target, endianness, library, rounding, int_width, long_int_width;
    bool fixed, unsigned_char;
  } cases[] = {
    {"64 wins over 32 and 16", {"--16", "--64", "--32"}, false, 1, 1, 1, 0, 32, 64, true, false},
    {"32 wins over 16", {"--16", "--32"}, false, 1, 1, 1, 0, 32, 32, true, false},
    {"16-bit model", {"--16"}, false, 1, 1, 1, 0, 16, 32, true, false},
    {"floatbv", {"--floatbv"}, false, 1, 1, 1, 0, 32, 32, false, false},
    {"fixedbv wins over floatbv", {"--fixedbv", "--floatbv"}, false, 1, 1, 1, 0, 32, 32, true, false},
    {"win32", {"--i386-win32"}, false, 4, 1, 1, 0, 32, 32, true, false},
    {"later target wins", {"--ppc-macos", "--i386-macos"}, false, 3, 2, 1, 0, 32, 32, true, false},
    {"macos", {"--i386-macos"}, false, 2, 1, 1, 0, 32, 32, true, false},
    {"no-arch beats a target", {"--i386-win32", "--no-arch"}, false, 0, 0, 0, 0, 32, 32, true, false},
    {"ppc little-endian", {"--ppc-macos", "--little-endian"}, false, 3, 1, 1, 0, 32, 32, true, false},
    {"no-library", {"--no-library"}, false, 1, 1, 0, 0, 32, 32, true, false},
    {"big-endian", {"--big-endian"}, false, 1, 2, 1, 0, 32, 32, true, false},
    {"both byte orders", {"--little-endian", "--big-endian", "--unsigned-char", "--round-to-zero"},
     true, 1, 2, 1, 0, 32, 32, true, false},
    {"unsigned char", {"--unsigned-char"}, false, 1, 1, 1, 0, 32, 32, true, true},
    {"round to plus inf", {"--round-to-plus-inf", "--round-to-even"}, false, 1, 1, 1, 2, 32, 32, true, false},
    {"round to minus inf", {"--round-to-minus-inf", "--round-to-plus-inf"}, false, 1, 1, 1, 3, 32, 32, true, false},
    {"round to zero wins", {"--round-to-zero", "--round-to-minus-inf", "--round-to-nearest"}, false, 1, 1, 1, 1, 32, 32, true, false},
  };

  for(const auto &k : cases)
  {
    // The rows share the same check lines, so the row name is attached to each failure message.
    SCOPED_TRACE(k.name);
    configt c{};
    c.ansi_c.rounding_mode = 3; // reset by set
    // The result is true on failure. The fields are checked for failing rows as well, since the
    // state left behind is part of what is tested.
    EXPECT_EQ(c.set(command_line(k.args)), k.fails);
    EXPECT_EQ(c.ansi_c.target, k.target);
    EXPECT_EQ(c.ansi_c.endianness, k.endianness);
    EXPECT_EQ(c.ansi_c.library, k.library);
    EXPECT_EQ(c.ansi_c.rounding_mode, k.rounding);
    EXPECT_EQ(c.ansi_c.int_width, k.int_width);
    EXPECT_EQ(c.ansi_c.long_int_width, k.long_int_width);
    EXPECT_EQ(c.ansi_c.fixed_for_float, k.fixed);
    EXPECT_EQ(c.ansi_c.char_is_unsigned, k.unsigned_char);
  }
}

TEST(config, set_lists_entry_and_string_abstraction)
{
  configt c{};
  // Values are given both attached ("-DA=1", "-Iother") and as a separate argument ("-I", "inc").
  // Both forms end up in the same list in command-line order, and of two function options the
  // first one counts.
  EXPECT_FALSE(c.set(command_line({"-DA=1", "-I", "inc", "-DB", "--function", "f", "--function",
                                   "g", "--string-abstraction", "-Iother"})));
  EXPECT_EQ(c.entry_function, "f");
  EXPECT_EQ(std::vector<std::string>(c.ansi_c.defines.begin(), c.ansi_c.defines.end()),
            (std::vector<std::string>{"A=1", "B"}));
  EXPECT_EQ(std::vector<std::string>(c.ansi_c.include_paths.begin(), c.ansi_c.include_paths.end()),
            (std::vector<std::string>{"inc", "other"}));
  EXPECT_TRUE(c.ansi_c.use_string_abstraction);

  // A second set without those options keeps the lists and the entry
  // function but clears the string abstraction.
  EXPECT_FALSE(c.set(command_line({})));
  EXPECT_EQ(c.entry_function, "f");
  EXPECT_EQ(c.ansi_c.defines.size(), 2u);
  EXPECT_FALSE(c.ansi_c.use_string_abstraction);
}

TEST(config, function_declared_without_value_keeps_the_entry)
{
  // Here the option is declared without the colon, so it is present but has no value to read. The
  // set call must cope with that and leave the entry function alone instead of taking the first
  // element of an empty list.
  cmdlinet cmdline;
  const char *argv[] = {"prog", "--function"};
  ASSERT_FALSE(cmdline.parse(2, argv, "(function)"));
  configt c{};
  c.entry_function = "main2";
  EXPECT_FALSE(c.set(cmdline));
  EXPECT_EQ(c.entry_function, "main2");
}
