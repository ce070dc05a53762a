/*
 * Checks how options are kept as text under their names. Typed setters turn bools and integers
 * into text, get_option reads it back, and get_bool_option interprets it as a number.
 */
#include <util/options.h>

#include <gtest/gtest.h>

TEST(options, set_and_get_texts)
{
  optionst options;
  options.set_option("b", true);
  EXPECT_EQ(options.get_option("b"), "1");
  options.set_option("b", false);
  EXPECT_EQ(options.get_option("b"), "0");
  options.set_option("i", 5);
  EXPECT_EQ(options.get_option("i"), "5");
  options.set_option("i", -12);
  EXPECT_EQ(options.get_option("i"), "-12");
  options.set_option("s", "text");
  EXPECT_EQ(options.get_option("s"), "text");
  options.set_option("s", std::string("other"));
  EXPECT_EQ(options.get_option("s"), "other");
  EXPECT_EQ(options.get_option("absent"), "");
  // Looking up "absent" added no entry, so only b, i and s are counted.
  EXPECT_EQ(options.value_map.size(), 3u);
  options.set_option("s", static_cast<const char *>(nullptr));
  EXPECT_EQ(options.get_option("s"), "");
}

TEST(options, bool_reading_table)
{
  // A text is true when the integer at its start is not zero: "12abc" gives 12, "abc" gives 0, and
  // "0x10" stops at the x with 0. 4294967297 is 2^32 + 1, which leaves 1 after the cut.
  const struct
  {
    const char *text;
    bool expected;
  } cases[] = {
    {"0", false}, {"true", false}, {"0x10", false}, {"", false}, {"abc", false},
    {"1", true},  {"-3", true},    {" 7", true},    {"12abc", true},
    // Cut to 32 bits: 2^32 reads as 0.
    {"4294967296", false}, {"4294967297", true},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.text);
    optionst options;
    options.set_option("x", c.text);
    EXPECT_EQ(options.get_bool_option("x"), c.expected);
  }
  optionst options;
  EXPECT_FALSE(options.get_bool_option("absent"));
}

namespace
{
// The typed setters store through the text setter, so an override of it
// sees every store; reads go through get_option likewise.
class recording_optionst : public optionst
{
public:
  using optionst::set_option;
  void set_option(const std::string &name, const std::string &value) override
  {
    optionst::set_option(name, "<" + value + ">");
  }
  const std::string get_option(const std::string &name) const override
  {
    return name == "forced" ? "1" : optionst::get_option(name);
  }
};
}

TEST(options, typed_setters_and_bool_reader_use_virtual_slots)
{
  recording_optionst options;
  // These overloads are visible only through the using-declaration, as the override would
  // otherwise hide them. The value true becomes "1" first and gets its brackets in the override.
  options.set_option("b", true);
  options.set_option("i", 3);
  options.set_option("c", "x");
  EXPECT_EQ(options.value_map["b"], "<1>");
  EXPECT_EQ(options.value_map["i"], "<3>");
  EXPECT_EQ(options.value_map["c"], "<x>");
  EXPECT_TRUE(options.get_bool_option("forced"));
}
