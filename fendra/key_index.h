// Byte strings interned for the whole of an exploration, each with a few
// small numbers of its own (its payload), found again by their bytes.
// Equality is exact: a hash only places a string and tells most others
// apart; a match is confirmed by comparing the bytes.
//
// The strings are packed one after the other into blocks of 1 MB (a larger
// one gets a block of its own), each as its length, its bytes and its
// payload, lengths and numbers in 7-bit groups: no allocation and no header
// per string. The table is open addressed (linear probing) in 8-byte slots
// that hold 23 bits of the string's hash and where it lies in the blocks;
// it grows by half when four fifths of it are taken, and then places the
// strings again by reading the blocks in order. Per string: its bytes, a
// byte or two of length, one to five bytes per payload number, and 10 to 15
// bytes of table (twice that for a moment while it grows).
#ifndef QUORVEL_FENDRA_KEY_INDEX_H
#define QUORVEL_FENDRA_KEY_INDEX_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace fendra
{
template <std::size_t N, typename Hash = std::hash<std::string_view>>
class key_indext
{
public:
  using payloadt = std::array<std::uint32_t, N>;

  // The payload of `key`, or none when it is not interned.
  std::optional<payloadt> find(std::string_view key) const
  {
    if(slots.empty())
      return std::nullopt;
    const std::uint64_t s = slots[probe(key, Hash()(key))];
    if(s == 0)
      return std::nullopt;
    return payload_at(s & position_mask);
  }

  // The payload of `key`; `payload` when it was not interned yet (and is
  // from now on).
  payloadt insert(std::string_view key, const payloadt &payload)
  {
    if((count + 1) * 5 > slots.size() * 4)
      grow();
    const std::uint64_t h = Hash()(key);
    std::uint64_t &s = slots[probe(key, h)];
    if(s != 0)
      return payload_at(s & position_mask);
    s = mark(h) | store(key, payload);
    count++;
    return payload;
  }

  std::size_t size() const { return count; }

  // The memory taken, the table's included.
  std::size_t bytes() const { return stored + slots.capacity() * sizeof(std::uint64_t); }

private:
  // Where a string lies: its block (a block per 2^block_bits positions)
  // and its offset there.
  static constexpr unsigned block_bits = 20;
  static constexpr unsigned position_bits = 40;
  static constexpr std::uint64_t position_mask = (std::uint64_t(1) << position_bits) - 1;

  struct blockt
  {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0, used = 0;
  };
  std::vector<blockt> blocks;
  std::size_t stored = 0; // bytes of all blocks

  // A slot: 0 when free, else the mark of the string's hash (never 0) in
  // the high bits and its position in the low ones.
  std::vector<std::uint64_t> slots;
  std::size_t count = 0;

  static std::uint64_t mark(std::uint64_t h)
  {
    return ((h & 0x7fffff) | 0x800000) << position_bits;
  }

  // The home slot: the high half of the hash scaled to the table, so the
  // table need not be a power of two and the mark's bits stay apart.
  std::size_t home(std::uint64_t h) const
  {
    return static_cast<std::size_t>(((h >> 32) * slots.size()) >> 32);
  }

  // The slot of `key`, or the free one where it goes.
  std::size_t probe(std::string_view key, std::uint64_t h) const
  {
    const std::uint64_t m = mark(h);
    for(std::size_t i = home(h);; i = i + 1 == slots.size() ? 0 : i + 1)
    {
      const std::uint64_t s = slots[i];
      if(s == 0 || ((s & ~position_mask) == m && key_at(s & position_mask) == key))
        return i;
    }
  }

  static std::size_t put_number(char *out, std::uint64_t n)
  {
    std::size_t k = 0;
    do
    {
      const unsigned char c = n & 0x7f;
      n >>= 7;
      out[k++] = static_cast<char>(n ? (c | 0x80) : c);
    } while(n);
    return k;
  }

  static std::uint64_t get_number(const char *&at)
  {
    std::uint64_t n = 0;
    unsigned shift = 0;
    unsigned char c;
    do
    {
      c = static_cast<unsigned char>(*at++);
      n |= static_cast<std::uint64_t>(c & 0x7f) << shift;
      shift += 7;
    } while(c & 0x80);
    return n;
  }

  const char *at(std::uint64_t position) const
  {
    return blocks[position >> block_bits].bytes.get() +
           (position & ((std::uint64_t(1) << block_bits) - 1));
  }

  std::string_view key_at(std::uint64_t position) const
  {
    const char *p = at(position);
    const std::size_t length = get_number(p);
    return std::string_view(p, length);
  }

  payloadt payload_at(std::uint64_t position) const
  {
    const std::string_view key = key_at(position);
    const char *p = key.data() + key.size();
    payloadt out;
    for(auto &n : out)
      n = static_cast<std::uint32_t>(get_number(p));
    return out;
  }

  // Copies the string with its payload into the blocks; where it lies.
  std::uint64_t store(std::string_view key, const payloadt &payload)
  {
    char head[10], tail[5 * N];
    const std::size_t h = put_number(head, key.size());
    std::size_t t = 0;
    for(std::uint32_t n : payload)
      t += put_number(tail + t, n);
    const std::size_t size = h + key.size() + t;
    if(blocks.empty() || blocks.back().size - blocks.back().used < size)
    {
      if(blocks.size() >= (std::size_t(1) << (position_bits - block_bits)))
        throw std::bad_alloc();
      blockt b;
      b.size = std::max(std::size_t(1) << block_bits, size);
      b.bytes.reset(new char[b.size]);
      stored += b.size;
      blocks.push_back(std::move(b));
    }
    blockt &b = blocks.back();
    const std::uint64_t position = ((blocks.size() - 1) << block_bits) | b.used;
    char *out = b.bytes.get() + b.used;
    out = std::copy(head, head + h, out);
    out = std::copy(key.begin(), key.end(), out);
    std::copy(tail, tail + t, out);
    b.used += size;
    return position;
  }

  void grow()
  {
    std::vector<std::uint64_t>().swap(slots);
    slots.resize(std::max<std::size_t>(16, (count + 1) * 15 / 8));
    for(std::size_t b = 0; b < blocks.size(); b++)
      for(std::size_t offset = 0; offset < blocks[b].used;)
      {
        const std::uint64_t position = (std::uint64_t(b) << block_bits) | offset;
        const std::string_view key = key_at(position);
        const char *p = key.data() + key.size();
        for(std::size_t k = 0; k < N; k++)
          get_number(p);
        offset = static_cast<std::size_t>(p - blocks[b].bytes.get());
        const std::uint64_t h = Hash()(key);
        std::size_t i = home(h);
        while(slots[i] != 0)
          i = i + 1 == slots.size() ? 0 : i + 1;
        slots[i] = mark(h) | position;
      }
  }
};
}

#endif
