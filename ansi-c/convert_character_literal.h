// Character literals to constants. One character gives a constant of plain
// char (the byte read as a signed 8-bit number, wrapped to char's width and
// signedness); two to four characters give an int whose most significant
// byte is the first character. The literal text is as the scanner matched
// it: an optional L, quotes included; a wide literal reads like a plain one.
#ifndef QUORVEL_ANSI_C_CONVERT_CHARACTER_LITERAL_H
#define QUORVEL_ANSI_C_CONVERT_CHARACTER_LITERAL_H

#include <string>

#include <util/expr.h>

// The resolved characters between the quotes.
void convert_character_literal(const std::string &src, std::string &dest);

// dest becomes the character constant. Throws the C string "empty character
// literal" for no character and the standard string "literals with N
// characters are not supported" for more than four.
void convert_character_literal(const std::string &src, exprt &dest);

#endif
