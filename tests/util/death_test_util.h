// For death tests whose expected message is a fixed text: the regular
// expression that matches the text literally. Linear in the text.
#ifndef QUORVEL_TESTS_UTIL_DEATH_TEST_UTIL_H
#define QUORVEL_TESTS_UTIL_DEATH_TEST_UTIL_H

#include <string>

namespace death_test
{
// A death-test pattern matching the text literally.
inline std::string literally(const std::string &text)
{
  std::string out;
  for(char c : text)
  {
    if(std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
      out += '\\';
    out += c;
  }
  return out;
}
} // namespace death_test

#endif
