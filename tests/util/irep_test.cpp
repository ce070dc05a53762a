/*
 * Pins down how irept trees behave as values. A copy shares its node with the original until one
 * of them is changed, which the tests observe through node() and the reference count; sample()
 * supplies a fresh witness to compare with afterwards. Other groups cover comments, which == and
 * hash() leave out but full_eq takes in, the order given by compare, conversions of flags and
 * numbers, and printing. The last test releases a very deep chain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <util/irep.h>

namespace
{
// A small tree built fresh on every call, so that a witness never shares
// nodes with the tree under test.
irept sample()
{
  // A named child, a comment, two unnamed children and a grandchild give changes at each of these
  // places something to hit.
  irept t("top");
  t.set("kind", "k");
  t.add("#note").id("c");
  irept child("child");
  child.set("leaf", "l");
  t.get_sub().push_back(child);
  t.get_sub().push_back(irept("second"));
  return t;
}

unsigned count_of(const irept &t)
{
  // An empty tree has no node and so counts as 0. read() looks at the node without separating it
  // from its other owners, so the count is not disturbed.
  return t.node() == nullptr ? 0 : t.read().ref_count;
}
} // namespace

TEST(irep, empty_and_nil_trees)
{
  irept def;
  irept cleared("x");
  cleared.clear();
  // Braces are needed: with parentheses this line would declare a function.
  irept from_empty_id{irep_idt()};
  irept nil = get_nil_irep();

  EXPECT_TRUE(def.id().empty());
  EXPECT_TRUE(cleared.id().empty());
  EXPECT_EQ(def, cleared);
  EXPECT_EQ(def, from_empty_id);
  EXPECT_NE(def, nil);
  EXPECT_TRUE(nil.is_nil());
  EXPECT_FALSE(def.is_nil());
  // Where one id is a prefix of the other, the result is the difference in length: 0 - 3 for ""
  // against "nil".
  EXPECT_EQ(def.compare(nil), -3);
  EXPECT_EQ(nil.compare(def), 3);
  EXPECT_TRUE(def < nil);

  irept made;
  made.make_nil();
  EXPECT_TRUE(made.is_nil());
  // make_nil builds a node of its own instead of sharing the common nil tree's.
  EXPECT_NE(made.node(), get_nil_irep().node());
}

TEST(irep, missing_children)
{
  irept t("t");
  EXPECT_TRUE(t.find("absent").is_nil());
  // The result refers to the one common nil tree, not to a temporary, so the reference stays
  // usable.
  EXPECT_EQ(&t.find("absent"), &get_nil_irep());
  EXPECT_TRUE(t.get("absent").empty());
  EXPECT_EQ(t.get_int("absent"), 0);
  EXPECT_FALSE(t.get_bool("absent"));

  // A stored nil child reads as "nil" while a missing one reads as the empty id, so get() tells
  // the two apart where find().is_nil() does not.
  t.add("n") = get_nil_irep();
  EXPECT_EQ(t.get("n"), "nil");
}

TEST(irep, comments_are_filed_apart_and_ignored_by_equality)
{
  irept t = sample();
  // This copy shares t's node until the add below, which must leave it without the comment.
  irept before = t;
  std::size_t hash_before = t.hash();

  t.add("#extra").id("value");
  EXPECT_EQ(t.get_comments().count("#extra"), 1u);
  EXPECT_EQ(t.get_named_sub().count("#extra"), 0u);
  EXPECT_EQ(t, before);
  EXPECT_EQ(t.hash(), hash_before);
  EXPECT_EQ(t.compare(before), 0);
  EXPECT_FALSE(full_eq(t, before));
  EXPECT_FALSE(t.full_eq(before));
  EXPECT_TRUE(full_eq(t, t));

  // the same change deep inside is also invisible to ==
  irept deep = sample();
  deep.get_sub()[0].set("#where", "here");
  EXPECT_EQ(deep, sample());
  EXPECT_FALSE(full_eq(deep, sample()));
  EXPECT_TRUE(full_eq(sample(), sample()));
  EXPECT_EQ(sample().full_hash(), sample().full_hash());

  // the empty name is a named child, never a comment
  irept e("e");
  e.add("").id("x");
  EXPECT_EQ(e.get_named_sub().size(), 1u);
  EXPECT_TRUE(e.get_comments().empty());
  EXPECT_EQ(e.get(""), "x");
}

TEST(irep, changing_a_copy_leaves_the_original)
{
  struct change
  {
    const char *name;
    std::function<void(irept &)> apply;
  };
  const change changes[] = {
    {"add", [](irept &t) { t.add("new").id("v"); }},
    {"set", [](irept &t) { t.set("kind", "other"); }},
    {"id", [](irept &t) { t.id("renamed"); }},
    {"remove", [](irept &t) { t.remove("kind"); }},
    {"comment", [](irept &t) { t.set("#note", "changed"); }},
    {"sub", [](irept &t) { t.get_sub().pop_back(); }},
    {"deep", [](irept &t) { t.get_sub()[0].set("leaf", "changed"); }},
    {"move_to_sub",
     [](irept &t) {
       irept x("x");
       t.move_to_sub(x);
     }},
    {"move_to_named_sub",
     [](irept &t) {
       irept x("x");
       t.move_to_named_sub("kind", x);
     }},
    {"clear", [](irept &t) { t.clear(); }},
  };

  for(const change &c : changes)
  {
    irept original = sample();
    // The address is noted before the copy is made. The side that changes has to move to a new
    // node, and the original must stay on this one.
    const irept::dt *node = original.node();
    irept copy = original;
    EXPECT_EQ(count_of(original), 2u) << c.name;
    c.apply(copy);
    EXPECT_TRUE(full_eq(original, sample())) << c.name;
    EXPECT_EQ(original.node(), node) << c.name;
    // Back from 2 to 1: the changed copy has let go of the shared node.
    EXPECT_EQ(count_of(original), 1u) << c.name;
    EXPECT_FALSE(full_eq(copy, original)) << c.name;
    // After clear the copy has no node, so there is no count to check.
    if(copy.node() != nullptr)
    {
      EXPECT_EQ(count_of(copy), 1u) << c.name;
    }
  }
}

TEST(irep, set_shares_leaves_and_keeps_a_childs_own_children)
{
  irept a("a"), b("b");
  a.set("kind", "leaf");
  b.set("kind", "leaf");
  b.set("width", 32L);
  // One node for every leaf of an id, and still private in effect.
  EXPECT_EQ(a.find("kind").node(), b.find("kind").node());
  // add gives write access, so b's child must first leave the common leaf node; otherwise a would
  // read "changed" as well.
  b.add("kind").id("changed");
  EXPECT_EQ(a.get("kind"), "leaf");
  EXPECT_EQ(b.get("kind"), "changed");
  EXPECT_EQ(b.get("width"), "32");

  // A tree made from an id alone is a node of its own, counted once.
  irept x("leaf"), y("leaf");
  EXPECT_NE(x.node(), a.find("kind").node());
  EXPECT_NE(x.node(), y.node());
  EXPECT_EQ(x.node()->ref_count, 1u);
  EXPECT_EQ(y.id(), "leaf");

  // A child with children of its own only changes its id.
  irept t("t");
  t.add("c").set("inner", "1");
  t.set("c", "v");
  EXPECT_EQ(t.find("c").id(), "v");
  EXPECT_EQ(t.find("c").get("inner"), "1");
  // A comment counts as a child here: putting the common leaf in place of d would drop #note.
  t.add("d").add("#note").id("n");
  t.set("d", "w");
  EXPECT_EQ(t.find("d").find("#note").id(), "n");
}

TEST(irep, detach_copies_one_level)
{
  irept t = sample();
  // Taken while t is the sole owner; non-const get_sub() on a shared tree would first give it a
  // new node.
  const irept::dt *child_node = t.get_sub()[0].node();
  irept copy = t;
  copy.set("kind", "other");
  // the children are still shared by both parents
  EXPECT_EQ(copy.get_sub()[0].node(), child_node);
  EXPECT_EQ(count_of(t.get_sub()[0]), 2u);
}

TEST(irep, moves_change_owner_without_copying)
{
  irept t("t");
  irept source = sample();
  const irept::dt *node = source.node();
  t.move_to_sub(source);
  // The two moves leave different remains: move_to_sub makes the source nil, move_to_named_sub
  // leaves it empty and without a node.
  EXPECT_TRUE(source.is_nil());
  ASSERT_EQ(t.get_sub().size(), 1u);
  EXPECT_EQ(t.get_sub()[0].node(), node);
  EXPECT_EQ(count_of(t.get_sub()[0]), 1u);

  irept named = sample();
  node = named.node();
  t.set("slot", "old");
  t.move_to_named_sub("slot", named);
  EXPECT_TRUE(named.id().empty());
  EXPECT_EQ(named.node(), nullptr);
  EXPECT_EQ(t.find("slot").node(), node);

  // moving a tree's own child into its unnamed children
  irept self("self");
  self.get_sub().push_back(irept("a"));
  // The argument lies inside the very vector that grows, so its content must be taken out before
  // the storage may move.
  self.move_to_sub(self.get_sub()[0]);
  ASSERT_EQ(self.get_sub().size(), 2u);
  EXPECT_TRUE(self.get_sub()[0].is_nil());
  EXPECT_EQ(self.get_sub()[1].id(), "a");
}

TEST(irep, assigning_a_descendant_is_safe)
{
  irept t = sample();
  // The source lives inside the tree being replaced, so its node must gain an owner before the old
  // one is released.
  t = t.get_sub()[0];
  EXPECT_EQ(t.id(), "child");
  EXPECT_EQ(t.get("leaf"), "l");

  irept u = sample();
  u.set("kind", u.get_sub()[0]);
  EXPECT_EQ(u.find("kind").id(), "child");
}

TEST(irep, self_assignment_stops)
{
  irept t("t");
  irept &alias = t;
  // EXPECT_DEATH runs the assignment in a child process and looks for this text in what it prints
  // to stderr, so the other tests go on.
  EXPECT_DEATH(t = alias, "&irep!=this");
}

TEST(irep, flags_and_numbers)
{
  irept t("t");
  // Leading digits count and the rest is ignored: "12abc" is 12, while "true" has none and is 0,
  // hence false. The last row needs a long of 64 bits.
  struct
  {
    const char *text;
    bool value;
    long number;
  } cases[] = {
    {"1", true, 1}, {"0", false, 0}, {"true", false, 0}, {"false", false, 0}, {"12abc", true, 12}, {"-3", true, -3}, {"", false, 0},
    // cut to 32 bits: 2^32 reads as a zero int
    {"4294967296", false, 4294967296L},
  };
  for(const auto &c : cases)
  {
    t.set("f", c.text);
    EXPECT_EQ(t.get_bool("f"), c.value) << c.text;
    EXPECT_EQ(t.get_int("f"), c.number) << c.text;
  }

  // The number is cut to 32 bits before it becomes text: 4294967295 is 2^32 - 1 and turns into -1.
  t.set("n", 4294967295L);
  EXPECT_EQ(t.get("n"), "-1");
  t.set("n", 42L);
  EXPECT_EQ(t.get("n"), "42");
  t.set("n", -7);
  EXPECT_EQ(t.get("n"), "-7");
}

TEST(irep, set_keeps_the_childs_own_children)
{
  irept t("t");
  t.add("c").set("inner", "i");
  t.set("c", "newid");
  EXPECT_EQ(t.find("c").id(), "newid");
  EXPECT_EQ(t.find("c").get("inner"), "i");
}

TEST(irep, equality_and_hash_by_structure)
{
  irept a("n"), b("n");
  // The same names are set in opposite order, which must not matter for named children.
  a.set("x", "1");
  a.set("y", "2");
  b.set("y", "2");
  b.set("x", "1");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.compare(b), 0);

  irept p("p"), q("p");
  p.get_sub().push_back(irept("u"));
  p.get_sub().push_back(irept("v"));
  q.get_sub().push_back(irept("v"));
  q.get_sub().push_back(irept("u"));
  EXPECT_NE(p, q);
  // The order of unnamed children counts for equality but not for the hash, so equal hashes never
  // prove equal trees.
  EXPECT_EQ(p.hash(), q.hash());

  // two equal children cancel out in the hash
  irept twin("w"), none("w");
  twin.get_sub().push_back(irept("u"));
  twin.get_sub().push_back(irept("u"));
  EXPECT_EQ(twin.hash(), none.hash());
  EXPECT_NE(twin, none);

  irept r("n");
  r.set("x", "1");
  EXPECT_NE(a, r);
  r.set("y", "3");
  EXPECT_NE(a, r);
}

TEST(irep, compare_orders_by_text)
{
  // "zz" is interned before "aa", yet sorts after it
  irept z("zz_cmp"), a("aa_cmp");
  EXPECT_LT(a.compare(z), 0);
  EXPECT_GT(z.compare(a), 0);
  EXPECT_TRUE(ordering(a, z));
  EXPECT_FALSE(ordering(z, a));

  struct
  {
    irept left, right;
    int sign;
  } cases[] = {
    {irept("ab"), irept("abc"), -1},
    {irept("b"), irept("abc"), 1},
    {irept("\xff"), irept("a"), 1}, // bytes compare unsigned
  };
  for(const auto &c : cases)
  {
    int r = c.left.compare(c.right);
    // Reduces the result to -1, 0 or 1, since the size of a text difference is not checked here: 5
    // gives 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.left.id() << " " << c.right.id();
  }
  EXPECT_EQ(irept("ab").compare(irept("abcd")), -2);

  irept few("s"), many("s");
  many.get_sub().push_back(irept("c"));
  EXPECT_EQ(few.compare(many), -1);
  EXPECT_EQ(many.compare(few), 1);

  irept n1("s"), n2("s");
  n1.set("k", "a");
  n2.set("k", "b");
  EXPECT_EQ(n1.compare(n2), -1);
  // With k equal again, the comment on one side is the sole difference, and compare ignores it.
  n2.set("#c", "x");
  n2.set("k", "a");
  EXPECT_EQ(n1.compare(n2), 0);

  // Both trees have one named child with equal content, so the names decide, by text: "k2_named"
  // sorts after "k1_named".
  irept m1("s"), m2("s");
  m1.set("k2_named", "a");
  m2.set("k1_named", "a");
  EXPECT_GT(m1.compare(m2), 0);
}

TEST(irep, pretty)
{
  irept t("a");
  t.set("n", "b");
  t.get_sub().push_back(irept("c"));
  EXPECT_EQ(t.pretty(), "a\n  * n: b\n  0: c");

  irept u("a");
  u.add("n").get_sub().push_back(irept("d"));
  u.set("#m", "e");
  // n has an empty id, so a space and nothing more follows its colon, and its own child goes two
  // columns deeper.
  EXPECT_EQ(u.pretty(), "a\n  * n: \n    0: d\n  * #m: e");

  irept anonymous;
  anonymous.set("x", "y");
  EXPECT_EQ(anonymous.pretty(), "\n* x: y");
  // The argument shifts the children from 2 columns to 6 but not the first line.
  EXPECT_EQ(t.pretty(4), "a\n      * n: b\n      0: c");
}

TEST(irep, deep_trees_release_without_recursion)
{
  irept root("r");
  irept *cur = &root;
  for(int i = 0; i < 200000; i++)
  {
    cur->get_sub().push_back(irept("x"));
    // The next level goes into the element just stored. The pointer stays valid because nothing
    // more is pushed into that vector.
    cur = &cur->get_sub().back();
  }
  // Frees all 200000 levels in one call; a release that called itself per level would need as many
  // stack frames. cur dangles from here on.
  root.clear();
  EXPECT_TRUE(root.id().empty());
}
