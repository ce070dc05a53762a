// Splitting a decimal floating literal into its exact value,
// significand * 10^exponent, and its suffix flags. The text is read as the
// scanner matched it: digits, an optional point and fraction, an optional
// exponent, f/F and l/L suffixes. Never fails; linear in the text.
#ifndef QUORVEL_ANSI_C_PARSE_FLOAT_H
#define QUORVEL_ANSI_C_PARSE_FLOAT_H

#include <string>

#include <util/mp_arith.h>

// significand is the digits of the whole and fraction parts as one decimal
// number; exponent is the written exponent minus the number of fraction
// digits. is_float reports an f or F suffix, is_long an l or L.
void parse_float(const std::string &src, mp_integer &significand, mp_integer &exponent,
                 bool &is_float, bool &is_long);

#endif
