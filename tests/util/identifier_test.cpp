/*
 * Checks how a name is cut into components at "::" and joined again, including empty components
 * and repeated parsing into one object.
 */
#include <util/identifier.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(identifier, parse_cuts_at_double_colons)
{
  struct caset
  {
    const char *text;
    std::vector<std::string> parts;
  };

  const caset cases[] = {
    {"c::main::x", {"c", "main", "x"}},
    {"::x", {"", "x"}},
    {"x::", {"x"}},
    {"a::::b", {"a", "", "b"}},
    {"", {}},
    {"a:b", {"a:b"}},
    {"::", {""}},
    {"plain", {"plain"}},
  };

  for(const caset &c : cases)
  {
    identifiert id;
    id.parse(c.text);
    EXPECT_EQ(id.components, c.parts) << c.text;
  }
}

TEST(identifier, as_string_round_trips_and_parse_appends)
{
  identifiert id;
  id.parse("c::main::x");
  EXPECT_EQ(id.as_string(), "c::main::x");

  // The leading separator yields an empty component, which as_string writes as four colons in a
  // row.
  id.parse("::y");
  EXPECT_EQ(id.components, (std::vector<std::string>{"c", "main", "x", "", "y"}));
  EXPECT_EQ(id.as_string(), "c::main::x::::y");

  identifiert empty;
  EXPECT_EQ(empty.as_string(), "");
}
