// reference_counting<T>: a handle to a shared, copy-on-write T. The handle
// holds one pointer to a node {T, count}; a handle without a node reads as
// the static T::empty, so reading never allocates. Copies share the node;
// write() (detatch) gives the handle a private node first: a fresh empty T
// when it had none, a copy when the node is shared. Single-threaded: the
// counts are plain integers.
#ifndef QUORVEL_UTIL_REFERENCE_COUNTING_H
#define QUORVEL_UTIL_REFERENCE_COUNTING_H

#include <util/invariant.h>

template <typename T>
class reference_counting
{
public:
  // The shared node: the value and its count.
  class dt : public T
  {
  public:
    unsigned ref_count;
    dt() : ref_count(1) {}
    explicit dt(const T &value) : T(value), ref_count(1) {}
  };

  reference_counting() : d(nullptr) {}

  explicit reference_counting(const T &other) : d(nullptr) { write() = other; }

  reference_counting(const reference_counting &other) : d(other.d)
  {
    if(d != nullptr)
    {
      QUORVEL_ASSERT_MSG(d->ref_count != 0, "d->ref_count!=0");
      d->ref_count++;
    }
  }

  reference_counting(reference_counting &&other) noexcept : d(other.d) { other.d = nullptr; }

  reference_counting &operator=(const reference_counting &other)
  {
    copy_from(other);
    return *this;
  }

  reference_counting &operator=(reference_counting &&other) noexcept
  {
    if(&other != this)
    {
      remove_ref(d);
      d = other.d;
      other.d = nullptr;
    }
    return *this;
  }

  ~reference_counting()
  {
    remove_ref(d);
    d = nullptr;
  }

  void swap(reference_counting &other)
  {
    dt *tmp = d;
    d = other.d;
    other.d = tmp;
  }

  void clear()
  {
    remove_ref(d);
    d = nullptr;
  }

  const T &read() const { return d == nullptr ? T::empty : *d; }

  T &write()
  {
    detatch();
    return *d;
  }

  void copy_from(const reference_counting &other)
  {
    QUORVEL_ASSERT_MSG(&other != this, "&other!=this");
    // the new reference is taken first: other may live inside our node
    dt *new_d = other.d;
    if(new_d != nullptr)
    {
      QUORVEL_ASSERT_MSG(new_d->ref_count != 0, "d->ref_count!=0");
      new_d->ref_count++;
    }
    remove_ref(d);
    d = new_d;
  }

  // Node identity, for cheap equality and for tests of sharing.
  bool same_node(const reference_counting &other) const { return d == other.d; }
  unsigned ref_count() const { return d == nullptr ? 0 : d->ref_count; }

  // Makes the node private before a change.
  void detatch()
  {
    if(d == nullptr)
    {
      d = new dt();
    }
    else if(d->ref_count > 1)
    {
      dt *old_d = d;
      d = new dt(static_cast<const T &>(*old_d));
      remove_ref(old_d);
    }

    QUORVEL_ASSERT_MSG(d->ref_count == 1, "d->ref_count==1");
  }

  // Drops one reference, freeing the node at 0.
  static void remove_ref(dt *old_d)
  {
    if(old_d == nullptr)
      return;
    QUORVEL_ASSERT_MSG(old_d->ref_count != 0, "old_d->ref_count!=0");
    old_d->ref_count--;
    if(old_d->ref_count == 0)
      delete old_d;
  }

protected:
  dt *d;
};

template <typename T>
bool operator==(const reference_counting<T> &a, const reference_counting<T> &b)
{
  return a.same_node(b) || a.read() == b.read();
}

template <typename T>
bool operator!=(const reference_counting<T> &a, const reference_counting<T> &b)
{
  return !(a == b);
}

#endif
