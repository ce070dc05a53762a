// The string hash used by the interning table and by every text-keyed hash
// map: h = h*31 + c over the characters, each taken as a signed byte, in
// wrapping 64-bit arithmetic. Cost: one pass over the text, no allocation.
// The C-string form stops at the first NUL; the std::string form and the
// form with a length do not.
#ifndef QUORVEL_UTIL_STRING_HASH_H
#define QUORVEL_UTIL_STRING_HASH_H

#include <cstddef>
#include <string>

std::size_t hash_string(const char *s);
std::size_t hash_string(const std::string &s);
// The first `length` bytes, NUL bytes included.
std::size_t hash_string(const char *s, std::size_t length);

// Functor form for hash maps keyed by std::string.
struct string_hash
{
  std::size_t operator()(const std::string &s) const { return hash_string(s); }
};

#endif
