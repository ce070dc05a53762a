/*
 * Records at which program points each object is valid, as location ranges per function. Points
 * enter through set_valid_at, which finds the function's run by way of `first` and then extends,
 * joins or inserts a range; append_range skips that search. Adding or erasing a range also
 * maintains `first` and `kept`, and covers reads both to choose between walking one run and
 * scanning the whole list.
 */
#include <pointer-analysis/value_set_validity.h>

#include <climits>
#include <iterator>
#include <string>

void value_set_validity_mapt::check_location(unsigned l)
{
  // Merging computes last_location + 1, and the range overload counts one past its last location;
  // UINT_MAX would wrap to 0 in both.
  if(l == UINT_MAX)
    throw "location number " + std::to_string(l) + " is out of range for validity ranges";
}

void value_set_validity_mapt::rangest::reindex()
{
  first.clear();
  kept = true;
  for(auto it = ranges.begin(); it != ranges.end(); ++it)
    if(!first.emplace(it->function_number, it).second &&
       !follows(*std::prev(it), *it))
      kept = false;
}

// Whether `next` may stand right after `previous` in the run of one
// function: same function, beginning after previous ends.
bool value_set_validity_mapt::rangest::follows(const validity_ranget &previous,
                                               const validity_ranget &next)
{
  return previous.function_number == next.function_number &&
         previous.last_location < next.first_location;
}

void value_set_validity_mapt::rangest::push_back(const validity_ranget &r)
{
  const bool continues = !ranges.empty() && follows(ranges.back(), r);
  ranges.push_back(r);
  if(!first.emplace(r.function_number, std::prev(ranges.end())).second && !continues)
    kept = false;
}

value_set_validity_mapt::rangest::iterator
value_set_validity_mapt::rangest::insert(iterator at, const validity_ranget &r)
{
  iterator it = ranges.insert(at, r);
  auto f = first.find(r.function_number);
  if(f == first.end() || f->second == at)
  {
    // a function new to the list, or a range in front of its first one
    if(f == first.end() && at != ranges.end())
    {
      // The new function may have landed inside another one's run and split it, which takes a full
      // pass to find out.
      reindex();
      return it;
    }
    first[r.function_number] = it;
  }

  if(kept)
  {
    // Without a range of the same function right in front, r has to be that function's first;
    // otherwise it has started a second run.
    const bool after = it == ranges.begin() || std::prev(it)->function_number != r.function_number
                         ? first[r.function_number] == it
                         : follows(*std::prev(it), r);
    const bool before = at == ranges.end() || at->function_number != r.function_number ||
                        follows(r, *at);
    if(!after || !before)
      reindex();
  }
  return it;
}

void value_set_validity_mapt::rangest::erase(iterator at)
{
  auto f = first.find(at->function_number);
  if(f != first.end() && f->second == at)
  {
    // Taken before the erase, which invalidates `at`. In an unbroken run the element behind it is
    // the function's new first range.
    iterator next = std::next(at);
    ranges.erase(at);
    if(kept)
    {
      if(next != ranges.end() && next->function_number == f->first)
        f->second = next;
      else
        first.erase(f);
    }
    else
      reindex();
    return;
  }
  ranges.erase(at);
  // Removing a range may bring the order back, so a list marked as out of order is judged afresh.
  if(!kept)
    reindex();
}

value_set_validity_mapt::rangest::iterator value_set_validity_mapt::rangest::first_of(unsigned f)
{
  auto it = first.find(f);
  return it == first.end() ? ranges.end() : it->second;
}

value_set_validity_mapt::rangest::const_iterator
value_set_validity_mapt::rangest::first_of(unsigned f) const
{
  auto it = first.find(f);
  return it == first.end() ? ranges.end() : const_iterator(it->second);
}

bool value_set_validity_mapt::rangest::covers(unsigned f, unsigned l) const
{
  if(!kept)
  {
    for(const validity_ranget &r : ranges)
      if(r.function_number == f && r.first_location <= l && l <= r.last_location)
        return true;
    return false;
  }

  for(auto r = first_of(f); r != ranges.end() && r->function_number == f && r->first_location <= l;
      ++r)
    if(l <= r->last_location)
      return true;

  return false;
}

bool value_set_validity_mapt::is_valid_at(unsigned n, unsigned f, unsigned l) const
{
  auto it = validity_ranges.find(n);
  return it != validity_ranges.end() && it->second.covers(f, l);
}

bool value_set_validity_mapt::set_valid_at(unsigned n, unsigned f, unsigned l)
{
  check_location(l);

  if(is_valid_at(n, f, l))
    return false;

  rangest &ranges = validity_ranges[n];

  auto it = ranges.first_of(f);

  if(it == ranges.end())
  {
    ranges.push_back(validity_ranget(f, l, l));
    by_function[f].push_back(n);
    return true;
  }

  // Walk the run of f up to the first range that begins after l.
  while(it->function_number == f && it->first_location <= l)
  {
    // l is not covered yet, so a range beginning before it also ends before it. With 3-5 and 7-9,
    // l = 6 first gives 3-6; the next range begins at 7, takes over 3 as its start, and erasing
    // the first leaves 3-9.
    if(it->last_location + 1 == l)
    {
      it->last_location = l;
      auto next = std::next(it);
      if(next != ranges.end() && next->function_number == f && next->first_location == l + 1)
      {
        next->first_location = it->first_location;
        ranges.erase(it);
      }
      return true;
    }

    if(++it == ranges.end())
    {
      ranges.push_back(validity_ranget(f, l, l));
      return true;
    }
  }

  // A range of f reached here begins after l, so its first_location is at least 1 and the
  // subtraction cannot wrap.
  if(it->function_number == f && it->first_location - 1 == l)
  {
    it->first_location = l;
    if(it != ranges.begin())
    {
      auto previous = std::prev(it);
      if(previous->function_number == f && previous->last_location + 1 == l)
      {
        previous->last_location = it->last_location;
        ranges.erase(it);
      }
    }
    return true;
  }

  // While runs are kept, `it` is f's next range or the element just behind its run, so the run
  // stays whole and ascending.
  ranges.insert(it, validity_ranget(f, l, l));
  return true;
}

bool value_set_validity_mapt::set_valid_at(unsigned n, const validity_ranget &r)
{
  check_location(r.last_location);

  bool result = false;
  for(unsigned l = r.first_location; l <= r.last_location; ++l)
    if(set_valid_at(n, r.function_number, l))
      result = true;
  return result;
}

void value_set_validity_mapt::append_range(unsigned n, unsigned f, unsigned l)
{
  check_location(l);
  rangest &ranges = validity_ranges[n];
  // Asked before the append, after which f would always be found. Appending the same point twice
  // clears `kept`, since the second range does not begin after the first ends.
  if(ranges.first_of(f) == ranges.end())
    by_function[f].push_back(n);
  ranges.push_back(validity_ranget(f, l, l));
}

const std::vector<unsigned> &value_set_validity_mapt::objects_in_function(unsigned f) const
{
  static const std::vector<unsigned> none;
  auto it = by_function.find(f);
  return it == by_function.end() ? none : it->second;
}
