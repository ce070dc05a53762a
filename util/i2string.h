// Decimal text of an integer, as printf's %d, %u, %ld and %lu write it:
// a minus sign for negative values, no padding.
#ifndef QUORVEL_UTIL_I2STRING_H
#define QUORVEL_UTIL_I2STRING_H

#include <string>

std::string i2string(int i);
std::string i2string(unsigned i);
std::string i2string(long i);
std::string i2string(unsigned long i);

#endif
