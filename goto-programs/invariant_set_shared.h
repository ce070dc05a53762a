// Containers of invariant sets that share their unchanged parts between
// copies (copy on write), so that the states before consecutive
// instructions, which differ in a few objects, cost memory and time for
// those objects only.
//
// - shared_arrayt<T>: values indexed by object number in a trie of 16-way
//   nodes that copies share; a write copies the nodes on one path that are
//   shared (a few hundred bytes), a copy of the whole costs one pointer.
// - shared_sett: a set of numbers as a shared array of bit words.
// - equality_classest: classes of equal objects: each object's class
//   representative, and per class its members and its constant members,
//   so that no operation walks all objects.
// - shared_pair_sett: a set of pairs of object numbers shared until it is
//   changed.
// - shared_bounds_mapt: optional bounds per object number.
//
// Joins skip the parts that both sides share. Not thread-safe (sharing is
// counted without synchronisation).
#ifndef QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_SHARED_H
#define QUORVEL_GOTO_PROGRAMS_INVARIANT_SET_SHARED_H

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <goto-programs/interval_template.h>
#include <util/mp_arith.h>

template <class T>
class shared_arrayt
{
public:
  static const unsigned bits = 3;
  static const unsigned width = 1u << bits;

  shared_arrayt() = default;
  shared_arrayt(const shared_arrayt &other) : root(other.root), levels(other.levels)
  {
    if(root != nullptr)
      root->refs++;
  }
  shared_arrayt(shared_arrayt &&other) noexcept : root(other.root), levels(other.levels)
  {
    other.root = nullptr;
    other.levels = 0;
  }
  shared_arrayt &operator=(const shared_arrayt &other)
  {
    shared_arrayt copy(other);
    swap(copy);
    return *this;
  }
  shared_arrayt &operator=(shared_arrayt &&other) noexcept
  {
    swap(other);
    return *this;
  }
  ~shared_arrayt() { release(root, levels); }

  void swap(shared_arrayt &other) noexcept
  {
    std::swap(root, other.root);
    std::swap(levels, other.levels);
  }

  const T &get(unsigned i) const
  {
    const nodet *n = root;
    if(n == nullptr || (levels < max_levels && (i >> (bits * levels)) != 0))
      return default_value();
    for(unsigned l = levels - 1; l > 0; l--)
    {
      n = static_cast<const innert *>(n)->child[(i >> (bits * l)) & (width - 1)];
      if(n == nullptr)
        return default_value();
    }
    return static_cast<const leaft *>(n)->value[i & (width - 1)];
  }

  // Slot i for writing: the nodes on its path that other copies share are
  // copied first.
  T &write(unsigned i)
  {
    if(root == nullptr)
      levels = 1;
    while(levels < max_levels && (i >> (bits * levels)) != 0)
    {
      // a new root with the old one as its first child
      if(root != nullptr)
      {
        innert *r = new innert;
        r->child[0] = root;
        root = r;
      }
      levels++;
    }

    nodet **slot = &root;
    for(unsigned l = levels - 1; l > 0; l--)
    {
      innert *n = static_cast<innert *>(own(*slot, false));
      slot = &n->child[(i >> (bits * l)) & (width - 1)];
    }
    leaft *leaf = static_cast<leaft *>(own(*slot, true));
    return leaf->value[i & (width - 1)];
  }

  void clear()
  {
    release(root, levels);
    root = nullptr;
    levels = 0;
  }

  // Whether the two are the very same (shared) array.
  bool same(const shared_arrayt &other) const { return root == other.root; }

  // Calls f(first) for the first index of every group of `width` slots
  // that holds a value here, ascending.
  template <class F>
  void for_each_group(F f) const
  {
    walk(root, levels, nullptr, 0, 0, f);
  }

  // The same for the groups that are not the very same (shared) group in
  // other: the parts that both share are skipped without a look.
  template <class F>
  void for_each_group_not_shared(const shared_arrayt &other, F f) const
  {
    walk(root, levels, other.root, other.levels, 0, f);
  }

private:
  // enough levels for every unsigned index
  static const unsigned max_levels = (32 + bits - 1) / bits;

  struct nodet
  {
    unsigned refs = 1;
  };
  struct innert : nodet
  {
    std::array<nodet *, width> child{};
  };
  struct leaft : nodet
  {
    std::array<T, width> value{};
  };

  nodet *root = nullptr;
  unsigned levels = 0; // 1: the root is a leaf

  // The node in slot, made exclusive to this array (created when absent).
  static nodet *own(nodet *&slot, bool leaf)
  {
    if(slot == nullptr)
      slot = leaf ? static_cast<nodet *>(new leaft) : static_cast<nodet *>(new innert);
    else if(slot->refs > 1)
    {
      slot->refs--;
      if(leaf)
      {
        leaft *copy = new leaft;
        copy->value = static_cast<const leaft *>(slot)->value;
        slot = copy;
      }
      else
      {
        innert *copy = new innert;
        copy->child = static_cast<const innert *>(slot)->child;
        for(nodet *c : copy->child)
          if(c != nullptr)
            c->refs++;
        slot = copy;
      }
    }
    return slot;
  }

  static void release(nodet *n, unsigned levels)
  {
    if(n == nullptr || --n->refs != 0)
      return;
    if(levels == 1)
      delete static_cast<leaft *>(n);
    else
    {
      innert *inner = static_cast<innert *>(n);
      for(nodet *c : inner->child)
        release(c, levels - 1);
      delete inner;
    }
  }

  // the groups of a (at a_levels) that b (at b_levels) does not share;
  // first: the first index that a covers
  template <class F>
  static void
  walk(const nodet *a, unsigned a_levels, const nodet *b, unsigned b_levels, unsigned first, F &f)
  {
    if(a == nullptr || a == b)
      return;
    if(b != nullptr && b_levels > a_levels)
    {
      // a covers the first slots of b only
      walk(a, a_levels, static_cast<const innert *>(b)->child[0], b_levels - 1, first, f);
      return;
    }
    if(a_levels == 1)
    {
      f(first);
      return;
    }
    const innert *inner = static_cast<const innert *>(a);
    const innert *other = b != nullptr && b_levels == a_levels ? static_cast<const innert *>(b) : nullptr;
    const unsigned span = 1u << (bits * (a_levels - 1));
    for(unsigned k = 0; k < width; k++)
    {
      // a shorter b lies within a's first child
      const nodet *b_child = other != nullptr ? other->child[k] : (k == 0 ? b : nullptr);
      const unsigned b_child_levels = other != nullptr ? a_levels - 1 : b_levels;
      walk(inner->child[k], a_levels - 1, b_child, b_child_levels, first + k * span, f);
    }
  }

  static const T &default_value()
  {
    static const T value{};
    return value;
  }
};

class shared_sett
{
public:
  bool contains(unsigned key) const { return (words.get(key / 64) >> (key % 64)) & 1u; }
  void insert(unsigned key);
  void erase(unsigned key);
  unsigned size() const { return count; }
  bool empty() const { return count == 0; }
  // The smallest element; the set must not be empty.
  unsigned min() const;
  // The elements in ascending order.
  std::vector<unsigned> elements() const;

private:
  // bit k % 64 of word k / 64
  shared_arrayt<std::uint64_t> words;
  unsigned count = 0;
};

class equality_classest
{
public:
  unsigned find(unsigned a) const
  {
    const unsigned r = rep.get(a);
    return r == 0 ? a : r - 1;
  }

  bool same_set(unsigned a, unsigned b) const { return find(a) == find(b); }

  // The size of a's class.
  unsigned count(unsigned a) const;

  // The members of a's class, ascending.
  std::vector<unsigned> members(unsigned a) const;

  // The constant members of a's class, ascending (as told to make_union).
  std::vector<unsigned> constants(unsigned a) const;

  // Joins the classes of a and b; a_constant and b_constant tell whether a
  // and b are constants (read when they are alone in their class).
  void make_union(unsigned a, unsigned b, bool a_constant, bool b_constant);

  // a becomes a class of its own; the rest of its class stays together.
  void isolate(unsigned a);

  // Keeps only the equalities that other has too; true when a class was
  // split.
  bool intersection(const equality_classest &other);

  void clear()
  {
    rep.clear();
    classes.clear();
  }

  // Calls f(members) for every class of at least two members, by
  // ascending representative.
  template <class F>
  void for_each_class(F f) const
  {
    classes.for_each_group([&](unsigned first) {
      for(unsigned r = first; r < first + shared_arrayt<classt_ptr>::width; r++)
        if(classes.get(r))
          f(classes.get(r)->members.elements());
    });
  }

private:
  struct classt
  {
    shared_sett members;
    std::vector<unsigned> constants;
  };
  typedef std::shared_ptr<const classt> classt_ptr;

  shared_arrayt<unsigned> rep;        // representative + 1; 0: the object itself
  shared_arrayt<classt_ptr> classes; // by representative; null: alone

  // Makes members (with those constants) one class under a representative
  // of its own choosing.
  void make_class(const std::vector<unsigned> &members, const std::vector<unsigned> &constants);
};

class shared_pair_sett
{
public:
  typedef std::pair<unsigned, unsigned> pairt;
  typedef std::set<pairt> sett;
  typedef sett::const_iterator const_iterator;

  const_iterator begin() const { return get().begin(); }
  const_iterator end() const { return get().end(); }
  std::size_t size() const { return data ? data->size() : 0; }
  bool empty() const { return size() == 0; }
  std::size_t count(const pairt &p) const { return data ? data->count(p) : 0; }

  // The first pair after p in order; false when there is none.
  bool next_after(const pairt &p, pairt &next) const
  {
    if(!data)
      return false;
    const const_iterator it = data->upper_bound(p);
    if(it == data->end())
      return false;
    next = *it;
    return true;
  }

  bool insert(const pairt &p)
  {
    if(count(p) != 0)
      return false;
    writable().insert(p);
    return true;
  }

  void clear() { data.reset(); }

  // Erases the pairs for which pred holds; copies only when one does.
  template <class P>
  bool erase_if(P pred)
  {
    bool any = false;
    for(const pairt &p : get())
      if(pred(p))
      {
        any = true;
        break;
      }
    if(!any)
      return false;
    sett &s = writable();
    for(sett::iterator it = s.begin(); it != s.end();)
    {
      if(pred(*it))
        it = s.erase(it);
      else
        ++it;
    }
    return true;
  }

  bool same(const shared_pair_sett &other) const { return data == other.data; }

private:
  std::shared_ptr<sett> data;

  const sett &get() const
  {
    static const sett empty_set;
    return data ? *data : empty_set;
  }

  sett &writable()
  {
    if(!data)
      data = std::make_shared<sett>();
    else if(data.use_count() > 1)
      data = std::make_shared<sett>(*data);
    return *data;
  }
};

class shared_bounds_mapt
{
public:
  typedef interval<mp_integer> boundst;

  // null when a has no entry
  const boundst *find(unsigned a) const { return entries.get(a).get(); }

  // a's entry, made unbounded when absent
  boundst &operator[](unsigned a);

  void erase(unsigned a);
  std::size_t size() const { return present; }
  bool empty() const { return present == 0; }

  void clear()
  {
    entries.clear();
    present = 0;
  }

  // Calls f(a, bounds) for every entry, by ascending object number.
  template <class F>
  void for_each(F f) const
  {
    entries.for_each_group([&](unsigned first) {
      for(unsigned a = first; a < first + shared_arrayt<entryt>::width; a++)
        if(const boundst *b = find(a))
          f(a, *b);
    });
  }

  // The hull with other: an entry that other lacks goes, a bound that
  // other lacks goes, the others widen. True when this changed.
  bool join(const shared_bounds_mapt &other);

private:
  // Entries are shared one by one, so that copying a group copies
  // pointers, not numbers.
  typedef std::shared_ptr<boundst> entryt;

  shared_arrayt<entryt> entries;
  std::size_t present = 0;

  // a's entry, which must be present, for writing
  boundst &writable(unsigned a);
};

#endif
