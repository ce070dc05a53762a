// The interning table: every distinct text is stored once and numbered in
// the order in which it is first interned, "" being 0. Numbers are never
// reused or changed and stored texts never move, so a number (a dstring)
// stands for its text for the rest of the run. Cost of interning: one hash
// of the text plus a length-then-bytes comparison per candidate whose hash
// matches; a new text is copied once. Memory: the text (in its std::string,
// on the heap beyond 15 bytes) and about 56 bytes a text: its std::string
// in blocks that never move, its pointer by number, and an open-addressed
// array of numbers with their hashes, at most half full.
#ifndef QUORVEL_UTIL_STRING_CONTAINER_H
#define QUORVEL_UTIL_STRING_CONTAINER_H

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <util/string_hash.h>

// A view of a text the table does not copy; the length lets texts hold NUL.
struct string_ptrt
{
  const char *text;
  unsigned length;

  explicit string_ptrt(const char *s) : text(s), length(static_cast<unsigned>(std::strlen(s))) {}
  string_ptrt(const char *s, unsigned len) : text(s), length(len) {}

  bool operator==(const string_ptrt &other) const
  {
    return length == other.length && (length == 0 || std::memcmp(text, other.text, length) == 0);
  }
};

// Hashes every byte of the text: texts that differ only after a NUL byte
// must not all fall into one bucket.
struct string_ptr_hash
{
  std::size_t operator()(const string_ptrt &s) const { return hash_string(s.text, s.length); }
};

class string_containert
{
public:
  string_containert();
  string_containert(const string_containert &) = delete;
  string_containert &operator=(const string_containert &) = delete;

  unsigned get(const char *s) { return get(string_ptrt(s)); }
  unsigned get(const std::string &s)
  {
    return get(string_ptrt(s.c_str(), static_cast<unsigned>(s.size())));
  }

  // Only numbers that the table handed out may be asked for.
  const std::string &get_string(unsigned no) const { return *number_to_text[no]; }

  // Names whose text starts with '#' are comments of a tree.
  bool starts_with_hash(unsigned no) const { return (*number_to_text[no])[0] == '#'; }

  std::size_t size() const { return number_to_text.size(); }

protected:
  unsigned get(const string_ptrt &key);

  // A slot of the lookup array: 0 in `number_plus_one` marks it free.
  struct slott
  {
    std::uint32_t hash;
    std::uint32_t number_plus_one;
  };
  // Probed linearly from the hash; the size is a power of two.
  std::vector<slott> lookup_table;
  // a deque: stored texts never move as texts are added
  std::deque<std::string> text_store;
  std::vector<const std::string *> number_to_text;

  void grow();
};

// The one table of the process, built on first use (so even static
// initialisers of other files may intern) and never destroyed (so even
// exit-time code may read texts).
inline string_containert &get_string_container()
{
  alignas(string_containert) static unsigned char storage[sizeof(string_containert)];
  static string_containert *const container = ::new(storage) string_containert();
  return *container;
}

// The table by its usual name. Code that runs during static initialisation
// must use get_string_container() instead.
extern string_containert &string_container;

#endif
