#include <fendra/state.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <set>
#include <unordered_map>

namespace fendra
{
namespace
{
// The number of the next key table.
std::uint64_t next_table_serial = 1;

// Globals per chunk: small enough that copying one on a write is cheap,
// large enough that a key has few chunks to write.
constexpr std::size_t chunk_size = 8;

const valuet *find_in(const global_chunkt *c, const irep_idt &name)
{
  if(!c)
    return nullptr;
  auto it = std::lower_bound(
    c->values.begin(), c->values.end(), name.get_no(),
    [](const std::pair<irep_idt, valuet> &e, unsigned n) { return e.first.get_no() < n; });
  return it != c->values.end() && it->first == name ? &it->second : nullptr;
}
}

key_tablet::key_tablet() : serial(next_table_serial++) {}

void statet::lay_out_globals(const std::vector<irep_idt> &names)
{
  auto layout = std::make_shared<layoutt>();
  for(std::size_t i = 0; i < names.size(); i++)
    layout->chunk_of.emplace(names[i].get_no(), static_cast<std::uint32_t>(i / chunk_size));
  auto dir = std::make_shared<directoryt>();
  dir->chunks.resize(std::max<std::size_t>(1, (names.size() + chunk_size - 1) / chunk_size));
  dir->layout = std::move(layout);
  globals_ = std::move(dir);
}

std::size_t statet::chunk_of(const irep_idt &name) const
{
  if(globals_->layout)
  {
    auto it = globals_->layout->chunk_of.find(name.get_no());
    if(it != globals_->layout->chunk_of.end())
      return it->second;
  }
  return name.get_no() % globals_->chunks.size();
}

global_chunkt &statet::chunk_w(std::size_t c)
{
  if(globals_.use_count() > 1)
    globals_ = std::make_shared<directoryt>(*globals_);
  auto &p = globals_->chunks[c];
  if(!p)
    p = std::make_shared<global_chunkt>();
  else if(p.use_count() > 1)
    p = std::make_shared<global_chunkt>(*p);
  p->key = key_cachet();
  p->lazies = span_cachet();
  return *p;
}

const valuet *statet::find_global(const irep_idt &name) const
{
  return find_in(globals_->chunks[chunk_of(name)].get(), name);
}

valuet *statet::find_global_w(const irep_idt &name)
{
  const std::size_t c = chunk_of(name);
  if(!find_in(globals_->chunks[c].get(), name))
    return nullptr;
  return const_cast<valuet *>(find_in(&chunk_w(c), name));
}

valuet &statet::global_w(const irep_idt &name)
{
  if(valuet *v = find_global_w(name))
    return *v;
  auto &values = chunk_w(chunk_of(name)).values;
  auto it = std::lower_bound(
    values.begin(), values.end(), name.get_no(),
    [](const std::pair<irep_idt, valuet> &e, unsigned n) { return e.first.get_no() < n; });
  return values.emplace(it, name, valuet())->second;
}

const lazy_spant &statet::frame_span(const framet &f) const
{
  return cached_span(f.lazies, [&](auto &&add) {
    add(f.return_value);
    for(const auto &l : f.locals)
      add(l.second);
  });
}

void statet::decide(std::uint32_t id, const valuet &v)
{
  changed_old = changed_old || id < old_choices;
  // Only the frames, chunks and objects that hold the choice are copied;
  // their spans tell most of the others apart without a walk.
  for(std::size_t i = 0; i < frames.size(); i++)
  {
    if(!frame_span(*frames[i]).covers(id))
      continue;
    framet &w = frame_w(i);
    for(auto &l : w.locals)
      substitute_lazy(l.second, id, v);
    substitute_lazy(w.return_value, id, v);
  }
  for(std::size_t c = 0; c < globals_->chunks.size(); c++)
  {
    const global_chunkt *chunk = globals_->chunks[c].get();
    if(!chunk || !cached_span(chunk->lazies, [&](auto &&add) {
                    for(const auto &g : chunk->values)
                      add(g.second);
                  }).covers(id))
      continue;
    for(auto &g : chunk_w(c).values)
      substitute_lazy(g.second, id, v);
  }
  for(std::size_t i = 0; i < heap.size(); i++)
    if(holds_lazy(heap[i]->value, id))
      substitute_lazy(dynamic_w(i).value, id, v);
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
  const valuet *old = find_global(array);
  if(old && !old->is_array())
    return;
  const arrayt &a = old ? old->get_array() : undetermined;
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
  if(keeps_elements && a.dropped_from && *a.dropped_from == start && old)
    return;
  auto dropped = std::make_shared<arrayt>(a);
  dropped->elements.erase(dropped->elements.lower_bound(from), dropped->elements.end());
  dropped->dropped_from = start;
  global_w(array) = valuet(std::shared_ptr<const arrayt>(std::move(dropped)));
}

namespace
{
// Appends a canonical byte form of values; choice numbers are replaced by
// the order in which the walk meets them.
class key_writert
{
public:
  explicit key_writert(key_tablet &table) : table(table) {}

  std::string out;
  key_tablet &table;
  bool local = false; // a pointer to a local variable was written

  // Aggregates with at least this many written elements or members are
  // parts of their own: an unchanged one, shared between states, is written
  // as its number, so a key's cost does not grow with what a step left alone.
  static constexpr std::size_t part_size = 8;

  void number(std::uint64_t n)
  {
    do
    {
      unsigned char c = n & 0x7f;
      n >>= 7;
      out.push_back(static_cast<char>(n ? (c | 0x80) : c));
    } while(n);
  }

  // Small values, by far the most common, in zigzag form shifted left by
  // one (a byte for -32 to 31); the rest as text, after their length
  // shifted left by one with the low bit set.
  void integer(const mp_integer &i)
  {
    constexpr long long limit = 1LL << 61;
    if(i.is_long())
    {
      const long long v = i.to_long();
      if(v > -limit && v < limit)
      {
        const std::uint64_t zigzag =
          (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
        number(zigzag << 1);
        return;
      }
    }
    const std::string digits = integer2string(i);
    number((static_cast<std::uint64_t>(digits.size()) << 1) | 1);
    out += digits;
  }

  void rational(const rationalt &r)
  {
    integer(r.get_numerator());
    integer(r.get_denominator());
  }

  // Every kind of value writes all it holds: a kind without its case
  // would let two different states share a key, so it does not compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
  void value(const valuet &v)
  {
    switch(v.kind())
    {
    case valuet::kindt::boolean:
      // A Boolean is its tag alone: one byte.
      out.push_back(v.get_bool() ? 'B' : 'b');
      return;
    case valuet::kindt::none:
      tag(v);
      return;
    case valuet::kindt::integer:
      tag(v);
      integer(v.get_integer());
      return;
    case valuet::kindt::rational:
      tag(v);
      rational(v.get_rational());
      return;
    case valuet::kindt::lazy:
      tag(v);
      choice(v.get_lazy());
      return;
    case valuet::kindt::pointer:
      tag(v);
      pointer(v.get_pointer());
      return;
    case valuet::kindt::array:
      tag(v);
      if(v.get_array().elements.size() >= part_size)
        part(v, v.get_array().key.key);
      else
        array(v.get_array());
      return;
    case valuet::kindt::structure:
      tag(v);
      if(v.get_struct().members.size() >= part_size)
        part(v, v.get_struct().key.key);
      else
        structure(v.get_struct());
      return;
    }
  }
#pragma GCC diagnostic pop

  void tag(const valuet &v) { out.push_back(static_cast<char>('a' + v.data.index())); }

  void pointer(const objreft &p)
  {
    local = local || p.root == objreft::roott::local;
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
    if(p.in_bytes)
    {
      out.push_back('b');
      integer(p.byte);
    }
  }

  void array(const arrayt &a)
  {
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

  void structure(const structt &s)
  {
    number(s.members.size());
    for(const auto &m : s.members)
      value(m);
  }

  // An aggregate (an array or a struct) written out in full.
  void aggregate(const valuet &v)
  {
    if(v.is_array())
      array(v.get_array());
    else
      structure(v.get_struct());
  }



  // The choices met so far, in the order they were met.
  std::vector<std::uint32_t> met;

  // A large aggregate as its number in the table, numbered the first time
  // it is met, and the numbers its choices have here.
  void part(const valuet &v, key_cachet &cache)
  {
    if(cache.id == 0 || cache.table != table.serial)
    {
      key_writert inner(table);
      inner.aggregate(v);
      cache.id = table.intern(inner.out);
      cache.table = table.serial;
      cache.choices = std::move(inner.met);
      cache.local = inner.local;
    }
    local = local || cache.local;
    out.push_back('P');
    number(cache.id);
    numbered_choices(cache.choices, met);
  }

  // The choices of a part, numbered in its own order, as the numbers they
  // have in `seen` (the choices met so far, in order; a new one is added).
  void numbered_choices(const std::vector<std::uint32_t> &choices, std::vector<std::uint32_t> &seen)
  {
    number(choices.size());
    for(std::uint32_t id : choices)
    {
      auto at = std::find(seen.begin(), seen.end(), id);
      number(static_cast<std::uint64_t>(at - seen.begin()));
      if(at == seen.end())
        seen.push_back(id);
    }
  }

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
    number(ch.ranges.size());
    for(const auto &r : ch.ranges)
    {
      integer(r.first);
      integer(r.second);
    }
    out.push_back(ch.rlower ? 'l' : '-');
    if(ch.rlower)
      rational(*ch.rlower);
    out.push_back(ch.rupper ? 'u' : '-');
    if(ch.rupper)
      rational(*ch.rupper);
  }
};
}

std::string statet::key(const irep_idt &skip, const deadt &dead, key_tablet &table,
                        viewt *view) const
{
  // A part is written as its number, with its choices numbered in its own
  // order and followed by the numbers those choices have in the whole
  // state.
  key_writert w(table);
  std::vector<std::uint32_t> met;
  bool local = false;
  auto part = [&](const key_cachet &cache) {
    w.number(cache.id);
    w.numbered_choices(cache.choices, met);
    local = local || cache.local;
  };
  const std::size_t base = view ? std::min(view->base, frames.size()) : 0;
  w.out.push_back(view ? 'S' : 'T');
  // Gives the part its number from the bytes written since `start`.
  auto number = [&](key_cachet &c, std::size_t start) {
    std::string bytes = w.out.substr(start);
    w.out.resize(start);
    c.id = table.intern(bytes);
    c.table = table.serial;
    c.choices = std::move(w.met);
    c.local = w.local;
    w.met.clear();
    w.local = false;
  };
  // A frame's own key: its number in `table`.
  auto frame_key = [&](const framet &f) {
    if(f.key.id != 0 && f.key.table == table.serial)
      return;
    w.met.clear();
    w.local = false;
    std::size_t start = w.out.size();
    w.out.push_back('F');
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
    number(f.key, start);
  };
  // The stack is numbered in blocks of frames from the bottom up, each
  // block with the number of the blocks below it, so a key writes one
  // number for all full blocks however deep the stack is, and a step
  // renumbers a block only when it changed a frame in it. The top frames
  // (at least one, at most a block), which change at almost every step,
  // are written as themselves. A block that holds choices is numbered
  // afresh in every key (its number in the table depends on how they fall).
  w.number(frames.size() - base);
  const std::size_t blocked =
    base + (frames.size() == base ? 0 : (frames.size() - base - 1) / stack_block * stack_block);
  key_cachet below; // the blocks so far; none below the bottom
  for(std::size_t end = base + stack_block; end <= blocked; end += stack_block)
  {
    std::array<std::uint32_t, stack_block> own;
    for(std::size_t i = end - stack_block; i < end; i++)
    {
      frame_key(*frames[i]);
      own[i - (end - stack_block)] = frames[i]->key.id;
    }
    const framet &last = *frames[end - 1];
    key_cachet &level = last.stack;
    if(level.id != 0 && level.table == table.serial && last.stack_below == below.id &&
       last.stack_frames == own)
    {
      below = level;
      continue;
    }
    key_writert inner(table);
    inner.out.push_back('S');
    inner.number(below.id);
    inner.numbered_choices(below.choices, inner.met);
    for(std::size_t i = end - stack_block; i < end; i++)
    {
      inner.number(frames[i]->key.id);
      inner.numbered_choices(frames[i]->key.choices, inner.met);
    }
    key_cachet next;
    next.id = table.intern(inner.out);
    next.table = table.serial;
    next.choices = std::move(inner.met);
    next.local = below.local;
    for(std::size_t i = end - stack_block; i < end; i++)
      next.local = next.local || frames[i]->key.local;
    level = key_cachet();
    if(next.choices.empty())
    {
      level = next;
      last.stack_below = below.id;
      last.stack_frames = own;
    }
    below = std::move(next);
  }
  part(below);
  for(std::size_t i = blocked; i < frames.size(); i++)
  {
    frame_key(*frames[i]);
    part(frames[i]->key);
  }
  if(view && view->imports)
  {
    // The variables a call reaches below its frames, numbered afresh.
    w.met.clear();
    w.local = false;
    const std::size_t start = w.out.size();
    w.out.push_back('I');
    for(const irep_idt &name : *view->imports)
      for(std::size_t i = base; i-- > 0;)
      {
        auto l = frames[i]->locals.find(name);
        if(l == frames[i]->locals.end())
          continue;
        if(!dead(*frames[i], name))
        {
          w.number(name.get_no());
          w.value(l->second);
        }
        break;
      }
    key_cachet imported;
    number(imported, start);
    part(imported);
  }
  for(const auto &chunk : globals_->chunks)
  {
    if(!chunk)
    {
      w.number(0);
      continue;
    }
    if(chunk->key.id == 0 || chunk->key.table != table.serial)
    {
      w.met.clear();
      w.local = false;
      std::size_t start = w.out.size();
      w.out.push_back('G');
      for(const auto &g : chunk->values)
      {
        if(g.first == skip)
          continue;
        w.number(g.first.get_no());
        w.value(g.second);
      }
      number(chunk->key, start);
    }
    part(chunk->key);
  }
  w.number(heap.size());
  for(const auto &object : heap)
  {
    if(object->key.id == 0 || object->key.table != table.serial)
    {
      w.met.clear();
      w.local = false;
      std::size_t start = w.out.size();
      w.out.push_back('D');
      w.number(object->type);
      w.out.push_back(object->freed ? 'x' : (object->untyped ? 'u' : 't'));
      w.value(object->value);
      number(object->key, start);
    }
    part(object->key);
  }
  if(view)
  {
    // Which choices are old, in the order the key met them.
    for(std::uint32_t id : met)
      w.out.push_back(id < old_choices ? 'o' : 'n');
    // Frame numbers in pointers count from the bottom of the stack.
    view->local_pointers = local;
    if(local && base > 0)
    {
      w.out.push_back('L');
      w.number(base);
    }
  }
  return std::move(w.out);
}
}
