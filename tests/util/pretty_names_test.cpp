/*
 * Checks how identifiers are shortened for display. A symbol is shown by its base name unless
 * another identifier in the same set has that name too; then trailing parts of the full identifier
 * are used, as many as it takes to tell them apart.
 */
#include <util/pretty_names.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class pretty_names_fixture : public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};

  void add(const char *name, const char *base_name)
  {
    symbolt s;
    s.name = name;
    s.base_name = base_name;
    context.add(s);
  }

  // All identifiers go into one set before any name is read, because a name depends on the others
  // it is shown with.
  std::map<std::string, std::string> names_of(std::initializer_list<const char *> identifiers)
  {
    pretty_namest::symbolst set;
    for(const char *id : identifiers)
      set.insert(id);

    pretty_namest pretty;
    pretty.get_pretty_names(set, ns);

    std::map<std::string, std::string> result;
    // The name is copied into the map within the statement, while the temporary identifier made
    // from id still exists.
    for(const char *id : identifiers)
      result[id] = pretty.pretty_name(id).as_string();
    return result;
  }
};

typedef std::map<std::string, std::string> namest;
}

TEST_F(pretty_names_fixture, clashes_by_table)
{
  add("c::f::1::x", "x");
  add("c::x", "x");
  add("c::g::1::x", "x");
  add("c::main", "main");
  add("c::f::y", "y");
  add("c::g::y", "y");
  add("m::a::b", "b");

  struct caset
  {
    const char *name;
    std::initializer_list<const char *> identifiers;
    namest expected;
  };

  // In the three-way clash, two parts give 1::x for both f and g, so a third is added: f::1::x and
  // g::1::x. The identifier c::x has only two parts and is shown whole.
  const caset cases[] = {
    {"distinct base names", {"c::main", "c::f::y", "m::a::b"},
     {{"c::main", "main"}, {"c::f::y", "y"}, {"m::a::b", "b"}}},
    {"clash resolved by trailing parts, short one whole", {"c::f::1::x", "c::x"},
     {{"c::f::1::x", "1::x"}, {"c::x", "c::x"}}},
    {"three-way clash", {"c::f::1::x", "c::g::1::x", "c::x"},
     {{"c::f::1::x", "f::1::x"}, {"c::g::1::x", "g::1::x"}, {"c::x", "c::x"}}},
    {"two parts clash", {"c::f::y", "c::g::y", "c::main"},
     {{"c::f::y", "f::y"}, {"c::g::y", "g::y"}, {"c::main", "main"}}},
    // without a symbol an identifier shows as itself; it clashes only with
    // a name that two symbols share
    {"unknown identifier", {"zzz", "c::main"}, {{"zzz", "zzz"}, {"c::main", "main"}}},
    {"unknown identifier named like a base name", {"y", "c::f::y"}, {{"y", "y"}, {"c::f::y", "y"}}},
  };

  for(const caset &test : cases)
    EXPECT_EQ(names_of(test.identifiers), test.expected) << test.name;
}

TEST_F(pretty_names_fixture, unknown_identifier_joins_a_clash_of_two_symbols)
{
  add("c::f::y", "y");
  add("c::g::y", "y");
  // "y" itself has no symbol: it shows as "y" and clashes with the two
  // symbols in the first test; afterwards it no longer counts.
  EXPECT_EQ(names_of({"y", "c::f::y", "c::g::y"}),
            (namest{{"y", "y"}, {"c::f::y", "f::y"}, {"c::g::y", "g::y"}}));
}

TEST_F(pretty_names_fixture, identifier_outside_the_set_is_its_own_name)
{
  pretty_namest pretty;
  const irep_idt other = "c::other";
  // Comparing addresses shows that the argument itself comes back by reference, so a caller must
  // keep it alive while using the result.
  EXPECT_EQ(&pretty.pretty_name(other), &other);
}
