// Union-find. unsigned_union_find keeps disjoint classes over the numbers
// 0, 1, 2, ...: joining by class size (paths stay logarithmic), finding
// without path compression (find never writes), taking one element out of
// its class, and intersecting two partitions. Numbers beyond size() are
// classes of their own; operations that take numbers (except find) grow the
// node vector first. union_find<T> keeps classes over values through a
// numbering of them.
#ifndef QUORVEL_UTIL_UNION_FIND_H
#define QUORVEL_UTIL_UNION_FIND_H

#include <vector>

#include <util/invariant.h>
#include <util/numbering.h>

class unsigned_union_find
{
public:
  struct nodet
  {
    unsigned count;  // a root: the size of its class; otherwise 0
    unsigned parent; // towards the root; 0 for a root
    bool root;

    nodet() : count(1), parent(0), root(true) {}
  };

  std::vector<nodet> nodes;

  unsigned find(unsigned a) const;
  void make_union(unsigned a, unsigned b);
  void isolate(unsigned a);
  void intersection(const unsigned_union_find &other);
  void re_root(unsigned old_root, unsigned new_root);
  unsigned get_other(unsigned a);

  // Grows to size elements (new ones singletons); never shrinks.
  void resize(unsigned size);
  unsigned size() const { return static_cast<unsigned>(nodes.size()); }

  // Every number a class of its own again.
  void clear() { nodes.clear(); }

  bool same_set(unsigned a, unsigned b) const { return find(a) == find(b); }
  bool is_root(unsigned a) const { return a >= size() || nodes[a].root; }
  // The size of a's class.
  unsigned count(unsigned a) const { return a >= size() ? 1 : nodes[find(a)].count; }
  // The number of classes among the nodes.
  unsigned count_roots() const;

  void swap(unsigned_union_find &other) { nodes.swap(other.nodes); }

private:
  void check_index(unsigned a)
  {
    if(a >= size())
      resize(a + 1);
  }
};

template <typename T>
class union_find : public numbering<T>
{
public:
  unsigned_union_find uuf;

  unsigned number(const T &value)
  {
    unsigned n = numbering<T>::number(value);
    if(n >= uuf.size())
      uuf.resize(static_cast<unsigned>(this->size()));
    QUORVEL_ASSERT_MSG(uuf.size() == this->size(), "uuf.size()==this->size()");
    return n;
  }

  void clear()
  {
    numbering<T>::clear();
    uuf.clear();
  }

  // Conveniences over the values' numbers.
  bool make_union(const T &a, const T &b)
  {
    unsigned na = number(a), nb = number(b);
    bool same = uuf.same_set(na, nb);
    uuf.make_union(na, nb);
    return same;
  }

  bool same_set(const T &a, const T &b)
  {
    unsigned na = number(a), nb = number(b);
    return uuf.same_set(na, nb);
  }
};

#endif
