// interval<T>: an interval of values with optional inclusive bounds, the
// integer bounds that invariant sets keep per object. A missing bound means
// unbounded on that side; an interval whose lower bound is above its upper
// bound is empty, which nothing here checks. The text form is
// "[lower,upper]", with ")-INF" and "+INF(" for missing bounds.
// Cost: the bounds' own copies; no allocation besides them.
#ifndef QUORVEL_GOTO_PROGRAMS_INTERVAL_TEMPLATE_H
#define QUORVEL_GOTO_PROGRAMS_INTERVAL_TEMPLATE_H

#include <ostream>

template <class T>
class interval
{
public:
  bool lower_set;
  bool upper_set;
  T lower;
  T upper;

  // All values.
  interval() : lower_set(false), upper_set(false), lower(), upper() {}

  // Exactly x.
  explicit interval(const T &x) : lower_set(true), upper_set(true), lower(x), upper(x) {}

  // From x up, unbounded above.
  static interval lower_interval(const T &x)
  {
    interval i;
    i.lower_set = true;
    i.lower = x;
    return i;
  }

  // Up to x, unbounded below.
  static interval upper_interval(const T &x)
  {
    interval i;
    i.upper_set = true;
    i.upper = x;
    return i;
  }
};

template <class T>
std::ostream &operator<<(std::ostream &out, const interval<T> &i)
{
  if(i.lower_set)
    out << "[" << i.lower;
  else
    out << ")-INF";

  out << ",";

  if(i.upper_set)
    out << i.upper << "]";
  else
    out << "+INF(";

  return out;
}

#endif
