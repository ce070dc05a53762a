// Conversions between mp_integer (another name of BigInt) and text in a
// base, two's-complement digit strings and machine integers, and the small
// integer functions power, mp_min, mp_max, address_bits and gcd.
//
// Guarantees: exact results; texts use '0'-'9' then upper-case 'A'-'Z' and a
// leading '-' for negative values. The text readers do not report errors: a
// character outside their alphabet makes the result 0.
//
// Cost: linear in the digits for the binary forms; text in a base costs one
// short division per machine word of digits; power squares.
#ifndef QUORVEL_UTIL_MP_ARITH_H
#define QUORVEL_UTIL_MP_ARITH_H

#include <iosfwd>
#include <string>

#include <bigint/bigint.h>

typedef BigInt mp_integer;

// Writes integer2string(n, 10).
std::ostream &operator<<(std::ostream &out, const mp_integer &n);

// The text of n in base 2 to 36; "0" for zero.
std::string integer2string(const mp_integer &n, unsigned base = 10);

// 0 when a character is neither an ASCII letter nor a digit (a '-' as the
// very first character excepted); otherwise BigInt(s, base): an optional
// '-', then the digits of the base up to the first one that is not.
mp_integer string2integer(const std::string &s, unsigned base = 10);

// Exactly width characters '0'/'1', most significant first: n modulo
// 2^width in two's complement.
std::string integer2binary(const mp_integer &n, unsigned width);

// The value of '0'/'1' characters, most significant first; signed, a leading
// '1' weighs -2^(length-1). The empty text and any other character give 0.
mp_integer binary2integer(const std::string &s, bool is_signed);

// The low 64 bits of the magnitude; the sign is not applied.
unsigned long long integer2long(const mp_integer &n);

// base^exponent, 0^0 = 1; the exponent must not be negative.
mp_integer power(const mp_integer &base, const mp_integer &exponent);

// a becomes b when b < a (mp_min), when b > a (mp_max).
void mp_min(mp_integer &a, const mp_integer &b);
void mp_max(mp_integer &a, const mp_integer &b);

// The smallest k >= 1 with 2^k >= n.
unsigned address_bits(const mp_integer &n);

// The greatest common divisor of |a| and |b|; gcd(0, 0) = 0.
mp_integer gcd(const mp_integer &a, const mp_integer &b);

#endif
