/*
 * Checks how type qualifiers move between the attributes of a type and a set of flags. A helper
 * builds a 32-bit integer type with chosen attribute values, and the tests read it into flags,
 * print the flags, write them back or clear them, then compare the result with a freshly built
 * type.
 */
#include <ansi-c/c_qualifiers.h>

#include <gtest/gtest.h>

namespace
{
// A null argument leaves the attribute out altogether, which is not the same as storing "0" in it.
typet qualified(const char *constant, const char *volatile_, const char *restricted)
{
  typet type("signedbv");
  type.set("width", "32");
  if(constant != nullptr)
    type.set("#constant", constant);
  if(volatile_ != nullptr)
    type.set("#volatile", volatile_);
  if(restricted != nullptr)
    type.set("#restricted", restricted);
  return type;
}
}

TEST(c_qualifiers, read_and_as_string_table)
{
  struct caset
  {
    const char *constant, *volatile_, *restricted;
    const char *text;
  };
  const caset cases[] = {
    {nullptr, nullptr, nullptr, ""},
    {"1", nullptr, nullptr, "const "},
    {nullptr, "1", nullptr, "volatile "},
    {nullptr, nullptr, "1", "restricted "},
    {"1", "1", "1", "const volatile restricted "},
    {nullptr, "1", "1", "volatile restricted "},
    // A value reads true as a decimal number other than 0.
    {"0", "0", "0", ""},
    {"2", "x", "", "const "},
  };
  for(const caset &c : cases)
  {
    c_qualifierst q;
    q.read(qualified(c.constant, c.volatile_, c.restricted));
    EXPECT_EQ(q.as_string(), c.text) << c.text;
  }
}

TEST(c_qualifiers, read_only_adds)
{
  c_qualifierst q;
  q.read(qualified("1", nullptr, nullptr));
  // The "0" here does not reset the constant flag from the first read, so one object can collect
  // qualifiers from several types.
  q.read(qualified("0", "1", nullptr));
  EXPECT_TRUE(q.is_constant);
  EXPECT_TRUE(q.is_volatile);
  EXPECT_FALSE(q.is_restricted);
}

TEST(c_qualifiers, write_sets_exactly_the_flags)
{
  typet type = qualified(nullptr, "1", "0");
  c_qualifierst q;
  q.is_constant = true;
  q.write(type);
  EXPECT_EQ(type.get("#constant"), "1");
  // A flag that is off removes its attribute, whether it held "1" or "0", and does not store a
  // "0".
  EXPECT_TRUE(type.find("#volatile").is_nil());
  EXPECT_TRUE(type.find("#restricted").is_nil());

  c_qualifierst none;
  none.write(type);
  EXPECT_TRUE(type.full_eq(qualified(nullptr, nullptr, nullptr)));
}

TEST(c_qualifiers, clear_removes_only_the_qualifiers)
{
  typet type = qualified("1", "1", "1");
  // An attribute that is no qualifier is added to show that clear leaves it in place.
  type.set("#location", "here");
  c_qualifierst::clear(type);
  typet expected = qualified(nullptr, nullptr, nullptr);
  expected.set("#location", "here");
  EXPECT_TRUE(type.full_eq(expected));

  typet plain = qualified(nullptr, nullptr, nullptr);
  c_qualifierst::clear(plain);
  EXPECT_TRUE(plain.full_eq(qualified(nullptr, nullptr, nullptr)));
}
