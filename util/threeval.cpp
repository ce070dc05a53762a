/*
 * Gives the text of a three-valued truth; the stream operator prints that same text.
 */
#include <util/threeval.h>

#include <ostream>

const char *tvt::to_string() const
{
  switch(value)
  {
  case ::TVT_FALSE:
    return "FALSE";
  case ::TVT_UNKNOWN:
    return "UNKNOWN";
  case ::TVT_TRUE:
    return "TRUE";
  }
  return "ERROR";
}

std::ostream &operator<<(std::ostream &out, const tvt &a)
{
  return out << a.to_string();
}
