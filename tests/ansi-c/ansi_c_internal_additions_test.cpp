/*
 * Checks the C text that ansi_c_internal_additions appends to a string: a fixed prelude followed
 * by seven constant definitions whose values come from the global config. One test separates the
 * two parts by generating the architecture text on its own and cutting that many characters off
 * the end. Another changes config step by step and compares the resulting lines. Tests that write
 * to config hold a guard, so their settings don't reach later tests.
 */
#include <ansi-c/ansi_c_internal_additions.h>

#include <util/config.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Counts characters, newlines included, without the architecture lines that follow.
const std::size_t prelude_length = 4257;

// getline drops the newline and yields no extra entry after a final one, so "a\n\n" gives "a" and
// one empty line.
std::vector<std::string> lines_of(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for(std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Restores the global configuration after a test changed it.
class config_guard
{
public:
  config_guard() : saved(config) {}
  ~config_guard() { config = saved; }

private:
  configt saved;
};
}

TEST(ansi_c_internal_additions, prelude_text_and_appending)
{
  config_guard guard;
  config.ansi_c = configt::ansi_ct();

  std::string code = "int before;\n";
  ansi_c_internal_additions(code);
  // Searching backwards from position 0 can match only at index 0, which makes this a prefix test.
  ASSERT_EQ(code.rfind("int before;\n", 0), 0u) << "the text is appended, not replaced";
  // 12 is the length of "int before;\n", counting the newline.
  const std::string added = code.substr(12);

  std::string architecture;
  ansi_c_architecture_strings(architecture);
  // Keeps the unsigned subtraction below from wrapping around.
  ASSERT_GT(added.size(), architecture.size());
  const std::string prelude = added.substr(0, added.size() - architecture.size());
  EXPECT_EQ(added.substr(prelude.size()), architecture);

  EXPECT_EQ(prelude.size(), prelude_length);
  const std::vector<std::string> lines = lines_of(prelude);
  // Must be an ASSERT, since the fixed indexes below would otherwise read past the end of a
  // shorter vector.
  ASSERT_EQ(lines.size(), 95u);
  EXPECT_EQ(lines[0], "void __ZANTHEK_assume(_Bool assumption);");
  EXPECT_EQ(lines[16], "extern const char __func__[__ZANTHEK_constant_infinity_uint];");
  EXPECT_EQ(lines[30], "typedef void* __builtin_va_list;");
  EXPECT_TRUE(lines[35].empty());
  EXPECT_EQ(lines[91], "unsigned __builtin_object_size();");
  for(std::size_t i = 92; i < 95; ++i)
    EXPECT_TRUE(lines[i].empty()) << i;
  // Index 35 is the one blank line allowed among the first 92, so a stray or lost blank is caught
  // wherever it falls.
  for(std::size_t i = 0; i < 92; ++i)
    EXPECT_EQ(lines[i].empty(), i == 35) << i;
}

TEST(ansi_c_internal_additions, architecture_lines_follow_config)
{
  config_guard guard;

  config.ansi_c = configt::ansi_ct();
  std::string zero;
  ansi_c_architecture_strings(zero);
  EXPECT_EQ(zero, "const int __ZANTHEK_architecture_int_width=0;\n"
                  "const int __ZANTHEK_architecture_long_int_width=0;\n"
                  "const int __ZANTHEK_architecture_pointer_width=0;\n"
                  "const int __ZANTHEK_architecture_char_is_unsigned=0;\n"
                  "const int __ZANTHEK_architecture_fixed_for_float=0;\n"
                  "const int __ZANTHEK_architecture_alignment=0;\n"
                  "const int __ZANTHEK_architecture_endianess=0;\n");

  config.ansi_c.set_64();
  config.ansi_c.char_is_unsigned = true;
  config.ansi_c.fixed_for_float = true;
  config.ansi_c.endianness = configt::ansi_ct::ENDIAN_BIG;
  std::string set64;
  ansi_c_architecture_strings(set64);
  EXPECT_EQ(set64, "const int __ZANTHEK_architecture_int_width=32;\n"
                   "const int __ZANTHEK_architecture_long_int_width=64;\n"
                   "const int __ZANTHEK_architecture_pointer_width=64;\n"
                   "const int __ZANTHEK_architecture_char_is_unsigned=1;\n"
                   "const int __ZANTHEK_architecture_fixed_for_float=1;\n"
                   "const int __ZANTHEK_architecture_alignment=4;\n"
                   "const int __ZANTHEK_architecture_endianess=2;\n");

  // config still holds the values of the 64-bit case, so both flags and the endianness are set
  // again here.
  config.ansi_c.set_32();
  config.ansi_c.char_is_unsigned = false;
  config.ansi_c.fixed_for_float = false;
  config.ansi_c.endianness = configt::ansi_ct::ENDIAN_LITTLE;
  std::string code;
  ansi_c_internal_additions(code);
  const std::vector<std::string> lines = lines_of(code);
  ASSERT_EQ(lines.size(), 102u);
  const std::vector<std::string> expected = {
    "const int __ZANTHEK_architecture_int_width=32;",
    "const int __ZANTHEK_architecture_long_int_width=32;",
    "const int __ZANTHEK_architecture_pointer_width=32;",
    "const int __ZANTHEK_architecture_char_is_unsigned=0;",
    "const int __ZANTHEK_architecture_fixed_for_float=0;",
    "const int __ZANTHEK_architecture_alignment=4;",
    "const int __ZANTHEK_architecture_endianess=1;",
  };
  // The 95 prelude lines come first, leaving 102 - 95 = 7 architecture lines to compare.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 95, lines.end()), expected);
}

TEST(ansi_c_internal_additions, architecture_string_of_negative_value)
{
  EXPECT_EQ(architecture_string(-8, "x"), "const int __ZANTHEK_architecture_x=-8;\n");
}
