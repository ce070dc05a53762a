#include <fendra/state.h>

#include <algorithm>
#include <sstream>
#include <set>
#include <unordered_map>

namespace fendra
{
void statet::decide(std::uint32_t id, const valuet &v)
{
  // Only the frames and globals that hold the choice are copied.
  for(std::size_t i = 0; i < frames.size(); i++)
  {
    const framet &f = *frames[i];
    bool found = holds_lazy(f.return_value, id);
    for(const auto &l : f.locals)
      found = found || holds_lazy(l.second, id);
    if(!found)
      continue;
    framet &w = frame_w(i);
    for(auto &l : w.locals)
      substitute_lazy(l.second, id, v);
    substitute_lazy(w.return_value, id, v);
  }
  bool in_globals = false;
  for(const auto &g : *globals_)
    in_globals = in_globals || holds_lazy(g.second, id);
  if(in_globals)
    for(auto &g : globals_w())
      substitute_lazy(g.second, id, v);
}

void statet::drop_elements(const irep_idt &array, const mp_integer &from)
{
  // A variable that nothing wrote yet is an undetermined array; it is made
  // one here, so that it reads the same as one whose elements were dropped.
  static const arrayt undetermined = [] {
    arrayt a;
    a.fill_nondet = true;
    return a;
  }();
  auto it = globals_->find(array);
  if(it != globals_->end() && !it->second.is_array())
    return;
  const arrayt &a = it == globals_->end() ? undetermined : it->second.get_array();
  // What was dropped before and is still missing keeps no value; the rest is
  // written in one form: dropped from the lowest index that is missing since
  // the earlier drop, or from `from` when none is.
  mp_integer start = from;
  if(a.dropped_from && *a.dropped_from < from)
  {
    start = *a.dropped_from;
    for(auto e = a.elements.lower_bound(start); e != a.elements.end() && e->first == start &&
                                                start < from;
        ++e)
      ++start;
  }
  const bool keeps_elements = a.elements.lower_bound(from) == a.elements.end();
  if(keeps_elements && a.dropped_from && *a.dropped_from == start && it != globals_->end())
    return;
  auto dropped = std::make_shared<arrayt>(a);
  dropped->elements.erase(dropped->elements.lower_bound(from), dropped->elements.end());
  dropped->dropped_from = start;
  globals_w()[array] = valuet(std::shared_ptr<const arrayt>(std::move(dropped)));
}

namespace
{
// Appends a canonical byte form of values; choice numbers are replaced by
// the order in which the walk meets them.
class key_writert
{
public:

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

  void integer(const mp_integer &i)
  {
    if(i.is_long())
    {
      // Machine-sized values, by far the most common, in zigzag form.
      long long v = i.to_long();
      out.push_back('l');
      number((static_cast<std::uint64_t>(v) << 1) ^
             static_cast<std::uint64_t>(v >> 63));
    }
    else
    {
      out.push_back('b');
      text(integer2string(i));
    }
  }

  void rational(const rationalt &r)
  {
    integer(r.get_numerator());
    integer(r.get_denominator());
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
      choice(v.get_lazy());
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
      if(a.dropped_from)
      {
        out.push_back('d');
        integer(*a.dropped_from);
      }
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


  // The choices met so far, in the order they were met.
  std::vector<std::uint32_t> met;

  // A choice is written with its number in `met` and the range it may still
  // take: states that differ only in how their choices are numbered (runs
  // that drew other choices on the way) read the same.
  void choice(const lazyt &l)
  {
    auto at = std::find(met.begin(), met.end(), l.id);
    number(static_cast<std::uint64_t>(at - met.begin()));
    if(at == met.end())
      met.push_back(l.id);
    const choicet &ch = *l.choice;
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

std::string statet::key(const irep_idt &skip, const deadt &dead,
                        const internt &intern) const
{
  // A frame is written with its choices numbered in its own order, and
  // followed by the numbers those choices have in the whole state.
  key_writert w;
  std::vector<std::uint32_t> met;
  auto frame_choices = [&](const framet &f) {
    w.number(f.key_choices.size());
    for(std::uint32_t id : f.key_choices)
    {
      auto at = std::find(met.begin(), met.end(), id);
      w.number(static_cast<std::uint64_t>(at - met.begin()));
      if(at == met.end())
        met.push_back(id);
    }
  };
  w.number(frames.size());
  for(const auto &fp : frames)
  {
    const framet &f = *fp;
    if(f.key_id != 0)
    {
      // Unchanged since its key was last made: its number stands for it.
      w.out.push_back('F');
      w.number(f.key_id);
      frame_choices(f);
      continue;
    }
    w.met.clear();
    std::size_t start = w.out.size();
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
    // Every frame reads the same in every state it is part of: keep its
    // number, so that frames deeper in the stack, which rarely change, cost
    // one number per key.
    std::string bytes = w.out.substr(start);
    w.out.resize(start);
    f.key_id = intern(bytes);
    f.key_choices = w.met;
    w.out.push_back('F');
    w.number(f.key_id);
    frame_choices(f);
  }
  w.met = std::move(met);
  for(const auto &g : *globals_)
  {
    if(g.first == skip)
      continue;
    w.number(g.first.get_no());
    w.value(g.second);
  }
  return std::move(w.out);
}
}
