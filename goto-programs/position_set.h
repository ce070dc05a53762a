// position_sett<It>: a small ordered set of goto-program positions, as the
// incoming edges of an instruction keep them. Nearly every instruction has
// one or two incoming edges, so the set holds a single position in place and
// more in one array of its own, sorted by operator< of positions (the
// storage address of the instruction), without duplicates.
//
// Guarantees: iteration in ascending order; insert keeps one copy of each
// position; copies are independent. Iterators are pointers into the set and
// are invalidated by insert, erase, clear and assignment.
//
// Cost: 16 bytes in the instruction; an array of the next power of two of
// positions (8 bytes each) once two or more are held. insert and erase
// shift the positions behind the place (linear in the set, which is small);
// find and count search by halves.
#ifndef QUORVEL_GOTO_PROGRAMS_POSITION_SET_H
#define QUORVEL_GOTO_PROGRAMS_POSITION_SET_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>

template <typename It>
class position_sett
{
  static_assert(std::is_trivially_copyable_v<It> && std::is_trivially_destructible_v<It>,
                "positions are copied as bytes");

public:
  typedef It key_type;
  typedef It value_type;
  typedef std::size_t size_type;
  typedef const It *const_iterator;
  typedef const It *iterator;

  position_sett() { store.many = nullptr; }
  position_sett(std::initializer_list<It> positions) : position_sett()
  {
    for(const It &p : positions)
      insert(p);
  }
  position_sett(const position_sett &other) : position_sett() { assign(other); }
  position_sett(position_sett &&other) noexcept : store(other.store), held(other.held),
                                                  capacity(other.capacity)
  {
    other.store.many = nullptr;
    other.held = other.capacity = 0;
  }
  position_sett &operator=(const position_sett &other)
  {
    if(&other != this)
    {
      clear();
      assign(other);
    }
    return *this;
  }
  position_sett &operator=(position_sett &&other) noexcept
  {
    swap(other);
    return *this;
  }
  ~position_sett() { release(); }

  const It *begin() const { return data(); }
  const It *end() const { return data() + held; }
  size_type size() const { return held; }
  bool empty() const { return held == 0; }

  // Whether the position was new.
  bool insert(const It &p)
  {
    It *first = data();
    It *place = std::lower_bound(first, first + held, p, less);
    if(place != first + held && !less(p, *place))
      return false;
    const std::size_t at = static_cast<std::size_t>(place - first);
    if(held == 0)
    {
      store.one = p;
      held = 1;
      return true;
    }
    if(held == capacity || capacity == 0)
      grow();
    It *array = store.many;
    std::copy_backward(array + at, array + held, array + held + 1);
    array[at] = p;
    held++;
    return true;
  }

  size_type erase(const It &p)
  {
    It *first = data();
    It *place = std::lower_bound(first, first + held, p, less);
    if(place == first + held || less(p, *place))
      return 0;
    std::copy(place + 1, first + held, place);
    held--;
    return 1;
  }

  const It *find(const It &p) const
  {
    const It *place = std::lower_bound(begin(), end(), p, less);
    return place != end() && !less(p, *place) ? place : end();
  }

  size_type count(const It &p) const { return find(p) != end() ? 1 : 0; }

  void clear()
  {
    release();
    store.many = nullptr;
    held = capacity = 0;
  }

  void swap(position_sett &other) noexcept
  {
    std::swap(store, other.store);
    std::swap(held, other.held);
    std::swap(capacity, other.capacity);
  }

  friend bool operator==(const position_sett &a, const position_sett &b)
  {
    return a.held == b.held && std::equal(a.begin(), a.end(), b.begin());
  }

private:
  // One position in place while capacity is 0, else the array.
  union storet
  {
    It one;
    It *many;
    storet() : many(nullptr) {}
  } store;
  std::uint32_t held = 0;
  std::uint32_t capacity = 0;

  static bool less(const It &a, const It &b) { return a < b; }

  It *data() { return capacity == 0 ? &store.one : store.many; }
  const It *data() const { return capacity == 0 ? &store.one : store.many; }

  void grow()
  {
    const std::uint32_t bigger = capacity == 0 ? 4 : 2 * capacity;
    It *array = static_cast<It *>(::operator new(bigger * sizeof(It)));
    std::copy(data(), data() + held, array);
    release();
    store.many = array;
    capacity = bigger;
  }

  void assign(const position_sett &other)
  {
    if(other.capacity == 0)
    {
      store = other.store;
      held = other.held;
      return;
    }
    store.many = static_cast<It *>(::operator new(other.capacity * sizeof(It)));
    std::copy(other.begin(), other.end(), store.many);
    held = other.held;
    capacity = other.capacity;
  }

  void release() noexcept
  {
    if(capacity != 0)
      ::operator delete(store.many);
  }
};

#endif
