// Byte strings interned for the whole of an exploration, each with a few
// small numbers of its own (its payload), found again by their bytes.
// Equality is exact: a hash only places a string and tells most others
// apart; a match is confirmed by comparing the bytes.
//
// The strings are packed one after the other into blocks of 1 MB (a larger
// one gets a block of its own), with no allocation and no header per
// string; lengths and numbers are written in 7-bit groups. Most strings
// are much like one stored shortly before (keys of states a step apart
// differ in a few bytes), so a string is stored as its difference from one
// of the last four stored whole (its base) where that takes at most 3/5 of
// the whole: how far back the base lies, how many bytes of its start and
// end the string shares, and the bytes between; the payload's numbers as
// their differences from the base's. A base is always stored whole, so a
// string is read from at most two places, and compared piece by piece
// without being put together. The table is open addressed (linear
// probing) in 5-byte slots that hold 8 bits of the string's hash and
// where it lies in the blocks; a slot whose hash bits match costs a
// comparison of bytes, one in 256 of the others. It grows by half its
// slots when 85% of them are taken (so it is never less than 56% full, and
// a large table left two-fifths empty at the peak of a search is avoided),
// and then places the strings again by reading the blocks in order, so it
// never holds two tables at once. Each string is placed again about twice
// over the index's life (growing to half again the strings it holds would
// keep it fuller but place each one nearly four times). Per string: its
// bytes or their difference, a byte or two of length, one to five bytes
// per payload number, and 6 to 9 bytes of table. A slot's 32 bits of
// position bound the blocks of one index to 4 GB (past that, `insert`
// throws std::bad_alloc).
//
// With `Recent` (a power of two), the index also keeps that many of the
// strings last inserted, up to a cache line each with their bytes, placed
// by their hash: a string met again soon (most parts of states are) is
// found there, confirmed by its bytes, without a miss in the table or the
// blocks. It costs 64 bytes per entry, whatever the size of the index.
#ifndef QUORVEL_FENDRA_KEY_INDEX_H
#define QUORVEL_FENDRA_KEY_INDEX_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/mman.h>

namespace fendra
{
// The hash of a key, eight bytes at a time: each word is folded into the
// state by a full 64 by 64 bit product (its low and high halves xored), so
// every bit of the result depends on every byte and on the length, and a
// key of a few dozen bytes costs a few multiplications. The index places a
// key by both the high and the low bits, so all of them must be spread.
struct key_hasht
{
  std::uint64_t operator()(std::string_view key) const
  {
    const auto *p = reinterpret_cast<const unsigned char *>(key.data());
    std::size_t n = key.size();
    std::uint64_t h = mix(n ^ seed, odd_a);
    for(; n >= 8; p += 8, n -= 8)
      h = mix(h ^ load<std::uint64_t>(p), odd_a);
    // The last bytes, read so that none is missed: two words of four that
    // may overlap, or the first, middle and last byte of fewer. The length
    // tells the overlapping reads apart.
    std::uint64_t tail = 0;
    if(n >= 4)
      tail = load<std::uint32_t>(p) | std::uint64_t(load<std::uint32_t>(p + n - 4)) << 32;
    else if(n > 0)
      tail = p[0] | std::uint64_t(p[n / 2]) << 8 | std::uint64_t(p[n - 1]) << 16;
    return mix(h ^ tail, odd_b);
  }

private:
  static constexpr std::uint64_t seed = 0x243f6a8885a308d3ULL;
  static constexpr std::uint64_t odd_a = 0x9e3779b97f4a7c15ULL;
  static constexpr std::uint64_t odd_b = 0xd6e8feb86659fd93ULL;

  static std::uint64_t mix(std::uint64_t a, std::uint64_t b)
  {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
  }

  template <typename T>
  static T load(const unsigned char *p)
  {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
};

template <std::size_t N, typename Hash = key_hasht, std::size_t Recent = 0>
class key_indext
{
  static_assert((Recent & (Recent - 1)) == 0, "Recent is a power of two");

public:
  using payloadt = std::array<std::uint32_t, N>;

  // The hash the index places `key` by: a caller that looks a key up more
  // than once may compute it once and pass it along.
  static std::uint64_t hash(std::string_view key) { return Hash()(key); }

  // The payload of `key`, or none when it is not interned.
  std::optional<payloadt> find(std::string_view key) const { return find(key, hash(key)); }
  // The same, with `h` the key's `hash`.
  std::optional<payloadt> find(std::string_view key, std::uint64_t h) const
  {
    if constexpr(Recent != 0)
      if(recent && recent[recent_place(h)].holds(key, h))
        return recent[recent_place(h)].payload;
    if(slot_count == 0)
      return std::nullopt;
    const std::uint64_t s = slot(probe(key, h));
    if(s == 0)
      return std::nullopt;
    return payload_at((s & position_mask) - 1);
  }

  // The payload of `key`; `payload` when it was not interned yet (and is
  // from now on).
  payloadt insert(std::string_view key, const payloadt &payload)
  {
    return insert(key, hash(key), payload);
  }
  // The same, with `h` the key's `hash`.
  payloadt insert(std::string_view key, std::uint64_t h, const payloadt &payload)
  {
    recentt *r = nullptr;
    if constexpr(Recent != 0)
    {
      r = &recent_of(h);
      if(r->holds(key, h))
        return r->payload;
    }
    if((count + 1) * 20 > slot_count * 17)
      grow();
    const std::size_t i = probe(key, h);
    const std::uint64_t s = slot(i);
    const payloadt out = s != 0 ? payload_at((s & position_mask) - 1) : payload;
    if(s == 0)
    {
      set_slot(i, mark(h) | (store(key, payload) + 1));
      count++;
    }
    if(r)
      r->keep(key, h, out);
    return out;
  }

  std::size_t size() const { return count; }

  // The memory taken, the table's and the recent strings' included.
  std::size_t bytes() const
  {
    return stored + table_bytes(slot_count) +
           (recent ? Recent * sizeof(recentt) : 0);
  }

private:
  // A string inserted lately, with its payload, in one cache line.
  struct alignas(64) recentt
  {
    std::uint64_t hash = 0;
    payloadt payload{};
    std::uint8_t length = 0; // plus one; 0: none
    static constexpr std::size_t room = 64 - sizeof(std::uint64_t) - sizeof(payloadt) - 1;
    char bytes[room];

    bool holds(std::string_view key, std::uint64_t h) const
    {
      return hash == h && length == key.size() + 1 &&
             std::memcmp(bytes, key.data(), key.size()) == 0;
    }

    void keep(std::string_view key, std::uint64_t h, const payloadt &p)
    {
      if(key.size() > room)
        return;
      hash = h;
      payload = p;
      length = static_cast<std::uint8_t>(key.size() + 1);
      std::memcpy(bytes, key.data(), key.size());
    }
  };
  static_assert(sizeof(recentt) == 64 || Recent == 0, "a recent string takes a cache line");
  std::unique_ptr<recentt[]> recent;

  recentt &recent_of(std::uint64_t h)
  {
    if(!recent)
      recent.reset(new recentt[Recent]);
    return recent[recent_place(h)];
  }

  // Bits of the hash that neither the mark nor the home slot use first.
  static std::size_t recent_place(std::uint64_t h) { return (h >> 8) & (Recent - 1); }

  // Where a string lies: its block (a block per 2^block_bits positions)
  // and its offset there.
  static constexpr unsigned block_bits = 20;
  static constexpr unsigned position_bits = 32;
  static constexpr std::uint64_t position_mask = (std::uint64_t(1) << position_bits) - 1;

  struct blockt
  {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0, used = 0;
  };
  std::vector<blockt> blocks;
  std::size_t stored = 0; // bytes of all blocks

  // A slot, five bytes: 0 when free, else 8 bits of the string's hash above
  // its position plus one. Read eight bytes at a time, so the table keeps
  // three bytes more at its end.
  static constexpr std::size_t slot_size = 5;
  static constexpr unsigned slot_bits = position_bits + 8;
  static_assert(slot_bits <= 8 * slot_size, "a slot holds a position and a mark");
  // A large table is mapped from the system on its own, not taken from the
  // allocator: when the table grows, the old one goes back to the system at
  // once instead of staying in the allocator's heap, resident beside the
  // new one at the peak, and fresh pages come zeroed without being written.
  static constexpr std::size_t mapped_bytes = std::size_t(1) << 16;
  struct table_freet
  {
    std::size_t mapped = 0; // bytes mapped; 0: allocated with new
    void operator()(unsigned char *p) const
    {
      if(mapped)
        munmap(p, mapped);
      else
        delete[] p;
    }
  };
  using tablet = std::unique_ptr<unsigned char[], table_freet>;
  tablet table;

  static tablet zeroed_table(std::size_t bytes)
  {
    if(bytes < mapped_bytes)
      return tablet(new unsigned char[bytes](), table_freet{});
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if(p == MAP_FAILED)
      throw std::bad_alloc();
    return tablet(static_cast<unsigned char *>(p), table_freet{bytes});
  }
  std::size_t slot_count = 0;
  std::size_t count = 0;

  std::uint64_t slot(std::size_t i) const
  {
    std::uint64_t s;
    std::memcpy(&s, table.get() + i * slot_size, sizeof s);
    return s & ((std::uint64_t(1) << slot_bits) - 1);
  }

  void set_slot(std::size_t i, std::uint64_t s)
  {
    std::memcpy(table.get() + i * slot_size, &s, slot_size);
  }

  static std::uint64_t mark(std::uint64_t h) { return (h & 0xff) << position_bits; }

  // The home slot: the high half of the hash scaled to the table, so the
  // table need not be a power of two and the mark's bits stay apart.
  std::size_t home(std::uint64_t h) const
  {
    return static_cast<std::size_t>(((h >> 32) * slot_count) >> 32);
  }

  std::size_t next(std::size_t i) const { return i + 1 == slot_count ? 0 : i + 1; }

  // The slot of `key`, or the free one where it goes.
  std::size_t probe(std::string_view key, std::uint64_t h) const
  {
    const std::uint64_t m = mark(h);
    for(std::size_t i = home(h);; i = next(i))
    {
      const std::uint64_t s = slot(i);
      if(s == 0 || ((s & ~position_mask) == m && entry_at((s & position_mask) - 1).holds(key)))
        return i;
    }
  }

  static std::size_t number_size(std::uint64_t n)
  {
    std::size_t k = 1;
    for(; n >= 0x80; n >>= 7)
      k++;
    return k;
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

  // Copies `bytes` to `out`; where they end there. (An empty view may have
  // no bytes to copy from at all.) Most are a few bytes, copied in at most
  // two moves that may overlap, without a call.
  static char *put_bytes(char *out, std::string_view bytes)
  {
    const char *from = bytes.data();
    const std::size_t n = bytes.size();
    if(n >= 8 && n <= 16)
      move<std::uint64_t>(out, from, n);
    else if(n >= 4 && n < 8)
      move<std::uint32_t>(out, from, n);
    else if(n > 16)
      std::memcpy(out, from, n);
    else
      for(std::size_t i = 0; i < n; i++)
        out[i] = from[i];
    return out + n;
  }

  // Copies `n` bytes, at least one word and at most two, as the first and
  // the last word.
  template <typename Word>
  static void move(char *out, const char *from, std::size_t n)
  {
    Word a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + n - sizeof b, sizeof b);
    std::memcpy(out, &a, sizeof a);
    std::memcpy(out + n - sizeof b, &b, sizeof b);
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

  // A payload number stored as its difference from the base's.
  static std::uint64_t zigzag(std::int64_t d)
  {
    return (static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63);
  }
  static std::int64_t unzigzag(std::uint64_t z)
  {
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  }

  const char *at(std::uint64_t position) const
  {
    return blocks[position >> block_bits].bytes.get() +
           (position & ((std::uint64_t(1) << block_bits) - 1));
  }

  // A stored string: its bytes are `head`, `middle` and `tail` in a row
  // (a whole string is all `head`); its payload's numbers start at
  // `payload`, as differences from those of `base` when it has one.
  struct entryt
  {
    std::string_view head, middle, tail;
    const char *payload = nullptr;
    std::optional<std::uint64_t> base;

    std::size_t size() const { return head.size() + middle.size() + tail.size(); }

    bool holds(std::string_view key) const
    {
      return key.size() == size() && key.starts_with(head) &&
             key.substr(head.size(), middle.size()) == middle && key.ends_with(tail);
    }

    // Writes the bytes to `out`, which has room for `size()`.
    void copy_to(char *out) const
    {
      put_bytes(put_bytes(put_bytes(out, head), middle), tail);
    }
  };

  // The first number of an entry is its length shifted left by one for a
  // whole string, or, with the low bit set, how far back its base lies.
  std::string_view whole_at(std::uint64_t position) const
  {
    const char *p = at(position);
    const std::size_t length = get_number(p) >> 1;
    return std::string_view(p, length);
  }

  entryt entry_at(std::uint64_t position) const
  {
    const char *p = at(position);
    const std::uint64_t first = get_number(p);
    entryt e;
    if((first & 1) == 0)
    {
      e.head = std::string_view(p, first >> 1);
      e.payload = p + (first >> 1);
      return e;
    }
    e.base = position - (first >> 1);
    const std::string_view base = whole_at(*e.base);
    std::size_t prefix, suffix;
    const unsigned char both = static_cast<unsigned char>(*p++);
    if(both != 0xff)
    {
      prefix = both >> 4;
      suffix = both & 0xf;
    }
    else
    {
      prefix = get_number(p);
      suffix = get_number(p);
    }
    const std::size_t middle = get_number(p);
    e.head = base.substr(0, prefix);
    e.middle = std::string_view(p, middle);
    e.tail = base.substr(base.size() - suffix);
    e.payload = p + middle;
    return e;
  }

  payloadt payload_of(const entryt &e) const
  {
    payloadt out;
    const char *p = e.payload;
    if(!e.base)
    {
      for(auto &n : out)
        n = static_cast<std::uint32_t>(get_number(p));
      return out;
    }
    const std::string_view base = whole_at(*e.base);
    const char *b = base.data() + base.size();
    for(auto &n : out)
    {
      const std::int64_t from = static_cast<std::int64_t>(get_number(b));
      n = static_cast<std::uint32_t>(from + unzigzag(get_number(p)));
    }
    return out;
  }

  payloadt payload_at(std::uint64_t position) const { return payload_of(entry_at(position)); }

  // The whole strings stored last: a new string is stored as its
  // difference from the one of them it shares the most bytes with, where
  // that saves enough.
  // Each with its bytes and payload as read, so that comparing a string
  // with it reads nothing back (the blocks never move).
  static constexpr std::size_t base_count = 4;
  struct baset
  {
    std::uint64_t position = 0;
    std::string_view bytes;
    payloadt payload{};
  };
  std::array<baset, base_count> bases{};
  std::size_t bases_kept = 0;

  // How many bytes `a` and `b` share from their start, at most `n`; eight
  // at a time, for a large key may be compared with four bases.
  static std::size_t shared_start(const char *a, const char *b, std::size_t n)
  {
    std::size_t k = 0;
    for(; k + 8 <= n; k += 8)
    {
      const std::uint64_t x = load64(a + k) ^ load64(b + k);
      if(x != 0)
        return k + static_cast<std::size_t>(__builtin_ctzll(x)) / 8;
    }
    while(k < n && a[k] == b[k])
      k++;
    return k;
  }

  // How many bytes the strings ending at `a` and `b` share at their end,
  // at most `n`.
  static std::size_t shared_end(const char *a, const char *b, std::size_t n)
  {
    std::size_t k = 0;
    for(; k + 8 <= n; k += 8)
    {
      const std::uint64_t x = load64(a - k - 8) ^ load64(b - k - 8);
      if(x != 0)
        return k + static_cast<std::size_t>(__builtin_clzll(x)) / 8;
    }
    while(k < n && a[-1 - static_cast<std::ptrdiff_t>(k)] == b[-1 - static_cast<std::ptrdiff_t>(k)])
      k++;
    return k;
  }

  static std::uint64_t load64(const char *p)
  {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  // Copies the string with its payload into the blocks; where it lies.
  std::uint64_t store(std::string_view key, const payloadt &payload)
  {
    std::size_t whole = number_size(key.size() << 1) + key.size();
    for(std::uint32_t n : payload)
      whole += number_size(n);
    // A difference is taken only where it is smaller than the whole
    // string, so the entry fits where it starts.
    room(whole);
    const std::uint64_t position = next_position();
    // The best base: the fewest bytes for the prefix and suffix it shares.
    std::size_t best = 0, best_size = SIZE_MAX, best_prefix = 0, best_suffix = 0;
    for(std::size_t b = 0; b < std::min(bases_kept, base_count); b++)
    {
      const std::string_view base = bases[b].bytes;
      const std::size_t common = std::min(base.size(), key.size());
      const std::size_t prefix = shared_start(base.data(), key.data(), common);
      const std::size_t suffix = shared_end(base.data() + base.size(),
                                            key.data() + key.size(), common - prefix);
      const std::size_t middle = key.size() - prefix - suffix;
      std::size_t size = number_size((position - bases[b].position) << 1 | 1) + 1 +
                         (prefix < 15 && suffix < 15
                            ? 0
                            : number_size(prefix) + number_size(suffix)) +
                         number_size(middle) + middle;
      for(std::size_t k = 0; k < N; k++)
        size += number_size(zigzag(std::int64_t(payload[k]) - std::int64_t(bases[b].payload[k])));
      if(size < best_size)
        best = b, best_size = size, best_prefix = prefix, best_suffix = suffix;
    }
    // Written in place: the room made holds the whole string, and a
    // difference is smaller.
    char *const start = blocks.back().bytes.get() + blocks.back().used;
    char *out = start;
    if(best_size * 5 <= whole * 3)
    {
      const baset &base = bases[best];
      out += put_number(out, (position - base.position) << 1 | 1);
      if(best_prefix < 15 && best_suffix < 15)
        *out++ = static_cast<char>(best_prefix << 4 | best_suffix);
      else
      {
        *out++ = static_cast<char>(0xff);
        out += put_number(out, best_prefix);
        out += put_number(out, best_suffix);
      }
      const std::size_t middle = key.size() - best_prefix - best_suffix;
      out += put_number(out, middle);
      out = put_bytes(out, key.substr(best_prefix, middle));
      for(std::size_t k = 0; k < N; k++)
        out += put_number(out, zigzag(std::int64_t(payload[k]) - std::int64_t(base.payload[k])));
      blocks.back().used += static_cast<std::size_t>(out - start);
      return position;
    }
    out += put_number(out, key.size() << 1);
    const std::string_view bytes(out, key.size());
    out = put_bytes(out, key);
    for(std::uint32_t n : payload)
      out += put_number(out, n);
    blocks.back().used += static_cast<std::size_t>(out - start);
    bases[bases_kept++ % base_count] = {position, bytes, payload};
    return position;
  }

  std::uint64_t next_position() const
  {
    return ((blocks.size() - 1) << block_bits) | blocks.back().used;
  }

  // Makes room for `size` bytes at the end of the last block.
  void room(std::size_t size)
  {
    if(blocks.empty() || blocks.back().size - blocks.back().used < size)
    {
      // Positions plus one must fit their bits.
      if(blocks.size() + 1 >= (std::size_t(1) << (position_bits - block_bits)))
        throw std::bad_alloc();
      blockt b;
      b.size = std::max(std::size_t(1) << block_bits, size);
      b.bytes.reset(new char[b.size]);
      stored += b.size;
      blocks.push_back(std::move(b));
    }
  }

  static std::size_t table_bytes(std::size_t slots)
  {
    return slots == 0 ? 0 : slots * slot_size + sizeof(std::uint64_t) - slot_size;
  }

  void grow()
  {
    table.reset();
    slot_count = std::max<std::size_t>(16, slot_count * 3 / 2);
    table = zeroed_table(table_bytes(slot_count));
    // The strings come in the order of the blocks, their slots in no
    // order: each slot is fetched `ahead` strings before it is written, so
    // that the misses overlap.
    constexpr std::size_t ahead = 16;
    std::array<std::pair<std::uint64_t, std::uint64_t>, ahead> pending; // hash, position
    std::size_t waiting = 0;
    auto place = [&](std::uint64_t h, std::uint64_t position) {
      std::size_t i = home(h);
      while(slot(i) != 0)
        i = next(i);
      set_slot(i, mark(h) | (position + 1));
    };
    std::string joined;
    for(std::size_t b = 0; b < blocks.size(); b++)
      for(std::size_t offset = 0; offset < blocks[b].used;)
      {
        const std::uint64_t position = (std::uint64_t(b) << block_bits) | offset;
        const entryt e = entry_at(position);
        const char *p = e.payload;
        for(std::size_t k = 0; k < N; k++)
          while(static_cast<unsigned char>(*p++) & 0x80)
          {
          }
        offset = static_cast<std::size_t>(p - blocks[b].bytes.get());
        std::string_view key = e.head;
        if(e.base)
        {
          if(joined.size() < e.size())
            joined.resize(std::max(e.size(), 2 * joined.size()));
          e.copy_to(joined.data());
          key = std::string_view(joined.data(), e.size());
        }
        const std::uint64_t h = Hash()(key);
        __builtin_prefetch(table.get() + home(h) * slot_size, 1);
        auto &at = pending[waiting++ % ahead];
        if(waiting > ahead)
          place(at.first, at.second);
        at = {h, position};
      }
    for(std::size_t k = waiting > ahead ? waiting - ahead : 0; k < waiting; k++)
      place(pending[k % ahead].first, pending[k % ahead].second);
  }
};
}

#endif
