#include "state.h"

#include <sstream>
#include <unordered_map>

namespace fendra
{
void statet::decide(std::uint32_t id, const valuet &v)
{
  for(auto &f : stack)
  {
    for(auto &l : f.locals)
      substitute_lazy(l.second, id, v);
    substitute_lazy(f.return_value, id, v);
  }
  for(auto &g : globals)
    substitute_lazy(g.second, id, v);
  choices.erase(id);
}

namespace
{
// Appends a canonical byte form of values; choice numbers are replaced by
// the order in which the walk meets them.
class key_writert
{
public:
  explicit key_writert(const statet &s) : state(s) {}

  std::string out;

  void number(std::uint64_t n)
  {
    do
    {
      unsigned char c = n & 0x7f;
      n >>= 7;
      out.push_back(static_cast<char>(n ? (c | 0x80) : c));
    } while(n);
  }

  void text(const std::string &t)
  {
    number(t.size());
    out += t;
  }

  void integer(const mp_integer &i) { text(integer2string(i)); }

  void rational(const rationalt &r)
  {
    std::ostringstream s;
    s << r;
    text(s.str());
  }

  void value(const valuet &v)
  {
    out.push_back(static_cast<char>('a' + v.data.index()));
    if(v.is_bool())
      out.push_back(v.get_bool() ? '1' : '0');
    else if(v.is_integer())
      integer(v.get_integer());
    else if(v.is_rational())
      rational(v.get_rational());
    else if(v.is_lazy())
      choice(v.lazy_id());
    else if(v.is_pointer())
    {
      const objreft &p = v.get_pointer();
      out.push_back(static_cast<char>(p.root));
      number(p.frame);
      number(p.name.get_no());
      number(p.path.size());
      for(const auto &e : p.path)
      {
        if(e.is_index)
        {
          out.push_back('i');
          integer(e.index);
        }
        else
        {
          out.push_back('m');
          number(e.member);
        }
      }
    }
    else if(v.is_array())
    {
      const arrayt &a = v.get_array();
      out.push_back(a.fill_nondet ? 'n' : 'f');
      value(a.fill);
      number(a.elements.size());
      for(const auto &e : a.elements)
      {
        integer(e.first);
        value(e.second);
      }
    }
    else if(v.is_struct())
    {
      number(v.get_struct().members.size());
      for(const auto &m : v.get_struct().members)
        value(m);
    }
  }

private:
  const statet &state;
  std::unordered_map<std::uint32_t, std::uint64_t> renumbered;

  // A choice is written with its canonical number and, the first time, with
  // the range it may still take.
  void choice(std::uint32_t id)
  {
    auto it = renumbered.find(id);
    if(it != renumbered.end())
    {
      number(it->second);
      return;
    }
    std::uint64_t n = renumbered.size();
    renumbered.emplace(id, n);
    number(n);
    auto c = state.choices.find(id);
    if(c == state.choices.end())
    {
      out.push_back('x');
      return;
    }
    const choicet &ch = c->second;
    out.push_back(static_cast<char>('0' + static_cast<int>(ch.kind)));
    out.push_back(ch.lower ? 'l' : '-');
    if(ch.lower)
      integer(*ch.lower);
    out.push_back(ch.upper ? 'u' : '-');
    if(ch.upper)
      integer(*ch.upper);
    out.push_back(ch.rlower ? 'l' : '-');
    if(ch.rlower)
      rational(*ch.rlower);
    out.push_back(ch.rupper ? 'u' : '-');
    if(ch.rupper)
      rational(*ch.rupper);
  }
};
}

std::string statet::key(const irep_idt &skip, const deadt &dead) const
{
  key_writert w(*this);
  w.number(stack.size());
  for(const auto &f : stack)
  {
    w.number(f.function);
    w.number(f.pc);
    std::size_t live = 0;
    for(const auto &l : f.locals)
      live += dead(f, l.first) ? 0 : 1;
    w.number(live);
    for(const auto &l : f.locals)
    {
      if(dead(f, l.first))
        continue;
      w.number(l.first.get_no());
      w.value(l.second);
    }
    if(f.return_to)
      w.value(valuet(*f.return_to));
    else
      w.out.push_back('-');
    w.value(f.return_value);
  }
  for(const auto &g : globals)
  {
    if(g.first == skip)
      continue;
    w.number(g.first.get_no());
    w.value(g.second);
  }
  return std::move(w.out);
}
}
