// Splitting a floating literal into its exact value and its suffix flags:
// a decimal one into significand * 10^exponent, a hexadecimal one (0x, hex
// digits with an optional point, a binary exponent after p) into
// significand * 2^exponent. The text is read as the scanner matched it.
// Never fails; linear in the text.
#ifndef QUORVEL_ANSI_C_PARSE_FLOAT_H
#define QUORVEL_ANSI_C_PARSE_FLOAT_H

#include <string>

#include <util/mp_arith.h>

// significand is the digits of the whole and fraction parts as one decimal
// number; exponent is the written exponent minus the number of fraction
// digits. is_float reports an f or F suffix, is_long an l or L.
void parse_float(const std::string &src, mp_integer &significand, mp_integer &exponent,
                 bool &is_float, bool &is_long);

// A literal that begins with 0x or 0X.
bool is_hex_float(const std::string &src);

// significand is the hex digits of the whole and fraction parts as one
// number; exponent is the written binary exponent minus four per fraction
// digit.
void parse_hex_float(const std::string &src, mp_integer &significand, mp_integer &exponent,
                     bool &is_float, bool &is_long);

#endif
