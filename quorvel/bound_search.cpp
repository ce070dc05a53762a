#include <quorvel/bound_search.h>

#include <util/rational_tools.h>

#include <ostream>

namespace
{
const char inconsistent[] = "inconsistent answers from fendra: ";
}

std::string answer_contradiction(bool upper, const rationalt &b, bool has_value,
                                 const rationalt &v)
{
  // A value equal to b moves the bound to b whichever of the two is right;
  // a value on the far side of b would move it wrongly if the verdict is.
  if(!has_value || (upper ? v <= b : v >= b))
    return std::string();

  return inconsistent + std::string(upper ? "upper" : "lower") + " bound " + rational_text(b) +
         " with the mass " + rational_text(v) + (upper ? " above it" : " below it");
}

std::string interval_contradiction(bool upper, const rationalt &b, bool tighter,
                                   const rationalt &v, const rationalt &l, const rationalt &u)
{
  const rationalt &bound = tighter ? v : b;

  // A mass value is reached, so it may equal either end; a lower-bound
  // verdict without one says that the mass exceeds the candidate, so a
  // candidate at u already contradicts the upper bound u.
  if(upper ? bound < l : (bound > u || (!tighter && bound == u)))
    return inconsistent + std::string(upper ? "upper" : "lower") + " bound " + rational_text(bound) +
           " after the " + (upper ? "lower bound " + rational_text(l) : "upper bound " + rational_text(u));

  return std::string();
}

void narrow_bounds(bool upper, const rationalt &b, bool tighter, const rationalt &v, rationalt &l,
                   rationalt &u)
{
  (upper ? u : l) = tighter ? v : b;
}

bool no_positive_lower_bound(const rationalt &l, const rationalt &u, const rationalt &e)
{
  if(!l.is_zero())
    return false;

  rationalt floor = e;
  for(int i = 0; i < 40; ++i)
    floor /= rationalt(2);
  return u <= floor;
}

bool error_met(const rationalt &l, const rationalt &u, const rationalt &e, bool absolute)
{
  if(absolute)
    return u - l <= e;

  // Also a maximum of exactly 0 that the checker reported as such.
  if(l == u)
    return true;

  // While l = 0 the relative error is unbounded: the search goes on until
  // a lower bound turns up, or until u is so small that none will.
  if(l.is_zero())
    return no_positive_lower_bound(l, u, e);

  return (u - l) / l <= e;
}

std::ostream &print_rational(std::ostream &out, const rationalt &r)
{
  return out << r;
}

void write_bounds(std::ostream &out, const rationalt &lower, const rationalt &upper)
{
  out << "  bounds              : [" << lower << ", " << upper << "]\n";
  out << "  absolute error      : " << (upper - lower) << '\n';
  out << "  relative error      : ";
  if(lower == upper)
    out << "0";
  else if(!lower.is_zero())
    out << (upper - lower) / lower;
  else
    out << "+infinity";
  out << '\n';
}
