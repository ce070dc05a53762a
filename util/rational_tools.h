// Rational constants: reading the value text of a constant expression as a
// rationalt, and building the constant of type "rational" for a rationalt.
//
// The texts read are an integer, a fraction n/d or a decimal i.f, where
// each part is decimal digits with an optional leading '-'. Guarantees:
// to_rational returns true on failure (a non-constant, a malformed text, a
// zero denominator) and then leaves its target unchanged; from_rational
// writes the text form of rationalt. text_to_rational reads a text a user
// typed, stricter than the constant reader.
//
// Cost: linear in the text, plus one normalisation.
#ifndef QUORVEL_UTIL_RATIONAL_TOOLS_H
#define QUORVEL_UTIL_RATIONAL_TOOLS_H

#include <util/expr.h>
#include <util/rational.h>

#include <string>

// The value of a constant expression; true on failure.
bool to_rational(const exprt &expr, rationalt &rational_value);

// A "constant" of type "rational" whose "value" is the text form of r.
exprt from_rational(const rationalt &r);

// The text form of r: n, or n/d when d is not 1.
std::string rational_text(const rationalt &r);

// A rational as a user writes it (an integer, n/d or a decimal n.f, with
// an optional leading '-'; the denominator may carry its own); true on
// failure (also for an empty text, a lone '-' or a sign after the point),
// `value` unchanged.
bool text_to_rational(const std::string &text, rationalt &value);

#endif
