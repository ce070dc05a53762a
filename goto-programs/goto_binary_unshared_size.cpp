/*
 * Computes how much unshared tree size is allowed at a given position in a file.
 */
#include <goto-programs/goto_binary_unshared_size.h>

namespace
{
constexpr std::uint64_t base_allowance = std::uint64_t(1) << 20;
constexpr std::uint64_t per_byte = 256;
// when the stream cannot tell its position
constexpr std::uint64_t blind_allowance = std::uint64_t(1) << 28;
} // namespace

std::uint64_t unshared_allowance(std::streamoff position)
{
  if(position < 0)
    return blind_allowance;
  // At position 100 this gives 1048576 + 256 * 100 = 1074176.
  return base_allowance + per_byte * static_cast<std::uint64_t>(position);
}
