/*
 * Checks the conversions between mp_integer and constant expressions in both directions, each
 * against a table of types and value texts. to_integer returns true on failure and then leaves its
 * target as it was; from_integer signals failure by a nil expression. The last test joins the two,
 * so a text one of them writes is read back by the other.
 */
#include <util/arith_tools.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
typet bv_type(const char *id, long width)
{
  typet t(id);
  t.set("width", width);
  return t;
}

exprt constant(const typet &type, const std::string &value)
{
  exprt e(QUORVEL_ID("constant"), type);
  e.set(QUORVEL_ID("value"), value);
  return e;
}
}

TEST(arith_tools, to_integer_reads_each_constant_form)
{
  // Bit vectors are read as binary, in two's complement when signed: 1000 at width 4 is 8 - 16 =
  // -8. The number types and c_enum hold decimal text, and a pointer is read from NULL.
  const struct
  {
    typet type;
    const char *value;
    long long expected;
  } cases[] = {
    {bv_type("signedbv", 6), "111111", -1},
    {bv_type("unsignedbv", 6), "111111", 63},
    {bv_type("signedbv", 4), "0111", 7},
    {bv_type("signedbv", 4), "1000", -8},
    {bv_type("unsignedbv", 0), "", 0},
    {typet("pointer"), "NULL", 0},
    {typet("integer"), "-42", -42},
    {typet("integer"), "0", 0},
    {typet("natural"), "17", 17},
    {typet("c_enum"), "3", 3},
  };
  for(const auto &c : cases)
  {
    // A start value that no row expects, so a result of 0 shows that the target was written.
    mp_integer n(12345);
    EXPECT_FALSE(to_integer(constant(c.type, c.value), n)) << c.type.id_string() << " " << c.value;
    EXPECT_EQ(n, c.expected) << c.type.id_string() << " " << c.value;
  }

  mp_integer big;
  EXPECT_FALSE(to_integer(constant(typet("integer"), "-123456789012345678901234567890"), big));
  EXPECT_EQ(big, mp_integer("-123456789012345678901234567890", 10));
  // A 1 followed by 69 zeros is 2 to the power 69, beyond 64 bits.
  EXPECT_FALSE(to_integer(constant(bv_type("unsignedbv", 70), "1" + std::string(69, '0')), big));
  EXPECT_EQ(big, mp_integer(1) << 69);
}

TEST(arith_tools, to_integer_fails_and_keeps_target)
{
  // It carries a value text but is no constant, so the text must not be read.
  exprt symbol(QUORVEL_ID("symbol"), typet("integer"));
  symbol.set(QUORVEL_ID("value"), "5");

  // A bit vector needs exactly as many digits as its width, each 0 or 1, so 101 and 10101 both
  // fail at width 4.
  const exprt cases[] = {
    symbol,
    constant(typet("bool"), "true"),
    constant(typet("pointer"), "0"),
    constant(typet("rational"), "1/2"),
    constant(typet("floatbv"), "0000"),
    // Malformed value texts: not read as 0 or as their leading digits.
    constant(bv_type("unsignedbv", 4), "10a1"),
    constant(bv_type("signedbv", 4), "102"),
    constant(bv_type("unsignedbv", 4), "101"),
    constant(bv_type("unsignedbv", 4), "10101"),
    constant(bv_type("signedbv", 4), ""),
    constant(typet("signedbv"), "1"), // no width
    constant(typet("integer"), "12ab"),
    constant(typet("integer"), "4-2"),
    constant(typet("integer"), "+5"),
    constant(typet("integer"), ""),
    constant(typet("integer"), "-"),
    constant(typet("natural"), " 7"),
    constant(typet("c_enum"), "0x3"),
  };
  for(const auto &e : cases)
  {
    mp_integer n(12345);
    EXPECT_TRUE(to_integer(e, n)) << e.pretty();
    EXPECT_EQ(n, 12345) << e.pretty();
  }
}

TEST(arith_tools, from_integer_builds_constants)
{
  // Bit vectors keep the low bits: at width 6, 64 mod 64 gives 000000 and -1 gives 111111.
  const struct
  {
    long long value;
    typet type;
    const char *text;
  } cases[] = {
    {-1, bv_type("signedbv", 6), "111111"},
    {64, bv_type("unsignedbv", 6), "000000"}, // wraps
    {5, bv_type("unsignedbv", 6), "000101"},
    {-7, typet("integer"), "-7"},
    {7, typet("natural"), "7"},
    {0, typet("natural"), "0"},
    {3, typet("signedbv"), ""}, // no width: the empty text
  };
  for(const auto &c : cases)
  {
    exprt e = from_integer(c.value, c.type);
    EXPECT_EQ(e.id(), "constant");
    EXPECT_EQ(e.type(), c.type);
    EXPECT_EQ(e.get(QUORVEL_ID("value")), c.text) << c.value;
  }

  // bool stores the words false and true, not digits.
  exprt f = from_integer(0, typet("bool"));
  EXPECT_EQ(f.id(), "constant");
  EXPECT_EQ(f.type().id(), "bool");
  EXPECT_EQ(f.get(QUORVEL_ID("value")), "false");
  EXPECT_EQ(from_integer(1, typet("bool")).get(QUORVEL_ID("value")), "true");

  // A value outside the type's range, or a type that from_integer does not build, gives nil.
  // c_enum is among them although to_integer reads it.
  const struct
  {
    long long value;
    typet type;
  } nils[] = {
    {-1, typet("natural")}, {2, typet("bool")},      {-1, typet("bool")},    {1, typet("c_enum")},
    {0, typet("pointer")},  {1, typet("fixedbv")},  {1, typet("floatbv")},  {1, typet("rational")},
    {1, bv_type("signedbv", -3)},
  };
  for(const auto &c : nils)
  {
    exprt e = from_integer(c.value, c.type);
    EXPECT_TRUE(e.is_nil()) << c.type.pretty();
    EXPECT_TRUE(e.get_named_sub().empty());
  }
}

TEST(arith_tools, from_integer_and_to_integer_round_trip)
{
  const long long values[] = {0, 1, -1, 127, -128, 255, 1000000007, -1000000007};
  for(long long v : values)
  {
    mp_integer back;
    ASSERT_FALSE(to_integer(from_integer(v, typet("integer")), back));
    EXPECT_EQ(back, v);
    ASSERT_FALSE(to_integer(from_integer(v, bv_type("signedbv", 64)), back));
    EXPECT_EQ(back, v);
    ASSERT_FALSE(to_integer(from_integer(v, bv_type("unsignedbv", 8)), back));
    // % keeps the sign of the left operand, so 256 is added before the second %: -1 gives 255,
    // -1000000007 gives 249.
    EXPECT_EQ(back, ((v % 256) + 256) % 256);
  }
}
