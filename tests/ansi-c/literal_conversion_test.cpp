/*
 * Runs the converters that turn the source text of character, string, floating and integer
 * literals into typed constants, and checks type, value and the attributes kept with them.
 * Expected floating bits come from the host compiler's own constants, while fixed-point bits are
 * worked out as integers scaled by a power of two. Results depend on the global configuration, so
 * the fixture sets a known state before each test, and a test that needs another setting changes
 * it before converting.
 */
#include <ansi-c/convert_character_literal.h>
#include <ansi-c/convert_float_literal.h>
#include <ansi-c/convert_integer_literal.h>
#include <ansi-c/convert_string_literal.h>
#include <ansi-c/parse_float.h>
#include <ansi-c/string_constant.h>

#include <util/arith_tools.h>
#include <util/c_types.h>
#include <util/config.h>

#include <tests/util/config_scope.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// SetUp fixes the settings that the expected values rest on: the 32-bit model, signed plain char
// and IEEE floating types. Tests can change them freely, because config_scope puts the earlier
// configuration back.
class literal_conversion : public ::testing::Test
{
protected:
  // the configuration the test found is put back at its end
  config_scopet config_scope;
  void SetUp() override
  {
    config.ansi_c.set_32();
    config.ansi_c.char_is_unsigned = false;
    config.ansi_c.fixed_for_float = false;
  }
};

// to_integer returns true when it fails, hence EXPECT_FALSE. A failure is recorded but does not
// stop the test.
mp_integer value_of(const exprt &constant)
{
  mp_integer n;
  EXPECT_FALSE(to_integer(constant, n)) << constant.pretty();
  return n;
}

exprt character(const std::string &src)
{
  exprt dest;
  convert_character_literal(src, dest);
  return dest;
}

// Copies the bytes of the number, since a cast would convert its value. The result is a string of
// 64 binary digits, the form in which a constant keeps its "value".
std::string host_bits(double d)
{
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof(bits));
  return integer2binary(mp_integer(static_cast<unsigned long long>(bits)), 64);
}

// The overload is chosen by the type of the argument, so host_bits(0.1f) gives 32 digits and
// host_bits(0.1) gives 64.
std::string host_bits(float f)
{
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  return integer2binary(mp_integer(static_cast<unsigned>(bits)), 32);
}
}

TEST_F(literal_conversion, character_constants)
{
  exprt a = character("'a'");
  EXPECT_EQ(a.type(), char_type());
  EXPECT_EQ(value_of(a), 97);

  // Two to four characters: an int, first character most significant.
  exprt ab = character("'ab'");
  EXPECT_EQ(ab.type(), int_type());
  // 'a' is 97 and 'b' is 98, so the value is 97 * 256 + 98 = 24930.
  EXPECT_EQ(value_of(ab), 97 * 256 + 98);
  EXPECT_EQ(value_of(character("'abcd'")), 0x61626364);
  // Octal 377 is 255 and the second character is 0, giving 255 * 256 = 0xff00. In a literal of
  // several characters the byte counts as 255, not as the -1 that it is as a plain char.
  EXPECT_EQ(value_of(character("'\\377\\0'")), 0xff00);

  // A wide literal reads like a plain one.
  EXPECT_EQ(character("L'a'"), a);
  EXPECT_EQ(character("'\\n'"), character("'\\012'"));
}

TEST_F(literal_conversion, one_byte_takes_the_signedness_of_plain_char)
{
  exprt s = character("'\\377'");
  EXPECT_EQ(s.type().id(), "signedbv");
  EXPECT_EQ(value_of(s), -1);

  config.ansi_c.char_is_unsigned = true;
  exprt u = character("'\\377'");
  EXPECT_EQ(u.type().id(), "unsignedbv");
  EXPECT_EQ(value_of(u), 255);
  // The stored bits are the same under both settings; just the type decides whether they read as
  // -1 or 255.
  EXPECT_EQ(u.get("value"), s.get("value"));
}

// The two errors have different C++ types, a plain C string for the empty literal and a
// std::string for one that is too long, so a caller has to catch both.
TEST_F(literal_conversion, character_literals_of_unsupported_length_throw)
{
  try
  {
    character("''");
    // FAIL returns from the whole test, so the second literal is not tried if the first one is
    // accepted.
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "empty character literal");
  }

  try
  {
    character("'abcde'");
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "literals with 5 characters are not supported");
  }
}

TEST_F(literal_conversion, string_constants_count_the_terminating_zero)
{
  struct caset
  {
    std::string src;
    std::string value;
  };
  // The row with an inner zero gives its length explicitly, as a std::string built from the bare
  // literal would stop after "a". Its three characters make an array of size 4, and the empty
  // string makes one of size 1.
  const caset cases[] = {
    {"\"ab\"", "ab"},
    {"\"\"", ""},
    {"L\"ab\"", "ab"},
    {"\"a\\0b\"", std::string("a\0b", 3)},
    {"\"\\x41\\n\"", "A\n"},
  };

  for(const caset &c : cases)
  {
    exprt dest;
    convert_string_literal(c.src, dest);
    const string_constantt &s = to_string_constant(dest);
    EXPECT_EQ(s.get_value().as_string(), c.value) << c.src;
    EXPECT_EQ(s.type().id(), "array");
    EXPECT_EQ(s.type().subtype(), char_type());
    const exprt &size = static_cast<const exprt &>(s.type().find("size"));
    EXPECT_EQ(size.type(), int_type());
    EXPECT_EQ(value_of(size), c.value.size() + 1) << c.src;
  }
}

TEST_F(literal_conversion, fresh_string_constant_has_no_size_until_set)
{
  string_constantt s;
  EXPECT_EQ(s.id(), "string-constant");
  EXPECT_TRUE(s.get_value().empty());
  EXPECT_TRUE(s.type().find("size").is_nil());

  // The size is worked out anew from each value plus the terminating zero: 4 for "xyz", then 2 for
  // "x", with nothing left over from the longer string.
  s.set_value("xyz");
  EXPECT_EQ(value_of(static_cast<const exprt &>(s.type().find("size"))), 4);
  s.set_value("x");
  EXPECT_EQ(value_of(static_cast<const exprt &>(s.type().find("size"))), 2);
}

// Needs no configuration, so it does without the fixture. EXPECT_DEATH runs the cast in a child
// process, which has to end with "string-constant" in its error output.
TEST(string_constant_death, cast_checks_the_id)
{
  exprt e("constant");
  EXPECT_DEATH(to_string_constant(e), "string-constant");
}

TEST_F(literal_conversion, parse_float_splits_value_and_suffix)
{
  struct caset
  {
    const char *src;
    long long significand;
    long long exponent;
    bool is_float;
    bool is_long;
  };
  // The value is significand times ten to the exponent, with the point removed from the digits.
  // "1.5e3f" gives 15, and one digit after the point lowers the exponent from 3 to 2. Trailing
  // zeros are kept, so "1.0" is 10 with exponent -1.
  const caset cases[] = {
    {"1.5e3f", 15, 2, true, false},   {"0.25", 25, -2, false, false},
    {"1e-5L", 1, -5, false, true},    {".5", 5, -1, false, false},
    {"1.0", 10, -1, false, false},    {"1.", 1, 0, false, false},
    {"1e0", 1, 0, false, false},      {"1E+2", 1, 2, false, false},
    {"08.5", 85, -1, false, false},   {"1f", 1, 0, true, false},
    {"2.5lf", 25, -1, true, true},    {"0.0", 0, -1, false, false},
  };

  for(const caset &c : cases)
  {
    mp_integer significand, exponent;
    // Both flags start as true, so a row that expects false shows that parse_float clears them
    // itself.
    bool is_float = true, is_long = true;
    parse_float(c.src, significand, exponent, is_float, is_long);
    EXPECT_EQ(significand, c.significand) << c.src;
    EXPECT_EQ(exponent, c.exponent) << c.src;
    EXPECT_EQ(is_float, c.is_float) << c.src;
    EXPECT_EQ(is_long, c.is_long) << c.src;
  }
}

TEST_F(literal_conversion, ieee_bits_match_the_host)
{
  struct caset
  {
    const char *src;
    std::string bits;
  };
  // The extreme rows check rounding at the ends of the range. 1e400 becomes infinity and 1e-400
  // zero. 0x1p-1075 is half the smallest subnormal double, a tie that goes to the even neighbour,
  // zero. 0x1.fffffffffffff8p0 lies halfway between two doubles and rounds up to 2.
  const caset cases[] = {
    {"0.1", host_bits(0.1)},
    {"0.1f", host_bits(0.1f)},
    {"1e-5", host_bits(1e-5)},
    {"123456789.123456789", host_bits(123456789.123456789)},
    {"3.40282347e+38F", host_bits(3.40282347e+38F)},
    {"4.9e-324", host_bits(4.9e-324)},
    {"1e400", host_bits(HUGE_VAL)},
    {"1e-400", host_bits(0.0)},
    {"1e99999999999999999999", host_bits(HUGE_VAL)},
    // Hexadecimal: hex digits, a binary exponent, the same suffixes.
    {"0x1p-2", host_bits(0x1p-2)},
    {"0x1.8p1", host_bits(0x1.8p1)},
    {"0X.fP+4f", host_bits(0X.fP+4f)},
    {"0xAp0L", host_bits(10.0)},
    {"0x1.fffffffffffff8p0", host_bits(0x1.fffffffffffff8p0)},
    {"0x1p-1075", host_bits(0.0)},
    {"0x1p1024", host_bits(HUGE_VAL)},
    {"0x0p99999999", host_bits(0.0)},
  };

  for(const caset &c : cases)
  {
    exprt dest;
    convert_float_literal(c.src, dest);
    EXPECT_EQ(dest.id(), "constant");
    // The constant keeps the literal as it was spelled, suffix included, next to its converted
    // bits.
    EXPECT_EQ(dest.get("#cformat"), c.src);
    EXPECT_EQ(dest.get("value"), c.bits) << c.src;
  }
}

TEST_F(literal_conversion, float_type_by_suffix)
{
  exprt f, d, l, both;
  convert_float_literal("1.0f", f);
  convert_float_literal("1.0", d);
  convert_float_literal("1.0L", l);
  convert_float_literal("1.0fL", both);
  EXPECT_EQ(f.type(), float_type());
  EXPECT_EQ(d.type(), double_type());
  EXPECT_EQ(l.type(), long_double_type());
  // With both suffixes present, f decides the type and L has no effect.
  EXPECT_EQ(both.type(), float_type());
}

TEST_F(literal_conversion, ieee_ignores_the_configured_rounding_mode)
{
  config.ansi_c.rounding_mode = configt::ansi_ct::ROUND_UPWARD;
  exprt dest;
  convert_float_literal("0.1", dest);
  EXPECT_EQ(dest.get("value"), host_bits(0.1));
}

TEST_F(literal_conversion, fixed_point_bits)
{
  // float: 32 bits, 16 of them before the point.
  config.ansi_c.fixed_for_float = true;
  struct caset
  {
    const char *src;
    mp_integer value;
  };
  // Expected values are the number times 2^16. 22.5 gives 45 * 2^15, and 0.1 gives 6553.6, stored
  // as 6553. 32767.999999 lands just below 2^31 and is cut to 2^31 - 1, while 0x1p-17 gives one
  // half and becomes 0.
  const caset cases[] = {
    {"0.5f", power(2, 15)},
    {"1.0f", power(2, 16)},
    {"2.25e1f", mp_integer(45) * power(2, 15)},
    // Rounded down.
    {"0.1f", mp_integer(6553)},
    // The largest value the width holds, and zero with any exponent.
    {"32767.999999f", power(2, 31) - 1},
    {"0e99999999999999999999f", mp_integer(0)},
    // Far exponents are decided without building the power.
    {"1e-99999999999999999999f", mp_integer(0)},
    {"0x1.8p-1f", mp_integer(3) * power(2, 14)},
    {"0x1p-17f", mp_integer(0)},
  };

  for(const caset &c : cases)
  {
    exprt dest;
    convert_float_literal(c.src, dest);
    EXPECT_EQ(dest.type(), float_type()) << c.src;
    EXPECT_EQ(dest.get("value"), integer2binary(c.value, 32)) << c.src;
  }
}

TEST_F(literal_conversion, fixed_point_values_beyond_the_width_are_refused)
{
  // Cut to the width, 65537.0f would be 1.0f and 32768.0f would be -32768.0f.
  config.ansi_c.fixed_for_float = true;
  // 32768 is the first whole number too large for float here: scaled by 2^16 it is 2^31, one more
  // than 32 signed bits hold. 4294967296.0 has no suffix and so is tried against the wider double.
  for(const char *src : {"65537.0f", "32768.0f", "4294967296.0", "1e99999999999999999999f"})
  {
    exprt dest;
    try
    {
      convert_float_literal(src, dest);
      // ADD_FAILURE records the failure and lets the loop go on to the remaining literals, where
      // FAIL would end the test.
      ADD_FAILURE() << src << " was converted";
    }
    catch(const std::string &message)
    {
      EXPECT_EQ(message, "floating constant beyond the range of its fixed-point type") << src;
    }
  }

  // double holds 32 integer bits
  exprt dest;
  // Scaled by 2^32, the whole part fills the upper half and the .5 becomes 2^31. The same whole
  // part plus one would no longer fit in 64 signed bits.
  convert_float_literal("2147483647.5", dest);
  EXPECT_EQ(dest.get("value"), integer2binary(mp_integer(2147483647) * power(2, 32) + power(2, 31), 64));
}

TEST_F(literal_conversion, integer_literals)
{
  exprt hex;
  // The caller passes the base as the third argument, while the text still carries its 0x or 0
  // prefix.
  convert_integer_literal("0x10UL", hex, 16);
  EXPECT_EQ(hex.type().id(), "unsignedbv");
  EXPECT_EQ(hex.type().get("width"), std::to_string(config.ansi_c.long_int_width));
  EXPECT_EQ(value_of(hex), 16);
  EXPECT_EQ(hex.get("#cformat"), "0x10UL");
  EXPECT_EQ(hex.get("#hex_or_oct"), "1");

  exprt oct;
  convert_integer_literal("017", oct, 8);
  EXPECT_EQ(oct.type(), int_type());
  // Octal 17 is 1 * 8 + 7 = 15.
  EXPECT_EQ(value_of(oct), 15);
  EXPECT_EQ(oct.get("#hex_or_oct"), "1");

  exprt dec;
  convert_integer_literal("42ll", dec, 10);
  EXPECT_EQ(dec.type(), long_long_int_type());
  EXPECT_EQ(value_of(dec), 42);
  // The mark is set for hexadecimal and octal literals and left empty for decimal ones.
  EXPECT_TRUE(dec.get("#hex_or_oct").empty());

  // Too large for int: wraps, the type is not widened.
  exprt wide;
  // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
  convert_integer_literal("4294967297", wide, 10);
  EXPECT_EQ(wide.type(), int_type());
  EXPECT_EQ(value_of(wide), 1);
}
