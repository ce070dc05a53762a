#include <util/small_object_pool.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

TEST(small_object_pool, blocks_are_aligned_apart_and_reused_by_class)
{
  small_object_poolt pool;
  // more blocks of each size than one slab holds
  struct takent
  {
    unsigned char *p;
    std::size_t bytes;
  };
  std::vector<takent> taken;
  for(std::size_t bytes = 1; bytes <= small_object_poolt::max_size; bytes += 7)
    for(int i = 0; i < 2000; i++)
    {
      auto *p = static_cast<unsigned char *>(pool.take(bytes));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % small_object_poolt::granule, 0u);
      std::memset(p, static_cast<int>(taken.size() & 0xff), bytes);
      taken.push_back({p, bytes});
    }
  // no block was overwritten by another
  for(std::size_t i = 0; i < taken.size(); i++)
    for(std::size_t k = 0; k < taken[i].bytes; k++)
      ASSERT_EQ(taken[i].p[k], static_cast<unsigned char>(i & 0xff)) << i;

  // a given block comes back for its own class only, last given first
  pool.give(taken[0].p, taken[0].bytes);
  EXPECT_NE(pool.take(small_object_poolt::max_size), taken[0].p);
  EXPECT_EQ(pool.take(taken[0].bytes), taken[0].p);

  pool.release_all();
}

TEST(small_object_pool, containers_through_the_allocator)
{
  std::map<int, int, std::less<int>, small_object_allocatort<std::pair<const int, int>>> m;
  for(int i = 0; i < 5000; i++)
    m[i] = i * i;
  for(int i = 0; i < 5000; i += 2)
    m.erase(i);
  for(int i = 0; i < 5000; i += 2)
    m[i] = -i;
  ASSERT_EQ(m.size(), 5000u);
  for(int i = 0; i < 5000; i++)
    EXPECT_EQ(m[i], i % 2 == 0 ? -i : i * i);

  // larger blocks than the pool serves go to operator new and back
  std::vector<long, small_object_allocatort<long>> v(1000, 7);
  v.push_back(8);
  EXPECT_EQ(v.front() + v.back(), 15);
}
