// State keys with large aggregates, which a key writes as parts of their own
// (numbered once, shared between states): states are equal exactly when
// their values are, however the aggregates were built or copied, and the
// choices inside them keep their identity.
#include <fendra/state.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
using fendra::arrayt;
using fendra::statet;
using fendra::structt;
using fendra::valuet;

class tablet : public fendra::key_tablet
{
public:
  std::uint32_t intern(const std::string &bytes) override
  {
    return numbers.emplace(bytes, static_cast<std::uint32_t>(numbers.size() + 1)).first->second;
  }

private:
  std::map<std::string, std::uint32_t> numbers;
};

const irep_idt x_name("x"), array_name("arr");

std::string key_of(const statet &s, fendra::key_tablet &table)
{
  return s.key(irep_idt(), [](const fendra::framet &, const irep_idt &) { return false; }, table);
}

// An array of 12 elements 0, 10, 20, ..., with element `at` set to `v`.
valuet array_with(std::size_t at, const valuet &v)
{
  auto a = std::make_shared<arrayt>();
  a->fill = valuet(mp_integer(0));
  for(long i = 0; i < 12; i++)
    a->elements.emplace(mp_integer(i), valuet(mp_integer(10 * i)));
  a->elements[mp_integer(static_cast<long>(at))] = v;
  return valuet(std::shared_ptr<const arrayt>(std::move(a)));
}

valuet changed(const valuet &array, long at, long v)
{
  auto a = std::make_shared<arrayt>(array.get_array());
  a->elements[mp_integer(at)] = valuet(mp_integer(v));
  return valuet(std::shared_ptr<const arrayt>(std::move(a)));
}

statet state_with(const valuet &array)
{
  statet s;
  s.lay_out_globals({x_name, array_name});
  s.global_w(x_name) = valuet(mp_integer(1));
  s.global_w(array_name) = array;
  return s;
}

TEST(state_keys, large_arrays_key_by_their_contents)
{
  tablet table;
  const statet a = state_with(array_with(3, valuet(mp_integer(7))));
  const std::string key_a = key_of(a, table);
  // Built apart with the same contents; then with one element more.
  EXPECT_EQ(key_of(state_with(array_with(3, valuet(mp_integer(7)))), table), key_a);
  EXPECT_NE(key_of(state_with(array_with(3, valuet(mp_integer(8)))), table), key_a);
  EXPECT_NE(key_of(state_with(array_with(11, valuet(mp_integer(7)))), table), key_a);

  // A fork that changes an element of the shared array gets another key;
  // the original keeps its own, and a fork that changes it back matches.
  statet fork = a;
  fork.global_w(array_name) = changed(a.find_global(array_name)[0], 5, 99);
  const std::string key_fork = key_of(fork, table);
  EXPECT_NE(key_fork, key_a);
  EXPECT_EQ(key_of(a, table), key_a);
  fork.global_w(array_name) = changed(fork.find_global(array_name)[0], 5, 50);
  EXPECT_EQ(key_of(fork, table), key_a);

  // Another table numbers everything afresh: equal states, equal keys.
  tablet other;
  EXPECT_EQ(key_of(a, other), key_of(state_with(array_with(3, valuet(mp_integer(7)))), other));
}

TEST(state_keys, large_structs_key_by_their_members)
{
  tablet table;
  auto make = [](long last) {
    auto s = std::make_shared<structt>();
    for(long i = 0; i < 9; i++)
      s->members.push_back(valuet(mp_integer(i == 8 ? last : i)));
    return valuet(std::shared_ptr<const structt>(std::move(s)));
  };
  const std::string key = key_of(state_with(make(8)), table);
  EXPECT_EQ(key_of(state_with(make(8)), table), key);
  EXPECT_NE(key_of(state_with(make(9)), table), key);
}

TEST(state_keys, choices_inside_a_large_array_keep_their_identity)
{
  fendra::choicet coin;
  coin.lower = mp_integer(0);
  coin.upper = mp_integer(1);
  tablet table;
  // x and the array's element 3 hold one choice, or two different ones;
  // the numbers the choices were drawn with do not matter.
  auto state = [&](bool same, bool x_first) {
    statet s;
    s.lay_out_globals({x_name, array_name});
    const valuet first = s.draw(coin), second = s.draw(coin);
    const valuet in_x = x_first ? first : second;
    s.global_w(x_name) = in_x;
    s.global_w(array_name) = array_with(3, same ? in_x : (x_first ? second : first));
    return s;
  };
  const std::string same = key_of(state(true, true), table);
  const std::string different = key_of(state(false, true), table);
  EXPECT_NE(same, different);
  EXPECT_EQ(key_of(state(true, false), table), same);
  EXPECT_EQ(key_of(state(false, false), table), different);
}
}
