// The data of the program-wide value sets: offset merging (shared by the
// three classes), entries, unions, flattening of reference objects in
// value_set_fit, object descriptors and the text of value_set_fit.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "value_set_fi_test_util.h"
#include <pointer-analysis/value_set_fi.h>
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>

namespace
{
using namespace vs_test;
using namespace fi_test;

class value_set_fi_test : public ::testing::Test, public symbols_fixturet
{
protected:
  value_set_fit v;

  unsigned number(const exprt &e) { return value_set_fit::object_numbering.number(e); }

  // An entry of v holding the given (object, offset) pairs, offset -1 for
  // an unknown offset.
  value_set_fit::entryt &entry(const std::string &key,
                               const std::vector<std::pair<exprt, long>> &objects)
  {
    value_set_fit::entryt &e = v.get_entry(key, "");
    for(const auto &o : objects)
      v.insert(e.object_map, number(o.first), object_at(o.second));
    return e;
  }

  std::string flat(const value_set_fit::entryt &e)
  {
    value_set_fit::object_mapt dest;
    v.flatten(e, dest);
    return describe_map(v, dest);
  }
};

// A sequence of insertions of one object number: each result and the
// offset afterwards. The range-keeping sets merge by the same rule when the
// object is already valid at the point.
TEST_F(value_set_fi_test, insertion_merges_offsets_in_all_three)
{
  struct caset
  {
    std::vector<long> offsets; // -1: unknown
    std::vector<bool> changed;
    const char *after;
  };
  const std::vector<caset> cases = {
    {{4, 4}, {true, false}, "x@4"},
    {{4, 8, 4, -1}, {true, true, false, false}, "x@*"},
    {{4, -1, 4}, {true, true, false}, "x@*"},
    {{-1, 4, -1}, {true, false, false}, "x@*"},
  };

  const exprt x = symbol_exprt("x", int32());

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.after + std::to_string(c.offsets.size()));

    value_set_fit fi;
    value_set_fit::object_mapt m_fi;
    value_set_fivrt fivr;
    value_set_fivrt::object_mapt m_fivr;
    value_set_fivrnst fivrns;
    value_set_fivrnst::object_mapt m_fivrns;

    const unsigned n_fi = value_set_fit::object_numbering.number(x);
    const unsigned n_fivr = value_set_fivrt::object_numbering.number(x);
    const unsigned n_fivrns = value_set_fivrnst::object_numbering.number(x);

    for(std::size_t i = 0; i < c.offsets.size(); ++i)
    {
      EXPECT_EQ(fi.insert(m_fi, n_fi, object_at(c.offsets[i])), c.changed[i]) << i;
      EXPECT_EQ(fivr.insert_to(m_fivr, n_fivr, object_at(c.offsets[i])), c.changed[i]) << i;
      EXPECT_EQ(fivrns.insert_from(m_fivrns, n_fivrns, object_at(c.offsets[i])), c.changed[i])
        << i;
    }

    EXPECT_EQ(describe_map(fi, m_fi), c.after);
    EXPECT_EQ(describe_map(fivr, m_fivr), c.after);
    EXPECT_EQ(describe_map(fivrns, m_fivrns), c.after);
  }
}

TEST_F(value_set_fi_test, each_class_numbers_its_own_objects)
{
  // The numbering is process-wide and only grows: a name that carries its
  // size was never numbered before.
  const std::size_t before = value_set_fit::object_numbering.size();
  const std::string name = "numbered_only_by_fi#" + std::to_string(before);
  const exprt e = symbol_exprt(name, int32());
  const std::size_t before_fivr = value_set_fivrt::object_numbering.size();

  value_set_fit::object_mapt m;
  EXPECT_TRUE(v.insert(m, e));
  EXPECT_EQ(value_set_fit::object_numbering.size(), before + 1);
  EXPECT_EQ(m.read().begin()->first, before);
  EXPECT_FALSE(m.read().begin()->second.offset_known);

  // an equal expression reuses the number
  value_set_fit::object_mapt m2;
  EXPECT_TRUE(v.insert(m2, symbol_exprt(name, int32())));
  EXPECT_EQ(m2.read().begin()->first, before);
  EXPECT_EQ(value_set_fivrt::object_numbering.size(), before_fivr);
}

TEST_F(value_set_fi_test, union_of_object_maps)
{
  value_set_fit::entryt &a = entry("a", {{symbol_exprt("x", int32()), 0}});
  value_set_fit::entryt &b = entry("b", {{symbol_exprt("x", int32()), 4}, {symbol_exprt("y", int32()), 1}});

  // a map with itself, through two handles of one node: no change
  value_set_fit::object_mapt alias(a.object_map);
  EXPECT_FALSE(v.make_union(alias, a.object_map));
  EXPECT_FALSE(v.make_union(a.object_map, a.object_map));

  EXPECT_TRUE(v.make_union(a.object_map, b.object_map));
  EXPECT_EQ(describe_map(v, a.object_map), "x@*, y@1");
  EXPECT_FALSE(v.make_union(a.object_map, b.object_map));
  // the other handle still reads the old node
  EXPECT_EQ(describe_map(v, alias), "x@0");
}

TEST_F(value_set_fi_test, entries_and_add_vars)
{
  value_set_fit::entryt &p = v.get_entry("p", "");
  EXPECT_EQ(&v.get_entry("p", ""), &p);
  EXPECT_NE(&v.get_entry("p", ".x"), &p);
  EXPECT_EQ(v.values.count("p.x"), 1u);
  // a fresh entry reads the shared empty map without a node
  EXPECT_EQ(&p.object_map.read(), &value_set_fit::object_map_dt::empty);

  v.insert(p.object_map, symbol_exprt("x", int32()));
  std::list<value_set_fit::entryt> vars;
  vars.emplace_back("p", "");
  vars.emplace_back("q", "[]");
  v.insert(vars.back().object_map, symbol_exprt("y", int32()));
  v.add_vars(vars);

  EXPECT_EQ(describe_map(v, v.values.at("p").object_map), "x@*");
  // the listed maps are not read
  EXPECT_EQ(describe_map(v, v.values.at("q[]").object_map), "");
  EXPECT_EQ(v.values.at("q[]").suffix, "[]");
}

TEST_F(value_set_fi_test, flatten_resolves_references)
{
  const exprt x = symbol_exprt("x", int32());
  const exprt y = symbol_exprt("y", int32());

  // plain objects are copied with their offsets
  EXPECT_EQ(flat(entry("plain", {{x, 3}, {y, -1}})), "x@3, y@*");

  // a reference to a missing entry stands for that entry's symbol, offset 0
  EXPECT_EQ(flat(entry("to_missing", {{reference("nowhere", int32()), 7}})), "nowhere@0");

  // offsets add along the chain; unknown on either side stays unknown
  entry("target", {{x, 3}, {y, -1}});
  EXPECT_EQ(flat(entry("by2", {{reference("target", int32()), 2}})), "x@5, y@*");
  EXPECT_EQ(flat(entry("by_unknown", {{reference("target", int32()), -1}})), "x@*, y@*");

  // a chain of two
  EXPECT_EQ(flat(entry("chain", {{reference("by2", int32()), 1}})), "x@6, y@*");
}

// a holds x and a reference to b; b holds y and a reference back to a. The
// cycle is cut where it closes: b's objects lose their offsets, a's own
// objects keep theirs.
TEST_F(value_set_fi_test, flatten_cuts_a_reference_cycle)
{
  const exprt x = symbol_exprt("x", int32());
  const exprt y = symbol_exprt("y", int32());
  entry("cycle_a", {{x, 1}, {reference("cycle_b", int32()), 0}});
  entry("cycle_b", {{y, 2}, {reference("cycle_a", int32()), 0}});

  EXPECT_EQ(flat(v.values.at("cycle_a")), "x@1, y@*");
  EXPECT_EQ(flat(v.values.at("cycle_b")), "x@*, y@2");

  // a cycle that shifts (b refers back to a at 4): a may reach x at 5, 9,
  // ..., so a's own objects lose their offsets as well
  entry("shift_a", {{x, 1}, {reference("shift_b", int32()), 0}});
  entry("shift_b", {{reference("shift_a", int32()), 4}});
  EXPECT_EQ(flat(v.values.at("shift_a")), "x@*");
}

TEST_F(value_set_fi_test, objects_as_descriptors)
{
  value_set_fit::object_mapt m;
  v.insert(m, number(symbol_exprt("x", int32())), object_at(0));
  v.insert(m, number(symbol_exprt("y", int16())), object_at(-1));
  v.insert(m, exprt("unknown", typet("unknown")));
  v.insert(m, exprt("invalid", pointer_to(int32())));

  for(auto it = m.read().begin(); it != m.read().end(); ++it)
  {
    const exprt e = v.to_expr(it);
    const exprt &object = value_set_fit::object_numbering[it->first];
    SCOPED_TRACE(object.id_string());
    if(object.id() == "unknown" || object.id() == "invalid")
    {
      EXPECT_EQ(e, object);
      continue;
    }
    ASSERT_EQ(e.id(), "object_descriptor");
    ASSERT_EQ(e.operands().size(), 2u);
    EXPECT_EQ(e.op0(), object);
    EXPECT_EQ(e.type(), object.type());
    if(it->second.offset_known)
      EXPECT_EQ(e.op1(), from_integer(0, index_type()));
    else
      EXPECT_EQ(e.op1(), exprt("unknown"));
  }
}

TEST_F(value_set_fi_test, text)
{
  // an empty set prints nothing
  std::ostringstream none;
  v.output(ns, none);
  EXPECT_EQ(none.str(), "");

  // objects of this test only, numbered in this order
  exprt unknown("unknown", typet("unknown"));
  unknown.set("fixture", "fi_text");
  exprt invalid("invalid", pointer_to(int32()));
  invalid.set("fixture", "fi_text");
  const exprt x = symbol_exprt("fi_text_x", int32());
  for(const exprt &e : {x, unknown, invalid})
    number(e);

  entry("t_empty", {});
  entry("t_refs", {{reference("t_target", int32()), 0}, {unknown, 0}});
  entry("t_target", {{x, 4}, {invalid, -1}});
  entry("value_set::dynamic_object7", {{x, -1}});
  std::vector<std::pair<exprt, long>> many;
  for(const char *name : {"alpha_object", "beta_object", "gamma_object", "delta_object"})
    many.push_back({symbol_exprt(name, int32()), 0});
  entry("t_many", many);

  // The entries print in the order of their keys' interning numbers, which
  // follows what the process interned before this test.
  const std::map<irep_idt, std::string> lines = {
    {"t_empty", "t_empty = {  } \n"},
    // references are flattened; the unknown and invalid objects never
    // print an offset
    {"t_refs", "t_refs = { <fi_text_x, 4, signedbv>, <unknown, *, *>, <invalid, *, pointer> } \n"},
    {"t_target", "t_target = { <fi_text_x, 4, signedbv>, <invalid, *, pointer> } \n"},
    {"value_set::dynamic_object7", "value_set::dynamic_object7 = { <fi_text_x, *, signedbv> } \n"},
    // the line breaks once the objects printed pass 39
    {"t_many", "t_many = { <alpha_object, 0, signedbv>, <beta_object, 0, signedbv>, \n"
               "      <gamma_object, 0, signedbv>, \n"
               "      <delta_object, 0, signedbv> } \n"},
  };
  std::string expected;
  for(const auto &line : lines)
    expected += line.second;

  std::ostringstream out;
  v.output(ns, out);
  EXPECT_EQ(out.str(), expected);
}
} // namespace
