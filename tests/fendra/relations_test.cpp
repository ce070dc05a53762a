// Order relations between undecided integers against every assignment of
// small ranges: a set is consistent exactly when some values satisfy it,
// each choice's bounds are exactly the least and greatest value it takes in
// a solution, and every value between extends to one.
#include <fendra/relations.h>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using fendra::choicet;
using fendra::lazyt;
using fendra::relationst;
using fendra::valuet;

struct differencet
{
  int x, y, most; // x - y <= most
};

lazyt choice(std::uint32_t id, long lower, long upper)
{
  auto c = std::make_shared<choicet>();
  c->lower = mp_integer(lower);
  c->upper = mp_integer(upper);
  return lazyt{id, std::move(c)};
}

// Every assignment of the ranges that satisfies the differences.
std::vector<std::vector<long>> solutions(const std::vector<std::pair<long, long>> &ranges,
                                         const std::vector<differencet> &set)
{
  std::vector<std::vector<long>> out;
  std::vector<long> v(ranges.size());
  const auto walk = [&](auto &&self, std::size_t i) -> void {
    if(i == ranges.size())
    {
      for(const differencet &d : set)
        if(v[d.x] - v[d.y] > d.most)
          return;
      out.push_back(v);
      return;
    }
    for(v[i] = ranges[i].first; v[i] <= ranges[i].second; v[i]++)
      self(self, i + 1);
  };
  walk(walk, 0);
  return out;
}

// The choices as the set leaves them: each one's latest description.
struct trackedt
{
  std::vector<lazyt> now;
  void take(const std::vector<lazyt> &changed)
  {
    for(const lazyt &l : changed)
      now[l.id] = l;
  }
};

// Checks the bounds of every choice against the solutions.
void expect_exact_bounds(const trackedt &t, const std::vector<std::vector<long>> &sols)
{
  for(std::size_t i = 0; i < t.now.size(); i++)
  {
    long lo = LONG_MAX, hi = LONG_MIN;
    for(const auto &s : sols)
    {
      lo = std::min(lo, s[i]);
      hi = std::max(hi, s[i]);
    }
    EXPECT_EQ(*t.now[i].choice->lower, mp_integer(lo)) << "choice " << i;
    EXPECT_EQ(*t.now[i].choice->upper, mp_integer(hi)) << "choice " << i;
  }
}

TEST(relations, agree_with_every_assignment_of_small_ranges)
{
  // A fixed pseudo-random walk over sets of three choices in [0, 5] and
  // up to four differences between them.
  unsigned seed = 12345;
  const auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  int consistent = 0, inconsistent = 0;
  for(int round = 0; round < 300; round++)
  {
    std::vector<std::pair<long, long>> ranges;
    trackedt t;
    for(std::uint32_t i = 0; i < 3; i++)
    {
      const long lo = next(4), hi = lo + next(4);
      ranges.emplace_back(lo, hi);
      t.now.push_back(choice(i, lo, hi));
    }
    relationst r;
    std::vector<differencet> set;
    bool ok = true;
    const int count = 1 + next(4);
    for(int k = 0; k < count && ok; k++)
    {
      differencet d{next(3), 0, next(7) - 3};
      d.y = (d.x + 1 + next(2)) % 3;
      set.push_back(d);
      // What the set says before the difference is added.
      const auto before = solutions(ranges, std::vector<differencet>(set.begin(), set.end() - 1));
      bool implied = !before.empty(), admitted = false;
      for(const auto &s : before)
      {
        implied = implied && s[d.x] - s[d.y] <= d.most;
        admitted = admitted || s[d.x] - s[d.y] <= d.most;
      }
      if(!before.empty())
      {
        EXPECT_EQ(r.implies(t.now[d.x], t.now[d.y], mp_integer(d.most)), implied);
        EXPECT_EQ(r.admits(t.now[d.x], t.now[d.y], mp_integer(d.most)), admitted);
      }
      std::vector<lazyt> changed;
      ok = r.add(t.now[d.x], t.now[d.y], mp_integer(d.most), changed);
      t.take(changed);
    }
    const auto sols = solutions(ranges, set);
    ASSERT_EQ(ok, !sols.empty()) << "round " << round;
    if(!ok)
    {
      inconsistent++;
      continue;
    }
    consistent++;
    expect_exact_bounds(t, sols);
    // Every value within a choice's bounds extends to a solution, and the
    // others' bounds follow it exactly.
    for(std::uint32_t i = 0; i < 3; i++)
      for(long v = ranges[i].first; v <= ranges[i].second; v++)
      {
        std::vector<std::vector<long>> with;
        for(const auto &s : sols)
          if(s[i] == v)
            with.push_back(s);
        const bool within =
          mp_integer(v) >= *t.now[i].choice->lower && mp_integer(v) <= *t.now[i].choice->upper;
        EXPECT_EQ(within, !with.empty());
        if(!within)
          continue;
        relationst copy = r;
        trackedt u = t;
        std::vector<lazyt> changed;
        ASSERT_TRUE(copy.narrow(i, valuet(mp_integer(v)), changed));
        u.take(changed);
        u.now[i] = choice(i, v, v);
        expect_exact_bounds(u, with);
      }
  }
  // The walk meets both kinds of set.
  EXPECT_GT(consistent, 50);
  EXPECT_GT(inconsistent, 20);
}

// A chain x < y < z through a choice that no longer matters keeps what it
// said about the other two.
TEST(relations, forgetting_a_member_keeps_what_it_implied)
{
  relationst r;
  std::vector<lazyt> now{choice(0, 0, 100), choice(1, 0, 100), choice(2, 0, 100)};
  std::vector<lazyt> changed;
  ASSERT_TRUE(r.add(now[0], now[1], mp_integer(-1), changed));
  ASSERT_TRUE(r.add(now[1], now[2], mp_integer(-1), changed));
  for(const lazyt &l : changed)
    now[l.id] = l;
  // y decided: x < 50 < z, each bounded by the number alone.
  changed.clear();
  ASSERT_TRUE(r.narrow(1, valuet(mp_integer(50)), changed));
  for(const lazyt &l : changed)
    now[l.id] = l;
  r.forget_loose();
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(*now[0].choice->upper, mp_integer(49));
  EXPECT_EQ(*now[2].choice->lower, mp_integer(51));
  // Undecided, y goes and x <= z - 2 stays.
  relationst chain;
  std::vector<lazyt> fresh{choice(0, 0, 100), choice(1, 0, 100), choice(2, 0, 100)};
  changed.clear();
  ASSERT_TRUE(chain.add(fresh[0], fresh[1], mp_integer(-1), changed));
  ASSERT_TRUE(chain.add(fresh[1], fresh[2], mp_integer(-1), changed));
  EXPECT_TRUE(chain.implies(fresh[0], fresh[2], mp_integer(-2)));
  EXPECT_FALSE(chain.implies(fresh[0], fresh[2], mp_integer(-3)));
}
}
