// dstring (also irep_idt): an interned string, one 32-bit number into the
// global string table. Copying, ==, < and hashing touch only the number;
// the text is looked up when asked for. Ordering is by number, so maps and
// sets keyed by dstring iterate in order of first interning, not
// alphabetically. Comparing with a C string compares texts and interns
// nothing.
#ifndef QUORVEL_UTIL_DSTRING_H
#define QUORVEL_UTIL_DSTRING_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include <util/string_container.h>

class dstring
{
public:
  constexpr dstring() : no(0) {}
  // Implicit on purpose: literals and texts stand for their interned names.
  dstring(const char *s) : no(get_string_container().get(s)) {}
  dstring(const std::string &s) : no(get_string_container().get(s)) {}

  bool operator==(const dstring &b) const { return no == b.no; }
  bool operator!=(const dstring &b) const { return no != b.no; }
  bool operator<(const dstring &b) const { return no < b.no; }

  // Text comparisons: they do not intern the other side.
  bool operator==(const char *s) const { return as_string().compare(s) == 0; }
  bool operator!=(const char *s) const { return !(*this == s); }
  bool operator==(const std::string &s) const { return as_string() == s; }
  bool operator!=(const std::string &s) const { return !(*this == s); }

  const std::string &as_string() const { return get_string_container().get_string(no); }
  const char *c_str() const { return as_string().c_str(); }
  std::size_t size() const { return as_string().size(); }
  bool empty() const { return no == 0; }
  unsigned get_no() const { return no; }

  void clear() { no = 0; }
  void swap(dstring &b)
  {
    unsigned t = no;
    no = b.no;
    b.no = t;
  }

private:
  unsigned no;
};

typedef dstring irep_idt;
typedef dstring irep_namet;

// Hash of an interned string: its number, so a key lands in bucket
// number mod bucket count.
struct dstring_hash
{
  std::size_t operator()(const dstring &s) const { return s.get_no(); }
};

// So that standard hash containers keyed by dstring need no explicit hasher.
template <>
struct std::hash<dstring>
{
  std::size_t operator()(const dstring &s) const { return s.get_no(); }
};

std::ostream &operator<<(std::ostream &out, const dstring &s);

// The dstring of a literal, interned the first time this place in the code
// runs and cached there. Names are interned on first use, never at
// start-up, because interning order is observable (map order, hashes).
#define QUORVEL_ID(text)                                                                           \
  ([]() -> const ::dstring & {                                                                     \
    static const ::dstring quorvel_id_(text);                                                      \
    return quorvel_id_;                                                                            \
  }())

#endif
