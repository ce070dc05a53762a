/*
 * Each overload passes its integer unconverted to std::to_string, so even the most negative value
 * is written exactly.
 */
#include <util/i2string.h>

std::string i2string(int i)
{
  return std::to_string(i);
}

std::string i2string(unsigned i)
{
  return std::to_string(i);
}

std::string i2string(long i)
{
  return std::to_string(i);
}

std::string i2string(unsigned long i)
{
  return std::to_string(i);
}
