/*
 * Folds the bytes of a text into one number through a shared step, so a text without NUL bytes
 * hashes alike in every form.
 */
#include <util/string_hash.h>

namespace
{
// Characters are added as signed bytes: 0xFF adds -1, not 255.
inline std::size_t step(std::size_t h, char c)
{
  // For "ab" the hash is 97 * 31 + 98 = 3105.
  return h * 31 + static_cast<std::size_t>(static_cast<long long>(static_cast<signed char>(c)));
}
}

std::size_t hash_string(const char *s)
{
  std::size_t h = 0;
  for(; *s != 0; ++s)
    h = step(h, *s);
  return h;
}

std::size_t hash_string(const std::string &s)
{
  return hash_string(s.data(), s.size());
}

std::size_t hash_string(const char *s, std::size_t length)
{
  std::size_t h = 0;
  for(std::size_t i = 0; i < length; i++)
    h = step(h, s[i]);
  return h;
}
