/*
 * Prints an interned string as its text, not its number.
 */
#include <util/dstring.h>

#include <ostream>

std::ostream &operator<<(std::ostream &out, const dstring &s)
{
  return out << s.as_string();
}
