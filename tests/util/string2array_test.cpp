/*
 * Exercises string2array, which turns a string constant into an array constant with one element
 * per byte and a terminating zero. The elements take the string's element type, and the array size
 * is a signed constant as wide as the configured int. That width is global state, so each test
 * sets it through a guard before converting.
 */
#include <util/string2array.h>

#include <gtest/gtest.h>

#include <string>

#include <util/arith_tools.h>
#include <util/config.h>

namespace
{
typet char_type(const char *kind)
{
  typet t(kind);
  t.set("width", "8");
  return t;
}

exprt string_constant(const std::string &text, const typet &element)
{
  typet type("array");
  type.subtype() = element;
  exprt e("string-constant", type);
  e.set("value", text);
  return e;
}

// Sets the int width for one scope. The destructor puts the old value back even when a failed
// ASSERT leaves the test early, so other tests don't inherit it.
struct int_width_guard
{
  explicit int_width_guard(unsigned width) : saved(config.ansi_c.int_width)
  {
    config.ansi_c.int_width = width;
  }
  ~int_width_guard() { config.ansi_c.int_width = saved; }
  unsigned saved;
};
}

TEST(string2array, signed_characters)
{
  int_width_guard width(32);
  const typet signed_char = char_type("signedbv");

  // Starts as an unrelated expression to show that the result is replaced as a whole.
  exprt result = exprt("junk");
  string2array(string_constant("ab", signed_char), result);

  EXPECT_EQ(result.id(), "constant");
  EXPECT_EQ(result.type().id(), "array");
  EXPECT_EQ(result.type().subtype(), signed_char);

  const exprt &size = static_cast<const exprt &>(result.type().find("size"));
  EXPECT_EQ(size.id(), "constant");
  EXPECT_EQ(size.type().id(), "signedbv");
  EXPECT_EQ(size.type().get("width"), "32");
  // The size counts the terminating zero: "ab" gives 3, written in 32 binary digits as thirty
  // zeros and 11.
  EXPECT_EQ(size.get("value"), std::string(30, '0') + "11");

  ASSERT_EQ(result.operands().size(), 3u);
  const long values[] = {97, 98, 0};
  for(unsigned i = 0; i < 3; i++)
  {
    EXPECT_EQ(result.operands()[i], from_integer(values[i], signed_char)) << i;
    EXPECT_EQ(result.operands()[i].type(), signed_char);
  }
  EXPECT_EQ(result.operands()[0].get("#cformat"), "'a'");
  EXPECT_EQ(result.operands()[1].get("#cformat"), "'b'");
  EXPECT_TRUE(result.operands()[2].get("#cformat").empty());
}

TEST(string2array, byte_values_follow_the_signedness)
{
  int_width_guard width(16);
  // Three bytes: 0xc8, a quote and a newline. The first is 200 as unsigned and 200 - 256 = -56 as
  // signed.
  const std::string text("\xc8'\n", 3);

  exprt s, u;
  string2array(string_constant(text, char_type("signedbv")), s);
  string2array(string_constant(text, char_type("unsignedbv")), u);

  ASSERT_EQ(s.operands().size(), 4u);
  ASSERT_EQ(u.operands().size(), 4u);

  mp_integer value;
  // to_integer returns true on failure, hence ASSERT_FALSE.
  ASSERT_FALSE(to_integer(s.operands()[0], value));
  EXPECT_EQ(value, mp_integer(-56));
  ASSERT_FALSE(to_integer(u.operands()[0], value));
  EXPECT_EQ(value, mp_integer(200));

  // no escaping in the format comment; only bytes 32 to 126 get one
  EXPECT_EQ(s.operands()[1].get("#cformat"), "'''");
  EXPECT_TRUE(s.operands()[0].get("#cformat").empty());
  EXPECT_TRUE(u.operands()[0].get("#cformat").empty());
  EXPECT_TRUE(s.operands()[2].get("#cformat").empty());
}

TEST(string2array, empty_string_and_startup_configuration)
{
  // With an int width of 0 the size constant has no digits, yet the terminating zero is still
  // produced as the only element.
  int_width_guard width(0);

  // the source may be the destination
  exprt e = string_constant("", char_type("signedbv"));
  string2array(e, e);

  ASSERT_EQ(e.operands().size(), 1u);
  const exprt &size = static_cast<const exprt &>(e.type().find("size"));
  EXPECT_EQ(size.type().get("width"), "0");
  EXPECT_EQ(size.get("value"), "");
}
