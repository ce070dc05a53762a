// Run-time values of the checker: the contents of variables while a goto
// program executes. Scalars are exact (big integers, rationals); aggregates
// and rationals are shared and copied on write, so copying a whole program
// state, or a frame or a chunk of globals to write one variable, copies no
// digits.
// A value can be an undecided nondeterministic choice (a "lazy" value) that is
// fixed only when something needs it; see statet.
#ifndef QUORVEL_FENDRA_VALUE_H
#define QUORVEL_FENDRA_VALUE_H

#include <util/mp_arith.h>
#include <util/rational.h>
#include <util/dstring.h>

#include <climits>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fendra
{
class valuet;

// A number that most of its holders leave zero (the index of a step to a
// member, the byte of a reference that is not to a byte): held only once it
// is not, since a big integer allocates even for zero. Reads as the number.
class sparse_integert
{
public:
  sparse_integert() = default;
  sparse_integert(const mp_integer &i) { *this = i; }
  sparse_integert &operator=(const mp_integer &i)
  {
    if(i.is_zero())
      value.reset();
    else
      value = i;
    return *this;
  }
  sparse_integert &operator=(mp_integer &&i)
  {
    if(i.is_zero())
      value.reset();
    else
      value = std::move(i);
    return *this;
  }
  operator const mp_integer &() const { return value ? *value : zero(); }

private:
  static const mp_integer &zero()
  {
    static const mp_integer z;
    return z;
  }
  std::optional<mp_integer> value; // none: zero
};

// One step from an object to a part of it: an array element or a struct
// member (by component number).
struct path_elemt
{
  bool is_index = false;
  sparse_integert index; // array element
  std::size_t member = 0; // struct component
  bool operator==(const path_elemt &o) const
  {
    return is_index == o.is_index &&
           (is_index ? static_cast<const mp_integer &>(index) == o.index : member == o.member);
  }
};

// Where an object lives: a global variable, a variable of one stack frame,
// a dynamically allocated object, a string literal (named by its text), or
// one of the two pointer values that denote no variable.
struct objreft
{
  enum class roott : std::uint8_t { null, global, local, function, dynamic, literal };
  roott root = roott::null;
  std::size_t frame = 0; // stack frame index for locals, object number for dynamic
  irep_idt name;
  std::vector<path_elemt> path;
  // A character pointer to a byte of something that is not a character:
  // the byte `byte` of the part `path` denotes, in the form
  // machinet::byte_ref gives every such position.
  bool in_bytes = false;
  sparse_integert byte;

  bool operator==(const objreft &o) const
  {
    return root == o.root && frame == o.frame && name == o.name && path == o.path &&
           in_bytes == o.in_bytes &&
           (!in_bytes || static_cast<const mp_integer &>(byte) == o.byte);
  }
};

struct arrayt;
struct structt;
struct choicet;

// A lazily decided nondeterministic choice: its number, and what it may
// still be. Every copy of a choice carries the same description; narrowing
// replaces it in all of them.
struct lazyt
{
  std::uint32_t id = 0;
  std::shared_ptr<const choicet> choice;
};


// An undecided choice: its type and, for numbers, the bounds the execution's
// assumptions have narrowed it to (absent = unbounded on that side).
struct choicet
{
  enum class kindt : std::uint8_t { boolean, integer, rational };
  kindt kind = kindt::integer;
  std::optional<mp_integer> lower, upper;   // integers
  // When a disjunction left an integer a few intervals (closed, sorted,
  // with [lower, upper] their hull): only their values; see choice.h.
  using intervalt = std::pair<mp_integer, mp_integer>;
  std::vector<intervalt> ranges;
  std::optional<rationalt> rlower, rupper;  // rationals (closed bounds)
  // What the choice is the value of, named when it is too wide to
  // enumerate: the function whose result it is, when it is one, else the
  // variable it was drawn for (an element of it with `element`). No part of
  // a state's key.
  irep_idt origin;
  irep_idt variable;
  bool element = false;
  // Only on a choice a step asks to have decided, never in a state: the
  // parts to explore instead of its values, narrower choices (or single
  // values) with every value of a part behaving alike in that step. No
  // part of a state's key.
  std::vector<valuet> parts;
  // Only on such a part: the order relations with other choices that
  // taking it adds (this choice minus `other` at most `most`, or `other`
  // minus this one when `reversed`); see relationst. No part of a state's
  // key.
  struct relatet
  {
    lazyt other;
    mp_integer most;
    bool reversed = false;
  };
  std::vector<relatet> relate;
};

// Integers that fit a machine word, nearly all of them, are held as one
// (no allocation on construction, copy or destruction); only the others as
// big integers. The form is canonical: every way of giving a value an
// integer (constructors, set_integer, take_integer's inverse) picks the word
// when the number fits one, so one integer always has one form and one key.
class valuet
{
public:
  // none: not yet given a value (never observable by the program).
  // A rational is held by every copy alike: it owns two big integers, an
  // allocation each, which a copy of a frame or of a chunk of globals would
  // otherwise make again for every rational in it.
  using storaget = std::variant<std::monostate, bool, long long, mp_integer,
                                std::shared_ptr<rationalt>, std::shared_ptr<const arrayt>,
                                std::shared_ptr<const structt>, objreft, lazyt>;

  valuet() = default;
  explicit valuet(bool b) : data(b) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  explicit valuet(T i)
  {
    set_integer(i);
  }
  explicit valuet(const mp_integer &i) { set_integer(i); }
  explicit valuet(mp_integer &&i) { set_integer(std::move(i)); }
  explicit valuet(const rationalt &r) : data(std::make_shared<rationalt>(r)) {}
  explicit valuet(rationalt &&r) : data(std::make_shared<rationalt>(std::move(r))) {}
  explicit valuet(const objreft &p) : data(p) {}
  explicit valuet(lazyt l) : data(l) {}
  explicit valuet(std::shared_ptr<const arrayt> a) : data(std::move(a)) {}
  explicit valuet(std::shared_ptr<const structt> s) : data(std::move(s)) {}

  // The forms of value, in the order of `storaget`: an integer is `word`
  // when it fits a machine word, else `big_integer`.
  enum class kindt : std::uint8_t
  {
    none, boolean, word, big_integer, rational, array, structure, pointer, lazy
  };
  static_assert(std::variant_size_v<storaget> == 9,
                "every kind of value has its kindt");
  kindt kind() const { return static_cast<kindt>(data.index()); }

  bool is_none() const { return data.index() == 0; }
  bool is_bool() const { return data.index() == 1; }
  bool is_integer() const { return data.index() == 2 || data.index() == 3; }
  bool is_word() const { return data.index() == 2; }
  bool is_rational() const { return data.index() == 4; }
  bool is_array() const { return data.index() == 5; }
  bool is_struct() const { return data.index() == 6; }
  bool is_pointer() const { return data.index() == 7; }
  bool is_lazy() const { return data.index() == 8; }

  bool get_bool() const { return std::get<bool>(data); }
  // An integer that fits a machine word (is_word).
  long long get_word() const { return std::get<2>(data); }
  // An integer that does not (kind big_integer).
  const mp_integer &get_big() const { return std::get<3>(data); }
  // Any integer; a word is made a big integer, which allocates: hot paths
  // read words with is_word and get_word first.
  mp_integer get_integer() const
  {
    return is_word() ? mp_integer(get_word()) : get_big();
  }
  const rationalt &get_rational() const { return *std::get<4>(data); }
  const arrayt &get_array() const { return *std::get<5>(data); }
  const structt &get_struct() const { return *std::get<6>(data); }
  const objreft &get_pointer() const { return std::get<objreft>(data); }
  std::uint32_t lazy_id() const { return std::get<lazyt>(data).id; }
  const lazyt &get_lazy() const { return std::get<lazyt>(data); }

  // A truth value, in place when this value is one already (no visit of
  // what it held).
  void set_bool(bool b)
  {
    if(is_bool())
      std::get<1>(data) = b;
    else
      data.emplace<1>(b);
  }
  // The undecided choice `id` described by `c`, in place when this value
  // is a choice already.
  void set_lazy(std::uint32_t id, const std::shared_ptr<const choicet> &c)
  {
    if(is_lazy())
    {
      auto &l = std::get<8>(data);
      l.id = id;
      l.choice = c;
    }
    else
      data.emplace<8>(lazyt{id, c});
  }
  void set_integer(long long i)
  {
    if(is_word())
      std::get<2>(data) = i;
    else
      data.emplace<2>(i);
  }
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, long long>)
  void set_integer(T i)
  {
    if constexpr(std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long))
    {
      if(i > static_cast<unsigned long long>(LLONG_MAX))
      {
        data.emplace<3>(static_cast<unsigned long long>(i));
        return;
      }
    }
    set_integer(static_cast<long long>(i));
  }
  void set_integer(const mp_integer &i)
  {
    if(i.is_long())
      set_integer(i.to_long());
    else
      data.emplace<3>(i);
  }
  void set_integer(mp_integer &&i)
  {
    if(i.is_long())
      set_integer(i.to_long());
    else
      data.emplace<3>(std::move(i));
  }
  // The integer or the rational of a value that is done with, without a
  // copy of its digits.
  mp_integer take_integer()
  {
    return is_word() ? mp_integer(get_word()) : std::move(std::get<3>(data));
  }
  rationalt take_rational()
  {
    auto &r = std::get<4>(data);
    return r.use_count() == 1 ? std::move(*r) : *r;
  }
  // A rational of this value's own to compute a result in, in place,
  // starting as `start`: the one it holds when no other value shares it,
  // else a new one.
  template <typename R>
  rationalt &rational_result(R &&start)
  {
    if(is_rational() && std::get<4>(data).use_count() == 1)
      *std::get<4>(data) = std::forward<R>(start);
    else
      data.emplace<4>(std::make_shared<rationalt>(std::forward<R>(start)));
    return *std::get<4>(data);
  }

private:
  storaget data;
};

// The number a part of a state (a frame, a chunk of globals, a large
// aggregate value) has in the table of part keys while the part is
// unchanged, with the order in which its key numbers its choices. Every
// change of the part clears it; a number given by another table (an earlier
// exploration) is not used.
struct key_cachet
{
  std::uint32_t id = 0; // 0: none
  std::uint64_t table = 0;
  std::vector<std::uint32_t> choices;
  bool local = false; // a value in the part points to a local variable
};

// The least and the greatest number of the undecided choices inside a value
// (empty when it holds none): where a choice is decided, what cannot hold
// it is skipped without a walk.
struct lazy_spant
{
  std::uint32_t low = UINT32_MAX, high = 0;
  bool empty() const { return low > high; }
  bool covers(std::uint32_t id) const { return low <= id && id <= high; }
  void add(const lazy_spant &o)
  {
    low = o.low < low ? o.low : low;
    high = o.high > high ? o.high : high;
  }
};

// The span of a part of a state (an aggregate, a frame, a chunk of globals,
// a dynamic object), kept while the part is unchanged. A copy, made to be
// changed, starts without it; every change in place clears it.
struct span_cachet
{
  span_cachet() = default;
  span_cachet(const span_cachet &) {}
  span_cachet &operator=(const span_cachet &)
  {
    known = false;
    return *this;
  }
  bool known = false;
  lazy_spant span;
};

// The part number of an aggregate value. Aggregates are shared and copied
// only to be changed, so a copy starts without one.
struct aggregate_keyt
{
  aggregate_keyt() = default;
  aggregate_keyt(const aggregate_keyt &) {}
  aggregate_keyt &operator=(const aggregate_keyt &)
  {
    key = key_cachet();
    return *this;
  }
  key_cachet key;
};

// An array: the elements that were written, and what every other element
// holds. With `fill_nondet` every element not yet read or written is an
// independent nondeterministic choice, drawn when it is first read.
struct arrayt
{
  std::map<mp_integer, valuet> elements;
  valuet fill;
  bool fill_nondet = false;
  // From this index on, an element missing from `elements` has no value:
  // the exploration dropped it as one the program writes before it reads it
  // again (see statet::drop_elements). Reading it shows that this was wrong.
  std::optional<mp_integer> dropped_from;
  mutable aggregate_keyt key;
  mutable span_cachet lazies;
};

// A struct's members; or a union's: there every member that has a value
// reads the union's bytes in its type, and the others (no value) are read
// from one that has (see machinet::union_member).
struct structt
{
  std::vector<valuet> members;
  bool is_union = false;
  mutable aggregate_keyt key;
  mutable span_cachet lazies;
};

// The two's complement bit pattern of `i` in `width` bits (1 to 64): `i`
// modulo 2^width.
std::uint64_t to_bits(const mp_integer &i, std::size_t width);
inline std::uint64_t to_bits(long long i, std::size_t width)
{
  // A machine word in two's complement already is i modulo 2^64.
  const auto bits = static_cast<std::uint64_t>(i);
  return width >= 64 ? bits : bits & ((std::uint64_t(1) << width) - 1);
}
// The same of an integer value.
std::uint64_t to_bits(const valuet &integer, std::size_t width);
// The integer whose unsigned binary form is `bits`.
mp_integer from_bits(std::uint64_t bits);

// The span of the choices inside v; cached in aggregates.
lazy_spant lazy_span(const valuet &v);

// The span of a part kept in `cache`, found when unknown by
// `values(add)`, which calls add on every value directly inside the part.
template <typename F>
const lazy_spant &cached_span(span_cachet &cache, F &&values)
{
  if(!cache.known)
  {
    lazy_spant span;
    values([&](const valuet &v) { span.add(lazy_span(v)); });
    cache.span = span;
    cache.known = true;
  }
  return cache.span;
}

// The lazy value `id` where it occurs inside v; null where it does not.
const lazyt *find_lazy(const valuet &v, std::uint32_t id);

// Whether the lazy value `id` occurs inside v.
inline bool holds_lazy(const valuet &v, std::uint32_t id)
{
  return find_lazy(v, id) != nullptr;
}

// Calls `f` with every pointer inside v.
template <typename F>
void for_each_pointer(const valuet &v, F &&f)
{
  switch(v.kind())
  {
  case valuet::kindt::pointer:
    f(v.get_pointer());
    return;
  case valuet::kindt::array:
  {
    const arrayt &a = v.get_array();
    for_each_pointer(a.fill, f);
    for(const auto &e : a.elements)
      for_each_pointer(e.second, f);
    return;
  }
  case valuet::kindt::structure:
    for(const auto &m : v.get_struct().members)
      for_each_pointer(m, f);
    return;
  case valuet::kindt::none:
  case valuet::kindt::boolean:
  case valuet::kindt::word:
  case valuet::kindt::big_integer:
  case valuet::kindt::rational:
  case valuet::kindt::lazy:
    return;
  }
}

// Replaces every occurrence of the lazy value `id` inside v by `by`.
// Returns true when something changed.
bool substitute_lazy(valuet &v, std::uint32_t id, const valuet &by);
}

#endif
