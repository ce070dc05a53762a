#include <util/huge_page_heap.h>

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) &&                 \
  !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define QUORVEL_HUGE_PAGE_HEAP 1
#endif

namespace
{
[[maybe_unused]] constexpr std::uintptr_t huge_page = std::uintptr_t(2) << 20;
}

bool use_huge_page_heap([[maybe_unused]] std::size_t reserve)
{
#ifdef QUORVEL_HUGE_PAGE_HEAP
  // The largest threshold the allocator accepts: blocks below it come from
  // the heap, so they reuse freed memory and its huge pages.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Memory given back would fault in again when it is used once more.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(1u << 30));
  mallopt(M_TOP_PAD, static_cast<int>(reserve));

  // One block larger than the heap's free top makes it grow now, by the
  // pad; the grown part is then advised. Volatile: an allocation that is
  // freed unused may otherwise be left out.
  void *const before = sbrk(0);
  void *volatile block = std::malloc(std::size_t(1) << 20);
  void *const after = sbrk(0);
  std::free(block);
  if(before == reinterpret_cast<void *>(-1) || after == reinterpret_cast<void *>(-1))
    return false;

  const std::uintptr_t begin =
    (reinterpret_cast<std::uintptr_t>(before) + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(after) & ~(huge_page - 1);
  if(end <= begin)
    return false;
  return madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE) == 0;
#else
  return false;
#endif
}
