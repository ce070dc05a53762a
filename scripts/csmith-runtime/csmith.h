/* Runtime of the programs that csmith generates, as the differential
 * harness (scripts/csmith-differential.sh) needs it: the same program must
 * mean the same thing natively (64-bit, with UBSan) and in the tool's 32-bit
 * data model.
 *
 * - Safe arithmetic: every operation whose C result would be undefined
 *   (signed overflow, division by zero, shifts out of range or of negative
 *   values) returns its left operand instead; every other one returns the C
 *   result. Results are computed in unsigned int or in a range already
 *   checked, so no operation here is undefined or depends on the width of
 *   long. Only the 8-, 16- and 32-bit types exist: the generator is run
 *   without 64-bit types.
 * - The checksum mixes each value as a 4-byte unsigned number into
 *   crc32_context with one xor and one multiplication, so the checker does
 *   not walk a table byte by byte.
 * - platform_main_end prints the final checksum; the harness replaces that
 *   call by assertions on the value it printed. */
#ifndef CSMITH_RUNTIME_H
#define CSMITH_RUNTIME_H

#include <stdint.h>
#include <stdio.h>

static uint32_t crc32_context = 2166136261u;

static void crc32_gentab(void)
{
}

static void platform_main_begin(void)
{
}

static void transparent_crc(uint32_t value, const char *name, int print)
{
  crc32_context = (crc32_context ^ value) * 16777619u;
  if(print)
    printf("...checksum after hashing %s : %08X\n", name, crc32_context ^ 0xFFFFFFFFu);
}

static void platform_main_end(uint32_t checksum, int print)
{
  (void)print;
  printf("checksum = %08X\n", checksum);
}

/* Signed types: T, the letter of the shift amount's signedness, and the
 * type's range. Sums and differences are checked against the range before
 * they are formed; the product is checked by division as C computes it. */
#define CSMITH_SIGNED(T, MIN, MAX)                                                      \
  static T safe_unary_minus_func_##T##_s(T a)                                          \
  {                                                                                     \
    return a == (MIN) ? a : (T)-a;                                                      \
  }                                                                                     \
  static T safe_add_func_##T##_s_s(T a, T b)                                            \
  {                                                                                     \
    return (b > 0 && a > (MAX) - b) || (b < 0 && a < (MIN) - b) ? a : (T)(a + b);       \
  }                                                                                     \
  static T safe_sub_func_##T##_s_s(T a, T b)                                            \
  {                                                                                     \
    return (b < 0 && a > (MAX) + b) || (b > 0 && a < (MIN) + b) ? a : (T)(a - b);       \
  }                                                                                     \
  static T safe_mul_func_##T##_s_s(T a, T b)                                            \
  {                                                                                     \
    return (a > 0 && b > 0 && a > (MAX) / b) || (a > 0 && b <= 0 && b < (MIN) / a) ||   \
               (a <= 0 && b > 0 && a < (MIN) / b) ||                                    \
               (a < 0 && b < 0 && b < (MAX) / a)                                        \
             ? a                                                                        \
             : (T)(a * b);                                                              \
  }                                                                                     \
  static T safe_div_func_##T##_s_s(T a, T b)                                            \
  {                                                                                     \
    return b == 0 || (a == (MIN) && b == -1) ? a : (T)(a / b);                          \
  }                                                                                     \
  static T safe_mod_func_##T##_s_s(T a, T b)                                            \
  {                                                                                     \
    return b == 0 || (a == (MIN) && b == -1) ? a : (T)(a % b);                          \
  }                                                                                     \
  static T safe_lshift_func_##T##_s_s(T a, int b)                                       \
  {                                                                                     \
    return a < 0 || b < 0 || b >= 32 || a > ((MAX) >> b) ? a : (T)(a << b);             \
  }                                                                                     \
  static T safe_lshift_func_##T##_s_u(T a, unsigned int b)                              \
  {                                                                                     \
    return a < 0 || b >= 32 || a > ((MAX) >> b) ? a : (T)(a << b);                      \
  }                                                                                     \
  static T safe_rshift_func_##T##_s_s(T a, int b)                                       \
  {                                                                                     \
    return a < 0 || b < 0 || b >= 32 ? a : (T)(a >> b);                                 \
  }                                                                                     \
  static T safe_rshift_func_##T##_s_u(T a, unsigned int b)                              \
  {                                                                                     \
    return a < 0 || b >= 32 ? a : (T)(a >> b);                                          \
  }

/* Unsigned types: every operation is formed in unsigned int, where it
 * wraps, and converted back, which C defines for unsigned targets. */
#define CSMITH_UNSIGNED(T)                                                              \
  static T safe_unary_minus_func_##T##_u(T a)                                          \
  {                                                                                     \
    return (T)(0u - (unsigned int)a);                                                   \
  }                                                                                     \
  static T safe_add_func_##T##_u_u(T a, T b)                                            \
  {                                                                                     \
    return (T)((unsigned int)a + (unsigned int)b);                                      \
  }                                                                                     \
  static T safe_sub_func_##T##_u_u(T a, T b)                                            \
  {                                                                                     \
    return (T)((unsigned int)a - (unsigned int)b);                                      \
  }                                                                                     \
  static T safe_mul_func_##T##_u_u(T a, T b)                                            \
  {                                                                                     \
    return (T)((unsigned int)a * (unsigned int)b);                                      \
  }                                                                                     \
  static T safe_div_func_##T##_u_u(T a, T b)                                            \
  {                                                                                     \
    return b == 0 ? a : (T)(a / b);                                                     \
  }                                                                                     \
  static T safe_mod_func_##T##_u_u(T a, T b)                                            \
  {                                                                                     \
    return b == 0 ? a : (T)(a % b);                                                     \
  }                                                                                     \
  static T safe_lshift_func_##T##_u_s(T a, int b)                                       \
  {                                                                                     \
    return b < 0 || b >= 32 ? a : (T)((unsigned int)a << b);                            \
  }                                                                                     \
  static T safe_lshift_func_##T##_u_u(T a, unsigned int b)                              \
  {                                                                                     \
    return b >= 32 ? a : (T)((unsigned int)a << b);                                     \
  }                                                                                     \
  static T safe_rshift_func_##T##_u_s(T a, int b)                                       \
  {                                                                                     \
    return b < 0 || b >= 32 ? a : (T)(a >> b);                                          \
  }                                                                                     \
  static T safe_rshift_func_##T##_u_u(T a, unsigned int b)                              \
  {                                                                                     \
    return b >= 32 ? a : (T)(a >> b);                                                   \
  }

CSMITH_SIGNED(int8_t, INT8_MIN, INT8_MAX)
CSMITH_SIGNED(int16_t, INT16_MIN, INT16_MAX)
CSMITH_SIGNED(int32_t, INT32_MIN, INT32_MAX)
CSMITH_UNSIGNED(uint8_t)
CSMITH_UNSIGNED(uint16_t)
CSMITH_UNSIGNED(uint32_t)

#endif
