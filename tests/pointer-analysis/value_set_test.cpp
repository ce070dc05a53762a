// Value sets: object numbering, inserting objects, sharing of object maps,
// the join, entries, query answers and the text form.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "value_set_test_util.h"

namespace
{
using namespace vs_test;

// Combines the gtest fixture with the symbol table, so each test starts with a fresh context, the
// 32-bit model and the short printing language for mode "C". The expected texts depend on that
// language.
class value_set_test : public ::testing::Test, public symbols_fixturet
{
protected:
  // Empty when a test starts, since gtest builds a new fixture for each one. The object numbering
  // is static and outlives it.
  value_sett v;

  // The symbol is not entered in the symbol table; its type and identifier are enough for
  // numbering and printing.
  exprt var(const std::string &name) { return symbol_exprt(name, int32()); }
};

TEST_F(value_set_test, numbering_is_by_tree_equality_without_comments)
{
  value_sett::object_numberingt &numbering = value_sett::object_numbering;

  // The numbering is process-wide and only grows: names that carry its size
  // were never numbered before.
  const unsigned before = static_cast<unsigned>(numbering.size());
  // Keeps the test repeatable within one process. With 5 objects numbered, the names are
  // numbered_x#5 and numbered_y#5, which must get the numbers 5 and 6.
  const std::string x = "numbered_x#" + std::to_string(before);
  const std::string y = "numbered_y#" + std::to_string(before);
  const unsigned n = numbering.number(var(x));
  EXPECT_EQ(n, before);

  // A copy that differs only in its source location must find the number already given, or one
  // object would appear in a map twice.
  exprt with_location = var(x);
  with_location.location().set("line", "7");
  EXPECT_EQ(numbering.number(with_location), n);

  EXPECT_EQ(numbering.number(var(y)), n + 1);
  EXPECT_EQ(numbering[n], var(x));
}

// A sequence of inserts of one object: each step's result and the object's
// offset afterwards.
TEST_F(value_set_test, insert_merges_offsets)
{
  struct stept
  {
    // When false, the step calls the insert without an offset, and the offset field is ignored.
    bool known;
    long offset;
    // The expected return value of insert: true only if the map differs afterwards.
    bool changed;
    const char *after;
  };
  struct caset
  {
    const char *name;
    std::vector<stept> steps;
  };

  // An offset only moves from known to unknown. In the second case 4 and then 8 disagree, giving
  // x@*; inserting 4 again neither restores the offset nor reports a change.
  const std::vector<caset> cases = {
    {"same known offset",
     {{true, 4, true, "x@4"}, {true, 4, false, "x@4"}}},
    {"other known offset",
     {{true, 4, true, "x@4"}, {true, 8, true, "x@*"}, {true, 4, false, "x@*"}, {false, 0, false, "x@*"}}},
    {"unknown after known",
     {{true, 0, true, "x@0"}, {false, 0, true, "x@*"}, {true, 0, false, "x@*"}}},
    {"unknown first absorbs",
     {{false, 0, true, "x@*"}, {true, 4, false, "x@*"}}},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    // One map per case, so the steps of a case build on each other but not on those of another.
    value_sett::object_mapt map;
    for(const stept &s : c.steps)
    {
      bool changed = s.known ? v.insert(map, var("x"), mp_integer(s.offset)) : v.insert(map, var("x"));
      EXPECT_EQ(changed, s.changed);
      EXPECT_EQ(describe(v, map), s.after);
    }
  }
}

TEST_F(value_set_test, insert_order_does_not_matter)
{
  // Map a sees the unknown offset of x before the known one, b after it. Both must end at x@*, or
  // the result would depend on the order in which assignments are analysed.
  value_sett::object_mapt a, b;
  v.insert(a, var("x"));
  v.insert(a, var("x"), mp_integer(4));
  v.insert(a, var("y"), mp_integer(8));

  v.insert(b, var("y"), mp_integer(8));
  v.insert(b, var("x"), mp_integer(4));
  v.insert(b, var("x"));

  EXPECT_EQ(describe(v, a), "x@*, y@8");
  EXPECT_EQ(describe(v, b), describe(v, a));
}

TEST_F(value_set_test, shared_maps_are_copied_on_write)
{
  value_sett::object_mapt a;
  v.insert(a, var("x"), mp_integer(0));

  // Copying a map shares its node; the copy is split off only by an insert that really changes
  // something.
  value_sett::object_mapt b = a;
  EXPECT_TRUE(b.same_node(a));

  // an insert that changes nothing keeps the sharing
  EXPECT_FALSE(v.insert(b, var("x"), mp_integer(0)));
  EXPECT_TRUE(b.same_node(a));

  EXPECT_TRUE(v.insert(b, var("y"), mp_integer(0)));
  EXPECT_FALSE(b.same_node(a));
  // The insert into b must not show through in a, although both used one node until then.
  EXPECT_EQ(describe(v, a), "x@0");
  EXPECT_EQ(describe(v, b), "x@0, y@0");

  // a changed offset in a shared map stays private too
  value_sett::object_mapt c = a;
  // No object is added here: only the offset of x goes from 0 to unknown. That also has to detach
  // c first, or a would change with it.
  EXPECT_TRUE(v.insert(c, var("x"), mp_integer(4)));
  EXPECT_EQ(describe(v, a), "x@0");
  EXPECT_EQ(describe(v, c), "x@*");
}

TEST_F(value_set_test, union_of_object_maps)
{
  value_sett::object_mapt dest, src;
  v.insert(src, var("x"), mp_integer(0));
  v.insert(src, var("y"));

  // into an empty map
  EXPECT_TRUE(v.make_union(dest, src));
  EXPECT_EQ(describe(v, dest), "x@0, y@*");
  // Repeating the union must report no change, since a caller iterating to a fixed point would
  // otherwise not stop.
  EXPECT_FALSE(v.make_union(dest, src));

  value_sett::object_mapt more;
  v.insert(more, var("x"), mp_integer(4));
  EXPECT_TRUE(v.make_union(dest, more));
  EXPECT_EQ(describe(v, dest), "x@*, y@*");
  // The source keeps x@0 although the merge turned x into x@* in dest, so dest may not write
  // through to a node it got from src.
  EXPECT_EQ(describe(v, src), "x@0, y@*");

  value_sett::object_mapt empty;
  EXPECT_FALSE(v.make_union(dest, empty));
}

// The join adds missing entries only for allocations and the return value.
TEST_F(value_set_test, join_of_missing_entries)
{
  struct caset
  {
    const char *identifier;
    bool added;
  };
  const std::vector<caset> cases = {
    {"value_set::dynamic_object12", true},
    {"value_set::return_value", true},
    {"p", false},
    {"value_set::dummy_arg_0", false},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.identifier);
    value_sett other;
    value_sett::entryt &e = other.get_entry(c.identifier, ".f");
    other.insert(e.object_map, var("x"), mp_integer(0));

    value_sett here;
    // The return value has to agree with what happened to the map: a skipped entry is no change.
    EXPECT_EQ(here.make_union(other.entry_map), c.added);

    // Entries are keyed by the identifier directly followed by the suffix, for example "p.f".
    const std::string key = std::string(c.identifier) + ".f";
    if(c.added)
    {
      // An ASSERT, because the next line dereferences the result of find.
      ASSERT_EQ(here.entry_map.count(key), 1u);
      const value_sett::entryt &copied = here.entry_map.find(key)->second;
      // The added entry shares the object map of the other set instead of duplicating it.
      EXPECT_TRUE(copied.object_map.same_node(e.object_map));
      EXPECT_EQ(copied.identifier, c.identifier);
      EXPECT_EQ(copied.suffix, ".f");
    }
    else
      EXPECT_EQ(here.entry_map.count(key), 0u);
  }
}

TEST_F(value_set_test, join_of_present_entries)
{
  value_sett here;
  here.insert(here.get_entry("p", "").object_map, var("x"), mp_integer(0));
  here.insert(here.get_entry("q", "").object_map, var("y"), mp_integer(0));
  // Present on one side only and without objects; the join has to leave it in place.
  here.get_entry("only_here", "");

  value_sett same = here;
  EXPECT_FALSE(here.make_union(same.entry_map));

  value_sett other;
  other.insert(other.get_entry("p", "").object_map, var("x"), mp_integer(0));
  other.insert(other.get_entry("q", "").object_map, var("z"), mp_integer(0));

  EXPECT_TRUE(here.make_union(other.entry_map));
  EXPECT_EQ(entry(here, "p"), "x@0");
  EXPECT_EQ(entry(here, "q"), "y@0, z@0");
  // The empty text means the entry exists without objects; entry() would give "-" if it were gone.
  EXPECT_EQ(entry(here, "only_here"), "");
  EXPECT_EQ(entry(other, "q"), "z@0");

  // joined again: nothing new
  EXPECT_FALSE(here.make_union(other.entry_map));
}

TEST_F(value_set_test, entries_and_add_vars)
{
  value_sett::entryt &e = v.get_entry("s", ".next");
  EXPECT_EQ(e.identifier, "s");
  EXPECT_EQ(e.suffix, ".next");
  v.insert(e.object_map, var("x"), mp_integer(0));

  ASSERT_EQ(v.entry_map.count("s.next"), 1u);
  // A second request returns the same entry, not a new one, so the objects inserted through e are
  // kept.
  EXPECT_EQ(&v.get_entry("s", ".next"), &e);

  // add_vars keeps existing objects and creates missing entries empty
  std::list<value_sett::entryt> vars;
  vars.emplace_back("s", ".next");
  vars.emplace_back("t", "[]");
  // Objects carried by the list are not taken over: add_vars uses just the identifier and suffix,
  // so "ignored" must not show up below.
  v.insert(vars.front().object_map, var("ignored"));
  v.add_vars(vars);

  EXPECT_EQ(entry(v, "s.next"), "x@0");
  EXPECT_EQ(entry(v, "t[]"), "");
  EXPECT_EQ(v.entry_map.size(), 2u);
}

TEST_F(value_set_test, objects_as_query_answers)
{
  value_sett::object_mapt map;
  v.insert(map, var("known"), mp_integer(12));
  v.insert(map, var("unknown_offset"));
  v.insert(map, exprt("unknown", int32()));
  v.insert(map, exprt("invalid", int32()), mp_integer(0));

  for(auto it = map.read().begin(); it != map.read().end(); ++it)
  {
    // The map's key is the object's number, which the numbering turns back into the expression.
    const exprt object = value_sett::object_numbering[it->first];
    const exprt answer = v.to_expr(it);

    // These two come back bare, without a descriptor, even though "invalid" was inserted with
    // offset 0.
    if(object.id() == "unknown" || object.id() == "invalid")
    {
      EXPECT_EQ(answer, object);
      continue;
    }

    ASSERT_EQ(answer.id(), "object_descriptor");
    ASSERT_EQ(answer.operands().size(), 2u);
    EXPECT_EQ(answer.type(), object.type());
    EXPECT_EQ(answer.op0(), object);

    if(object.get("identifier") == "known")
    {
      EXPECT_EQ(answer.op1(), from_integer(mp_integer(12), index_type()));
    }
    else
    {
      EXPECT_EQ(answer.op1().id(), "unknown");
      // An unknown offset carries no type, unlike a known one, which is a constant of the index
      // type.
      EXPECT_TRUE(answer.op1().type().is_nil());
    }
  }
}

TEST_F(value_set_test, text_form)
{
  struct caset
  {
    const char *name;
    std::function<void(value_sett &)> fill;
    std::string text;
  };

  const std::string n20 = "wrap_twenty_chars_ab"; // 20 characters: texts of 35
  const std::string n30 = "wrap_thirty_characters_abcdefg"; // 30 characters: a text of 45
  // The expected line breaks rest on these lengths: "<", the name and ", 0, signedbv>" make 1 + 20
  // + 14 = 35 characters, or 45 for the longer name.
  ASSERT_EQ(n20.size(), 20u);
  ASSERT_EQ(n30.size(), 30u);

  const std::vector<caset> cases = {
    {"empty set", [](value_sett &) {}, ""},
    {"empty entry", [](value_sett &s) { s.get_entry("p", ""); }, "p = {  } \n"},
    {"offsets",
     [this](value_sett &s) {
       // Names used nowhere else here get their numbers in the order of these inserts. The raw
       // text is compared, without the sorting of describe(), so that order matters.
       auto &e = s.get_entry("p", "");
       s.insert(e.object_map, var("text_a"), mp_integer(-8));
       s.insert(e.object_map, var("text_b"));
     },
     "p = { <text_a, -8, signedbv>, <text_b, *, signedbv> } \n"},
    {"unknown objects without brackets",
     [](value_sett &s) {
       auto &e = s.get_entry("value_set::dynamic_object7", "");
       s.insert(e.object_map, exprt("unknown", int32()));
     },
     "value_set::dynamic_object7 = { unknown } \n"},
    {"return value with suffix",
     [](value_sett &s) {
       auto &e = s.get_entry("value_set::return_value", ".f");
       s.insert(e.object_map, exprt("NULL-object", int32()), mp_integer(0));
     },
     "RETURN_VALUE.f = { <NULL, 0, signedbv> } \n"},
    {"line break once the width passed 39",
     [&](value_sett &s) {
       // The first text has 35 characters, so the second follows on the same line. Together they
       // reach 70, and from then on each separator is followed by a break. The last object has no
       // separator and so no break.
       auto &e = s.get_entry("p", "");
       for(const char *suffix : {"1", "2", "3", "4"})
         s.insert(e.object_map, var(n20.substr(0, 19) + suffix), mp_integer(0));
     },
     "p = { <" + n20.substr(0, 19) + "1, 0, signedbv>, <" + n20.substr(0, 19) +
       "2, 0, signedbv>, \n      <" + n20.substr(0, 19) + "3, 0, signedbv>, \n      <" +
       n20.substr(0, 19) + "4, 0, signedbv> } \n"},
    {"line break after a long first object",
     [&](value_sett &s) {
       // The first text alone has 45 characters, so the break comes right after it.
       auto &e = s.get_entry("p", "");
       s.insert(e.object_map, var(n30), mp_integer(0));
       s.insert(e.object_map, var("short_one"), mp_integer(0));
     },
     "p = { <" + n30 + ", 0, signedbv>, \n      <short_one, 0, signedbv> } \n"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    value_sett s;
    c.fill(s);
    std::ostringstream out;
    s.output(ns, out);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST_F(value_set_test, text_form_visits_entries_in_key_interning_order)
{
  // interned in this order, whatever the alphabet says
  const irep_idt interned_first = "ordering_zz";
  const irep_idt interned_second = "ordering_aa";
  // Entries are created in the reverse of the interning order, so the expected text can come
  // neither from creation order nor, given the names, from the alphabet. It needs both names to be
  // new to the process's string table.
  v.get_entry(interned_second, "");
  v.get_entry(interned_first, "");

  std::ostringstream out;
  v.output(ns, out);
  EXPECT_EQ(out.str(), "ordering_zz = {  } \nordering_aa = {  } \n");
}
} // namespace
