// chained_hash_mapt: a hash map with an exactly defined walk order, for
// tables whose iteration order is observable (the symbol table: written
// goto binaries and dumps follow it). Buckets are singly linked chains; the
// bucket of a key is hash mod bucket count; a new entry goes to the front of
// its bucket; before every insertion attempt the table grows, when the
// count plus one exceeds the bucket count, to the first prime of a fixed
// list (53, 97, 193, 389, ...) not below count plus one, moving each entry
// from the front of its old bucket (old buckets in ascending order) to the
// front of its new one. Walks visit buckets in ascending order, each front
// to back. A new map has 193 buckets. Lookup: one hash and one chain walk.
// Entries never move in memory, so references stay valid until erased.
#ifndef QUORVEL_UTIL_CHAINED_HASH_MAP_H
#define QUORVEL_UTIL_CHAINED_HASH_MAP_H

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace chained_hash_map_detail
{
inline std::size_t next_prime(std::size_t n)
{
  static const std::size_t primes[] = {
    53ul,         97ul,         193ul,       389ul,       769ul,       1543ul,       3079ul,
    6151ul,       12289ul,      24593ul,     49157ul,     98317ul,     196613ul,     393241ul,
    786433ul,     1572869ul,    3145739ul,   6291469ul,   12582917ul,  25165843ul,   50331653ul,
    100663319ul,  201326611ul,  402653189ul, 805306457ul, 1610612741ul, 3221225473ul, 4294967291ul};
  const std::size_t *end = primes + sizeof(primes) / sizeof(primes[0]);
  const std::size_t *p = std::lower_bound(primes, end, n);
  return p == end ? *(end - 1) : *p;
}
} // namespace chained_hash_map_detail

template <class K, class V, class H>
class chained_hash_mapt
{
public:
  typedef K key_type;
  typedef V mapped_type;
  typedef std::pair<const K, V> value_type;
  typedef std::size_t size_type;

private:
  struct nodet
  {
    nodet *next;
    value_type value;

    template <class... Args>
    explicit nodet(Args &&...args) : next(nullptr), value(std::forward<Args>(args)...)
    {
    }
  };

  std::vector<nodet *> buckets;
  size_type entries;
  H hasher;

  size_type bucket_of(const K &key, size_type n) const { return hasher(key) % n; }

  template <bool is_const>
  class iterator_baset
  {
  public:
    typedef std::forward_iterator_tag iterator_category;
    typedef typename chained_hash_mapt::value_type value_type;
    typedef std::ptrdiff_t difference_type;
    typedef std::conditional_t<is_const, const value_type *, value_type *> pointer;
    typedef std::conditional_t<is_const, const value_type &, value_type &> reference;

    iterator_baset() : node(nullptr), map(nullptr) {}
    // a writable iterator converts to a read-only one
    template <bool other_const, class = std::enable_if_t<is_const && !other_const>>
    iterator_baset(const iterator_baset<other_const> &other) : node(other.node), map(other.map)
    {
    }

    reference operator*() const { return node->value; }
    pointer operator->() const { return &node->value; }

    iterator_baset &operator++()
    {
      const nodet *old = node;
      node = node->next;
      if(node == nullptr)
      {
        size_type b = map->bucket_of(old->value.first, map->buckets.size()) + 1;
        while(node == nullptr && b < map->buckets.size())
          node = map->buckets[b++];
      }
      return *this;
    }

    iterator_baset operator++(int)
    {
      iterator_baset tmp = *this;
      ++*this;
      return tmp;
    }

    bool operator==(const iterator_baset &other) const { return node == other.node; }
    bool operator!=(const iterator_baset &other) const { return node != other.node; }

  private:
    friend class chained_hash_mapt;
    template <bool>
    friend class iterator_baset;

    iterator_baset(nodet *n, const chained_hash_mapt *m) : node(n), map(m) {}

    nodet *node;
    const chained_hash_mapt *map;
  };

public:
  typedef iterator_baset<false> iterator;
  typedef iterator_baset<true> const_iterator;

  chained_hash_mapt() : buckets(193, nullptr), entries(0) {}

  chained_hash_mapt(const chained_hash_mapt &other) : buckets(other.buckets.size(), nullptr), entries(0)
  {
    copy_from(other);
  }

  chained_hash_mapt(chained_hash_mapt &&other) noexcept : buckets(193, nullptr), entries(0)
  {
    swap(other);
  }

  chained_hash_mapt &operator=(const chained_hash_mapt &other)
  {
    if(&other != this)
    {
      clear();
      buckets.assign(other.buckets.size(), nullptr);
      copy_from(other);
    }
    return *this;
  }

  chained_hash_mapt &operator=(chained_hash_mapt &&other) noexcept
  {
    if(&other != this)
    {
      clear();
      swap(other);
    }
    return *this;
  }

  ~chained_hash_mapt() { clear(); }

  void swap(chained_hash_mapt &other) noexcept
  {
    buckets.swap(other.buckets);
    std::swap(entries, other.entries);
  }

  size_type size() const { return entries; }
  bool empty() const { return entries == 0; }
  size_type bucket_count() const { return buckets.size(); }

  iterator begin() { return iterator(first_node(), this); }
  iterator end() { return iterator(nullptr, this); }
  const_iterator begin() const { return const_iterator(first_node(), this); }
  const_iterator end() const { return const_iterator(nullptr, this); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  iterator find(const K &key) { return iterator(find_node(key), this); }
  const_iterator find(const K &key) const { return const_iterator(find_node(key), this); }
  size_type count(const K &key) const { return find_node(key) == nullptr ? 0 : 1; }

  // Inserts a default value under the key unless present; grows first.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K &key, Args &&...args)
  {
    resize(entries + 1);
    size_type b = bucket_of(key, buckets.size());
    for(nodet *n = buckets[b]; n != nullptr; n = n->next)
      if(n->value.first == key)
        return std::make_pair(iterator(n, this), false);
    nodet *n = new nodet(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::forward<Args>(args)...));
    n->next = buckets[b];
    buckets[b] = n;
    ++entries;
    return std::make_pair(iterator(n, this), true);
  }

  std::pair<iterator, bool> insert(const value_type &value)
  {
    return try_emplace(value.first, value.second);
  }

  V &operator[](const K &key) { return try_emplace(key).first->second; }

  size_type erase(const K &key)
  {
    size_type b = bucket_of(key, buckets.size());
    for(nodet **link = &buckets[b]; *link != nullptr; link = &(*link)->next)
      if((*link)->value.first == key)
      {
        nodet *n = *link;
        *link = n->next;
        delete n;
        --entries;
        return 1;
      }
    return 0;
  }

  void erase(iterator it) { erase(K(it->first)); }
  void erase(const_iterator it) { erase(K(it->first)); }

  void clear()
  {
    for(nodet *&head : buckets)
    {
      nodet *n = head;
      while(n != nullptr)
      {
        nodet *next = n->next;
        delete n;
        n = next;
      }
      head = nullptr;
    }
    entries = 0;
  }

  // Sizes the table for the given number of entries.
  void resize(size_type hint)
  {
    size_type old_n = buckets.size();
    if(hint <= old_n)
      return;
    size_type n = chained_hash_map_detail::next_prime(hint);
    if(n <= old_n)
      return;
    std::vector<nodet *> fresh(n, nullptr);
    for(size_type b = 0; b < old_n; b++)
    {
      nodet *first = buckets[b];
      while(first != nullptr)
      {
        size_type new_b = bucket_of(first->value.first, n);
        buckets[b] = first->next;
        first->next = fresh[new_b];
        fresh[new_b] = first;
        first = buckets[b];
      }
    }
    buckets.swap(fresh);
  }

private:
  nodet *first_node() const
  {
    for(nodet *n : buckets)
      if(n != nullptr)
        return n;
    return nullptr;
  }

  nodet *find_node(const K &key) const
  {
    for(nodet *n = buckets[bucket_of(key, buckets.size())]; n != nullptr; n = n->next)
      if(n->value.first == key)
        return n;
    return nullptr;
  }

  // Copies chain by chain, so the copy walks in the same order.
  void copy_from(const chained_hash_mapt &other)
  {
    for(size_type b = 0; b < other.buckets.size(); b++)
    {
      nodet **tail = &buckets[b];
      for(const nodet *n = other.buckets[b]; n != nullptr; n = n->next)
      {
        *tail = new nodet(n->value);
        tail = &(*tail)->next;
        ++entries;
      }
    }
  }
};

#endif
