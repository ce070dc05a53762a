/*
 * Compares the list-based map with std::map over a long random run, then checks that entries keep
 * their addresses while others come and go, that copies are independent, and that moves hand over
 * the entries themselves.
 */
#include <util/list_map.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
typedef list_mapt<int, std::string> mapt;
typedef std::vector<std::pair<int, std::string>> entriest;

entriest contents(const mapt &m)
{
  return {m.begin(), m.end()};
}
} // namespace

// Random inserts, overwrites and erasures, checked against std::map after
// each step: same order, same size, same finds.
TEST(list_map, behaves_as_an_ordered_map)
{
  mapt m;
  std::map<int, std::string> reference;
  // The fixed seed gives the same steps on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for(int step = 0; step < 3000; step++)
  {
    // 40 keys from -20 to 19 over 3000 steps, so overwrites and erasures of present keys are
    // frequent.
    const int key = static_cast<int>(random() % 40) - 20;
    switch(random() % 3)
    {
    case 0:
    case 1:
      m[key] += "x" + std::to_string(step);
      reference[key] += "x" + std::to_string(step);
      break;
    default:
      ASSERT_EQ(m.erase(key), reference.erase(key));
    }
    ASSERT_EQ(m.size(), reference.size());
    ASSERT_EQ(m.empty(), reference.empty());
    ASSERT_EQ(contents(m), entriest(reference.begin(), reference.end()));
    // Keys from -22 to 21, so -22, -21, 20 and 21 are looked up although they are never inserted.
    const int probe = static_cast<int>(random() % 44) - 22;
    ASSERT_EQ(m.count(probe), reference.count(probe));
    ASSERT_EQ(m.find(probe) == m.end(), reference.find(probe) == reference.end());
  }
}

TEST(list_map, entries_never_move)
{
  mapt m;
  std::string &middle = m[5];
  middle = "five";
  mapt::iterator it = m.find(5);
  // entries before, after and around it come and go
  for(int k : {9, 1, 7, 3, 0, 10})
    m[k] = std::to_string(k);
  m.erase(7);
  m.erase(1);
  EXPECT_EQ(&middle, &m[5]);
  EXPECT_EQ(&*it, &*m.find(5));
  EXPECT_EQ(it->second, "five");
  // Keys 0, 3, 5, 9 and 10 remain, so 9 follows 5.
  EXPECT_EQ(std::next(it)->first, 9);
}

TEST(list_map, copies_are_deep_and_moves_take_the_entries)
{
  mapt a;
  for(int k : {3, 1, 2})
    a[k] = std::to_string(k);

  mapt copy(a);
  copy[2] = "changed";
  copy.erase(1);
  EXPECT_EQ(contents(a), (entriest{{1, "1"}, {2, "2"}, {3, "3"}}));
  EXPECT_EQ(contents(copy), (entriest{{2, "changed"}, {3, "3"}}));

  mapt assigned;
  assigned[9] = "nine";
  assigned = a;
  EXPECT_EQ(contents(assigned), contents(a));
  assigned = assigned; // self-assignment keeps the entries
  EXPECT_EQ(contents(assigned), contents(a));

  const std::string *two = &a[2];
  mapt moved(std::move(a));
  EXPECT_EQ(&moved[2], two);
  mapt target;
  target[4] = "four";
  target = std::move(moved);
  EXPECT_EQ(&target[2], two);
  // Key 4 is gone: the assignment replaced the old entries and did not merge them.
  EXPECT_EQ(target.size(), 3u);

  target.clear();
  EXPECT_TRUE(target.empty());
  EXPECT_EQ(target.begin(), target.end());
}
