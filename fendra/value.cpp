/*
 * Converts integers to and from 64-bit patterns, and finds or replaces undecided choices inside
 * values, however deeply arrays and structures nest them. The span of choice numbers in a value
 * prunes the search: find_lazy asks lazy_span before it descends, so a part whose span excludes
 * the number is skipped whole. substitute_lazy edits a private copy of an aggregate and then
 * points the value at it, so other holders of the old aggregate see no change.
 */
#include <fendra/value.h>


namespace fendra
{
std::uint64_t to_bits(const mp_integer &i, std::size_t width)
{
  if(i.is_long() && width >= 1 && width <= 64)
    return to_bits(i.to_long(), width);
  // Reached by integers too large for a long and by widths outside 1 to 64; width 0 gives modulus
  // 1 and so the result 0.
  mp_integer mod = power(mp_integer(2), mp_integer(static_cast<long>(width)));
  mp_integer m = i % mod;
  // The remainder takes the sign of `i`, so a negative one is moved up into 0 .. mod - 1: -(2^64)
  // - 1 at width 64 leaves -1, which becomes 2^64 - 1, all bits set.
  if(m < 0)
    m += mod;
  // Split into two halves so any 64-bit pattern converts exactly.
  mp_integer hi = m / mp_integer(4294967296L);
  mp_integer lo = m % mp_integer(4294967296L);
  return (static_cast<std::uint64_t>(hi.to_ulong()) << 32) |
         static_cast<std::uint64_t>(lo.to_ulong());
}

std::uint64_t to_bits(const valuet &integer, std::size_t width)
{
  return integer.is_word() ? to_bits(integer.get_word(), width)
                           : to_bits(integer.get_big(), width);
}

// Reads the pattern as unsigned, so a negative number put through to_bits does not come back
// negative.
mp_integer from_bits(std::uint64_t bits)
{
  return mp_integer(static_cast<unsigned long long>(bits));
}

// The walks below list every kind of value under an error-level -Wswitch:
// a new kind that can hold undetermined values inside it does not compile
// until each walk looks there.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
lazy_spant lazy_span(const valuet &v)
{
  switch(v.kind())
  {
  case valuet::kindt::lazy:
    return lazy_spant{v.lazy_id(), v.lazy_id()};
  case valuet::kindt::array:
    // `fill` counts as well as the listed elements, since a choice may sit in it alone.
    return cached_span(v.get_array().lazies, [&](auto &&add) {
      add(v.get_array().fill);
      for(const auto &e : v.get_array().elements)
        add(e.second);
    });
  case valuet::kindt::structure:
    return cached_span(v.get_struct().lazies, [&](auto &&add) {
      for(const auto &m : v.get_struct().members)
        add(m);
    });
  case valuet::kindt::none:
  case valuet::kindt::boolean:
  case valuet::kindt::word:
  case valuet::kindt::big_integer:
  case valuet::kindt::rational:
  case valuet::kindt::pointer:
    break;
  }
  return lazy_spant();
}

const lazyt *find_lazy(const valuet &v, std::uint32_t id)
{
  // A span is only a range: choices 3 and 9 also cover 5, so a covered number must still be
  // searched for, and the walk may end with null.
  if(!lazy_span(v).covers(id))
    return nullptr;
  switch(v.kind())
  {
  case valuet::kindt::lazy:
    return &v.get_lazy();
  case valuet::kindt::array:
  {
    const arrayt &a = v.get_array();
    if(const lazyt *l = find_lazy(a.fill, id))
      return l;
    for(const auto &e : a.elements)
      if(const lazyt *l = find_lazy(e.second, id))
        return l;
    return nullptr;
  }
  case valuet::kindt::structure:
    for(const auto &m : v.get_struct().members)
      if(const lazyt *l = find_lazy(m, id))
        return l;
    return nullptr;
  case valuet::kindt::none:
  case valuet::kindt::boolean:
  case valuet::kindt::word:
  case valuet::kindt::big_integer:
  case valuet::kindt::rational:
  case valuet::kindt::pointer:
    break;
  }
  return nullptr;
}

// Returns whether anything was replaced. `by` may itself be a choice with the same number, as when
// statet::narrow tightens its range; the walk never enters what it has just put in, so this ends.
bool substitute_lazy(valuet &v, std::uint32_t id, const valuet &by)
{
  switch(v.kind())
  {
  case valuet::kindt::lazy:
    if(v.lazy_id() != id)
      return false;
    v = by;
    return true;
  // Aggregates are copied only when the choice occurs inside, so unrelated
  // ones stay shared.
  case valuet::kindt::array:
  {
    if(!holds_lazy(v, id))
      return false;
    auto copy = std::make_shared<arrayt>(v.get_array());
    substitute_lazy(copy->fill, id, by);
    for(auto &e : copy->elements)
      substitute_lazy(e.second, id, by);
    v = valuet(std::shared_ptr<const arrayt>(std::move(copy)));
    return true;
  }
  case valuet::kindt::structure:
  {
    if(!holds_lazy(v, id))
      return false;
    auto copy = std::make_shared<structt>(v.get_struct());
    for(auto &m : copy->members)
      substitute_lazy(m, id, by);
    v = valuet(std::shared_ptr<const structt>(std::move(copy)));
    return true;
  }
  case valuet::kindt::none:
  case valuet::kindt::boolean:
  case valuet::kindt::word:
  case valuet::kindt::big_integer:
  case valuet::kindt::rational:
  case valuet::kindt::pointer:
    break;
  }
  return false;
}
#pragma GCC diagnostic pop
}
