#include <util/small_object_pool.h>

// Constant-initialised and never destroyed: trees released at exit may
// still give their blocks back.
constinit small_object_poolt small_object_poolt::trees;

namespace
{
constexpr std::size_t slab_bytes = 64 * 1024;
}

struct small_object_poolt::slabt
{
  slabt *previous;
  // keeps the blocks after the link at the pool's alignment
  alignas(granule) unsigned char blocks[1];
};

void *small_object_poolt::cut(std::size_t size_class)
{
  const std::size_t block = (size_class + 1) * granule;
  if(static_cast<std::size_t>(ends[size_class] - cursors[size_class]) < block)
  {
    slabt *slab = static_cast<slabt *>(::operator new(slab_bytes));
    slab->previous = last_slab;
    last_slab = slab;
    cursors[size_class] = slab->blocks;
    ends[size_class] = reinterpret_cast<unsigned char *>(slab) + slab_bytes;
  }
  void *p = cursors[size_class];
  cursors[size_class] += block;
  return p;
}

void small_object_poolt::release_all() noexcept
{
  while(last_slab != nullptr)
  {
    slabt *previous = last_slab->previous;
    ::operator delete(last_slab);
    last_slab = previous;
  }
  for(std::size_t c = 0; c < classes; c++)
  {
    free_lists[c] = nullptr;
    cursors[c] = ends[c] = nullptr;
  }
}
