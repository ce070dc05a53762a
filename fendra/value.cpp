#include <fendra/value.h>


namespace fendra
{
std::uint64_t to_bits(const mp_integer &i, std::size_t width)
{
  if(i.is_long() && width >= 1 && width <= 64)
    return to_bits(i.to_long(), width);
  mp_integer mod = power(mp_integer(2), mp_integer(static_cast<long>(width)));
  mp_integer m = i % mod;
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

mp_integer from_bits(std::uint64_t bits)
{
  return mp_integer(static_cast<unsigned long long>(bits));
}

lazy_spant lazy_span(const valuet &v)
{
  if(v.is_lazy())
    return lazy_spant{v.lazy_id(), v.lazy_id()};
  span_cachet *cache = v.is_array()    ? &v.get_array().lazies
                       : v.is_struct() ? &v.get_struct().lazies
                                       : nullptr;
  if(!cache)
    return lazy_spant();
  return cached_span(*cache, [&](auto &&add) {
    if(v.is_array())
    {
      add(v.get_array().fill);
      for(const auto &e : v.get_array().elements)
        add(e.second);
    }
    else
    {
      for(const auto &m : v.get_struct().members)
        add(m);
    }
  });
}

bool holds_lazy(const valuet &v, std::uint32_t id)
{
  if(!lazy_span(v).covers(id))
    return false;
  if(v.is_lazy())
    return true;
  if(v.is_array())
  {
    const arrayt &a = v.get_array();
    if(holds_lazy(a.fill, id))
      return true;
    for(const auto &e : a.elements)
      if(holds_lazy(e.second, id))
        return true;
    return false;
  }
  for(const auto &m : v.get_struct().members)
    if(holds_lazy(m, id))
      return true;
  return false;
}

bool substitute_lazy(valuet &v, std::uint32_t id, const valuet &by)
{
  if(v.is_lazy())
  {
    if(v.lazy_id() != id)
      return false;
    v = by;
    return true;
  }
  // Aggregates are copied only when the choice occurs inside, so unrelated
  // ones stay shared.
  if(!(v.is_array() || v.is_struct()) || !holds_lazy(v, id))
    return false;
  if(v.is_array())
  {
    auto copy = std::make_shared<arrayt>(v.get_array());
    substitute_lazy(copy->fill, id, by);
    for(auto &e : copy->elements)
      substitute_lazy(e.second, id, by);
    v = valuet(std::shared_ptr<const arrayt>(std::move(copy)));
  }
  else
  {
    auto copy = std::make_shared<structt>(v.get_struct());
    for(auto &m : copy->members)
      substitute_lazy(m, id, by);
    v = valuet(std::shared_ptr<const structt>(std::move(copy)));
  }
  return true;
}
}
