/*
 * Reports a broken invariant on stderr and aborts, so no destructors or exit handlers run.
 */
#include <util/invariant.h>

#include <cstdio>
#include <cstdlib>

namespace quorvel_detail
{
void assertion_failed(const char *file, int line, const char *condition)
{
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
}
