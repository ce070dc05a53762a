// C source form of bytes: the escapes that the C printer writes inside
// string and character literals. Each byte becomes a fixed, printable
// sequence of one to four characters; the functions only append and never
// fail.
#ifndef QUORVEL_UTIL_C_ESCAPE_H
#define QUORVEL_UTIL_C_ESCAPE_H

#include <string>

// Appends the C form of one byte. `in_string` tells whether the byte stands
// inside a string literal (a double quote is escaped) or inside a character
// literal (an apostrophe is escaped).
void MetaChar(std::string &out, char c, bool in_string);

// Appends the string-literal form of every byte of `text`, in order.
void MetaString(std::string &out, const std::string &text);

#endif
