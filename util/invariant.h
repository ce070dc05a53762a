// Assertions for broken invariants: conditions that well-formed data
// guarantees. They stay on in every build type, print the source file, the
// line and the condition, and stop the program. Input a user can cause is
// never checked with them: that is reported as an error instead.
#ifndef QUORVEL_UTIL_INVARIANT_H
#define QUORVEL_UTIL_INVARIANT_H

namespace quorvel_detail
{
[[noreturn]] void assertion_failed(const char *file, int line, const char *condition);
}

#define QUORVEL_ASSERT_MSG(cond, text)                                       \
  do                                                                         \
  {                                                                          \
    if(!(cond))                                                              \
      ::quorvel_detail::assertion_failed(__FILE__, __LINE__, text);          \
  } while(false)

#define QUORVEL_ASSERT(cond) QUORVEL_ASSERT_MSG(cond, #cond)

#endif
