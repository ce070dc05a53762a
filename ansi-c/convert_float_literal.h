// Decimal floating literals to constants of float, double or long double
// (by the f and l suffixes; f wins). The "value" holds the bit pattern of
// the type's width: the IEEE encoding rounded to nearest, ties to even, or,
// when the data model asks for fixed-point floats, the value times 2 to the
// number of fraction bits rounded down. A fixed-point value the width does
// not hold throws a message (a std::string) instead of being cut to the
// width. "#cformat" keeps the literal as written. Cost: big-integer arithmetic on numbers of
// about the size of the literal and the width.
#ifndef QUORVEL_ANSI_C_CONVERT_FLOAT_LITERAL_H
#define QUORVEL_ANSI_C_CONVERT_FLOAT_LITERAL_H

#include <string>

#include <util/expr.h>

void convert_float_literal(const std::string &src, exprt &dest);

#endif
