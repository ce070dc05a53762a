/*
 * Narrows the set of values an undecided integer may take, and lists or counts what is left.
 * Clipped or intersected intervals go through set_intervals, which rewrites the bounds and the
 * list together; a choice without a list that gets new bounds just has them tightened in place.
 * Readers go through intervals_of, where a non-empty list takes precedence over the bounds.
 */
#include <fendra/choice.h>

#include <algorithm>

namespace fendra
{
namespace
{
using intervalt = choicet::intervalt;

// Sets `c` to the sorted, disjoint, non-adjacent intervals `set`.
void set_intervals(choicet &c, std::vector<intervalt> set)
{
  c.ranges.clear();
  if(set.empty())
  {
    // Clearing the list alone would leave the old bounds standing as a full interval; 1 above 0 is
    // what is_empty recognises.
    c.lower = mp_integer(1);
    c.upper = mp_integer(0);
    return;
  }
  c.lower = set.front().first;
  c.upper = set.back().second;
  if(set.size() > 1)
    c.ranges = std::move(set);
}

// Sorts and merges overlapping and adjacent intervals; drops empty ones.
std::vector<intervalt> merged(std::vector<intervalt> v)
{
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const intervalt &i) { return i.first > i.second; }),
          v.end());
  std::sort(v.begin(), v.end());
  std::vector<intervalt> out;
  for(const intervalt &i : v)
  {
    // The + 1 also joins neighbours with no integer between them: [1,3] and [4,6] become [1,6].
    // The maximum matters when one interval lies inside another, as [2,4] in [1,9].
    if(!out.empty() && i.first <= out.back().second + 1)
      out.back().second = std::max(out.back().second, i.second);
    else
      out.push_back(i);
  }
  return out;
}
}

bool is_empty(const choicet &c)
{
  return c.lower && c.upper && *c.lower > *c.upper;
}

void restrict_choice(choicet &c, const std::optional<mp_integer> &lo,
                     const std::optional<mp_integer> &hi)
{
  if(lo && (!c.lower || *c.lower < *lo))
    c.lower = lo;
  if(hi && (!c.upper || *c.upper > *hi))
    c.upper = hi;
  if(c.ranges.empty())
    return;
  // The list is bounded, and so are the new lower and upper bounds.
  std::vector<intervalt> clipped;
  for(const intervalt &i : c.ranges)
  {
    // A piece outside the bounds comes out reversed and is dropped: [1,2] under a lower bound of 5
    // gives [5,2].
    intervalt j{std::max(i.first, *c.lower), std::min(i.second, *c.upper)};
    if(j.first <= j.second)
      clipped.push_back(j);
  }
  set_intervals(c, std::move(clipped));
}

void restrict_choice(choicet &c, std::vector<intervalt> allowed)
{
  allowed = merged(std::move(allowed));
  if(auto own = intervals_of(c))
  {
    // Both lists are sorted and disjoint: intersect them in one pass.
    std::vector<intervalt> both;
    std::size_t i = 0, j = 0;
    while(i < own->size() && j < allowed.size())
    {
      // The interval that ends first can meet nothing later in the other list, so it is passed:
      // {[1,5],[10,12]} with {[4,11]} gives [4,5] and [10,11].
      const intervalt &a = (*own)[i], &b = allowed[j];
      const mp_integer lo = std::max(a.first, b.first), hi = std::min(a.second, b.second);
      if(lo <= hi)
        both.push_back({lo, hi});
      (a.second < b.second ? i : j)++;
    }
    set_intervals(c, std::move(both));
    return;
  }
  // An unbounded interval: clip the allowed ones to it.
  std::vector<intervalt> clipped;
  for(intervalt i : allowed)
  {
    if(c.lower)
      i.first = std::max(i.first, *c.lower);
    if(c.upper)
      i.second = std::min(i.second, *c.upper);
    if(i.first <= i.second)
      clipped.push_back(i);
  }
  // The allowed list is finite, so the choice is bounded on both sides from here on.
  set_intervals(c, std::move(clipped));
}

std::optional<std::vector<intervalt>> intervals_of(const choicet &c)
{
  if(!c.ranges.empty())
    return c.ranges;
  if(!c.lower || !c.upper)
    return std::nullopt;
  if(*c.lower > *c.upper)
    return std::vector<intervalt>{};
  return std::vector<intervalt>{{*c.lower, *c.upper}};
}

std::optional<mp_integer> value_count(const choicet &c)
{
  auto set = intervals_of(c);
  if(!set)
    return std::nullopt;
  mp_integer n = 0;
  for(const intervalt &i : *set)
    n += i.second - i.first + 1;
  return n;
}
}
