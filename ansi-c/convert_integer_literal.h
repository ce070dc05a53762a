// Integer literals to constants of a bit-vector type of the configured
// data model: int, long or long long width by the number of l/L suffixes,
// unsigned with a u/U suffix. Values beyond the width wrap; the type is not
// widened. "#cformat" keeps the text; octal and hexadecimal literals also
// get "#hex_or_oct".
#ifndef QUORVEL_ANSI_C_CONVERT_INTEGER_LITERAL_H
#define QUORVEL_ANSI_C_CONVERT_INTEGER_LITERAL_H

#include <string>

#include <util/expr.h>

// base 10 reads the text in decimal, base 8 in octal, any other base the
// text after its two-character prefix in hexadecimal.
void convert_integer_literal(const std::string &src, exprt &dest, unsigned base);

#endif
