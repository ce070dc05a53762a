// The index of interned byte strings: a string is found exactly when it was
// interned, with its own payload, whatever its hash shares with others, and
// growing the table or storing a string larger than a block loses nothing.
#include <fendra/key_index.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
// Every string on the same slot with the same mark: only the bytes tell
// them apart.
struct one_hash
{
  std::size_t operator()(std::string_view) const { return 0x123456789abcdefULL; }
};

// One hash whose home is the last slot, so that the strings wrap round to
// the first, and whose byte kept in a slot is the one that marks a free
// slot.
struct last_slot_hash
{
  std::size_t operator()(std::string_view) const { return 0xffffffffffffff00ULL; }
};

// Strings that differ in one byte, in their length, or by a byte zero.
std::vector<std::string> near_strings()
{
  std::vector<std::string> out{"", std::string(1, '\0'), std::string(2, '\0'), "a", "ab", "b"};
  for(int i = 0; i < 300; i++)
    out.push_back("key" + std::to_string(i));
  return out;
}

template <typename Index>
void expect_each_found_with_its_payload(const Index &index,
                                        const std::vector<std::string> &strings)
{
  for(std::size_t i = 0; i < strings.size(); i++)
  {
    const auto p = index.find(strings[i]);
    ASSERT_TRUE(p) << i;
    EXPECT_EQ((*p)[0], static_cast<std::uint32_t>(i));
    EXPECT_EQ((*p)[1], UINT32_MAX - static_cast<std::uint32_t>(i));
  }
}

// Without and with the strings inserted lately kept apart: all share one
// place there too, so a string found there is confirmed by its bytes.
// Sharing a hash that names the last slot, they wrap round.
template <typename Index>
class key_index_sharing_a_hash : public testing::Test
{
};
using sharing_indexes =
  testing::Types<fendra::key_indext<2, one_hash>, fendra::key_indext<2, one_hash, 4>,
                 fendra::key_indext<2, last_slot_hash>>;
TYPED_TEST_SUITE(key_index_sharing_a_hash, sharing_indexes);

TYPED_TEST(key_index_sharing_a_hash, strings_are_told_apart_by_their_bytes)
{
  TypeParam index;
  auto strings = near_strings();
  // Longer than a recent string keeps, and one byte short of it.
  strings.push_back(std::string(100, 'z'));
  strings.push_back(std::string(46, 'z'));
  for(std::size_t i = 0; i < strings.size(); i++)
  {
    const std::uint32_t n = static_cast<std::uint32_t>(i);
    const auto p = index.insert(strings[i], {n, UINT32_MAX - n});
    EXPECT_EQ(p[0], n);
  }
  EXPECT_EQ(index.size(), strings.size());
  expect_each_found_with_its_payload(index, strings);
  // Interning again keeps the first payload, also of a string just
  // inserted.
  EXPECT_EQ(index.insert("ab", {7, 7})[0], 4u);
  EXPECT_EQ(index.insert("ab", {8, 8})[0], 4u);
  EXPECT_EQ(index.size(), strings.size());
  // Found lately or not, a string that differs is missing.
  EXPECT_FALSE(index.find("key300"));
  EXPECT_FALSE(index.find(std::string(3, '\0')));
  index.insert(std::string(2, '\0'), {1, 1});
  EXPECT_FALSE(index.find(std::string(1, '\0') + 'x'));
  EXPECT_FALSE(index.find(std::string(3, '\0')));
  EXPECT_EQ((*index.find(std::string(2, '\0')))[0], 2u);
}

TEST(key_index, growth_and_strings_larger_than_a_block_keep_everything)
{
  fendra::key_indext<2> index;
  std::vector<std::string> strings;
  for(int i = 0; i < 50000; i++)
    strings.push_back(std::string(static_cast<std::size_t>(i % 40), 'x') + std::to_string(i));
  // Larger than a block, between small ones, so that a block of its own
  // comes between blocks of many strings.
  strings.insert(strings.begin() + 20000, std::string(3 << 20, 'y'));
  strings.insert(strings.begin() + 20001, std::string((3 << 20) + 1, 'y'));
  for(std::size_t i = 0; i < strings.size(); i++)
  {
    const std::uint32_t n = static_cast<std::uint32_t>(i);
    index.insert(strings[i], {n, UINT32_MAX - n});
  }
  EXPECT_EQ(index.size(), strings.size());
  expect_each_found_with_its_payload(index, strings);
  EXPECT_FALSE(index.find(std::string(3 << 20, 'z')));
  EXPECT_GT(index.bytes(), std::size_t(6) << 20);
}

// Strings are stored as their difference from a string stored whole
// shortly before, where that is shorter, with their payloads as
// differences from its payload. Strings that share a long or short prefix
// or suffix with others, one that is another's prefix or suffix, or that
// differs from it by a byte anywhere, each keep their own bytes and payload
// (also payloads below their base's, and the largest); strings one byte
// away from any of them are missing, before and after growth.
TEST(key_index, strings_stored_as_differences_stay_one_to_one)
{
  const std::string base = std::string(40, 'a') + "middle" + std::string(40, 'z');
  std::vector<std::string> strings{base};
  for(std::size_t at : {std::size_t(0), std::size_t(1), std::size_t(14), std::size_t(15),
                        std::size_t(16), std::size_t(43), base.size() - 16, base.size() - 15,
                        base.size() - 1})
  {
    std::string changed = base;
    changed[at] = '#';
    strings.push_back(changed);
    strings.push_back(base.substr(0, at));
    strings.push_back(base.substr(at));
    strings.push_back(base.substr(0, at) + "#" + base.substr(at));
  }
  strings.push_back(base + "a");
  strings.push_back("a" + base);
  strings.push_back(std::string(base.size(), 'a'));
  std::sort(strings.begin(), strings.end());
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  fendra::key_indext<2> index;
  const auto payload = [](std::size_t i) -> std::array<std::uint32_t, 2> {
    const std::uint32_t n = static_cast<std::uint32_t>(i);
    return {i % 2 ? UINT32_MAX - n : n * 1000, i % 3 ? 0 : UINT32_MAX};
  };
  for(std::size_t i = 0; i < strings.size(); i++)
    EXPECT_EQ(index.insert(strings[i], payload(i)), payload(i)) << i;
  const auto check = [&] {
    for(std::size_t i = 0; i < strings.size(); i++)
    {
      const auto p = index.find(strings[i]);
      ASSERT_TRUE(p) << i;
      EXPECT_EQ(*p, payload(i)) << i;
      for(std::size_t at = 0; at <= strings[i].size(); at += 7)
      {
        std::string longer = strings[i], other = strings[i];
        longer.insert(at, 1, 'a');
        if(at < other.size())
          other[at] = '$';
        for(const std::string &near : {longer, other})
        {
          if(std::find(strings.begin(), strings.end(), near) == strings.end())
          {
            EXPECT_FALSE(index.find(near)) << i << " " << at;
          }
        }
      }
    }
  };
  check();
  // Growth places every string again from its stored form.
  for(int i = 0; i < 5000; i++)
    index.insert(base + std::to_string(i), {0, 0});
  check();
  EXPECT_EQ(index.size(), strings.size() + 5000);
}

// The hash reads keys a word at a time and their last bytes in overlapping
// pieces: a byte it skipped, or a length it left out, would make keys that
// differ there collide. The index places keys by the hash's high bits and
// marks them with its low ones, so both must be spread.
TEST(key_index, hash_depends_on_every_byte_and_spreads_its_bits)
{
  const fendra::key_hasht hash;
  std::vector<std::string> keys;
  for(std::size_t length = 0; length <= 40; length++)
  {
    const std::string zeros(length, '\0');
    keys.push_back(zeros);
    for(std::size_t at = 0; at < length; at++)
      for(const char c : {'\x01', '\x80', '\xff'})
      {
        std::string k = zeros;
        k[at] = c;
        keys.push_back(k);
      }
  }
  std::set<std::uint64_t> hashes;
  std::array<std::size_t, 16> high{}, low{};
  for(const std::string &k : keys)
  {
    const std::uint64_t h = hash(k);
    hashes.insert(h);
    high[h >> 60]++;
    low[h & 15]++;
  }
  EXPECT_EQ(hashes.size(), keys.size());
  // Each of 16 places gets at least half its share.
  for(std::size_t i = 0; i < 16; i++)
  {
    EXPECT_GT(high[i] * 32, keys.size()) << i;
    EXPECT_GT(low[i] * 32, keys.size()) << i;
  }
}
}
