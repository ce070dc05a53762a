/*
 * Checks the interning layer: a table hands out a number for every distinct text, and dstring
 * carries such a number in place of the text. The global string_container is shared by the whole
 * process, so tests that expect exact numbers above 0 build a string_containert of their own,
 * while the others compare numbers or sizes with each other. The hash tests pin exact values and
 * check that the stated length, not a NUL byte, ends the text. A short test of integer printing by
 * i2string sits among them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <util/dstring.h>
#include <util/i2string.h>
#include <util/string_container.h>
#include <util/string_hash.h>

TEST(string_container, empty_text_is_number_zero)
{
  EXPECT_EQ(string_container.get(""), 0u);
  EXPECT_EQ(string_container.get(std::string()), 0u);
  // A default dstring carries number 0, so it equals one built from "" and reads back as empty
  // text.
  dstring d;
  EXPECT_EQ(d.get_no(), 0u);
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d, dstring(""));
  EXPECT_EQ(d.as_string(), "");
}

// A table of its own, so that the numbers do not depend on what the process
// interned before; it holds only "" (number 0) at the start.
TEST(string_container, numbers_follow_first_use)
{
  string_containert table;
  ASSERT_EQ(table.size(), 1u);
  unsigned first = table.get("sc_first_new_text");
  unsigned second = table.get(std::string("sc_second_new_text"));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(table.get("sc_first_new_text"), first);
  // The repeated lookup of the first text adds no entry, so the size is the empty text plus two.
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.get_string(first), "sc_first_new_text");
}

TEST(string_container, many_texts_keep_numbers_and_texts)
{
  // Forces the lookup table through several growths.
  string_containert table;
  // Interning "grow_0" here gives it number 1, so the first pass of the loop must find it again
  // instead of adding it. The address is kept to compare after the growth.
  const std::string *first = &table.get_string(table.get("grow_0"));
  for(unsigned i = 0; i < 5000; i++)
    EXPECT_EQ(table.get("grow_" + std::to_string(i)), i + 1);
  // stored texts never move
  EXPECT_EQ(&table.get_string(1), first);
  for(unsigned i = 0; i < 5000; i += 97)
  {
    EXPECT_EQ(table.get("grow_" + std::to_string(i)), i + 1);
    EXPECT_EQ(table.get_string(i + 1), "grow_" + std::to_string(i));
  }
  // 5000 texts plus the empty one; the sampled lookups above must all have been hits.
  EXPECT_EQ(table.size(), 5001u);
}

TEST(string_container, embedded_nul_is_a_different_text)
{
  // The explicit length 3 is needed: built from the literal alone, the string would end at the NUL
  // and be just "a".
  std::string with_nul("a\0b", 3);
  dstring a("a");
  dstring anb(with_nul);
  EXPECT_NE(a.get_no(), anb.get_no());
  EXPECT_EQ(anb.size(), 3u);
  EXPECT_EQ(anb.as_string(), with_nul);
  EXPECT_FALSE(string_ptrt(with_nul.c_str(), 3) == string_ptrt("a"));
  // With length 0 no character may take part in the comparison, so the differing pointers do not
  // matter.
  EXPECT_TRUE(string_ptrt("", 0) == string_ptrt("x", 0));
}

TEST(string_container, dstring_sets_order_by_number_not_text)
{
  // The order of these two lines matters: b is interned first and gets the lower number, although
  // its text sorts after a's. Both texts must be new to the process for this to hold.
  dstring b("dset_b_first");
  dstring a("dset_a_second");
  std::set<dstring> s;
  s.insert(a);
  s.insert(b);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(*s.begin(), b);
  EXPECT_TRUE(b < a);
}

TEST(string_container, comparing_with_text_interns_nothing)
{
  dstring x("x");
  // Taken after x is built, because building x may itself add "x" to the table.
  std::size_t before = string_container.size();
  EXPECT_TRUE(x == "x");
  EXPECT_FALSE(x == "xy_never_interned");
  EXPECT_TRUE(x != "xy_never_interned");
  EXPECT_TRUE("x" == x);
  EXPECT_TRUE(x == std::string("x"));
  EXPECT_EQ(string_container.size(), before);
}

TEST(string_container, dstring_accessors)
{
  dstring d(std::string("hello"));
  EXPECT_EQ(d.size(), 5u);
  EXPECT_STREQ(d.c_str(), "hello");
  EXPECT_FALSE(d.empty());
  dstring e = d;
  EXPECT_EQ(e.get_no(), d.get_no());
  dstring_hash h;
  EXPECT_EQ(h(d), d.get_no());
  EXPECT_EQ(std::hash<dstring>()(d), d.get_no());
  std::ostringstream out;
  out << d;
  EXPECT_EQ(out.str(), "hello");
}

TEST(string_hash, values)
{
  // The hash starts at 0 and does h = h * 31 + signed byte, wrapping at the width of size_t. For
  // "ab" that is 97 * 31 + 98 = 3105, and for "a\xff" it is 3007 - 1 = 3006.
  struct
  {
    std::string text;
    std::size_t hash;
  } cases[] = {
    {"", 0},
    {"a", 97},
    {"ab", 97 * 31 + 98},
    {"\xff", ~std::size_t(0)},          // signed byte -1
    {"\x80", std::size_t(0) - 128},     // signed byte -128
    {"a\xff", 97 * 31 - std::size_t(1)} // wraps below
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(hash_string(c.text), c.hash) << c.text;
    EXPECT_EQ(hash_string(c.text.c_str()), c.hash) << c.text;
  }
  // the C-string form stops at the first NUL, the std::string form does not
  std::string with_nul("a\0b", 3);
  EXPECT_EQ(hash_string(with_nul.c_str()), 97u);
  // The NUL adds 0 but still costs a multiplication by 31: 97, 3007, 93217, then 93217 + 98 =
  // 93315.
  EXPECT_EQ(hash_string(with_nul), (97u * 31) * 31 + 98);
}

TEST(i2string, printf_forms)
{
  EXPECT_EQ(i2string(-5), "-5");
  EXPECT_EQ(i2string(0), "0");
  // INT_MIN has no positive counterpart in int, so negating the value before printing would
  // overflow.
  EXPECT_EQ(i2string(INT_MIN), "-2147483648");
  EXPECT_EQ(i2string(4294967295u), "4294967295");
  // This text and the next one hold for a 64-bit long.
  EXPECT_EQ(i2string(LONG_MIN), "-9223372036854775808");
  EXPECT_EQ(i2string(ULONG_MAX), "18446744073709551615");
  EXPECT_EQ(i2string(42ul), "42");
}

// Names that start with a NUL byte (the goto-binary reader keeps escaped
// NULs) must not share one bucket: the whole length is hashed. Numbers are
// handed out as before, in order of first use.
TEST(string_container, texts_after_a_nul_byte_hash_apart)
{
  string_ptr_hash h;
  const std::string a("\0a", 2), b("\0b", 2);
  // The leading NUL leaves the hash at 0, so the second byte decides: 97 against 98.
  EXPECT_NE(h(string_ptrt(a.c_str(), 2)), h(string_ptrt(b.c_str(), 2)));
  EXPECT_EQ(h(string_ptrt(a.c_str(), 2)), hash_string(a));
  EXPECT_EQ(hash_string("a\0b", 3), (97u * 31) * 31 + 98);

  string_containert table;
  std::vector<unsigned> numbers;
  for(int i = 0; i < 1000; i++)
    numbers.push_back(table.get(std::string(1, '\0') + std::to_string(i)));
  for(int i = 0; i < 1000; i++)
  {
    // Number 0 belongs to the empty text, so the text at index i has number i + 1, on first use
    // and on later lookup alike.
    EXPECT_EQ(numbers[i], unsigned(i + 1));
    EXPECT_EQ(table.get(std::string(1, '\0') + std::to_string(i)), unsigned(i + 1));
  }
  std::set<std::size_t> hashes;
  for(int i = 0; i < 1000; i++)
  {
    const std::string name = std::string(1, '\0') + std::to_string(i);
    hashes.insert(h(string_ptrt(name.c_str(), static_cast<unsigned>(name.size()))));
  }
  // No collision is possible here: digits span ten values, fewer than the factor 31, which
  // separates names of equal length, and the hash ranges of one, two and three digits do not
  // overlap.
  EXPECT_EQ(hashes.size(), 1000u);
}
