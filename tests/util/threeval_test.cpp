/*
 * Checks the three-valued truth type tvt: negation, text, numeric values and the queries on its
 * state.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/threeval.h>

TEST(threeval, values_negation_and_text)
{
  struct
  {
    tv_enumt value;
    tv_enumt negated;
    const char *text;
  } cases[] = {
    {TVT_FALSE, TVT_TRUE, "FALSE"},
    {TVT_UNKNOWN, TVT_UNKNOWN, "UNKNOWN"},
    {TVT_TRUE, TVT_FALSE, "TRUE"},
  };
  for(const auto &c : cases)
  {
    tvt v(c.value);
    EXPECT_EQ((!v).value, c.negated);
    // Unknown is its own negation, so negating twice gives back all three values.
    EXPECT_EQ(!!v, v);
    EXPECT_STREQ(v.to_string(), c.text);
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), c.text);
  }
  EXPECT_EQ(static_cast<int>(TVT_FALSE), 0);
  // The numbers order the values from false through unknown to true; the constants can also be
  // named through the class.
  EXPECT_EQ(static_cast<int>(tvt::TVT_UNKNOWN), 1);
  EXPECT_EQ(static_cast<int>(TVT_TRUE), 2);

  tvt odd(TVT_TRUE);
  odd.value = static_cast<tv_enumt>(7);
  EXPECT_STREQ(odd.to_string(), "ERROR");

  EXPECT_TRUE(tvt(true).is_true());
  EXPECT_TRUE(tvt(false).is_false());
  EXPECT_TRUE(tvt(TVT_UNKNOWN).is_unknown());
  EXPECT_FALSE(tvt(TVT_UNKNOWN).is_known());
}
