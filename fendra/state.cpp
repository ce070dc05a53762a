#include <fendra/state.h>

#include <util/invariant.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <span>
#include <tuple>
#include <sstream>
#include <unordered_map>

namespace fendra
{
namespace
{
// The number of the next key table.
std::uint64_t next_table_serial = 1;

// Globals per chunk: small enough that copying one on a write is cheap,
// large enough that a key has few chunks to write. A write copies the list
// of chunks as well as one chunk, and a key and a decision walk the list,
// so past 64 globals the chunks hold about the square root of their
// number: with n globals a step costs about 2·sqrt(n), not n/8 (100,000
// globals made every step copy 12,500 chunk pointers).
std::size_t chunk_size(std::size_t globals)
{
  std::size_t size = 8;
  while(size * size < globals)
    size++;
  return size;
}
}

// The choices of the blocks below, and this block's own: sorted by their
// numbers with their places in the whole list, so that finding one costs a
// search per block whose range holds it.
struct choice_listt
{
  std::shared_ptr<const choice_listt> below;
  std::uint32_t offset = 0; // the choices below
  std::vector<std::pair<std::uint32_t, std::uint32_t>> own;
  std::vector<std::uint32_t> order; // own, in the order they were met
  // The least and the greatest choice of this list and those below.
  std::uint32_t least = 0, greatest = 0;

  std::uint32_t size() const { return offset + static_cast<std::uint32_t>(order.size()); }
};

namespace
{
std::optional<std::uint32_t> place_in(const choice_listt *list, std::uint32_t id)
{
  for(; list && id >= list->least && id <= list->greatest; list = list->below.get())
  {
    if(list->own.empty() || id < list->own.front().first || id > list->own.back().first)
      continue;
    auto at = std::lower_bound(list->own.begin(), list->own.end(),
                               std::make_pair(id, std::uint32_t(0)));
    if(at != list->own.end() && at->first == id)
      return at->second;
  }
  return std::nullopt;
}

// Numbers of choices in a list that keeps its first few in place: a key
// meets one or two choices most often, and numbers them with no allocation.
class idst
{
public:
  const std::uint32_t *begin() const { return data(); }
  const std::uint32_t *end() const { return data() + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::uint32_t operator[](std::size_t i) const { return data()[i]; }

  void push_back(std::uint32_t id)
  {
    if(count < in_place)
      first[count] = id;
    else
    {
      if(count == in_place)
        rest.assign(first.begin(), first.end());
      rest.push_back(id);
    }
    count++;
  }

  void clear()
  {
    count = 0;
    rest.clear();
  }

private:
  static constexpr std::size_t in_place = 8;
  const std::uint32_t *data() const { return count <= in_place ? first.data() : rest.data(); }
  std::array<std::uint32_t, in_place> first;
  std::vector<std::uint32_t> rest; // all of them, past the first few
  std::size_t count = 0;
};

// Choices in the order a key meets them, after those of a list of the
// stack's blocks; each is found in time independent of how many came
// before.
class choice_numberingt
{
public:
  std::shared_ptr<const choice_listt> prefix;
  idst order; // after the prefix

  // The place of choice `id`, given the next one when it is new.
  std::uint32_t place(std::uint32_t id)
  {
    if(prefix)
      if(auto at = place_in(prefix.get(), id))
        return *at;
    const std::uint32_t base = prefix ? prefix->size() : 0;
    if(order.size() < few)
    {
      auto at = std::find(order.begin(), order.end(), id);
      if(at != order.end())
        return base + static_cast<std::uint32_t>(at - order.begin());
    }
    else
    {
      if(!index)
      {
        index = std::make_unique<std::unordered_map<std::uint32_t, std::uint32_t>>();
        for(std::size_t i = 0; i < order.size(); i++)
          index->emplace(order[i], static_cast<std::uint32_t>(i));
      }
      auto at = index->find(id);
      if(at != index->end())
        return base + at->second;
      index->emplace(id, static_cast<std::uint32_t>(order.size()));
    }
    order.push_back(id);
    return base + static_cast<std::uint32_t>(order.size() - 1);
  }

  bool empty() const { return !prefix && order.empty(); }

  std::uint32_t size() const
  {
    return (prefix ? prefix->size() : 0) + static_cast<std::uint32_t>(order.size());
  }

  void clear()
  {
    prefix.reset();
    order.clear();
    index.reset();
  }

  // The choices met, when there is no prefix; leaves none.
  std::vector<std::uint32_t> take()
  {
    std::vector<std::uint32_t> met(order.begin(), order.end());
    clear();
    return met;
  }

  // Every choice in its order.
  template <typename F>
  void for_each(F f) const
  {
    std::vector<const choice_listt *> lists;
    for(const choice_listt *l = prefix.get(); l; l = l->below.get())
      lists.push_back(l);
    for(auto l = lists.rbegin(); l != lists.rend(); ++l)
      for(std::uint32_t id : (*l)->order)
        f(id);
    for(std::uint32_t id : order)
      f(id);
  }

  // The prefix followed by the choices met after it.
  std::shared_ptr<const choice_listt> list() const
  {
    if(order.empty())
      return prefix;
    auto l = std::make_shared<choice_listt>();
    l->below = prefix;
    l->offset = prefix ? prefix->size() : 0;
    l->order.assign(order.begin(), order.end());
    for(std::size_t i = 0; i < order.size(); i++)
      l->own.emplace_back(order[i], l->offset + static_cast<std::uint32_t>(i));
    std::sort(l->own.begin(), l->own.end());
    l->least = l->own.front().first;
    l->greatest = l->own.back().first;
    if(prefix)
    {
      l->least = std::min(l->least, prefix->least);
      l->greatest = std::max(l->greatest, prefix->greatest);
    }
    return l;
  }

private:
  static constexpr std::size_t few = 16; // searched in order below this
  // Made only for a key that meets many choices.
  std::unique_ptr<std::unordered_map<std::uint32_t, std::uint32_t>> index;
};
}

key_tablet::key_tablet() : serial(next_table_serial++) {}

void statet::lay_out_globals(const std::vector<irep_idt> &names, const irep_idt &apart)
{
  const std::size_t size = chunk_size(names.size());
  auto layout = std::make_shared<layoutt>();
  auto place = [&](const irep_idt &name, std::size_t chunk) {
    const unsigned n = name.get_no();
    if(n >= layout->chunk_of.size())
      layout->chunk_of.resize(n + 1, layoutt::none);
    if(layout->chunk_of[n] == layoutt::none)
      layout->chunk_of[n] = static_cast<std::uint32_t>(chunk);
  };
  std::size_t i = 0;
  bool held = false;
  for(const irep_idt &name : names)
  {
    if(!apart.empty() && name == apart)
      held = true;
    else
      place(name, i++ / size);
  }
  std::size_t chunks = (i + size - 1) / size;
  if(held)
    place(apart, chunks++);
  auto dir = make_pooled<directoryt>();
  dir->chunks.resize(std::max<std::size_t>(1, chunks));
  dir->layout = std::move(layout);
  globals_ = std::move(dir);
}

std::size_t statet::chunk_of(const irep_idt &name) const
{
  if(globals_->layout)
  {
    const auto &chunks = globals_->layout->chunk_of;
    const unsigned n = name.get_no();
    if(n < chunks.size() && chunks[n] != layoutt::none)
      return chunks[n];
  }
  return name.get_no() % globals_->chunks.size();
}

global_chunkt &statet::chunk_w(std::size_t c)
{
  if(globals_.use_count() > 1)
    globals_ = make_pooled<directoryt>(*globals_);
  auto &p = globals_->chunks[c];
  if(!p)
    p = make_pooled<global_chunkt>();
  else if(p.use_count() > 1)
    p = make_pooled<global_chunkt>(*p);
  p->key = key_cachet();
  p->replaced_key = key_cachet();
  p->lazies = span_cachet();
  return *p;
}

const valuet *statet::find_global(const irep_idt &name) const
{
  global_slott slot;
  return find_global_slot(name, slot);
}

const valuet *statet::find_global_slot(const irep_idt &name, global_slott &slot) const
{
  const std::size_t c = chunk_of(name);
  const global_chunkt *chunk = globals_->chunks[c].get();
  if(!chunk)
    return nullptr;
  const auto &values = chunk->values;
  auto it = std::lower_bound(
    values.begin(), values.end(), name.get_no(),
    [](const std::pair<irep_idt, valuet> &e, unsigned n) { return e.first.get_no() < n; });
  if(it == values.end() || it->first != name)
    return nullptr;
  slot.chunk = static_cast<std::uint32_t>(c);
  slot.index = static_cast<std::uint32_t>(it - values.begin());
  return &it->second;
}

valuet *statet::find_global_w(const irep_idt &name)
{
  global_slott slot;
  return find_global_w(name, slot);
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

void statet::own_frame(std::size_t i)
{
  frames[i] = make_pooled<framet>(*frames[i]);
}

void statet::clear_key(framet &f)
{
  f.key = key_cachet();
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
  const bool adds = v.is_lazy() && !v.get_lazy().choice->relate.empty();
  if(relations_ && relations_->empty())
    relations_.reset();
  if(!adds && (!relations_ || !relations_->holds(id)))
  {
    substitute(id, v);
    return;
  }
  valuet plain = v;
  std::vector<choicet::relatet> relate;
  if(adds)
  {
    auto c = std::make_shared<choicet>(*v.get_lazy().choice);
    relate = std::move(c->relate);
    c->relate.clear();
    plain = valuet(lazyt{id, std::move(c)});
  }
  if(plain.is_lazy() && !plain.get_lazy().choice->ranges.empty() &&
     (adds || relations_->holds(id)))
    throw std::logic_error("a related choice was given gaps");
  substitute(id, plain);
  relationst r = relations_ ? *relations_ : relationst();
  std::vector<lazyt> changed;
  bool fits = r.narrow(id, plain, changed);
  for(const auto &rel : relate)
  {
    if(!fits)
      break;
    const lazyt self = plain.is_lazy() ? plain.get_lazy() : lazyt();
    fits = rel.reversed ? r.add(rel.other, self, rel.most, changed)
                        : r.add(self, rel.other, rel.most, changed);
  }
  // The parts of a comparison each hold in some run, and a number a
  // member is given lies within its bounds, each of which some run takes.
  if(!fits)
    throw std::logic_error("a choice was given a value its relations exclude");
  substitute_all(changed);
  keep_relations(std::move(r));
}

bool statet::relate(const lazyt &x, const lazyt &y, const mp_integer &c,
                    const mp_integer *back)
{
  relationst r = relations_ ? *relations_ : relationst();
  std::vector<lazyt> changed;
  // Both are members after the first: the second reads their bounds
  // there, as the first left them.
  if(!r.add(x, y, c, changed) || (back && !r.add(y, x, *back, changed)))
    return false;
  substitute_all(changed);
  keep_relations(std::move(r));
  return true;
}

void statet::substitute_all(const std::vector<lazyt> &changed)
{
  for(const lazyt &l : changed)
  {
    const choicet &c = *l.choice;
    if(c.lower && c.upper && *c.lower == *c.upper)
      substitute(l.id, valuet(*c.lower));
    else
      substitute(l.id, valuet(l));
  }
}

void statet::keep_relations(relationst &&r)
{
  r.forget_loose();
  if(r.empty())
    relations_.reset();
  else
    relations_ = std::make_shared<const relationst>(std::move(r));
}

std::optional<lazyt> statet::choice(std::uint32_t id) const
{
  for(const auto &f : frames)
  {
    if(!frame_span(*f).covers(id))
      continue;
    for(const auto &l : f->locals)
      if(const lazyt *c = find_lazy(l.second, id))
        return *c;
    if(const lazyt *c = find_lazy(f->return_value, id))
      return *c;
  }
  for(const auto &chunk : globals_->chunks)
    if(chunk)
      for(const auto &g : chunk->values)
        if(const lazyt *c = find_lazy(g.second, id))
          return *c;
  for(const auto &o : heap)
    if(const lazyt *c = find_lazy(o->value, id))
      return *c;
  return std::nullopt;
}

void statet::substitute(std::uint32_t id, const valuet &v)
{
  changed_old = changed_old || id < old_choices;
  // Only the frames, chunks and objects that hold the choice are copied;
  // their spans tell most of the others apart without a walk.
  for(std::size_t i = 0; i < frames.size(); i++)
  {
    // Most frames are unchanged since the last decision and know their
    // span: read here, without a call per frame.
    const span_cachet &known = frames[i]->lazies;
    if(!(known.known ? known.span : frame_span(*frames[i])).covers(id))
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
// Whether numbers, asked in increasing order, are in a sorted list: a walk
// along it.
struct sorted_membert
{
  std::span<const unsigned> list;
  std::size_t at = 0;

  bool operator()(unsigned n)
  {
    while(at < list.size() && list[at] < n)
      at++;
    return at < list.size() && list[at] == n;
  }
};

// The bytes of a key as they are written: the first few hundred in place,
// so that the key of a part costs no allocation, and an append that fits is
// a store (a std::string's push_back is a call per byte).
class key_bytest
{
public:
  key_bytest() = default;
  key_bytest(const key_bytest &) = delete;
  key_bytest &operator=(const key_bytest &) = delete;
  ~key_bytest()
  {
    if(bytes != in_place)
      delete[] bytes;
  }

  std::size_t size() const { return used; }
  [[gnu::always_inline]] void push_back(char c)
  {
    room(1);
    bytes[used++] = c;
  }
  void append(const char *from, std::size_t n)
  {
    room(n);
    std::memcpy(bytes + used, from, n);
    used += n;
  }
  // Makes room for `n` more bytes, to be written at `end()`.
  [[gnu::always_inline]] char *room(std::size_t n)
  {
    if(n > capacity - used)
      grow(n);
    return bytes + used;
  }
  // Takes the `n` bytes written at `end()`.
  void wrote(std::size_t n) { used += n; }
  // Drops the bytes from `n` on.
  void truncate(std::size_t n) { used = n; }
  void clear() { used = 0; }
  operator std::string_view() const { return std::string_view(bytes, used); }

private:
  static constexpr std::size_t place = 256;
  char in_place[place];
  char *bytes = in_place;
  std::size_t used = 0, capacity = place;

  [[gnu::noinline]] void grow(std::size_t n)
  {
    capacity = std::max(2 * capacity, used + n);
    char *more = new char[capacity];
    std::memcpy(more, bytes, used);
    if(bytes != in_place)
      delete[] bytes;
    bytes = more;
  }
};

// Appends a canonical byte form of values; choice numbers are replaced by
// the order in which the walk meets them.
class key_writert
{
public:
  explicit key_writert(key_tablet &table) : table(table) {}

  key_bytest out;
  key_tablet &table;
  bool local = false; // a pointer to a local variable was written

  // Aggregates with at least this many written elements or members are
  // parts of their own: an unchanged one, shared between states, is written
  // as its number, so a key's cost does not grow with what a step left alone.
  static constexpr std::size_t part_size = 8;

  // Most numbers are small: a byte, written in place.
  [[gnu::always_inline]] void number(std::uint64_t n)
  {
    if(n < 0x80)
      out.push_back(static_cast<char>(n));
    else
      long_number(n);
  }
  [[gnu::noinline]] void long_number(std::uint64_t n)
  {
    char *at = out.room(10);
    std::size_t k = 0;
    while(n >= 0x80)
    {
      at[k++] = static_cast<char>((n & 0x7f) | 0x80);
      n >>= 7;
    }
    at[k++] = static_cast<char>(n);
    out.wrote(k);
  }

  // Small values, by far the most common, in zigzag form shifted left by
  // one (a byte for -32 to 31); the rest as text, after their length
  // shifted left by one with the low bit set.
  void integer(const mp_integer &i)
  {
    if(i.is_long())
      integer(i.to_long());
    else
      digits(i);
  }
  void integer(long long v)
  {
    constexpr long long limit = 1LL << 61;
    if(v > -limit && v < limit)
    {
      const std::uint64_t zigzag =
        (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
      number(zigzag << 1);
    }
    else
      digits(mp_integer(v));
  }
  void digits(const mp_integer &i)
  {
    const std::string text = integer2string(i);
    number((static_cast<std::uint64_t>(text.size()) << 1) | 1);
    out.append(text.data(), text.size());
  }

  void rational(const rationalt &r)
  {
    integer(r.get_numerator());
    integer(r.get_denominator());
  }

  // The first byte of a value: its kind, or a small integer itself.
  enum tagt : unsigned char
  {
    tag_none,
    tag_false,
    tag_true,
    tag_integer,
    tag_rational,
    tag_array,
    tag_struct,
    tag_pointer,
    tag_choice,
    // A Boolean choice, which has no bounds (the most common): its number
    // alone follows.
    tag_boolean_choice,
    // Not a value: an imported variable that is missing or dead.
    tag_absent,
    // Integers from -small_integers/2 to small_integers/2 - 1 are this
    // byte plus their zigzag form, in one byte.
    tag_small
  };
  static constexpr unsigned small_integers = 256 - tag_small;

  void tag(tagt t) { out.push_back(static_cast<char>(t)); }

  // Every kind of value writes all it holds: a kind without its case
  // would let two different states share a key, so it does not compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
  void value(const valuet &v)
  {
    switch(v.kind())
    {
    case valuet::kindt::boolean:
      tag(v.get_bool() ? tag_true : tag_false);
      return;
    case valuet::kindt::none:
      tag(tag_none);
      return;
    case valuet::kindt::word:
      integer_value(v.get_word());
      return;
    case valuet::kindt::big_integer:
      tag(tag_integer);
      digits(v.get_big()); // never a machine word: held as one if it were
      return;
    case valuet::kindt::rational:
      tag(tag_rational);
      rational(v.get_rational());
      return;
    case valuet::kindt::lazy:
      choice(v.get_lazy());
      return;
    case valuet::kindt::pointer:
      tag(tag_pointer);
      pointer(v.get_pointer());
      return;
    case valuet::kindt::array:
      tag(tag_array);
      if(v.get_array().elements.size() >= part_size)
        part(v, v.get_array().key.key);
      else
        array(v.get_array());
      return;
    case valuet::kindt::structure:
      tag(tag_struct);
      if(v.get_struct().members.size() >= part_size)
        part(v, v.get_struct().key.key);
      else
        structure(v.get_struct());
      return;
    }
  }
#pragma GCC diagnostic pop

  void integer_value(long long v)
  {
    if(v >= -static_cast<long long>(small_integers / 2) &&
       v < static_cast<long long>(small_integers / 2))
    {
      const unsigned zigzag = static_cast<unsigned>(v < 0 ? -2 * v - 1 : 2 * v);
      out.push_back(static_cast<char>(tag_small + zigzag));
      return;
    }
    tag(tag_integer);
    integer(v);
  }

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
    out.push_back(p.in_bytes ? 'b' : '-');
    if(p.in_bytes)
      integer(p.byte);
  }

  void array(const arrayt &a)
  {
    out.push_back(a.fill_nondet ? 'n' : 'f');
    value(a.fill);
    out.push_back(a.dropped_from ? 'd' : '-');
    if(a.dropped_from)
      integer(*a.dropped_from);
    number(a.elements.size());
    for(const auto &e : a.elements)
    {
      integer(e.first);
      value(e.second);
    }
  }

  // Whether the struct is a union is not written: it follows from the
  // type of the place the value sits in, which the key has already fixed
  // (a variable by its name, a dynamic object by its type number, a part by
  // its position in the type around it), so two values at one place of
  // equal keys are both unions or both not.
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
  choice_numberingt met;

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
      cache.choices = inner.met.take();
      cache.local = inner.local;
    }
    local = local || cache.local;
    out.push_back('P');
    part_number(cache.id, cache.choices);
  }

  // The number of a part and the numbers its choices have in the key: the
  // low bit of the number says whether it has any (most have none), so
  // that such a part costs its number alone.
  void part_number(std::uint32_t id, const std::vector<std::uint32_t> &choices)
  {
    number(std::uint64_t(id) << 1 | (choices.empty() ? 0 : 1));
    if(!choices.empty())
      numbered_choices(choices, met);
  }

  // The choices of a part, numbered in its own order, as the numbers they
  // have in `seen` (the choices met so far, in order; a new one is added).
  // Where all are new, in their order (most often), the low bit of their
  // count says so and their numbers follow from it.
  void numbered_choices(const std::vector<std::uint32_t> &choices, choice_numberingt &seen)
  {
    const std::uint32_t first = seen.size();
    // The places are written only from the first out of order.
    std::size_t i = 0;
    for(; i < choices.size(); i++)
      if(seen.place(choices[i]) != first + i)
        break;
    if(i == choices.size() && i != 0)
    {
      number((choices.size() << 1) | 1);
      return;
    }
    number(choices.size() << 1);
    for(std::size_t k = 0; k < i; k++)
      number(first + k);
    for(; i < choices.size(); i++)
      number(seen.place(choices[i]));
  }

  // A choice is written with its number in `met` and the range it may still
  // take: states that differ only in how their choices are numbered (runs
  // that drew other choices on the way) read the same. One byte holds its
  // kind and which bounds follow.
  void choice(const lazyt &l)
  {
    const choicet &ch = *l.choice;
    static_assert(static_cast<int>(choicet::kindt::rational) < 4, "a kind takes two bits");
    const int form = static_cast<int>(ch.kind) | (ch.lower ? 4 : 0) | (ch.upper ? 8 : 0) |
                     (ch.ranges.empty() ? 0 : 16) | (ch.rlower ? 32 : 0) |
                     (ch.rupper ? 64 : 0);
    const bool plain = form == static_cast<int>(choicet::kindt::boolean);
    tag(plain ? tag_boolean_choice : tag_choice);
    number(met.place(l.id));
    if(plain)
      return;
    out.push_back(static_cast<char>(form));
    if(ch.lower)
      integer(*ch.lower);
    if(ch.upper)
      integer(*ch.upper);
    if(!ch.ranges.empty())
    {
      number(ch.ranges.size());
      for(const auto &r : ch.ranges)
      {
        integer(r.first);
        integer(r.second);
      }
    }
    if(ch.rlower)
      rational(*ch.rlower);
    if(ch.rupper)
      rational(*ch.rupper);
  }

  // The locals of a frame that are not dead, each after the distance of its
  // name's number from the one before (the first from `first`, either
  // way). The locals and the dead names are both sorted by number, and
  // walked side by side.
  template <typename Locals>
  void locals(const Locals &vars, std::span<const unsigned> dead, unsigned first)
  {
    std::size_t live = vars.size();
    if(!dead.empty())
    {
      sorted_membert is_dead{dead};
      for(const auto &l : vars)
        live -= is_dead(l.first.get_no()) ? 1 : 0;
    }
    number(live);
    sorted_membert is_dead{dead};
    bool start = true;
    unsigned last = 0;
    for(const auto &l : vars)
    {
      const unsigned n = l.first.get_no();
      if(!dead.empty() && is_dead(n))
        continue;
      if(start)
      {
        const long long from = static_cast<long long>(n) - first;
        number((static_cast<std::uint64_t>(from) << 1) ^ static_cast<std::uint64_t>(from >> 63));
        start = false;
      }
      else
        number(n - last);
      last = n;
      value(l.second);
    }
  }

  // Everything of a frame: where it is, its live locals, and what it
  // returns where.
  void frame(const framet &f, const dead_localst &dead)
  {
    number(f.function);
    number(f.pc);
    locals(f.locals, dead.at(f.function, f.pc), dead.first_name(f.function));
    // Most frames return nothing to anywhere yet: one byte says so.
    if(!f.return_to && f.return_value.is_none())
    {
      out.push_back(0);
      return;
    }
    out.push_back(f.return_to ? 'r' : '-');
    if(f.return_to)
      pointer(*f.return_to);
    value(f.return_value);
  }

  // The number of the blocks of the stack below, and the count of their
  // choices (none without blocks).
  void below(const stack_keyt &blocks)
  {
    number(blocks.id);
    if(blocks.id != 0)
      number(blocks.choices ? blocks.choices->size() : 0);
  }

  // Which of the choices met are old, eight to a byte.
  void old_marks(const choice_numberingt &seen, std::uint32_t old_choices)
  {
    unsigned bits = 0, count = 0;
    seen.for_each([&](std::uint32_t id) {
      bits |= (id < old_choices ? 1u : 0u) << count;
      if(++count == 8)
      {
        out.push_back(static_cast<char>(bits));
        bits = count = 0;
      }
    });
    if(count != 0)
      out.push_back(static_cast<char>(bits));
  }
};
}

namespace
{
// Gives the frame its number in `table`, unless it has one.
void key_frame(const framet &f, const dead_localst &dead, key_tablet &table)
{
  if(f.key.id != 0 && f.key.table == table.serial)
    return;
  key_writert w(table);
  w.frame(f, dead);
  f.key.id = table.intern(w.out);
  f.key.table = table.serial;
  f.key.choices = w.met.take();
  f.key.local = w.local;
}
}

stack_keyt statet::block_key(const stack_keyt &below, std::size_t end, const dead_localst &dead,
                             key_tablet &table) const
{
  const std::size_t begin = end - stack_block;
  for(std::size_t i = begin; i < end; i++)
    key_frame(*frames[i], dead, table);
  // What the block's number was made from: while the stack up to here holds
  // no choices, the frames' numbers; otherwise the frames themselves, whose
  // choices the numbering names.
  auto marks = [&](bool choices) {
    std::array<std::uint64_t, stack_block> m;
    for(std::size_t i = begin; i < end; i++)
      m[i - begin] = choices ? frames[i]->serial : frames[i]->key.id;
    return m;
  };
  stack_cachet &level = frames[end - 1]->stack;
  if(level.key.id != 0 && level.key.table == table.serial && level.below == below.serial &&
     level.frames == marks(level.key.choices != nullptr))
    return level.key;
  key_writert inner(table);
  inner.met.prefix = below.choices;
  inner.below(below);
  stack_keyt next;
  next.local = below.local;
  for(std::size_t i = begin; i < end; i++)
  {
    inner.part_number(frames[i]->key.id, frames[i]->key.choices);
    next.local = next.local || frames[i]->key.local;
  }
  next.id = table.intern(inner.out);
  next.table = table.serial;
  next.choices = inner.met.list();
  // Serials of numberings with choices stay clear of the part numbers.
  next.serial = next.choices ? (std::uint64_t(1) << 63) | next_frame_serial() : next.id;
  level.key = next;
  level.below = below.serial;
  level.frames = marks(next.choices != nullptr);
  return next;
}

// The making of one key (see statet::key), a function per part of the
// state: the stack's blocks and frames, the variables a call imports, the
// globals and the dynamic objects.
class statet::key_makert
{
public:
  key_makert(const statet &s, const dead_localst &dead, key_tablet &table, viewt *view)
    : s(s),
      dead(dead),
      table(table),
      view(view),
      w(table),
      pw(table),
      base(view ? std::min(view->base, s.frames.size()) : 0)
  {
  }

  std::string make(const irep_idt &skip)
  {
    stack();
    if(view && view->imports)
      imports();
    globals(skip);
    heap();
    // Pointers into the frames below the base reach what the imports need
    // not name; a pointer into the frames from the base up ties the key to
    // the base.
    bool above = w.local;
    if(view && w.local && base > 0)
      above = !pointees_below();
    if(s.relations_)
      relations();
    if(view)
    {
      // Which choices are old, in the order the key met them.
      w.old_marks(w.met, s.old_choices);
      if(view->old_met)
        w.met.for_each([&](std::uint32_t id) {
          if(id < s.old_choices)
            view->old_met->push_back(id);
        });
      // Frame numbers in pointers count from the bottom of the stack.
      view->local_pointers = above || reaches_out;
      if(above && base > 0)
      {
        w.out.push_back('L');
        w.number(base);
      }
    }
    const std::string_view bytes = w.out;
    return std::string(bytes);
  }

private:
  const statet &s;
  const dead_localst &dead;
  key_tablet &table;
  viewt *const view;
  // `w` writes the key; `pw` the parts that have no number yet.
  key_writert w, pw;
  const std::size_t base;
  // A choice the key met is related to one it did not (see relations).
  bool reaches_out = false;

  // Where every pointer the view holds into the frames points below its
  // base, writes the variables pointed to (by frame number and name) with
  // their values, and those they point to in turn, and is true: a call
  // that writes through such a pointer is then keyed by everything it can
  // read, and frames below the base are the same frames at every depth of
  // the call, so that the rounds of a loop that reads a variable of its
  // caller through a pointer meet the same key. False, writing nothing,
  // where one points from the base up. The walk covers every value the key
  // covers (and imports however they are keyed); it is made only for keys
  // that meet a pointer into the frames.
  bool pointees_below()
  {
    std::vector<std::pair<std::size_t, irep_idt>> pointees; // frame, name
    bool above = false;
    const auto collect = [&](const valuet &v) {
      for_each_pointer(v, [&](const objreft &p) {
        if(p.root != objreft::roott::local)
          return;
        if(p.frame >= base)
          above = true;
        else if(std::find(pointees.begin(), pointees.end(), std::make_pair(p.frame, p.name)) ==
                pointees.end())
          pointees.emplace_back(p.frame, p.name);
      });
    };
    const auto held = [&](std::size_t frame, const irep_idt &name) -> const valuet * {
      const localst &locals = s.frames[frame]->locals;
      const auto it = locals.find(name);
      return it == locals.end() ? nullptr : &it->second;
    };
    for(std::size_t i = base; i < s.frames.size(); i++)
    {
      const framet &f = *s.frames[i];
      for(const auto &l : f.locals)
        collect(l.second);
      if(f.return_to)
        collect(valuet(*f.return_to));
      collect(f.return_value);
    }
    const std::vector<std::uint32_t> *holders = nullptr;
    if(view->imports)
    {
      const std::vector<irep_idt> &names = *view->imports;
      holders = &held_up_to(names, base - 1);
      for(std::size_t k = 0; k < names.size(); k++)
        if((*holders)[k] != key_tablet::absent)
          if(const valuet *v = held((*holders)[k], names[k]))
            collect(*v);
    }
    for(const auto &chunk : s.globals_->chunks)
      if(chunk)
        for(const auto &g : chunk->values)
          collect(g.second);
    for(const auto &object : s.heap)
      collect(object->value);
    // What they point to in turn.
    for(std::size_t k = 0; k < pointees.size() && !above; k++)
      if(const valuet *v = held(pointees[k].first, pointees[k].second))
        collect(*v);
    if(above)
      return false;
    std::sort(pointees.begin(), pointees.end(), [](const auto &x, const auto &y) {
      return x.first != y.first ? x.first < y.first : x.second.get_no() < y.second.get_no();
    });
    // Whether the call's code, naming the variable, reaches the one pointed
    // to or one that hides it: the two alias in one state and not in the
    // other, which the values alone would not tell apart.
    const auto named = [&](std::size_t frame, const irep_idt &name) {
      if(!holders)
        return false;
      const std::vector<irep_idt> &names = *view->imports;
      const auto k = std::lower_bound(
        names.begin(), names.end(), name,
        [](const irep_idt &n, const irep_idt &x) { return n.get_no() < x.get_no(); });
      return k != names.end() && *k == name &&
             (*holders)[static_cast<std::size_t>(k - names.begin())] == frame;
    };
    w.out.push_back('P');
    w.number(pointees.size());
    for(const auto &[frame, name] : pointees)
    {
      w.number(frame);
      w.number(name.get_no());
      w.out.push_back(named(frame, name) ? 'n' : '-');
      if(const valuet *v = held(frame, name))
        w.value(*v);
      else
        w.tag(key_writert::tag_absent);
    }
    return true;
  }

  // The relations between the choices the key met, by their places. The
  // closed set says all there is about them (see relationst). A relation
  // with a choice the key did not meet is one with a choice that is dead,
  // or, in a view, perhaps one in the frames below, which a call that
  // narrows the first would change: the view is then as one that points
  // there, which no search of the call stands for.
  void relations()
  {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places; // choice, place
    std::uint32_t place = 0;
    w.met.for_each([&](std::uint32_t id) {
      if(s.relations_->holds(id))
        places.emplace_back(id, place);
      place++;
    });
    const auto place_of = [&](std::uint32_t id) -> std::optional<std::uint32_t> {
      for(const auto &p : places)
        if(p.first == id)
          return p.second;
      return std::nullopt;
    };
    std::vector<std::tuple<std::uint32_t, std::uint32_t, mp_integer>> written;
    s.relations_->for_each_tight([&](std::uint32_t x, std::uint32_t y, const mp_integer &c) {
      const auto px = place_of(x), py = place_of(y);
      if(px && py)
        written.emplace_back(*px, *py, c);
      else if(px || py)
        reaches_out = true;
    });
    // A whole key meets every choice a value still holds: the others are
    // no run's any more, and the set forgets them, so that a loop that
    // relates a fresh choice each round does not fill it.
    // An emptied set stays, so that the key of the state, which says
    // relations follow, stays the same; the next decision drops it.
    if(!view && places.size() < s.relations_->size())
    {
      relationst live = *s.relations_;
      live.forget_unless([&](std::uint32_t id) { return place_of(id).has_value(); });
      s.relations_ = std::make_shared<const relationst>(std::move(live));
    }
    std::sort(written.begin(), written.end());
    w.number(written.size());
    for(const auto &[x, y, c] : written)
    {
      w.number(x);
      w.number(y);
      w.integer(c);
    }
  }

  // A part is written as its number, with its choices numbered in its own
  // order and followed by the numbers those choices have in the whole
  // state (`w.met`: the choices in the order the key meets them). What is
  // written in the key itself numbers its choices there directly.
  void part(const key_cachet &cache)
  {
    w.part_number(cache.id, cache.choices);
    w.local = w.local || cache.local;
  }

  // Gives the part its number from what `pw` wrote.
  void number(key_cachet &c)
  {
    c.id = table.intern(pw.out);
    pw.out.clear();
    c.table = table.serial;
    c.choices = pw.met.take();
    c.local = pw.local;
    pw.local = false;
  }

  // The stack is numbered in blocks of frames from the bottom up, each
  // block with the number of the blocks below it, so a key writes one
  // number for all full blocks however deep the stack is, and a step
  // renumbers a block only when it changed a frame in it. The frames above
  // the blocks (at least one, at most a block) are written as their
  // numbers, but for the top one, which changes at almost every step: it
  // is written out, as a part of its own would be numbered afresh anyway.
  // A block's number is kept in its last frame, with the choices met up to
  // there, so that an unchanged block costs a check of its frames also
  // when the stack holds choices.
  void stack()
  {
    const auto &frames = s.frames;
    const std::size_t blocked =
      base + (frames.size() == base ? 0 : (frames.size() - base - 1) / stack_block * stack_block);
    // A frame below the base of the imports' part changed since the last
    // key.
    if(s.stack_clean_ < s.imports_cache_.base)
      s.imports_cache_.key = key_cachet();
    if(s.stack_keys_base_ != base ||
       (!s.stack_keys_.empty() && s.stack_keys_.front().table != table.serial))
      s.stack_clean_ = 0;
    s.stack_keys_base_ = base;
    const std::size_t blocks = (blocked - base) / stack_block;
    const std::size_t kept =
      std::min(blocks, std::min(s.stack_keys_.size(),
                                s.stack_clean_ > base ? (s.stack_clean_ - base) / stack_block : 0));
    s.stack_keys_.resize(blocks);
    for(std::size_t b = kept; b < blocks; b++)
      s.stack_keys_[b] = s.block_key(b ? s.stack_keys_[b - 1] : stack_keyt(),
                                     base + (b + 1) * stack_block, dead, table);
    s.stack_clean_ = frames.size();
    const stack_keyt below = blocks ? s.stack_keys_.back() : stack_keyt();
    // The frames written, whether the key is a view's, whether dynamic
    // objects follow the globals and whether relations between choices
    // follow those: one byte for most keys. The number of the
    // blocks below follows where the frames fill any.
    w.number((((frames.size() - base) << 1 | (view ? 1 : 0)) << 1 | (s.heap.empty() ? 0 : 1))
             << 1 | (s.relations_ ? 1 : 0));
    // The choices of the blocks are the first the key meets, in their order.
    if(blocks)
      w.below(below);
    w.met.prefix = below.choices;
    w.local = below.local;
    for(std::size_t i = blocked; i + 1 < frames.size(); i++)
    {
      key_frame(*frames[i], dead, table);
      part(frames[i]->key);
    }
    if(frames.size() > base)
      w.frame(*frames.back(), dead);
  }

  // The variables a call reaches below its frames, numbered afresh; kept
  // while no frame below the base changes.
  void imports()
  {
    imports_cachet &imported = s.imports_cache_;
    if(imported.key.id == 0 || imported.key.table != table.serial || imported.base != base ||
       imported.imports != view->imports || imported.restored != view->restored ||
       imported.number != view->imports_number)
    {
      // In the order of the list, which its number names: each where it
      // is held from the top frame below the base down, and not dead
      // there; absent where no frame holds it.
      pw.number(view->imports_number);
      const std::vector<irep_idt> &names = *view->imports;
      const std::vector<std::uint32_t> *frames = base ? &held_up_to(names, base - 1) : nullptr;
      for(std::size_t k = 0; k < names.size(); k++)
      {
        const valuet *held = nullptr;
        if(frames && (*frames)[k] != key_tablet::absent &&
           !(view->restored && std::binary_search(view->restored->begin(), view->restored->end(),
                                                  names[k].get_no())))
        {
          const framet &frame = *s.frames[(*frames)[k]];
          const auto value = frame.locals.find(names[k]);
          QUORVEL_ASSERT_MSG(value != frame.locals.end(), "the frame found for a variable holds it");
          if(!dead.dead(frame.function, frame.pc, names[k].get_no()))
            held = &value->second;
        }
        if(held)
          pw.value(*held);
        else
          pw.tag(key_writert::tag_absent);
      }
      number(imported.key);
      imported.base = base;
      imported.imports = view->imports;
      imported.restored = view->restored;
      imported.number = view->imports_number;
    }
    part(imported.key);
  }

  // The topmost holder of each of `names` in frames 0 .. top: the table's
  // entry for the frame at `top`, made where it has none from the entry of
  // the frame below (the caller's caller holds still while its callee
  // makes calls), else of the last frame of the block of frames below,
  // and so on down. A stack as deep as the runs of a loop is walked once,
  // a block at a time; a key walks at most a frame or two, a block or two
  // where the frame below has no entry.
  const std::vector<std::uint32_t> &held_up_to(const std::vector<irep_idt> &names,
                                               std::size_t top) const
  {
    constexpr std::size_t block = 32;
    if(table.holders.empty())
      table.holders.resize(4096);
    const auto entry_of = [&](std::size_t at) -> key_tablet::holderst & {
      const std::uint64_t h =
        (s.frames[at]->serial ^ reinterpret_cast<std::uintptr_t>(&names)) * 0x9e3779b97f4a7c15u;
      return table.holders[h >> 52];
    };
    // The frames without an entry, from `top` down to one that has one.
    std::vector<std::size_t> &missing = table.holders_missing;
    std::vector<std::uint32_t> &held = table.holders_held;
    missing.clear();
    std::size_t done = 0; // the frames below are in `held`
    for(std::size_t at = top;;)
    {
      const key_tablet::holderst &e = entry_of(at);
      if(e.serial == s.frames[at]->serial && e.names == &names)
      {
        held.assign(e.frames.begin(), e.frames.end());
        done = at + 1;
        break;
      }
      missing.push_back(at);
      if(at == top && at > 0)
        at--;
      else if(at < block)
        break;
      else
        at = at / block * block - 1;
    }
    if(done == 0)
      held.assign(names.size(), key_tablet::absent);
    const auto number_below = [](const irep_idt &name, unsigned n) { return name.get_no() < n; };
    for(auto m = missing.rbegin(); m != missing.rend(); ++m)
    {
      // Upwards, so that the topmost holder of a name is the one kept.
      for(; done <= *m; done++)
      {
        // Both are sorted by number: one pass over the two.
        const auto &locals = s.frames[done]->locals;
        if(locals.empty())
          continue;
        auto l = locals.begin();
        for(auto k = std::lower_bound(names.begin(), names.end(), l->first.get_no(), number_below);
            k != names.end() && l != locals.end();)
        {
          const unsigned name = k->get_no(), local = l->first.get_no();
          if(name < local)
            ++k;
          else if(local < name)
            ++l;
          else
          {
            held[static_cast<std::size_t>(k - names.begin())] = static_cast<std::uint32_t>(done);
            ++k;
            ++l;
          }
        }
      }
      key_tablet::holderst &e = entry_of(*m);
      e.serial = s.frames[*m]->serial;
      e.names = &names;
      e.frames = held;
    }
    return entry_of(top).frames;
  }

  void globals(const irep_idt &skip)
  {
    const auto &chunks = s.globals_->chunks;
    const std::size_t replaced =
      view && view->replaced ? s.chunk_of(*view->replaced) : chunks.size();
    for(std::size_t c = 0; c < chunks.size(); c++)
    {
      const auto &chunk = chunks[c];
      if(!chunk)
      {
        w.number(0);
        continue;
      }
      if(c == replaced)
      {
        // Numbered apart with the value put in: the chunk's own number is
        // that of what it holds.
        key_cachet &with = chunk->replaced_key;
        if(with.id == 0 || with.table != table.serial || chunk->replaced_by != view->replacement ||
           chunk->replaced_name != view->replaced->get_no())
        {
          for(const auto &g : chunk->values)
          {
            if(g.first == skip)
              continue;
            pw.number(g.first.get_no());
            pw.value(g.first == *view->replaced ? *view->replacement : g.second);
          }
          number(with);
          chunk->replaced_by = view->replacement;
          chunk->replaced_name = view->replaced->get_no();
        }
        part(with);
        continue;
      }
      if(chunk->key.id == 0 || chunk->key.table != table.serial)
      {
        for(const auto &g : chunk->values)
        {
          if(g.first == skip)
            continue;
          pw.number(g.first.get_no());
          pw.value(g.second);
        }
        number(chunk->key);
      }
      part(chunk->key);
    }
  }

  void heap()
  {
    if(!s.heap.empty())
      w.number(s.heap.size());
    for(const auto &object : s.heap)
    {
      if(object->key.id == 0 || object->key.table != table.serial)
      {
        pw.number(object->type);
        pw.out.push_back(object->freed ? 'x' : (object->untyped ? 'u' : 't'));
        pw.value(object->value);
        number(object->key);
      }
      part(object->key);
    }
  }
};

std::string statet::key(const irep_idt &skip, const dead_localst &dead, key_tablet &table,
                        viewt *view) const
{
  return key_makert(*this, dead, table, view).make(skip);
}
}
