#include <pointer-analysis/value_set_validity.h>

#include <climits>
#include <iterator>
#include <string>

void value_set_validity_mapt::check_location(unsigned l)
{
  if(l == UINT_MAX)
    throw "location number " + std::to_string(l) + " is out of range for validity ranges";
}

bool value_set_validity_mapt::is_valid_at(unsigned n, unsigned f, unsigned l) const
{
  auto it = validity_ranges.find(n);
  if(it == validity_ranges.end())
    return false;

  for(const validity_ranget &r : it->second)
    if(r.function_number == f && r.first_location <= l && l <= r.last_location)
      return true;

  return false;
}

bool value_set_validity_mapt::set_valid_at(unsigned n, unsigned f, unsigned l)
{
  check_location(l);

  if(is_valid_at(n, f, l))
    return false;

  rangest &ranges = validity_ranges[n];

  auto it = ranges.begin();
  while(it != ranges.end() && it->function_number != f)
    ++it;

  if(it == ranges.end())
  {
    ranges.push_back(validity_ranget(f, l, l));
    return true;
  }

  // Walk the run of f up to the first range that begins after l.
  while(it->function_number == f && it->first_location <= l)
  {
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
  validity_ranges[n].push_back(validity_ranget(f, l, l));
}
