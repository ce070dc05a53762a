// Integer values: a number that fits a machine word is held as one, whichever
// way it was made, and every form reads as the same number.
#include <fendra/value.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
using fendra::valuet;

// Every way a value gets an integer.
std::vector<std::pair<std::string, std::function<valuet(const mp_integer &)>>> makers()
{
  // Each row reaches the same number by another route, and the label shows up in failure messages.
  // A new way of storing an integer needs a row here to be covered by the test below.
  return {
    {"constructor", [](const mp_integer &i) { return valuet(i); }},
    {"moved into the constructor", [](const mp_integer &i) { return valuet(mp_integer(i)); }},
    {"set over a rational",
     [](const mp_integer &i) {
       // One third is no integer, so set_integer has to replace a value of another kind.
       valuet v(rationalt(mp_integer(1)) / rationalt(mp_integer(3)));
       v.set_integer(i);
       return v;
     }},
    {"set over a big integer",
     [](const mp_integer &i) {
       // 2^70 is beyond a 64-bit word, so a small i must bring the value back to a word. The copy
       // passes a temporary, unlike the rows that pass i itself.
       valuet v(power(mp_integer(2), mp_integer(70)));
       v.set_integer(mp_integer(i));
       return v;
     }},
    {"set over a word",
     [](const mp_integer &i) {
       valuet v(7);
       v.set_integer(i);
       return v;
     }},
    {"a big result brought back",
     [](const mp_integer &i) {
       // The sum is beyond a word for every number tested, yet the difference is i again: 0 goes
       // through 2^70 and must still end as a word.
       const mp_integer two_70 = power(mp_integer(2), mp_integer(70));
       return valuet((i + two_70) - two_70);
     }},
  };
}

TEST(value, an_integer_is_a_word_exactly_when_it_fits_one)
{
  const mp_integer two_63 = power(mp_integer(2), mp_integer(63));
  // The list sits on both sides of each limit: 2^63 - 1 and -2^63 fit, 2^63 and -2^63 - 1 do not.
  // 2^65 + 3 would read as 3 if only its low 64 bits were kept.
  const std::vector<mp_integer> numbers{
    mp_integer(0),         mp_integer(1),       mp_integer(-1),
    mp_integer(LLONG_MAX), mp_integer(LLONG_MIN), two_63,
    -two_63 - 1,           two_63 * 4 + 3,      mp_integer(ULLONG_MAX)};
  for(const mp_integer &i : numbers)
    for(const auto &[how, make] : makers())
    {
      const valuet v = make(i);
      ASSERT_TRUE(v.is_integer()) << how << " " << i;
      EXPECT_EQ(v.is_word(), i.is_long()) << how << " " << i;
      EXPECT_EQ(v.get_integer(), i) << how << " " << i;
      // take_integer is called on a copy, so v is still whole for the checks that follow.
      EXPECT_EQ(valuet(v).take_integer(), i) << how << " " << i;
      EXPECT_EQ(fendra::to_bits(v, 64), fendra::to_bits(i, 64)) << how << " " << i;
      EXPECT_EQ(fendra::to_bits(v, 7), fendra::to_bits(i, 7)) << how << " " << i;
    }
}

TEST(value, machine_integers_of_every_type_read_as_themselves)
{
  EXPECT_EQ(valuet(ULLONG_MAX).get_integer(), mp_integer(ULLONG_MAX));
  EXPECT_FALSE(valuet(ULLONG_MAX).is_word());
  // The number decides, not its type: this unsigned value fits a signed word, while ULLONG_MAX
  // does not.
  EXPECT_TRUE(valuet(static_cast<unsigned long long>(LLONG_MAX)).is_word());
  EXPECT_EQ(valuet(-5).get_word(), -5);
  // 4000000000 is above INT_MAX; passing through a signed 32-bit int would give -294967296.
  EXPECT_EQ(valuet(4000000000u).get_word(), 4000000000LL);
  // A truth value stays one: no integer constructor takes it.
  EXPECT_TRUE(valuet(true).is_bool());
}
}
