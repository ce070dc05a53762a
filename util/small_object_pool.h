// small_object_poolt: allocation of the small blocks that trees are made of
// (nodes and the entries of their child maps), and of the frames, lists and
// searches of the checker's states, which the system builds and drops by the
// million. Blocks of up to max_size bytes come in size classes
// of 8 bytes, each served from its own free list; when its list is empty,
// a class cuts the next block from its current 64 KiB slab, which is
// touched only as it is handed out. A freed block goes back to the list of its
// class, so building and dropping trees neither calls the C allocator nor
// pays its per-block header.
//
// Guarantees: blocks are aligned to 8 bytes (what tree nodes and map
// entries need: a 24-byte entry then costs 24 bytes, not 32); a block is only ever reused
// for its own size class. A pool gives its slabs back only through
// release_all; the trees' pool never does, so memory that trees held stays
// ready for trees. Single-threaded, like the trees.
//
// allocate and deallocate serve the trees: blocks of up to max_size bytes
// from the trees' pool, larger ones from operator new. Under
// AddressSanitizer every block comes from operator new, so that the
// sanitizer still sees each use after free and each leak.
// small_object_allocatort<T> is their standard-allocator face, for the
// containers inside tree nodes.
#ifndef QUORVEL_UTIL_SMALL_OBJECT_POOL_H
#define QUORVEL_UTIL_SMALL_OBJECT_POOL_H

#include <cstddef>
#include <new>

class small_object_poolt
{
public:
  static constexpr std::size_t max_size = 1024;
  static constexpr std::size_t granule = 8;

  // A block of 1 to max_size bytes.
  void *take(std::size_t bytes)
  {
    free_blockt *&list = free_lists[size_class(bytes)];
    free_blockt *block = list;
    if(block == nullptr)
      return cut(size_class(bytes));
    list = block->next;
    return block;
  }

  // Returns a block taken from this pool with the same size.
  void give(void *p, std::size_t bytes) noexcept
  {
    free_blockt *block = static_cast<free_blockt *>(p);
    free_blockt *&list = free_lists[size_class(bytes)];
    block->next = list;
    list = block;
  }

  // Gives every slab back to the system: every block taken is void after.
  void release_all() noexcept;

  static void *allocate(std::size_t bytes)
  {
    return pooled(bytes) ? trees.take(bytes) : ::operator new(bytes);
  }

  static void deallocate(void *p, std::size_t bytes) noexcept
  {
    if(p == nullptr)
      return;
    if(pooled(bytes))
      trees.give(p, bytes);
    else
      ::operator delete(p);
  }

  // Whether allocate serves blocks of this size from the trees' pool.
  static constexpr bool pooled([[maybe_unused]] std::size_t bytes)
  {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return bytes != 0 && bytes <= max_size;
#endif
  }

private:
  struct free_blockt
  {
    free_blockt *next;
  };

  struct slabt;

  static constexpr std::size_t classes = max_size / granule;

  static constexpr std::size_t size_class(std::size_t bytes) { return (bytes - 1) / granule; }

  // The next block of the class's slab, from a new slab when it is used up.
  void *cut(std::size_t size_class);

  free_blockt *free_lists[classes] = {};
  // the uncut part of each class's current slab
  unsigned char *cursors[classes] = {};
  unsigned char *ends[classes] = {};
  // every slab links to the one made before it
  slabt *last_slab = nullptr;

  static small_object_poolt trees;
};

template <typename T>
class small_object_allocatort
{
public:
  typedef T value_type;
  static_assert(alignof(T) <= small_object_poolt::granule, "the pool aligns to its granule only");

  small_object_allocatort() noexcept = default;
  template <typename U>
  small_object_allocatort(const small_object_allocatort<U> &) noexcept
  {
  }

  T *allocate(std::size_t n)
  {
    return static_cast<T *>(small_object_poolt::allocate(n * sizeof(T)));
  }

  void deallocate(T *p, std::size_t n) noexcept { small_object_poolt::deallocate(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const small_object_allocatort<U> &) const noexcept
  {
    return true;
  }
};

#endif
