// The heap advised for huge pages: a block allocated afterwards lies in a
// mapping of the heap that carries the advice, and the heap still serves
// and reuses blocks. Run in a child process, since the call changes the
// allocator's settings for the rest of the process.
#include <util/huge_page_heap.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if !defined(__SANITIZE_ADDRESS__) && defined(__linux__) && defined(__GLIBC__)
#define HEAP_IS_ADVISED 1
#endif

namespace
{
#ifdef HEAP_IS_ADVISED
// The flags of the mapping that holds `address`, from /proc/self/smaps;
// empty when no mapping holds it.
std::string mapping_flags(const void *address)
{
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while(std::getline(smaps, line))
  {
    std::uintptr_t begin, end;
    char dash;
    std::istringstream range(line);
    if(range >> std::hex >> begin >> dash >> end && dash == '-')
      inside = begin <= a && a < end;
    else if(inside && line.rfind("VmFlags:", 0) == 0)
      return line;
  }
  return "";
}

int advised_heap_check()
{
  if(!use_huge_page_heap())
    return 2;
  // Larger than a huge page, below the threshold for a mapping of its own.
  const std::size_t size = std::size_t(8) << 20;
  char *block = static_cast<char *>(std::malloc(size));
  if(block == nullptr)
    return 3;
  std::memset(block, 1, size);
  const std::string flags = mapping_flags(block + size / 2);
  std::free(block);
  if(flags.find(" hg") == std::string::npos)
    return 4;
  // Freed memory is served again.
  char *again = static_cast<char *>(std::malloc(size));
  const bool reused = again == block;
  std::free(again);
  return reused ? 0 : 5;
}
#endif
}

TEST(huge_page_heap, blocks_come_from_the_advised_heap)
{
#ifdef HEAP_IS_ADVISED
  // A kernel built without transparent huge pages refuses the advice, and
  // the call then rightly changes nothing.
  if(!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "the system offers no transparent huge pages";
  EXPECT_EXIT(std::exit(advised_heap_check()), testing::ExitedWithCode(0), "");
#else
  // The sanitizer's allocator is left alone.
  EXPECT_EXIT(std::exit(use_huge_page_heap() ? 1 : 0), testing::ExitedWithCode(0), "");
#endif
}
