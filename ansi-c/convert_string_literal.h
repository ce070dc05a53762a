// String literals to string constants. The literal text is as the scanner
// matched it (an optional L, quotes included); a wide literal gives the same
// char array as a plain one.
#ifndef QUORVEL_ANSI_C_CONVERT_STRING_LITERAL_H
#define QUORVEL_ANSI_C_CONVERT_STRING_LITERAL_H

#include <string>

#include <util/expr.h>

// The resolved characters between the quotes.
void convert_string_literal(const std::string &src, std::string &dest);

// dest becomes a string_constantt holding the resolved characters.
void convert_string_literal(const std::string &src, exprt &dest);

#endif
