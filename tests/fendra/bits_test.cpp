// Two's complement patterns of exact integers, against the host's own
// conversions of fixed-width integers.
#include <fendra/value.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
TEST(bits, patterns_agree_with_host_conversions)
{
  // Most values sit at the edge of a width, where dropping high bits changes the result: -129 ends
  // in the byte 0x7f, so its 8-bit pattern is 127, and 256 becomes 0.
  const long long values[] = {0, 1, -1, 127, 128, -128, -129, 255, 256, 65535, -65536,
                              std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max(),
                              0x0123456789abcdefLL};
  for(long long v : values)
  {
    const mp_integer i(v);
    EXPECT_EQ(fendra::to_bits(i, 8), static_cast<std::uint8_t>(v)) << v;
    EXPECT_EQ(fendra::to_bits(i, 16), static_cast<std::uint16_t>(v)) << v;
    EXPECT_EQ(fendra::to_bits(i, 32), static_cast<std::uint32_t>(v)) << v;
    EXPECT_EQ(fendra::to_bits(i, 64), static_cast<std::uint64_t>(v)) << v;
    // No host type has five bits, so the expected value is the 64-bit pattern masked to its low
    // five: -1 gives 31 and 128 gives 0.
    EXPECT_EQ(fendra::to_bits(i, 5), static_cast<std::uint64_t>(v) & 0x1f) << v;
  }
  // Beyond 64 bits only the low bits count.
  const mp_integer two64 = power(mp_integer(2), mp_integer(64));
  EXPECT_EQ(fendra::to_bits(two64, 64), 0u);
  EXPECT_EQ(fendra::to_bits(two64 + 5, 64), 5u);
  // Modulo 2^64 this is -1, hence all 64 bits set.
  EXPECT_EQ(fendra::to_bits(-two64 - 1, 64), ~std::uint64_t(0));
}

TEST(bits, from_bits_reads_every_pattern_as_unsigned)
{
  // The patterns with bit 63 set would come back negative if read as signed; 0x8000000000000000
  // must give 2^63.
  const std::uint64_t patterns[] = {0, 1, 0xffffffffu, 0x100000000u, 0x8000000000000000u,
                                    ~std::uint64_t(0), 0x0123456789abcdefu};
  for(std::uint64_t p : patterns)
  {
    const mp_integer i = fendra::from_bits(p);
    EXPECT_EQ(i, mp_integer(static_cast<unsigned long long>(p))) << p;
    // Converting back at full width must lose nothing.
    EXPECT_EQ(fendra::to_bits(i, 64), p) << p;
  }
}
}
