/*
 * Exercises the type classes: checked casts, member lookup in structs and unions, the prefix
 * relation between structs, function types, and the numeric attributes of bit vectors and ranges.
 * Attributes are stored as text in the type tree and converted when read, so the tests set them by
 * name and read them through the typed accessors, or the other way round. Const accessors report a
 * missing entry as nil or empty, while writable ones create it; several tests hold both views of
 * one object to tell these apart. Lookup by name is tested on short member lists and on lists long
 * enough to be indexed.
 */
#include "death_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <util/component_index.h>
#include <util/std_types.h>

using death_test::literally;

namespace
{
// Members keep the given order and names may repeat. The cast only views the local t, and
// returning by value gives the caller a struct of its own. An empty list never reaches
// components(), so such a struct has no member list at all.
struct_typet struct_with(std::initializer_list<std::pair<const char *, const char *>> members)
{
  typet t("struct");
  struct_typet &s = to_struct_type(t);
  for(const auto &m : members)
    s.components().push_back(struct_union_typet::componentt(m.first, typet(m.second)));
  return s;
}
} // namespace

TEST(std_types, checked_casts)
{
  struct
  {
    const char *name;
    std::function<void(typet &)> cast;
    // The ids the cast must let through. The struct casts take union and class as well, while
    // to_union_type takes union alone.
    std::vector<const char *> accepted;
    const char *text;
  } casts[] = {
    {"to_array_type", [](typet &t) { to_array_type(t); }, {"array"}, "type.id()==\"array\""},
    {"to_code_type", [](typet &t) { to_code_type(t); }, {"code"}, "type.id()==\"code\""},
    {"to_struct_type",
     [](typet &t) { to_struct_type(t); },
     {"struct", "union", "class"},
     "type.id()==\"struct\" || type.id()==\"union\" || type.id()==\"class\""},
    {"to_struct_union_type",
     [](typet &t) { to_struct_union_type(static_cast<const typet &>(t)); },
     {"struct", "union", "class"},
     "type.id()==\"struct\" || type.id()==\"union\" || type.id()==\"class\""},
    {"to_union_type", [](typet &t) { to_union_type(static_cast<const typet &>(t)); }, {"union"}, "type.id()==\"union\""},
    {"to_symbol_type", [](typet &t) { to_symbol_type(t); }, {"symbol"}, "type.id()==\"symbol\""},
    {"to_floatbv_type", [](typet &t) { to_floatbv_type(t); }, {"floatbv"}, "type.id()==\"floatbv\""},
    {"to_fixedbv_type", [](typet &t) { to_fixedbv_type(t); }, {"fixedbv"}, "type.id()==\"fixedbv\""},
  };

  for(const auto &c : casts)
  {
    for(const char *id : c.accepted)
    {
      typet t(id);
      c.cast(t); // survives
    }
    // No row accepts "pointer", so one wrong type serves the whole table.
    typet wrong("pointer");
    EXPECT_DEATH(c.cast(wrong), "util/std_types\\.h.*" + literally(c.text)) << c.name;
  }

  typet s("struct");
  EXPECT_DEATH(to_union_type(static_cast<const typet &>(s)), literally("type.id()==\"union\""));

  // the casts return the very object
  typet code("code");
  EXPECT_EQ(&to_code_type(code), &code);
}

TEST(std_types, components)
{
  // The name "a" occurs twice with different types. Lookup must settle on the first, which is
  // number 0 with type bool, and never report the integer member at position 2.
  struct_typet s = struct_with({{"a", "bool"}, {"b", "signedbv"}, {"a", "integer"}});
  EXPECT_EQ(s.components().size(), 3u);
  EXPECT_EQ(s.get_component("a").find("type").id(), "bool");
  EXPECT_EQ(s.component_number("a"), 0u);
  EXPECT_EQ(s.component_number("b"), 1u);
  EXPECT_EQ(s.component_type("b").id(), "signedbv");
  // An unknown name is an answer for get_component, which returns nil, but a broken precondition
  // for component_number and component_type, which abort.
  EXPECT_TRUE(s.get_component("zz").is_nil());
  EXPECT_DEATH(s.component_number("zz"), "assertion failed: false");
  EXPECT_DEATH(s.component_type("zz"), literally("c.is_not_nil()"));

  // Reading the members through a const type gives an empty list without creating the "components"
  // entry, so find() still reports nil.
  const struct_union_typet empty = to_struct_union_type(typet("union"));
  EXPECT_TRUE(empty.components().empty());
  EXPECT_TRUE(empty.find("components").is_nil());
}

// Types of many members are looked up through an index of their member
// list; the answers must be those of a search in order, also after the
// list changes, in place or in a copy.
TEST(std_types, components_of_many_members)
{
  typet t("struct");
  struct_typet &s = to_struct_type(t);
  // A multiple of the threshold puts the list well into the indexed range. The checks below name
  // m100 as an original member, so n must stay above 100.
  const std::size_t n = 3 * indexed_component_count;
  for(std::size_t i = 0; i < n; i++)
    s.components().push_back(
      struct_union_typet::componentt("m" + std::to_string(i), typet(i % 2 ? "bool" : "integer")));
  // A name met again: the first stays the answer.
  s.components().push_back(struct_union_typet::componentt("m7", typet("empty")));

  // Compares both lookups with a plain search from the front. For each position it finds the first
  // member of the same name, at the latest the member itself, so the inner loop ends. For the
  // second m7 that is position 7. Comparing addresses shows that get_component returns the element
  // in the list and not a copy of it.
  auto expect_in_order = [](const struct_union_typet &type) {
    const auto &components = type.components();
    for(std::size_t i = 0; i < components.size(); i++)
    {
      const irep_idt &name = components[i].get_name();
      std::size_t first = 0;
      while(components[first].get_name() != name)
        first++;
      EXPECT_EQ(type.component_number(name), first) << name;
      EXPECT_EQ(&type.get_component(name), &components[first]) << name;
    }
    EXPECT_TRUE(type.get_component("absent").is_nil());
  };
  expect_in_order(s);
  // 7 is odd, so the original m7 has type bool; the one appended later has type empty and must not
  // be found.
  EXPECT_EQ(s.component_type("m7").id(), "bool");

  // A copy shares the indexed list; changing the copy leaves the original.
  struct_typet copy = s;
  // The copy now has m100 at positions 3 and 100 and must answer 3. The original must still answer
  // 100, so an index built for the shared list may not serve the changed copy.
  copy.components()[3].set_name("m100");
  copy.components().push_back(struct_union_typet::componentt("late", typet("bool")));
  expect_in_order(copy);
  EXPECT_EQ(copy.component_number("m100"), 3u);
  // The n numbered members and the second m7 occupy positions 0 to n, which puts the new member at
  // n + 1.
  EXPECT_EQ(copy.component_number("late"), n + 1);
  EXPECT_TRUE(copy.get_component("m3").is_nil());
  EXPECT_EQ(s.component_number("m100"), 100u);
  EXPECT_EQ(s.component_number("m3"), 3u);
  EXPECT_TRUE(s.get_component("late").is_nil());

  // Changed in place, with no other owner of the list.
  s.components()[5].set_name("m7");
  // Erasing the front moves each later member down by one, so positions remembered from before are
  // all wrong. The m7 just set at position 5 ends up at 4, ahead of the original one, now at 6.
  s.components().erase(s.components().begin());
  expect_in_order(s);
  EXPECT_EQ(s.component_number("m7"), 4u);
  EXPECT_TRUE(s.get_component("m0").is_nil());
  EXPECT_DEATH(s.component_number("m0"), "assertion failed: false");
}

TEST(std_types, is_prefix_of)
{
  struct_typet none = struct_with({});
  struct_typet ab = struct_with({{"a", "bool"}, {"b", "signedbv"}});
  struct_typet abc = struct_with({{"a", "bool"}, {"b", "signedbv"}, {"c", "bool"}});
  struct_typet ab_other_type = struct_with({{"a", "bool"}, {"b", "unsignedbv"}, {"c", "bool"}});
  struct_typet ax = struct_with({{"a", "bool"}, {"x", "signedbv"}, {"c", "bool"}});

  struct
  {
    // References to the structs above, which must outlive the table.
    const struct_typet &prefix, &whole;
    bool result;
  } cases[] = {
    {none, none, true}, {none, abc, true}, {ab, abc, true}, {abc, abc, true},
    {abc, ab, false},   {ab, ab_other_type, false}, {ab, ax, false},
  };
  // A prefix must match in name and type, member by member; the whole may go on after it. So no
  // members are a prefix of anything here and abc is one of itself, but ab fails against a
  // different type of b and against x in its place.
  for(const auto &c : cases)
    EXPECT_EQ(c.prefix.is_prefix_of(c.whole), c.result);

  // comments in member types do not matter
  struct_typet commented = ab;
  commented.components()[0].type().set("#note", "x");
  EXPECT_TRUE(commented.is_prefix_of(abc));
}

TEST(std_types, code_type)
{
  typet t("code");
  code_typet &code = to_code_type(t);
  // The const view reads without creating, which lets the test see the difference between no
  // return type, reported as nil, and one that exists with an empty id.
  const code_typet &ccode = code;
  EXPECT_TRUE(ccode.return_type().is_nil());
  EXPECT_TRUE(ccode.arguments().empty());

  code.return_type(); // creates it, empty
  EXPECT_TRUE(ccode.return_type().id().empty());
  EXPECT_FALSE(ccode.return_type().is_nil());

  code_typet::argumentt arg(typet("signedbv"));
  arg.set_identifier("c::f::p");
  code.arguments().push_back(arg);
  code.arguments().push_back(code_typet::argumentt(typet("bool")));
  ASSERT_EQ(ccode.arguments().size(), 2u);
  EXPECT_EQ(ccode.arguments()[0].get_identifier(), "c::f::p");
  EXPECT_EQ(ccode.arguments()[0].type().id(), "signedbv");
  EXPECT_TRUE(ccode.arguments()[1].get_identifier().empty());
  // The argument's identifier is stored under a name starting with # and so belongs to the
  // comments of the tree.
  EXPECT_TRUE(ccode.arguments()[0].get_comments().count("#identifier"));
}

TEST(std_types, bit_vectors_and_references)
{
  typet f("floatbv");
  f.set("width", "32");
  f.set("f", "23");
  EXPECT_EQ(to_floatbv_type(f).get_f(), 23u);
  EXPECT_EQ(to_floatbv_type(f).get_width(), 32u);
  // Text that is not a number reads as 0, but a missing entry aborts, as the removal of "f" shows
  // next.
  f.set("f", "x23");
  EXPECT_EQ(to_floatbv_type(f).get_f(), 0u);
  f.remove("f");
  EXPECT_DEATH(to_floatbv_type(f).get_f(), literally("f!=\"\""));

  typet x("fixedbv");
  x.set("integer_bits", "8");
  EXPECT_EQ(to_fixedbv_type(x).get_integer_bits(), 8u);
  x.set("integer_bits", "");
  EXPECT_DEATH(to_fixedbv_type(x).get_integer_bits(), literally("integer_bits!=\"\""));

  bitvector_typet bv;
  // A missing width is no failure: it reads as 0, unlike the missing "f" above.
  EXPECT_EQ(bv.get_width(), 0u);
  bv.set_width(17);
  EXPECT_EQ(bv.get("width"), "17");

  pointer_typet p;
  EXPECT_EQ(p.id(), "pointer");
  EXPECT_FALSE(p.has_subtype());
  EXPECT_FALSE(is_reference(p));
  p.set("#reference", "1");
  EXPECT_TRUE(is_reference(p));
  // The flag is set by the text "1"; the word "true" does not count.
  p.set("#reference", "true");
  EXPECT_FALSE(is_reference(p));
  // The flag alone is not enough either: the type must also be a pointer.
  typet not_pointer("array");
  not_pointer.set("#reference", "1");
  EXPECT_FALSE(is_reference(not_pointer));

  EXPECT_EQ(bool_typet().id(), "bool");
  symbol_typet st("c::tag-s");
  EXPECT_EQ(st.get_identifier(), "c::tag-s");
  EXPECT_EQ(to_symbol_type(static_cast<const typet &>(st)).get("identifier"), "c::tag-s");
}

TEST(std_types, range_bounds)
{
  typet t("integer");
  // range_typet is laid over an existing type here, and setting the bounds leaves the id as it
  // was.
  range_typet &r = static_cast<range_typet &>(t);
  EXPECT_EQ(r.get_from(), mp_integer(0)); // missing
  // Thirty digits do not fit a 64-bit integer. The bound is kept as decimal text, so it comes back
  // exactly.
  r.set_from(string2integer("-123456789012345678901234567890"));
  r.set_to(mp_integer(42));
  EXPECT_EQ(r.get("from"), "-123456789012345678901234567890");
  EXPECT_EQ(r.get("to"), "42");
  EXPECT_EQ(r.get_from(), string2integer("-123456789012345678901234567890"));
  EXPECT_EQ(r.get_to(), mp_integer(42));
  EXPECT_EQ(r.id(), "integer");
}
