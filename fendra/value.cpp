#include "value.h"

#include <sstream>

namespace fendra
{
std::string valuet::to_string() const
{
  std::ostringstream out;
  if(is_none())
    out << "?";
  else if(is_bool())
    out << (get_bool() ? "true" : "false");
  else if(is_integer())
    out << integer2string(get_integer());
  else if(is_rational())
    out << get_rational();
  else if(is_lazy())
    out << "nondet#" << lazy_id();
  else if(is_pointer())
  {
    const objreft &p = get_pointer();
    if(p.root == objreft::roott::null)
      out << "NULL";
    else
    {
      out << "&" << p.name;
      for(const auto &e : p.path)
      {
        if(e.is_index)
          out << "[" << integer2string(e.index) << "]";
        else
          out << "." << e.member;
      }
    }
  }
  else if(is_array())
  {
    const arrayt &a = get_array();
    out << "{";
    bool first = true;
    for(const auto &e : a.elements)
    {
      out << (first ? "" : ", ") << "[" << integer2string(e.first)
          << "]=" << e.second.to_string();
      first = false;
    }
    out << (first ? "" : ", ") << "*="
        << (a.fill_nondet ? std::string("nondet") : a.fill.to_string()) << "}";
  }
  else if(is_struct())
  {
    out << "{";
    bool first = true;
    for(const auto &m : get_struct().members)
    {
      out << (first ? "" : ", ") << m.to_string();
      first = false;
    }
    out << "}";
  }
  return out.str();
}

bool holds_lazy(const valuet &v, std::uint32_t id)
{
  bool found = false;
  for_each_value(v, [&](const valuet &x) {
    if(x.is_lazy() && x.lazy_id() == id)
      found = true;
  });
  return found;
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
