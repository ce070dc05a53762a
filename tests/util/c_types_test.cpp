/*
 * Checks the C types that the type functions build from the widths and flags in the global
 * config.ansi_c. Those functions take their settings from there, so each test first sets a whole
 * model and only then asks for types. Expected types are built by hand with bv() and floatbv() and
 * compared with full_eq, or checked attribute by attribute.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/c_types.h>
#include <util/config.h>

#include <tests/util/config_scope.h>

namespace
{
// The 32-bit data model, set field by field.
void set_32_bit_model(bool char_is_unsigned = false, bool fixed_for_float = false)
{
  config.ansi_c.int_width = 32;
  config.ansi_c.long_int_width = 32;
  config.ansi_c.char_width = 8;
  config.ansi_c.long_long_int_width = 64;
  config.ansi_c.pointer_width = 32;
  config.ansi_c.single_width = 32;
  config.ansi_c.double_width = 64;
  config.ansi_c.long_double_width = 64;
  config.ansi_c.pointer_diff_width = 32;
  config.ansi_c.char_is_unsigned = char_is_unsigned;
  config.ansi_c.fixed_for_float = fixed_for_float;
}

void set_zero_model()
{
  config.ansi_c.int_width = 0;
  config.ansi_c.long_int_width = 0;
  config.ansi_c.char_width = 0;
  config.ansi_c.long_long_int_width = 0;
  config.ansi_c.pointer_width = 0;
  config.ansi_c.single_width = 0;
  config.ansi_c.double_width = 0;
  config.ansi_c.long_double_width = 0;
  config.ansi_c.pointer_diff_width = 0;
  config.ansi_c.char_is_unsigned = false;
  config.ansi_c.fixed_for_float = false;
}

// The tests set the global data model; it is put back as it was found.
class c_types : public ::testing::Test
{
protected:
  // Google Test makes a new fixture object for each test, so this member lives exactly as long as
  // one test body, even if an assertion leaves it early. A test that changes the configuration
  // therefore has to use TEST_F with this fixture.
  config_scopet config_scope;
};

typet bv(const char *id, const char *width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

typet floatbv(const char *width, const char *f)
{
  typet t("floatbv");
  t.set("width", width);
  // f is the number of fraction bits; the sign bit and the exponent take the rest, so width 32
  // with f 23 leaves 8 exponent bits.
  t.set("f", f);
  return t;
}
} // namespace

TEST_F(c_types, the_32_bit_data_model)
{
  set_32_bit_model();
  // The type functions run while this array is being initialised, so the model must be set before
  // it.
  struct
  {
    typet type;
    typet expected;
  } cases[] = {
    {int_type(), bv("signedbv", "32")},
    {uint_type(), bv("unsignedbv", "32")},
    {long_int_type(), bv("signedbv", "32")},
    {long_uint_type(), bv("unsignedbv", "32")},
    {long_long_int_type(), bv("signedbv", "64")},
    {long_long_uint_type(), bv("unsignedbv", "64")},
    {char_type(), bv("signedbv", "8")},
    {size_type(), bv("unsignedbv", "32")},
    {pointer_diff_type(), bv("signedbv", "32")},
    {index_type(), bv("signedbv", "32")},
    {enum_type(), bv("signedbv", "32")},
    {float_type(), floatbv("32", "23")},
    {double_type(), floatbv("64", "52")},
    {long_double_type(), floatbv("64", "52")},
  };
  for(const auto &c : cases)
    EXPECT_TRUE(full_eq(c.type, c.expected)) << c.type.pretty();

  // Types already stored in cases keep their old form; char_type() has to be called again to see
  // the new flag.
  set_32_bit_model(true);
  EXPECT_TRUE(full_eq(char_type(), bv("unsignedbv", "8")));
}

TEST_F(c_types, fixed_point_floats)
{
  set_32_bit_model(false, true);
  typet f = float_type();
  EXPECT_EQ(f.id(), "fixedbv");
  EXPECT_EQ(f.get("width"), "32");
  // Half of the width goes to the integer part: 32 / 2 = 16 here and 64 / 2 = 32 for double. An
  // odd width rounds down, so 33 also gives 16.
  EXPECT_EQ(f.get("integer_bits"), "16");
  EXPECT_EQ(double_type().get("integer_bits"), "32");

  typet odd = build_float_type(33);
  EXPECT_EQ(odd.get("width"), "33");
  EXPECT_EQ(odd.get("integer_bits"), "16");
}

TEST_F(c_types, floating_formats_of_other_widths)
{
  set_32_bit_model();
  // What f and the sign bit leave over is the exponent: 16 - 10 - 1 = 5, 128 - 112 - 1 = 15 and 48
  // - 38 - 1 = 9. Widths 3 and 4 still get one fraction bit, with 1 and 2 exponent bits.
  struct
  {
    unsigned width;
    const char *f;
  } cases[] = {{16, "10"}, {80, "64"}, {128, "112"}, {256, "236"}, {48, "38"}, {3, "1"}, {4, "1"}};
  for(const auto &c : cases)
  {
    typet t = build_float_type(c.width);
    EXPECT_EQ(t.id(), "floatbv");
    EXPECT_EQ(t.get("width"), std::to_string(c.width));
    EXPECT_EQ(t.get("f"), c.f) << c.width;
  }
}

TEST_F(c_types, the_unset_configuration)
{
  set_zero_model();
  // Integer types pass a zero width straight through, unlike the floating types below, which fall
  // back to the 64-bit format.
  EXPECT_EQ(int_type().get("width"), "0");
  EXPECT_EQ(size_type().get("width"), "0");
  EXPECT_EQ(index_type().get("width"), "0");
  EXPECT_EQ(pointer_diff_type().get("width"), "0");
  EXPECT_EQ(char_type().id(), "signedbv");
  // no floating format has width 0: the floating types stay usable
  EXPECT_TRUE(full_eq(float_type(), floatbv("64", "52")));
  EXPECT_TRUE(full_eq(long_double_type(), floatbv("64", "52")));
}
