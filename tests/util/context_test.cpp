/*
 * Tests the symbol table: adding and moving symbols, its two indexes, its printed form and the
 * order in which it is walked. That order depends on the interning numbers of the names, because
 * an entry's bucket is its number modulo the bucket count. The tests therefore pick names by
 * number and compare walks as lists of numbers. The string container behind those numbers is
 * shared by the whole program and only grows, so no test may assume which text belongs to a
 * number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <util/context.h>

namespace
{
// The text whose interning number is n, interning fillers until n exists.
irep_idt name_numbered(unsigned n)
{
  // Each filler carries the current size in its text, so it is normally new and raises the size by
  // one. Asking for number 7 goes on until at least eight strings exist; interning the text found
  // there again gives back the same number.
  while(string_container.size() <= n)
    string_container.get("filler_" + std::to_string(string_container.size()));
  return irep_idt(string_container.get_string(n));
}

symbolt symbol_named(const irep_idt &name, const char *base = "", const char *module = "")
{
  symbolt s;
  s.name = name;
  s.base_name = base;
  s.module = module;
  return s;
}

// Reduces a walk to interning numbers, from which the bucket of each entry can be worked out by
// hand.
std::vector<unsigned> walk(const contextt &context)
{
  std::vector<unsigned> order;
  for(const auto &entry : context.symbols)
    order.push_back(entry.first.get_no());
  return order;
}
} // namespace

TEST(context, add_copies_and_refuses_present_names)
{
  contextt context;
  symbolt s = symbol_named("c::x", "x", "m");
  s.type = typet("bool");
  EXPECT_FALSE(context.add(s));
  EXPECT_EQ(s.type.id(), "bool");

  // Base name and module differ from the first symbol, so an index entry made before the refusal
  // would show up in the sizes below.
  symbolt other = symbol_named("c::x", "y", "n");
  other.type = typet("integer");
  EXPECT_TRUE(context.add(other));
  EXPECT_EQ(context.symbols.find("c::x")->second.type.id(), "bool");
  EXPECT_EQ(context.symbols.size(), 1u);
  EXPECT_EQ(context.base_name_index.size(), 1u);
  EXPECT_EQ(context.module_index.size(), 1u);
}

TEST(context, move_transfers_without_copying)
{
  contextt context;
  symbolt s = symbol_named("c::y", "y", "m");
  s.value = exprt("constant");
  // a node of its own, not the shared leaf of the id
  s.value.set("value", "1");
  // The address of the value's node is kept to prove the transfer: the stored symbol must hold
  // this very node, with a reference count of 1, so neither a copy nor a shared reference was
  // made.
  const irept::dt *node = s.value.node();

  symbolt *entry = nullptr;
  EXPECT_FALSE(context.move(s, entry));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, &context.symbols.find("c::y")->second);
  EXPECT_EQ(entry->value.node(), node);
  EXPECT_EQ(entry->value.read().ref_count, 1u);
  // the argument is a default symbol now
  EXPECT_TRUE(s.name.empty());
  EXPECT_TRUE(s.type.id().empty());
  EXPECT_TRUE(s.value.is_nil());
  EXPECT_TRUE(s.location.is_nil());

  // When the name is taken, move still sets the pointer, to the entry already present, and leaves
  // the argument unemptied. The caller thus keeps its symbol and can compare it with the old one.
  symbolt again = symbol_named("c::y", "other", "other");
  symbolt *present = nullptr;
  EXPECT_TRUE(context.move(again, present));
  EXPECT_EQ(present, entry);
  EXPECT_EQ(again.base_name, "other");
  EXPECT_EQ(context.base_name_index.size(), 1u);
  EXPECT_EQ(context.base_name_index.begin()->first, "y");
  EXPECT_EQ(context.module_index.begin()->second, "c::y");
}

TEST(context, indexes_keep_insertion_order_for_equal_keys)
{
  contextt context;
  context.add(symbol_named("c::f::x", "x", "m"));
  context.add(symbol_named("c::g", "g", "m"));
  context.add(symbol_named("c::x", "x", "m"));

  // Entries with equal base names must come out in the order they were added, whatever their full
  // names are.
  auto range = context.base_name_index.equal_range("x");
  std::vector<std::string> names;
  for(auto it = range.first; it != range.second; ++it)
    names.push_back(it->second.as_string());
  EXPECT_EQ(names, (std::vector<std::string>{"c::f::x", "c::x"}));
  EXPECT_EQ(context.module_index.count("m"), 3u);
}

TEST(context, value_and_show)
{
  contextt context;
  // Looking up a missing name gives a nil expression, not an error, and the table printed
  // afterwards is still empty.
  EXPECT_TRUE(context.value("missing").is_nil());
  std::ostringstream empty;
  empty << context;
  EXPECT_EQ(empty.str(), "\nSymbols:\n");

  symbolt s = symbol_named("v");
  s.value = exprt("constant");
  context.add(s);
  EXPECT_EQ(context.value("v").id(), "constant");
  std::ostringstream out;
  context.show(out);
  std::ostringstream one;
  s.show(one);
  EXPECT_EQ(out.str(), "\nSymbols:\n" + one.str());
}

TEST(context, walk_order_follows_buckets)
{
  contextt context;
  // A new table has 193 buckets, so number 198 falls into bucket 198 - 193 = 5, next to number 5.
  // Buckets are walked in ascending order and number 10 comes last.
  EXPECT_EQ(context.symbols.bucket_count(), 193u);
  for(unsigned n : {5u, 198u, 10u})
    context.add(symbol_named(name_numbered(n)));
  // 5 and 198 share bucket 5; the newer entry stands first
  EXPECT_EQ(walk(context), (std::vector<unsigned>{198, 5, 10}));
}

TEST(context, growth_at_the_194th_entry_even_when_the_add_fails)
{
  // 193 modulo 193 is 0, which puts the last name added in front, while 1 to 192 each have the
  // bucket of their own number.
  contextt context;
  // numbers 1..193: 193 lands in bucket 0, before all the others
  for(unsigned n = 1; n <= 193; n++)
    EXPECT_FALSE(context.add(symbol_named(name_numbered(n))));
  EXPECT_EQ(context.symbols.bucket_count(), 193u);
  std::vector<unsigned> expected{193};
  for(unsigned n = 1; n <= 192; n++)
    expected.push_back(n);
  EXPECT_EQ(walk(context), expected);

  // The table grows before it looks for the name, so even an add that is refused changes the walk
  // order. With 389 buckets, number 193 has a bucket of its own and moves from the front to the
  // end.
  EXPECT_TRUE(context.add(symbol_named(name_numbered(7))));
  EXPECT_EQ(context.symbols.bucket_count(), 389u);
  expected.clear();
  for(unsigned n = 1; n <= 193; n++)
    expected.push_back(n);
  EXPECT_EQ(walk(context), expected);
}

// The second number is 5 + 75077 = 75082, which leaves the remainder 5 for both bucket counts, so
// the two entries share a bucket before and after growth. Growing rebuilds the chain back to
// front, turning b, a into a, b.
TEST(context, growth_reverses_entries_that_stay_together)
{
  // a and b share a bucket both under 193 and under 389 buckets
  const unsigned a = 5, b = 5 + 193 * 389;
  contextt context;
  context.add(symbol_named(name_numbered(a)));
  context.add(symbol_named(name_numbered(b)));
  std::vector<unsigned> before = walk(context);
  EXPECT_EQ(before, (std::vector<unsigned>{b, a}));

  // Fills the table to exactly 193 entries with the numbers 10 to 200, so that the next add is the
  // one that makes it grow.
  for(unsigned n = 10; context.symbols.size() < 193; n++)
    context.add(symbol_named(name_numbered(n)));
  context.add(symbol_named(name_numbered(400)));
  EXPECT_EQ(context.symbols.bucket_count(), 389u);

  std::vector<unsigned> after = walk(context);
  auto pos = [&after](unsigned n) { return std::find(after.begin(), after.end(), n) - after.begin(); };
  EXPECT_LT(pos(a), pos(b));
  EXPECT_EQ(pos(a), 0); // bucket 5 comes first: buckets 0..4 are empty
}

TEST(context, copies_walk_alike_and_entries_stay_put)
{
  contextt context;
  // 3 and 196 share bucket 3, giving the walk 196, 3, 8, 50. A copy that put the entries at the
  // front one by one would swap the first two.
  for(unsigned n : {3u, 196u, 50u, 8u})
    context.add(symbol_named(name_numbered(n)));
  const symbolt *entry = &context.symbols.find(name_numbered(3))->second;

  contextt copy = context;
  EXPECT_EQ(walk(copy), walk(context));

  // Five hundred more entries force the table to grow, yet the pointer taken above must stay
  // valid: entries are relinked, not moved in memory. The copy is independent and keeps its four
  // symbols.
  for(unsigned n = 500; n < 1000; n++)
    context.add(symbol_named(name_numbered(n)));
  EXPECT_EQ(&context.symbols.find(name_numbered(3))->second, entry);

  EXPECT_EQ(context.symbols.erase(name_numbered(196)), 1u);
  EXPECT_EQ(context.symbols.count(name_numbered(196)), 0u);
  EXPECT_EQ(context.symbols.size(), 503u);
  EXPECT_EQ(copy.symbols.size(), 4u);
}
