// Validity ranges of the range-keeping program-wide value sets: tests and
// updates of ranges, insertion at the from and to points, unions, copies,
// the hand-over at the end of a step, the search and flattening through
// reference objects of value_set_fivrt, and the texts of both classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <tuple>
#include <sstream>

#include "value_set_fi_test_util.h"
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>

namespace
{
using namespace vs_test;
using namespace fi_test;

typedef value_set_validity_mapt::validity_ranget ranget;

const unsigned f = 1, g = 2;

value_set_validity_mapt with_ranges(const std::vector<ranget> &list)
{
  value_set_validity_mapt m;
  for(const auto &r : list)
    m.validity_ranges[0].push_back(r);
  return m;
}

TEST(value_set_validity_test, set_valid_at_keeps_runs_merged)
{
  struct caset
  {
    std::vector<ranget> before;
    unsigned function, location;
    bool changed;
    const char *after;
  };
  const std::vector<caset> cases = {
    {{}, f, 7, true, "(1,7,7)"},
    {{{f, 7, 7}}, f, 7, false, "(1,7,7)"},
    {{{f, 3, 5}}, f, 6, true, "(1,3,6)"},
    {{{f, 3, 5}}, f, 2, true, "(1,2,5)"},
    {{{f, 1, 2}, {f, 4, 5}}, f, 3, true, "(1,1,5)"},
    {{{f, 1, 2}, {f, 6, 7}}, f, 4, true, "(1,1,2) (1,4,4) (1,6,7)"},
    {{{f, 1, 1}, {g, 1, 1}}, f, 5, true, "(1,1,1) (1,5,5) (2,1,1)"},
    {{{g, 1, 1}}, f, 1, true, "(2,1,1) (1,1,1)"},
    {{{f, 4, 5}}, f, 0, true, "(1,0,0) (1,4,5)"},
    {{{f, 0, 0}}, f, 1, true, "(1,0,1)"},
    // a point inside the second range of a run is already valid
    {{{f, 1, 2}, {f, 6, 7}}, f, 7, false, "(1,1,2) (1,6,7)"},
    // the run's lower neighbour in front of another function's range
    {{{f, 1, 2}, {f, 5, 6}, {g, 3, 3}}, f, 4, true, "(1,1,2) (1,4,6) (2,3,3)"},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.after);
    value_set_validity_mapt m = with_ranges(c.before);
    EXPECT_EQ(m.set_valid_at(0, c.function, c.location), c.changed);
    EXPECT_EQ(ranges(m, 0), c.after);
  }
}

TEST(value_set_validity_test, set_valid_at_a_range)
{
  value_set_validity_mapt m;
  EXPECT_TRUE(m.set_valid_at(0, ranget(f, 2, 4)));
  EXPECT_EQ(ranges(m, 0), "(1,2,4)");
  EXPECT_FALSE(m.set_valid_at(0, ranget(f, 3, 4)));
  EXPECT_TRUE(m.set_valid_at(0, ranget(f, 3, 5)));
  EXPECT_EQ(ranges(m, 0), "(1,2,5)");
}

// Every range of the function counts, also after another function's range.
TEST(value_set_validity_test, is_valid_at_searches_all_ranges_of_the_function)
{
  struct caset
  {
    std::vector<ranget> list;
    unsigned function, location;
    bool valid;
  };
  const std::vector<caset> cases = {
    {{{f, 1, 2}, {f, 6, 7}}, f, 4, false},
    {{{f, 1, 2}, {f, 6, 7}}, f, 6, true},
    {{{f, 1, 2}, {g, 5, 5}, {f, 4, 4}}, f, 4, true},
    {{{f, 1, 2}, {g, 5, 5}, {f, 4, 4}}, g, 4, false},
    {{}, f, 1, false},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(with_ranges(c.list).is_valid_at(0, c.function, c.location), c.valid);
  }
  EXPECT_FALSE(value_set_validity_mapt().is_valid_at(3, f, 1));
}

// Ranges found through the index by function answer like a plain set of
// points under any mix of single points, appended ranges (which split
// runs) and copies of the map, and the objects listed for a function are
// exactly those with a point in it.
TEST(value_set_validity_test, ranges_answer_like_a_set_of_points)
{
  std::set<std::tuple<unsigned, unsigned, unsigned>> points;
  value_set_validity_mapt m;
  unsigned seed = 12345;
  auto next = [&seed](unsigned bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };

  for(unsigned step = 0; step < 3000; step++)
  {
    const unsigned n = next(3), function = next(3), l = next(24);
    const unsigned what = next(20);
    if(what == 0)
    {
      m.append_range(n, function, l);
      points.insert({n, function, l});
    }
    else if(what == 1)
    {
      value_set_validity_mapt copy(m);
      m = copy;
    }
    else
      ASSERT_EQ(m.set_valid_at(n, function, l), points.insert({n, function, l}).second)
        << "step " << step;

    if(step % 50 != 0)
      continue;
    for(unsigned k = 0; k < 3; k++)
      for(unsigned fn = 0; fn < 3; fn++)
      {
        bool any = false;
        for(unsigned loc = 0; loc < 24; loc++)
        {
          const bool expected = points.count({k, fn, loc}) != 0;
          any = any || expected;
          ASSERT_EQ(m.is_valid_at(k, fn, loc), expected) << "step " << step;
        }
        const std::vector<unsigned> &listed = m.objects_in_function(fn);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), k), any ? 1 : 0) << "step " << step;
      }
  }
}

TEST(value_set_validity_test, the_largest_location_number_is_refused)
{
  value_set_validity_mapt m;
  EXPECT_THROW(m.set_valid_at(0, f, UINT_MAX), std::string);
  EXPECT_THROW(m.set_valid_at(0, ranget(f, UINT_MAX - 1, UINT_MAX)), std::string);
  EXPECT_THROW(m.append_range(0, f, UINT_MAX), std::string);
  EXPECT_TRUE(m.set_valid_at(0, f, UINT_MAX - 1));
  EXPECT_EQ(ranges(m, 0), "(1,4294967294,4294967294)");
}

// The range-keeping operations, run on both classes.
template <class value_sett>
class value_set_fivr_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_sett v;

  value_set_fivr_test()
  {
    v.from_function = f;
    v.from_location = 1;
    v.to_function = f;
    v.to_location = 2;
  }

  unsigned number(const exprt &e) { return value_sett::object_numbering.number(e); }
  unsigned numbered(const std::string &name) { return number(symbol_exprt(name, int32())); }

  // The map with the named objects at offset 0, valid at (f, l).
  typename value_sett::object_mapt at(const std::vector<std::string> &names, unsigned l)
  {
    typename value_sett::object_mapt m;
    for(const auto &name : names)
    {
      m.write()[numbered(name)] = object_at(0);
      m.write().set_valid_at(numbered(name), f, l);
    }
    return m;
  }

  std::string valid(const typename value_sett::object_mapt &m, const std::string &name)
  {
    return ranges(m.read(), numbered(name));
  }
};

typedef ::testing::Types<value_set_fivrt, value_set_fivrnst> fivr_classes;
TYPED_TEST_SUITE(value_set_fivr_test, fivr_classes);

TYPED_TEST(value_set_fivr_test, insertion_records_validity)
{
  auto &v = this->v;
  typename TypeParam::object_mapt m;
  const unsigned x = this->numbered("x");

  // new: valid at the to point
  EXPECT_TRUE(v.insert_to(m, x, object_at(4)));
  EXPECT_EQ(this->valid(m, "x"), "(1,2,2)");
  // same offset, already valid there
  EXPECT_FALSE(v.insert_to(m, x, object_at(4)));
  // same offset, not yet valid at the from point: a change, offsets alone
  EXPECT_TRUE(v.insert_from(m, x, object_at(4)));
  EXPECT_EQ(this->valid(m, "x"), "(1,1,2)");
  EXPECT_EQ(describe_map(v, m), "x@4");
}

TYPED_TEST(value_set_fivr_test, unions_and_copies)
{
  auto &v = this->v;
  // x valid at the from point (1), y only at 5
  typename TypeParam::object_mapt src = this->at({"x"}, 1);
  src.write()[this->numbered("y")] = object_at(3);
  src.write().set_valid_at(this->numbered("y"), f, 5);

  typename TypeParam::object_mapt all, valid_only;
  EXPECT_TRUE(v.make_union(all, src));
  EXPECT_EQ(describe_map(v, all), "x@0, y@3");
  EXPECT_EQ(this->valid(all, "y"), "(1,2,2)");
  EXPECT_TRUE(v.make_valid_union(valid_only, src));
  EXPECT_EQ(describe_map(v, valid_only), "x@0");
  EXPECT_FALSE(v.make_valid_union(valid_only, src));

  // a copy overwrites the offset and appends the from point as it is
  typename TypeParam::object_mapt copy;
  copy.write()[this->numbered("x")] = object_at(-1);
  v.copy_objects(copy, src);
  v.copy_objects(copy, src);
  EXPECT_EQ(describe_map(v, copy), "x@0");
  EXPECT_EQ(this->valid(copy, "x"), "(1,1,1) (1,1,1)");
}

TYPED_TEST(value_set_fivr_test, handover_moves_validity_to_the_to_point)
{
  auto &v = this->v;
  // a: A valid at the from point, B elsewhere; y: will be assigned C
  typename TypeParam::entryt &a = v.get_entry("ho_a", "");
  a.object_map = this->at({"A"}, 1);
  a.object_map.write()[this->numbered("B")] = object_at(0);
  a.object_map.write().set_valid_at(this->numbered("B"), f, 7);
  typename TypeParam::entryt &y = v.get_entry("ho_y", "");
  y.object_map = this->at({"D"}, 1);
  v.get_entry("ho_untouched", "");

  v.temporary_values["ho_y"].object_map = this->at({"C"}, 9);
  v.temporary_values["ho_nowhere"].object_map = this->at({"E"}, 1);

  // a shared node is not changed behind its other holders
  typename TypeParam::object_mapt before(a.object_map);

  EXPECT_TRUE(v.handover());
  EXPECT_EQ(this->valid(a.object_map, "A"), "(1,1,2)");
  EXPECT_EQ(this->valid(a.object_map, "B"), "(1,7,7)");
  EXPECT_EQ(this->valid(y.object_map, "C"), "(1,2,2)");
  EXPECT_EQ(this->valid(y.object_map, "D"), "(1,1,1)");
  EXPECT_TRUE(v.temporary_values.empty());
  EXPECT_EQ(v.values.count("ho_nowhere"), 0u);
  EXPECT_EQ(this->valid(before, "A"), "(1,1,1)");

  // y's objects move on once nothing is pending for it; then nothing is new
  EXPECT_TRUE(v.handover());
  EXPECT_EQ(this->valid(y.object_map, "D"), "(1,1,2)");
  EXPECT_FALSE(v.handover());
}

// The hand-over of an analysis, which looks only at what became valid at
// the from point since the last hand-over along the same edge, has the
// effect of visiting every entry: on a walk that goes along one edge again
// after the entry assigned there is no longer assigned, around a loop, and
// onto a point where the edge from and to are one.
TYPED_TEST(value_set_fivr_test, the_recorded_hand_over_visits_what_is_new)
{
  TypeParam full, logged;
  logged.start_logging();
  for(TypeParam *v : {&full, &logged})
  {
    v->get_entry("lg_a", "");
    v->get_entry("lg_y", "");
  }

  struct stept
  {
    unsigned from, to;
    // what is assigned on the edge: the entry and its one new object
    std::vector<std::pair<std::string, std::string>> assigned;
  };
  const std::vector<stept> walk = {
    {0, 1, {{"lg_a", "A"}, {"lg_y", "Y"}}},
    {1, 2, {{"lg_y", "Z"}}},
    {1, 2, {}},
    {2, 3, {}},
    {3, 1, {{"lg_a", "B"}}},
    {1, 2, {}},
    {2, 2, {{"lg_nowhere", "C"}}},
    {2, 3, {}},
  };

  for(std::size_t i = 0; i < walk.size(); i++)
  {
    SCOPED_TRACE(i);
    std::vector<bool> changed;
    for(TypeParam *v : {&full, &logged})
    {
      v->from_function = v->to_function = f;
      v->from_location = walk[i].from;
      v->to_location = walk[i].to;
      for(const auto &[key, object] : walk[i].assigned)
        v->temporary_values[key].object_map = this->at({object}, walk[i].to);
      changed.push_back(v->handover());
    }
    EXPECT_EQ(changed[0], changed[1]);
    for(const char *key : {"lg_a", "lg_y"})
      for(const char *object : {"A", "B", "Y", "Z"})
        EXPECT_EQ(this->valid(logged.values.at(key).object_map, object),
                  this->valid(full.values.at(key).object_map, object))
          << key << " " << object;
  }
  EXPECT_EQ(this->valid(logged.values.at("lg_y").object_map, "Y"), "(1,1,3)");
  EXPECT_EQ(this->valid(logged.values.at("lg_a").object_map, "A"), "(1,1,3)");
}

class value_set_fivr_only_test : public value_set_fivr_test<value_set_fivrt>
{
protected:
  std::string flat(const std::string &key)
  {
    value_set_fivrt::object_mapt dest;
    v.flatten(v.values.at(key), dest);
    return describe_map(v, dest);
  }

  // Adds the object to the entry, offset -1 unknown, valid at (f, l).
  void add(const std::string &key, const exprt &object, long offset, unsigned l)
  {
    value_set_fivrt::object_mapt &m = v.get_entry(key, "").object_map;
    const unsigned n = number(object);
    m.write().insert(std::make_pair(n, object_at(offset)));
    m.write().set_valid_at(n, f, l);
  }
};

TEST_F(value_set_fivr_only_test, recursive_find_through_references)
{
  const exprt x = symbol_exprt("rf_x", int32());
  add("rf_a", reference("rf_b", int32()), 0, 1);
  add("rf_b", x, 0, 1);
  add("rf_c", reference("rf_d", int32()), 0, 1);
  add("rf_d", reference("rf_c", int32()), 0, 1);

  value_set_fivrt::id_sett seen;
  EXPECT_TRUE(v.recursive_find("rf_x", v.values.at("rf_a").object_map, seen));
  seen.clear();
  EXPECT_TRUE(v.recursive_find("rf_b", v.values.at("rf_a").object_map, seen));
  seen.clear();
  EXPECT_FALSE(v.recursive_find("rf_y", v.values.at("rf_a").object_map, seen));
  // a reference leading back into the search ends it
  seen = {"rf_c"};
  EXPECT_FALSE(v.recursive_find("rf_x", v.values.at("rf_c").object_map, seen));
  // but not the search through the objects after it
  add("rf_e", reference("rf_e", int32()), 0, 1);
  add("rf_e", reference("rf_a", int32()), 0, 1);
  seen.clear();
  EXPECT_TRUE(v.recursive_find("rf_x", v.values.at("rf_e").object_map, seen));
}

TEST_F(value_set_fivr_only_test, flatten_under_validity)
{
  const exprt x = symbol_exprt("fl_x", int32());
  const exprt y = symbol_exprt("fl_y", int32());
  add("fl_target", x, 3, 1);
  add("fl_target", y, -1, 1);

  // a reference not valid at the from point is ignored
  add("fl_stale", reference("fl_target", int32()), 0, 5);
  EXPECT_EQ(flat("fl_stale"), "");

  // offsets add; a reference valid in two ranges of the from function is
  // followed twice with the same result
  add("fl_twice", reference("fl_target", int32()), 2, 1);
  v.values.at("fl_twice").object_map.write().set_valid_at(number(reference("fl_target", int32())), f, 4);
  EXPECT_EQ(flat("fl_twice"), "fl_x@5, fl_y@*");

  // a reference to a missing entry: that entry's symbol at offset 0
  add("fl_missing", reference("fl_none", int32()), 6, 1);
  EXPECT_EQ(flat("fl_missing"), "fl_none@0");

  // every object of the result is valid at the from point
  value_set_fivrt::object_mapt dest;
  v.flatten(v.values.at("fl_twice"), dest);
  EXPECT_EQ(ranges(dest.read(), number(x)), "(1,1,1)");
}

// A cycle is cut where it closes: the objects reached lose their offsets,
// and where the closing reference is met, every object of the result so
// far (also one that was there before) becomes valid where it is.
TEST_F(value_set_fivr_only_test, flatten_cuts_a_cycle)
{
  add("cy_a", symbol_exprt("cy_x", int32()), 1, 1);
  add("cy_a", reference("cy_b", int32()), 0, 1);
  add("cy_b", symbol_exprt("cy_y", int32()), 2, 1);
  add("cy_b", reference("cy_a", int32()), 0, 1);
  v.values.at("cy_b").object_map.write().set_valid_at(number(reference("cy_a", int32())), f, 3);

  EXPECT_EQ(flat("cy_a"), "cy_x@1, cy_y@*");
  EXPECT_EQ(flat("cy_b"), "cy_x@*, cy_y@2");

  // entered from cy_a: cy_b's reference back closes the cycle
  value_set_fivrt::object_mapt dest;
  const unsigned prior = number(symbol_exprt("cy_prior", int32()));
  v.insert_from(dest, prior, object_at(5));
  value_set_fivrt::id_sett seen = {"cy_a"};
  v.flatten_rec(v.values.at("cy_b"), dest, seen, f);
  EXPECT_EQ(describe_map(v, dest), "cy_prior@*, cy_y@*");
  EXPECT_EQ(ranges(dest.read(), prior), "(1,1,1) (1,3,3)");
  EXPECT_EQ(ranges(dest.read(), number(symbol_exprt("cy_y", int32()))), "(1,1,1) (1,3,3)");
  EXPECT_EQ(seen, value_set_fivrt::id_sett{"cy_a"});
}

TEST_F(value_set_fivr_only_test, text)
{
  std::ostringstream none;
  v.output(ns, none);
  EXPECT_EQ(none.str(), "");

  for(const char *key : {"tx_empty", "tx_one", "tx_refs", "tx_target"})
    irep_idt interned(key);
  exprt unknown("unknown", typet("unknown"));
  unknown.set("fixture", "fivr_text");
  exprt invalid("invalid", typet("invalid"));
  invalid.set("fixture", "fivr_text");
  const exprt x = symbol_exprt("tx_x", int32());
  for(const exprt &e : {x, unknown, invalid})
    number(e);

  v.get_entry("tx_empty", "");
  add("tx_one", x, -1, 1);
  add("tx_refs", reference("tx_target", int32()), 0, 1);
  add("tx_refs", unknown, 0, 1);
  add("tx_target", x, 4, 1);
  add("tx_target", invalid, 0, 1);
  add("tx_target", symbol_exprt("tx_stale", int32()), 0, 9);

  std::ostringstream out;
  v.output(ns, out);
  EXPECT_EQ(out.str(), "tx_empty = {  } \n"
                       "tx_one = { \n"
                       "      <tx_x, *, signedbv>\n"
                       " } \n"
                       "tx_refs = { \n"
                       "      <tx_x, 4, signedbv>\n"
                       "\n      <*, *, *>\n"
                       "\n      <#, *, #>\n"
                       " } \n"
                       "tx_target = { \n"
                       "      <tx_x, 4, signedbv>\n"
                       "\n      <#, *, #>\n"
                       " } \n");
}

TEST(value_set_fivrns_text_test, only_objects_valid_at_the_from_point)
{
  symbols_fixturet symbols;
  value_set_fivrnst v;
  v.from_function = f;
  auto number = [](const char *name) {
    return value_set_fivrnst::object_numbering.number(symbol_exprt(name, int32()));
  };
  const unsigned a = number("ns_a"), b = number("ns_b");
  irep_idt("ns_p");
  irep_idt("ns_q");

  value_set_fivrnst::object_mapt &p = v.get_entry("ns_p", "").object_map;
  p.write()[a] = object_at(0);
  p.write().set_valid_at(a, f, 1);
  p.write()[b] = object_at(-1);
  p.write().set_valid_at(b, f, 2);
  value_set_fivrnst::object_mapt &q = v.get_entry("ns_q", "").object_map;
  q.write()[b] = object_at(-1);
  q.write().set_valid_at(b, f, 2);

  struct caset
  {
    unsigned from_location;
    const char *text;
  };
  const std::vector<caset> cases = {
    // the last element is not valid: the separator still follows a
    {1, "ns_p = { \n      <ns_a, 0, signedbv>\n\n       } \n"
        "ns_q = { \n       } \n"},
    {2, "ns_p = { \n      <ns_b, *, signedbv>\n } \n"
        "ns_q = { \n      <ns_b, *, signedbv>\n } \n"},
  };
  for(const auto &c : cases)
  {
    v.from_location = c.from_location;
    std::ostringstream out;
    v.output(symbols.ns, out);
    EXPECT_EQ(out.str(), c.text);
  }
}
} // namespace
