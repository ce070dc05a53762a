// The shared containers of invariant sets against plain models: random
// unions, isolations and intersections of equality classes over many
// copies (so that most parts are shared), persistent sets, and bounds.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include <goto-programs/invariant_set_shared.h>

namespace
{
// The plain model: each object's class as a number.
struct modelt
{
  // Two objects are equal exactly when their labels are. The numbers themselves mean nothing and
  // may have gaps.
  std::vector<unsigned> label;
  std::set<unsigned> constants;

  explicit modelt(unsigned n) : label(n)
  {
    for(unsigned i = 0; i < n; i++)
      label[i] = i;
  }

  void make_union(unsigned a, unsigned b)
  {
    // Both labels are read before the loop because it overwrites label[b] on the way; comparing
    // with label[b] itself would miss members that come after b.
    const unsigned from = label[b], to = label[a];
    for(unsigned &l : label)
      if(l == from)
        l = to;
  }

  void isolate(unsigned a)
  {
    // One above the largest label in use, so it cannot meet another class: isolating object 0 in
    // 0,0,2 gives 3,0,2.
    unsigned fresh = 0;
    for(unsigned l : label)
      fresh = std::max(fresh, l + 1);
    label[a] = fresh;
  }

  void intersection(const modelt &other)
  {
    // Objects stay together only if they are together on both sides, so each pair of labels
    // becomes a class. With 0,0,1 and 0,1,1 the pairs are (0,0), (0,1) and (1,1), and the three
    // objects end up apart. A pair seen before keeps its number, since emplace leaves existing
    // entries alone.
    std::map<std::pair<unsigned, unsigned>, unsigned> parts;
    for(unsigned i = 0; i < label.size(); i++)
      parts.emplace(std::make_pair(label[i], other.label[i]), unsigned(parts.size()));
    for(unsigned i = 0; i < label.size(); i++)
      label[i] = parts[{label[i], other.label[i]}];
  }
};

// The members are collected in rising order, so the classes must return them sorted. A failing
// ASSERT leaves this function, not the test that called it.
void expect_same(const equality_classest &classes, const modelt &model, int step)
{
  const unsigned n = static_cast<unsigned>(model.label.size());
  for(unsigned a = 0; a < n; a++)
  {
    std::vector<unsigned> members, constants;
    for(unsigned b = 0; b < n; b++)
      if(model.label[b] == model.label[a])
      {
        members.push_back(b);
        if(model.constants.count(b) != 0)
          constants.push_back(b);
      }
    ASSERT_EQ(classes.members(a), members) << "object " << a << " at step " << step;
    ASSERT_EQ(classes.count(a), members.size()) << "object " << a << " at step " << step;
    // The classes are told which objects are constants through the arguments of make_union, so an
    // object that was never joined has not passed on its flag.
    if(members.size() > 1)
    {
      ASSERT_EQ(classes.constants(a), constants) << "object " << a << " at step " << step;
    }
    for(unsigned b : members)
      ASSERT_TRUE(classes.same_set(a, b));
  }
}
} // namespace

TEST(invariant_set_shared, equality_classes_against_a_model)
{
  const unsigned n = 150; // several levels of the shared arrays
  // A fixed seed, so that a failing step can be reached again.
  std::mt19937 random(7);
  auto pick = [&random](unsigned k) { return std::uniform_int_distribution<unsigned>(0, k - 1)(random); };

  // a pool of states derived from each other, as the states of a program
  std::vector<equality_classest> states(1);
  std::vector<modelt> models(1, modelt(n));
  for(unsigned i = 0; i < n; i += 7)
    models[0].constants.insert(i);

  for(int step = 0; step < 3000; step++)
  {
    const unsigned from = pick(static_cast<unsigned>(states.size()));
    equality_classest state = states[from];
    modelt model = models[from];

    // Half of the steps are unions, three in ten isolate an object and two in ten intersect with a
    // state from the pool.
    const unsigned op = pick(10);
    const unsigned a = pick(n), b = pick(n);
    if(op < 5)
    {
      const bool changes = model.label[a] != model.label[b];
      state.make_union(a, b, model.constants.count(a) != 0, model.constants.count(b) != 0);
      if(changes)
        model.make_union(a, b);
    }
    else if(op < 8)
    {
      state.isolate(a);
      model.isolate(a);
    }
    else
    {
      const unsigned with = pick(static_cast<unsigned>(states.size()));
      modelt before = model;
      model.intersection(models[with]);
      const bool changed = state.intersection(states[with]);
      // An intersection can only split classes, so the partition has changed exactly when there
      // are more of them afterwards. Comparing the labels would not do, as the model renumbers
      // them.
      std::set<unsigned> classes_before(before.label.begin(), before.label.end()),
        classes_after(model.label.begin(), model.label.end());
      EXPECT_EQ(changed, classes_before.size() != classes_after.size()) << "step " << step;
    }

    expect_same(state, model, step);
    // the state it came from is untouched
    expect_same(states[from], models[from], step);

    if(states.size() < 40)
    {
      states.push_back(state);
      models.push_back(model);
    }
    else
    {
      // Overwriting a random state also releases its shared parts while other states may still use
      // them.
      const unsigned replaced = pick(40);
      states[replaced] = state;
      models[replaced] = model;
    }
  }
}

TEST(invariant_set_shared, persistent_set_against_std_set)
{
  std::mt19937 random(3);
  std::vector<shared_sett> sets(1);
  std::vector<std::set<unsigned>> models(1);

  for(int step = 0; step < 4000; step++)
  {
    const unsigned from = random() % sets.size();
    shared_sett s = sets[from];
    std::set<unsigned> m = models[from];
    // Few enough keys that inserting a present key and erasing an absent one both occur.
    const unsigned key = random() % 200;
    if(random() % 3 == 0)
    {
      s.erase(key);
      m.erase(key);
    }
    else
    {
      s.insert(key);
      m.insert(key);
    }

    ASSERT_EQ(s.elements(), std::vector<unsigned>(m.begin(), m.end())) << step;
    ASSERT_EQ(s.size(), m.size());
    ASSERT_EQ(s.contains(key), m.count(key) != 0);
    // The smallest element is asked for only when there is one.
    if(!m.empty())
    {
      ASSERT_EQ(s.min(), *m.begin());
    }
    ASSERT_EQ(sets[from].elements(), std::vector<unsigned>(models[from].begin(), models[from].end()));

    sets.push_back(s);
    models.push_back(m);
    // Drops the oldest copy, so sets sharing parts with later ones are destroyed. The pool never
    // becomes empty, which the modulo above relies on.
    if(sets.size() > 30)
    {
      sets.erase(sets.begin());
      models.erase(models.begin());
    }
  }
}

TEST(invariant_set_shared, bounds_join_and_sharing)
{
  typedef shared_bounds_mapt::boundst boundst;
  shared_bounds_mapt a;
  a[3] = boundst(mp_integer(0));
  a[100] = boundst(mp_integer(5));
  a[200] = boundst::lower_interval(mp_integer(1));

  // The copy is then changed in four ways: another value, a removed entry, a bound on the opposite
  // side and a new entry.
  shared_bounds_mapt b = a;
  b[3] = boundst(mp_integer(4));
  b.erase(100);
  b[200] = boundst::upper_interval(mp_integer(9));
  b[7] = boundst(mp_integer(1));

  // the copy changed apart
  ASSERT_NE(a.find(100), nullptr);
  EXPECT_EQ(a.find(3)->upper, 0);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(b.size(), 3u);

  // hull: 3 widens to [0,4], 100 goes, 200 loses its lower bound, 7 is
  // not added
  shared_bounds_mapt joined = a;
  EXPECT_TRUE(joined.join(b));
  std::vector<unsigned> present;
  joined.for_each([&present](unsigned n, const boundst &) { present.push_back(n); });
  EXPECT_EQ(present, (std::vector<unsigned>{3, 200}));
  EXPECT_EQ(joined.find(3)->lower, 0);
  EXPECT_EQ(joined.find(3)->upper, 4);
  EXPECT_FALSE(joined.find(200)->lower_set);
  EXPECT_FALSE(joined.find(200)->upper_set);
  // joined already covers b, so a second join reports no change; neither does joining a map with
  // itself.
  EXPECT_FALSE(joined.join(b));
  EXPECT_FALSE(joined.join(joined));

  // the sides are untouched
  EXPECT_EQ(a.find(3)->upper, 0);
  EXPECT_TRUE(a.find(200)->lower_set);

  // maps of different depths: one with small numbers only against one that
  // grew for a large number and shares the small part
  shared_bounds_mapt small;
  small[1] = boundst(mp_integer(1));
  shared_bounds_mapt deep = small;
  deep[5000] = boundst(mp_integer(2));
  shared_bounds_mapt deep_changed = deep;
  deep_changed[1] = boundst(mp_integer(3));

  shared_bounds_mapt s = small;
  // A missing entry means no bounds. s has none for 5000, so the extra entry in deep cannot widen
  // it, while the changed entry 1 widens [1,1] to [1,3].
  EXPECT_FALSE(s.join(deep));
  EXPECT_TRUE(s.join(deep_changed));
  EXPECT_EQ(s.find(1)->upper, 3);

  shared_bounds_mapt d = deep;
  // In this direction the bound for 5000 is lost because small has none, and that counts as a
  // change.
  EXPECT_TRUE(d.join(small));
  EXPECT_EQ(d.find(5000), nullptr);
  EXPECT_EQ(d.size(), 1u);
  EXPECT_TRUE(deep.join(deep_changed));
  EXPECT_EQ(deep.find(1)->upper, 3);
  EXPECT_EQ(small.find(1)->upper, 1);
}
