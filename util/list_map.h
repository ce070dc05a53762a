// list_mapt<K, V>: a small ordered map kept as a singly linked list of
// entries sorted by key, each entry a block of the small-object pool. It
// serves the named children of tree nodes, which are few (rarely more than
// a dozen) and far more often read than changed.
//
// Guarantees, as std::map gives them: iteration in ascending key order
// (std::less<K>); an entry never moves, so references to values and
// iterators stay valid until that entry is erased; a copy holds copies of
// the entries in the same order.
//
// Cost: the map itself is one pointer, an entry is one pointer plus the
// key and value (24 bytes for a 4-byte key and an 8-byte value, against
// 48 for a std::map node). find, count, operator[] and erase walk the list
// (linear, which beats a tree at these sizes); size walks it too.
#ifndef QUORVEL_UTIL_LIST_MAP_H
#define QUORVEL_UTIL_LIST_MAP_H

#include <cstddef>
#include <functional>
#include <iterator>
#include <new>
#include <utility>

#include <util/small_object_pool.h>

template <typename K, typename V>
class list_mapt
{
public:
  typedef K key_type;
  typedef V mapped_type;
  typedef std::pair<const K, V> value_type;
  typedef std::size_t size_type;

private:
  struct entryt
  {
    entryt *next;
    value_type value;

    static void *operator new(std::size_t size)
    {
      static_assert(alignof(value_type) <= small_object_poolt::granule);
      return small_object_poolt::allocate(size);
    }
    static void operator delete(void *p, std::size_t size)
    {
      small_object_poolt::deallocate(p, size);
    }
  };

  template <typename E, typename T>
  class iterator_baset
  {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef T value_type;
    typedef std::ptrdiff_t difference_type;
    typedef T *pointer;
    typedef T &reference;

    iterator_baset() = default;
    explicit iterator_baset(E *_e) : e(_e) {}
    // a mutable iterator converts to a constant one
    template <typename E2, typename T2>
    iterator_baset(const iterator_baset<E2, T2> &other) : e(other.e)
    {
    }

    T &operator*() const { return e->value; }
    T *operator->() const { return &e->value; }
    iterator_baset &operator++()
    {
      e = e->next;
      return *this;
    }
    iterator_baset operator++(int)
    {
      iterator_baset old = *this;
      e = e->next;
      return old;
    }
    template <typename E2, typename T2>
    bool operator==(const iterator_baset<E2, T2> &other) const
    {
      return e == other.e;
    }

  private:
    template <typename, typename>
    friend class iterator_baset;
    friend class list_mapt;
    E *e = nullptr;
  };

public:
  typedef iterator_baset<entryt, value_type> iterator;
  typedef iterator_baset<const entryt, const value_type> const_iterator;

  list_mapt() = default;
  list_mapt(const list_mapt &other) { copy_from(other); }
  list_mapt(list_mapt &&other) noexcept : head(other.head) { other.head = nullptr; }
  list_mapt &operator=(const list_mapt &other)
  {
    if(&other != this)
    {
      list_mapt copy(other);
      swap(copy);
    }
    return *this;
  }
  list_mapt &operator=(list_mapt &&other) noexcept
  {
    list_mapt moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~list_mapt() { clear(); }

  void swap(list_mapt &other) noexcept { std::swap(head, other.head); }

  iterator begin() { return iterator(head); }
  iterator end() { return iterator(); }
  const_iterator begin() const { return const_iterator(head); }
  const_iterator end() const { return const_iterator(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  bool empty() const { return head == nullptr; }
  size_type size() const
  {
    size_type n = 0;
    for(const entryt *e = head; e != nullptr; e = e->next)
      n++;
    return n;
  }

  iterator find(const K &key) { return iterator(find_entry(key)); }
  const_iterator find(const K &key) const { return const_iterator(find_entry(key)); }
  size_type count(const K &key) const { return find_entry(key) != nullptr ? 1 : 0; }

  // The value under the key, made (value-initialised) when missing.
  V &operator[](const K &key)
  {
    entryt **link = lower_link(key);
    if(*link == nullptr || less(key, (*link)->value.first))
      *link = new entryt{*link, value_type(key, V())};
    return (*link)->value.second;
  }

  size_type erase(const K &key)
  {
    entryt **link = lower_link(key);
    if(*link == nullptr || less(key, (*link)->value.first))
      return 0;
    entryt *e = *link;
    *link = e->next;
    delete e;
    return 1;
  }

  void clear() noexcept
  {
    while(head != nullptr)
    {
      entryt *e = head;
      head = e->next;
      delete e;
    }
  }

private:
  entryt *head = nullptr;

  static bool less(const K &a, const K &b) { return std::less<K>()(a, b); }

  // The link that points at the first entry whose key is not below `key`.
  entryt **lower_link(const K &key)
  {
    entryt **link = &head;
    while(*link != nullptr && less((*link)->value.first, key))
      link = &(*link)->next;
    return link;
  }

  const entryt *find_entry(const K &key) const
  {
    for(const entryt *e = head; e != nullptr; e = e->next)
    {
      if(!less(e->value.first, key))
        return less(key, e->value.first) ? nullptr : e;
    }
    return nullptr;
  }
  entryt *find_entry(const K &key)
  {
    return const_cast<entryt *>(std::as_const(*this).find_entry(key));
  }

  void copy_from(const list_mapt &other)
  {
    entryt **tail = &head;
    try
    {
      for(const entryt *e = other.head; e != nullptr; e = e->next)
      {
        *tail = new entryt{nullptr, e->value};
        tail = &(*tail)->next;
      }
    }
    catch(...)
    {
      clear();
      throw;
    }
  }
};

#endif
