// The state of one execution of a goto program: the call stack with the
// variables of every frame, the global variables, the dynamically allocated
// objects, and the nondeterministic
// choices that were drawn but not decided yet with the range they may still
// take. A state can be turned into a canonical byte key, so that executions
// that reach the same state are explored once.
#ifndef QUORVEL_FENDRA_STATE_H
#define QUORVEL_FENDRA_STATE_H

#include <fendra/dead_locals.h>
#include <fendra/relations.h>
#include <fendra/value.h>

#include <util/small_object_pool.h>
#include <util/type.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fendra
{
// The frames, chunks of globals and objects of states are made and dropped
// at almost every step: they come from the pool of small blocks, whose
// free lists serve them without a call of the C allocator.
template <typename T, typename... A>
std::shared_ptr<T> make_pooled(A &&...a)
{
  return std::allocate_shared<T>(small_object_allocatort<T>(), std::forward<A>(a)...);
}

// Frames per block of the stack in a state's key.
constexpr std::size_t stack_block = 8;

// The choices that a key of the stack up to the end of a block meets, in
// the order it meets them: those of the blocks below, then the new ones of
// this block. Each block holds only its own, so the lists of a deep stack
// take memory linear in its choices.
struct choice_listt;

// The number of the stack from the bottom up to the last frame of a block
// (see statet::key), kept in that frame.
struct stack_keyt
{
  std::uint32_t id = 0; // 0: none
  std::uint64_t table = 0;
  bool local = false;
  std::shared_ptr<const choice_listt> choices; // none: the stack holds none
  // What the block above was numbered on: the number itself when the stack
  // holds no choices, otherwise a serial of this numbering.
  std::uint64_t serial = 0;
};

struct stack_cachet
{
  stack_keyt key;
  std::uint64_t below = 0; // the serial of the numbering below
  // The block's frames: their key numbers when the stack up to here holds
  // no choices (alike frames give alike numbers), otherwise their serials
  // (the very same frames hold the very same choices).
  std::array<std::uint64_t, stack_block> frames{};
};

// The variables of a frame, sorted by the numbers of their names. A frame
// holds a few, so one array finds a name as fast as a tree would, and a
// frame is copied with one allocation and walked without chasing nodes.
// Adding a variable may move the others: no reference into it is kept
// across a change of the frame (every change goes through
// statet::frame_w, which may copy the frame anyway).
class localst
{
public:
  using value_type = std::pair<irep_idt, valuet>;
  using itemst = std::vector<value_type, small_object_allocatort<value_type>>;
  using iterator = itemst::iterator;
  using const_iterator = itemst::const_iterator;

  localst() = default;
  // A frame is copied to be changed, often by a declaration: the copy has
  // room for a few variables more, as a new frame has.
  localst(const localst &o)
  {
    items.reserve(std::max(few, o.items.size()));
    items.insert(items.end(), o.items.begin(), o.items.end());
  }
  localst(localst &&) = default;
  localst &operator=(const localst &) = default;
  localst &operator=(localst &&) = default;

  iterator begin() { return items.begin(); }
  iterator end() { return items.end(); }
  const_iterator begin() const { return items.begin(); }
  const_iterator end() const { return items.end(); }
  std::size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }

  iterator find(const irep_idt &name)
  {
    auto it = place(name);
    return it != items.end() && it->first == name ? it : items.end();
  }
  const_iterator find(const irep_idt &name) const
  {
    auto it = place(name);
    return it != items.end() && it->first == name ? it : items.end();
  }
  // The same, looked for first at `slot`, where an earlier frame of the
  // same function held it (the frames of one function hold alike
  // variables, mostly at alike positions); `slot` is set to where it is.
  iterator find(const irep_idt &name, std::uint32_t &slot)
  {
    if(holds_at(name, slot))
      return items.begin() + slot;
    auto it = find(name);
    if(it != items.end())
      slot = static_cast<std::uint32_t>(it - items.begin());
    return it;
  }
  const_iterator find(const irep_idt &name, std::uint32_t &slot) const
  {
    return const_cast<localst *>(this)->find(name, slot);
  }
  // The variable at `slot` when it is `name`, else null: the quick half of
  // find(name, slot).
  const valuet *at_slot(const irep_idt &name, std::uint32_t slot) const
  {
    return holds_at(name, slot) ? &items[slot].second : nullptr;
  }
  // Whether the variable at `slot` is `name`.
  bool holds_at(const irep_idt &name, std::uint32_t slot) const
  {
    return slot < items.size() && items[slot].first == name;
  }
  std::size_t count(const irep_idt &name) const { return find(name) != end() ? 1 : 0; }
  // The variable `name`, which must be there.
  const valuet &at(const irep_idt &name) const
  {
    auto it = find(name);
    if(it == end())
      throw std::out_of_range("no local variable " + name.as_string());
    return it->second;
  }
  // Removes the variable `name`; the number removed.
  std::size_t erase(const irep_idt &name)
  {
    auto it = find(name);
    if(it == end())
      return 0;
    items.erase(it);
    return 1;
  }
  // The variable `name`, added without a value when it is missing.
  valuet &operator[](const irep_idt &name) { return emplace(name, valuet()).first->second; }
  // The same, looked for first at `slot` as find(name, slot) looks, which
  // is set to where it is.
  valuet &at_or_add(const irep_idt &name, std::uint32_t &slot)
  {
    if(holds_at(name, slot))
      return items[slot].second;
    auto it = emplace(name, valuet()).first;
    slot = static_cast<std::uint32_t>(it - items.begin());
    return it->second;
  }
  // Adds `name` with the value `v` unless it is there.
  std::pair<iterator, bool> emplace(const irep_idt &name, valuet v)
  {
    auto it = place(name);
    if(it != items.end() && it->first == name)
      return {it, false};
    if(items.empty())
    {
      items.reserve(few);
      items.emplace_back(name, std::move(v));
      return {items.begin(), true};
    }
    return {items.emplace(it, name, std::move(v)), true};
  }

private:
  // Room made at the first variable: most frames hold no more.
  static constexpr std::size_t few = 8;
  // The first variable whose name's number is not below that of `name`: a
  // walk, as a frame holds few (and a key walks them all anyway).
  iterator place(const irep_idt &name)
  {
    const unsigned n = name.get_no();
    auto it = items.begin();
    while(it != items.end() && it->first.get_no() < n)
      ++it;
    return it;
  }
  const_iterator place(const irep_idt &name) const
  {
    return const_cast<localst *>(this)->place(name);
  }
  itemst items;
};

struct framet
{
  std::size_t function = 0; // index into the compiled program
  std::size_t pc = 0;
  localst locals;
  // Where the caller wants the return value, if anywhere.
  std::optional<objreft> return_to;
  valuet return_value;
  // Every change goes through statet::frame_w, which clears these and gives
  // the frame a new serial.
  std::uint64_t serial = 0;
  mutable key_cachet key;
  mutable span_cachet lazies;
  // In the last frame of a block of the stack: the number of the stack from
  // the bottom up to this frame, valid while what it was made from is
  // unchanged.
  mutable stack_cachet stack;

  framet() = default;
  // A frame is copied only to be changed (statet::frame_w), which clears
  // its key: the copy starts without one rather than copy its list of
  // choices.
  framet(const framet &o)
    : function(o.function),
      pc(o.pc),
      locals(o.locals),
      return_to(o.return_to),
      return_value(o.return_value),
      serial(o.serial),
      lazies(o.lazies),
      stack(o.stack)
  {
  }
  framet(framet &&) = default;
  framet &operator=(const framet &) = default;
  framet &operator=(framet &&) = default;
};

// A few global variables, sorted by the numbers of their names.
struct global_chunkt
{
  localst::itemst values;
  mutable key_cachet key;
  mutable span_cachet lazies;
  // The number of the chunk with one value replaced (statet::viewt), and
  // by what: a call's key and its caller's are made with the same one.
  mutable key_cachet replaced_key;
  mutable unsigned replaced_name = 0;
  mutable const valuet *replaced_by = nullptr;
};

// An object made by the program's allocation: its type (an array of the
// allocated element type, as many as were allocated; the number of the type
// in the machine's table), its contents, and whether it was freed (a freed
// object keeps its number, so later allocations never reuse it, and loses
// its contents; only putting back an earlier copy of the objects drops the
// ones made since, and later allocations take their numbers again). An object allocated as plain bytes may still take the type
// of the first pointer it is converted to (`untyped`).
struct dynamic_objectt
{
  unsigned type = 0;
  valuet value;
  bool freed = false;
  bool untyped = false;
  mutable key_cachet key;
};

// Numbers the byte keys of parts of states (from 1); each table has a
// serial number of its own, so that parts keep their numbers per table.
class key_tablet
{
public:
  key_tablet();
  virtual ~key_tablet() = default;
  virtual std::uint32_t intern(std::string_view bytes) = 0;
  const std::uint64_t serial;

  // Which frame holds each variable a call reaches below its own, in the
  // frames up to one, by that frame's serial (the caller's, the caller's
  // caller's, or the last of a block of frames below them): while that
  // frame is unchanged, so are the frames below it but for values (only
  // the top frame declares a variable, and a frame below goes only after
  // it), so a key finds what a call reaches without walking a stack as
  // deep as the runs of a loop go. A few thousand entries, each replaced
  // by the next that falls on it.
  struct holderst
  {
    std::uint64_t serial = 0; // of the frame; no frame has 0
    const void *names = nullptr; // none: empty
    std::vector<std::uint32_t> frames; // by name, `absent` where none holds it
  };
  static constexpr std::uint32_t absent = UINT32_MAX;
  std::vector<holderst> holders;
  // Room for making an entry, kept so that a key allocates none.
  std::vector<std::size_t> holders_missing;
  std::vector<std::uint32_t> holders_held;
};

class statet
{
public:
  statet() : globals_(make_pooled<directoryt>()) {}

  // The call stack. Frames and the globals are shared between copies of a
  // state and copied only when one of the copies changes them, so a state
  // is forked in time proportional to its depth, not its size.
  std::size_t depth() const { return frames.size(); }
  bool empty() const { return frames.empty(); }
  const framet &frame(std::size_t i) const { return *frames[i]; }
  framet &frame_w(std::size_t i)
  {
    auto &p = frames[i];
    if(p.use_count() > 1)
      own_frame(i);
    // A number is always cleared with the rest of its cache, so a frame
    // without one has nothing else to clear (most writes follow another).
    if(p->key.id != 0)
      clear_key(*p);
    p->lazies = span_cachet();
    p->serial = next_frame_serial();
    stack_clean_ = std::min(stack_clean_, i);
    return *p;
  }
  const framet &top() const { return *frames.back(); }
  framet &top_w() { return frame_w(frames.size() - 1); }
  void push(framet f) { push(make_pooled<framet>(std::move(f))); }
  // The same of a frame made in place, which no other state holds.
  void push(std::shared_ptr<framet> f)
  {
    f->serial = next_frame_serial();
    frames.push_back(std::move(f));
  }
  void pop()
  {
    frames.pop_back();
    stack_clean_ = std::min(stack_clean_, frames.size());
  }
  // The top frame, taken off to be put back as it was (put_back): a key
  // of the stack below it without a copy of the state.
  std::shared_ptr<framet> take_top()
  {
    std::shared_ptr<framet> f = std::move(frames.back());
    pop();
    return f;
  }
  void put_back(std::shared_ptr<framet> f) { frames.push_back(std::move(f)); }

  // The globals live in chunks of a few variables each, laid out by
  // `lay_out_globals`; a write copies one chunk (and the list of chunks),
  // and a key writes an unchanged chunk as one number, so the cost of a
  // step and of a key does not grow with the number of globals.
  // Lays out the chunks for these globals (in this order); only on a
  // state without globals. Other globals go to a chunk by their number.
  // `apart` (where not empty), written at almost every step, gets a chunk
  // of its own after the others: its writes leave the others' numbers
  // standing, and copy one value.
  void lay_out_globals(const std::vector<irep_idt> &names, const irep_idt &apart = irep_idt());
  // The global `name`, or nullptr when the state has none of that name.
  const valuet *find_global(const irep_idt &name) const;
  // The same, writable.
  valuet *find_global_w(const irep_idt &name);
  // Where a global was last found: its chunk and its position there. The
  // states of one program lay their globals out alike, so it is where the
  // next state holds it too, nearly always; it is checked before it is used.
  struct global_slott
  {
    std::uint32_t chunk = UINT32_MAX;
    std::uint32_t index = 0;
  };
  // The same two, looked for first at `slot`, which is set to where the
  // global is.
  const valuet *find_global(const irep_idt &name, global_slott &slot) const
  {
    const auto &chunks = globals_->chunks;
    if(slot.chunk < chunks.size())
      if(const global_chunkt *c = chunks[slot.chunk].get())
        if(slot.index < c->values.size() && c->values[slot.index].first == name)
          return &c->values[slot.index].second;
    return find_global_slot(name, slot);
  }
  valuet *find_global_w(const irep_idt &name, global_slott &slot)
  {
    if(!find_global(name, slot))
      return nullptr;
    return &chunk_w(slot.chunk).values[slot.index].second;
  }
  // The global `name`, added without a value when it is missing.
  valuet &global_w(const irep_idt &name);

  // The dynamic objects, numbered in the order of their allocation, shared
  // between copies of a state like the frames.
  std::size_t heap_size() const { return heap.size(); }
  const dynamic_objectt &dynamic(std::size_t i) const { return *heap[i]; }
  dynamic_objectt &dynamic_w(std::size_t i)
  {
    auto &p = heap[i];
    if(p.use_count() > 1)
      p = make_pooled<dynamic_objectt>(*p);
    p->key = key_cachet();
    return *p;
  }
  // Adds an object and returns its number.
  std::size_t allocate(dynamic_objectt o)
  {
    heap.push_back(make_pooled<dynamic_objectt>(std::move(o)));
    return heap.size() - 1;
  }
  // Drops the objects from number `n` on; no fewer than `n` must exist.
  void shrink_heap(std::size_t n) { heap.resize(n); }

  std::uint32_t next_choice = 0;

  // The choices numbered below `old_choices` are old: a key with a view
  // tells them from the others, and deciding or narrowing one of them sets
  // `changed_old` (a call that does so may change what its caller's frames
  // hold).
  std::uint32_t old_choices = 0;
  bool changed_old = false;

  // A fresh undecided choice.
  valuet draw(const choicet &c)
  {
    return valuet(lazyt{next_choice++, std::make_shared<const choicet>(c)});
  }

  // The undecided choice `id` as the state holds it; none where no value
  // holds it.
  std::optional<lazyt> choice(std::uint32_t id) const;

  // Fixes choice `id` to `v` everywhere in the state; the choices related
  // to it (see relate) are narrowed as the relations demand. A part that
  // carries relations (choicet::relate) adds them: such parts only come
  // from a set that admits them.
  void decide(std::uint32_t id, const valuet &v);
  // Relates two undecided integer choices without gaps: x - y <= c (and
  // y - x <= *back with `back`), and narrows every related choice to the
  // values it still takes. False when no values are left; the state is
  // then no run's.
  bool relate(const lazyt &x, const lazyt &y, const mp_integer &c,
              const mp_integer *back = nullptr);
  // The order relations between undecided choices; null when none.
  const relationst *relations() const { return relations_.get(); }
  // Narrows what choice `id` may still be, everywhere in the state.
  void narrow(std::uint32_t id, const choicet &c)
  {
    decide(id, valuet(lazyt{id, std::make_shared<const choicet>(c)}));
  }
  // Gives choice `id` another name for the reasons (`c` differs from what
  // it was in its name alone): what it may be stays, so an old one counts
  // as unchanged.
  void rename(std::uint32_t id, const choicet &c)
  {
    const bool was = changed_old;
    narrow(id, c);
    changed_old = was;
  }

  // Drops the elements of the global array `array` from index `from` on: the
  // program writes each of them before it reads it again, so whatever they
  // hold is no part of the future. Two states that differ only there get the
  // same key. A read of a dropped element throws dropped_readt.
  void drop_elements(const irep_idt &array, const mp_integer &from);

  // A key of everything that decides the future of the execution, leaving
  // out the global `skip` (the accumulated mass when it is tracked apart).
  // Undecided choices are written with their range and numbered in the
  // order the key meets them, so that states alike but for the numbers of
  // their choices merge.
  // `dead` tells which local variables no longer matter.
  // Frames, chunks of globals and aggregate values of eight or more written
  // elements or members are numbered by `table` and written as their
  // numbers, so a part that did not change since its last key costs one
  // number, however large; the stack is numbered in blocks of frames from
  // the bottom, so it costs a few numbers however deep. The top frame,
  // which changes at almost every step, is written out in the key itself.
  // `skip` and `dead` must be the same for every key made with `table`.
  // With `view`, the key covers only what a call can reach: the frames from
  // `view->base` up, the globals and the dynamic objects, and from the
  // frames below only the topmost variable of each name in `imports`.
  // Such a key never equals a key of the whole state. A view may key one
  // global as holding another value (`viewt::replaced`): the key is that of
  // the state with the value written there. The imported
  // variables' part is kept between keys while no frame below the base
  // changes, so a key of a call's state costs no walk down the stack.
  struct viewt
  {
    std::size_t base = 0;
    const std::vector<irep_idt> *imports = nullptr;
    // The number of the list of imports: lists of one number are the same.
    std::uint32_t imports_number = 0;
    // Where set, the imports of these numbers (sorted) are keyed as absent.
    const std::vector<unsigned> *restored = nullptr;
    // Set by the key: whether a value it covers points to a local variable.
    bool local_pointers = false;
    // Where set, receives the old choices the key met, in its order.
    std::vector<std::uint32_t> *old_met = nullptr;
    // Where set, the global `replaced` is keyed as holding `*replacement`
    // instead of its value, and the state is left as it is: its globals
    // keep their numbers for the keys that follow.
    // `replacement` is told apart by its address: it must not change
    // while keys are made with it.
    const irep_idt *replaced = nullptr;
    const valuet *replacement = nullptr;
  };
  std::string key(const irep_idt &skip, const dead_localst &dead, key_tablet &table,
                  viewt *view = nullptr) const;


private:
  // Makes one key (state.cpp).
  class key_makert;

  struct layoutt
  {
    // By name number, `none` for a global laid out nowhere: an index, as
    // every read and write of a global asks it.
    static constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> chunk_of;
  };
  struct directoryt
  {
    std::shared_ptr<const layoutt> layout;
    std::vector<std::shared_ptr<global_chunkt>, small_object_allocatort<std::shared_ptr<global_chunkt>>>
      chunks{1};
  };

  std::vector<std::shared_ptr<framet>, small_object_allocatort<std::shared_ptr<framet>>> frames;
  // The numbers of the stack's blocks from `stack_keys_base_` up, as the
  // last key made them; the frames below `stack_clean_` are unchanged
  // since, so a key renumbers only the blocks above.
  mutable std::vector<stack_keyt, small_object_allocatort<stack_keyt>> stack_keys_;
  mutable std::size_t stack_keys_base_ = 0;
  mutable std::size_t stack_clean_ = 0;
  // The part of the imported variables as the last key with a view made
  // it; valid while the frames below its base are unchanged since.
  struct imports_cachet
  {
    std::size_t base = 0;
    const std::vector<irep_idt> *imports = nullptr;
    const std::vector<unsigned> *restored = nullptr;
    std::uint32_t number = 0;
    key_cachet key;
  };
  mutable imports_cachet imports_cache_;
  std::shared_ptr<directoryt> globals_;
  std::vector<std::shared_ptr<dynamic_objectt>> heap;
  // Shared between copies, copied to be changed. A key of the whole state
  // drops the choices no value holds (what they said of the others stays).
  mutable std::shared_ptr<const relationst> relations_;

  // Replaces choice `id` by `v` in every value, relations aside.
  void substitute(std::uint32_t id, const valuet &v);
  // Narrows the choices the relations narrowed.
  void substitute_all(const std::vector<lazyt> &changed);
  void keep_relations(relationst &&r);

  std::size_t chunk_of(const irep_idt &name) const;
  // find_global(name, slot) where the slot does not hold the global.
  const valuet *find_global_slot(const irep_idt &name, global_slott &slot) const;
  // Serials of frames and of numberings of the stack, from one counter.
  static std::uint64_t next_frame_serial() { return next_serial_++; }
  inline static std::uint64_t next_serial_ = 1;
  // The number of the stack up to `end`, the end of a block, on the number
  // `below` of the blocks under it.
  stack_keyt block_key(const stack_keyt &below, std::size_t end, const dead_localst &dead,
                       key_tablet &table) const;
  const lazy_spant &frame_span(const framet &f) const;
  // The rare paths of frame_w, apart so that its common path is inlined
  // into every write.
  void own_frame(std::size_t i);
  static void clear_key(framet &f);
  global_chunkt &chunk_w(std::size_t c);
};
}

#endif
