/*
 * Checks how a symbolt starts out, is written to an irept tree by to_irep and read back by
 * from_irep, prints through operator<<, and behaves under copy, swap and clear. One table ties the
 * tree key of each flag to its member, and the tests loop over it to set and compare flags. The
 * tree leaves out the hierarchy, while the printed form includes it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <util/symbol.h>

namespace
{
// The sixteen flags with their keys in the tree form.
struct flagt
{
  const char *key;
  // A pointer to member lets one loop set or read a chosen flag on any symbol, as in s.*f.member.
  bool symbolt::*member;
  const char *shown; // word in the dump, nullptr when never shown
};

// Keys equal the member names except for thread_local: that word is a C++ keyword, so the member
// is is_thread_local.
const flagt flags[] = {
  {"is_type", &symbolt::is_type, " type"},
  {"theorem", &symbolt::theorem, " theorem"},
  {"is_macro", &symbolt::is_macro, " macro"},
  {"is_exported", &symbolt::is_exported, nullptr},
  {"is_input", &symbolt::is_input, " input"},
  {"is_output", &symbolt::is_output, " output"},
  {"is_statevar", &symbolt::is_statevar, " statevar"},
  {"is_actual", &symbolt::is_actual, " actual"},
  {"free_var", &symbolt::free_var, " free_var"},
  {"binding", &symbolt::binding, " binding"},
  {"lvalue", &symbolt::lvalue, " lvalue"},
  {"static_lifetime", &symbolt::static_lifetime, " static_lifetime"},
  {"thread_local", &symbolt::is_thread_local, " thread_local"},
  {"file_local", &symbolt::file_local, " file_local"},
  {"is_extern", &symbolt::is_extern, " extern"},
  {"is_volatile", &symbolt::is_volatile, nullptr},
};

std::string shown(const symbolt &s)
{
  std::ostringstream out;
  out << s;
  return out.str();
}
} // namespace

TEST(symbol, default_symbol_and_its_tree)
{
  symbolt s;
  // An empty id and nil are different states: the type starts with an empty id and no node, while
  // value and location start as nil.
  EXPECT_TRUE(s.type.id().empty());
  EXPECT_EQ(s.type.node(), nullptr);
  EXPECT_TRUE(s.value.is_nil());
  EXPECT_TRUE(s.location.is_nil());
  EXPECT_EQ(s.ordering, 0);

  // The old id and entry show that to_irep replaces the whole target tree instead of merging into
  // it.
  irept tree("junk");
  tree.set("stale", "x");
  s.to_irep(tree);
  EXPECT_TRUE(tree.id().empty());
  EXPECT_EQ(tree.find("stale").is_nil(), true);
  EXPECT_TRUE(tree.find("type").id().empty());
  EXPECT_EQ(tree.get("value"), "nil");
  EXPECT_EQ(tree.get("location"), "nil");
  for(const char *key : {"name", "module", "base_name", "mode", "pretty_name"})
  {
    // Empty names are still written, so their entries exist and hold empty text.
    EXPECT_TRUE(tree.find(key).is_not_nil()) << key;
    EXPECT_TRUE(tree.get(key).empty()) << key;
  }
  EXPECT_EQ(tree.get("ordering"), "0");
  for(const flagt &f : flags)
    EXPECT_TRUE(tree.find(f.key).is_nil()) << f.key;
  // Type, value, location, five names and the ordering make nine entries; a flag that is false
  // leaves none.
  EXPECT_EQ(tree.get_named_sub().size(), 9u);
}

TEST(symbol, tree_round_trip_keeps_all_but_hierarchy)
{
  symbolt s;
  s.type = typet("signedbv");
  s.value = exprt("constant", typet("signedbv"));
  s.location.set_file("a.c");
  s.name = "c::x";
  s.module = "a";
  s.base_name = "x";
  s.mode = "C";
  s.pretty_name = "x";
  s.hierarchy.push_back("h");
  s.ordering = -12;

  for(const flagt &f : flags)
  {
    // A fresh copy per pass, so exactly one flag is set each time.
    symbolt with = s;
    with.*f.member = true;
    irept tree;
    with.to_irep(tree);
    EXPECT_EQ(tree.get(f.key), "1") << f.key;

    symbolt back;
    // Placed before reading to show that from_irep leaves an existing hierarchy alone. The "h" of
    // the source symbol must not arrive either.
    back.hierarchy.push_back("kept");
    back.from_irep(tree);
    // Both references point into the same array, so the addresses match for just the flag under
    // test and the other fifteen must read false. The loops must bind by reference for this to
    // work.
    for(const flagt &g : flags)
      EXPECT_EQ(back.*g.member, &g == &f) << f.key << " " << g.key;
    EXPECT_EQ(back.type, s.type);
    EXPECT_EQ(back.value, s.value);
    EXPECT_TRUE(full_eq(back.location, s.location));
    EXPECT_EQ(back.name, s.name);
    EXPECT_EQ(back.module, s.module);
    EXPECT_EQ(back.base_name, s.base_name);
    EXPECT_EQ(back.mode, s.mode);
    EXPECT_EQ(back.pretty_name, s.pretty_name);
    EXPECT_EQ(back.ordering, -12);
    // Stops the test on an empty hierarchy, where front() would be undefined.
    ASSERT_EQ(back.hierarchy.size(), 1u);
    EXPECT_EQ(back.hierarchy.front(), "kept");
  }
}

TEST(symbol, from_irep_of_sparse_trees)
{
  symbolt s;
  // Entries absent from the tree read as nil for type and value, as empty text for the name and as
  // 0 for the ordering.
  s.from_irep(irept("anything"));
  EXPECT_TRUE(s.type.is_nil());
  EXPECT_TRUE(s.value.is_nil());
  EXPECT_TRUE(s.name.empty());
  EXPECT_EQ(s.ordering, 0);

  // The ordering takes the leading number of the text, or 0 if there is none, and is cut to 32
  // bits: 4294967297 is 2^32 + 1 and gives 1.
  struct
  {
    const char *text;
    int ordering;
  } orderings[] = {{"42abc", 42}, {"abc", 0}, {"-7", -7}, {"4294967297", 1}};
  for(const auto &o : orderings)
  {
    irept tree;
    tree.set("ordering", o.text);
    // Flags are read as numbers too: "true" has no digits and counts as 0, while "2" is nonzero
    // and sets the flag.
    tree.set("lvalue", "true");
    tree.set("is_type", "2");
    s.from_irep(tree);
    EXPECT_EQ(s.ordering, o.ordering) << o.text;
    EXPECT_FALSE(s.lvalue);
    EXPECT_TRUE(s.is_type);
  }
}

TEST(symbol, show_format)
{
  symbolt s;
  s.name = "c::main";
  // Empty mode, base name, module and pretty name are left out of the flags line, and a nil
  // location leaves its line blank.
  EXPECT_EQ(shown(s), "  c::main\n"
                      "    type:  \n"
                      "    value: nil\n"
                      "  flags:\n"
                      "  location: \n"
                      "  hierarchy:\n"
                      "\n");

  s.type = typet("code");
  s.type.set("n", "v");
  s.location = locationt(); // a nil location prints nothing, whatever it holds
  s.location.set_file("m.c");
  s.location.set_line(irep_idt("3"));
  s.mode = "C";
  s.base_name = "main";
  s.module = "m";
  s.pretty_name = "main";
  s.hierarchy.push_back("a");
  s.hierarchy.push_back("b");
  s.lvalue = true;
  s.is_extern = true;
  // This flag and is_volatile have no word in the dump, so the expected flags line does not change
  // because of them.
  s.is_exported = true;
  s.is_volatile = true;
  EXPECT_EQ(shown(s), "  c::main\n"
                      "    type:  code\n"
                      "      * n: v\n"
                      "    value: nil\n"
                      "  flags: lvalue extern mode=C base_name=main module=m pretty_name=main\n"
                      "  location: file m.c line 3\n"
                      "  hierarchy: a b\n"
                      "\n");

  // every shown flag, in the dump's order
  symbolt all;
  for(const flagt &f : flags)
    all.*f.member = true;
  // The dump has an order of its own, unlike the table's. No names are set here, so the line ends
  // right after the last flag.
  EXPECT_NE(shown(all).find("  flags: lvalue static_lifetime thread_local file_local theorem type "
                            "extern input output macro actual binding free_var statevar\n"),
            std::string::npos);
}

TEST(symbol, copies_are_independent_and_swap_exchanges)
{
  symbolt a;
  a.name = "a";
  a.type = typet("bool");
  a.hierarchy.push_back("h");
  a.lvalue = true;

  symbolt b = a;
  // Changing the copy must not reach a, even if both shared one tree until this write.
  b.type.id("integer");
  b.hierarchy.push_back("i");
  EXPECT_EQ(a.type.id(), "bool");
  EXPECT_EQ(a.hierarchy.size(), 1u);

  symbolt c;
  // c was in its default state, so after the exchange a must look newly built.
  c.swap(a);
  EXPECT_EQ(c.name, "a");
  EXPECT_TRUE(c.lvalue);
  EXPECT_TRUE(a.name.empty());
  EXPECT_FALSE(a.lvalue);
  EXPECT_TRUE(a.value.is_nil());

  c.clear();
  EXPECT_TRUE(c.name.empty());
  EXPECT_TRUE(c.hierarchy.empty());
  EXPECT_FALSE(c.lvalue);
  EXPECT_TRUE(c.value.is_nil());
  // Clearing brings back the default state, in which the type has an empty id and is not nil.
  EXPECT_TRUE(c.type.id().empty());
}
