#include <gtest/gtest.h>

#include <map>

#include <util/reference_counting.h>

namespace
{
struct mapt : public std::map<unsigned, int>
{
  static const mapt empty;
};
const mapt mapt::empty;

typedef reference_counting<mapt> handlet;
} // namespace

TEST(reference_counting, reading_never_allocates)
{
  handlet h;
  EXPECT_EQ(&h.read(), &mapt::empty);
  EXPECT_EQ(h.ref_count(), 0u);
  handlet copy = h;
  EXPECT_EQ(&copy.read(), &mapt::empty);
}

// GCC 12 inlines the release of c's old node (b's, then shared) into this
// test and cannot see that b still holds it, so it warns that b's count is
// read after a free that never happens.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
TEST(reference_counting, copy_on_write)
{
  handlet a;
  a.write()[1] = 10;
  EXPECT_EQ(a.ref_count(), 1u);

  handlet b = a;
  EXPECT_TRUE(b.same_node(a));
  EXPECT_EQ(a.ref_count(), 2u);

  b.write()[2] = 20;
  EXPECT_FALSE(b.same_node(a));
  EXPECT_EQ(a.ref_count(), 1u);
  EXPECT_EQ(b.ref_count(), 1u);
  EXPECT_EQ(a.read().size(), 1u);
  EXPECT_EQ(b.read().size(), 2u);

  handlet c;
  c.copy_from(b);
  EXPECT_TRUE(c.same_node(b));
  c = a;
  EXPECT_TRUE(c.same_node(a));
  EXPECT_EQ(b.ref_count(), 1u);

  c.clear();
  EXPECT_EQ(&c.read(), &mapt::empty);
  EXPECT_EQ(a.ref_count(), 1u);
  EXPECT_TRUE(a == handlet(a.read()));
  EXPECT_FALSE(a == b);
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

TEST(reference_counting, copying_into_itself_stops)
{
  handlet a;
  handlet &alias = a;
  EXPECT_DEATH(a.copy_from(alias), "&other!=this");
}
