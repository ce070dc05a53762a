// Resolution of C escape sequences in the text of a literal or of a quoted
// file name. Simple escapes (\n, \t, \\, \" ...) give their byte; \x and a
// run of hexadecimal digits, and \ with one to three octal digits, give the
// low 8 bits of their number. A backslash before anything else is kept
// together with the character after it. Never fails; linear in the text.
#ifndef QUORVEL_ANSI_C_UNESCAPE_STRING_H
#define QUORVEL_ANSI_C_UNESCAPE_STRING_H

#include <string>

// dest is overwritten with the resolved bytes of src.
void unescape_string(const std::string &src, std::string &dest);

// The resolved bytes between the quotes of a literal as the scanner matched
// it: an optional leading L, the quote, the body, the quote. The literal
// must be at least two characters long and begin and end as described
// (broken invariants stop the program).
void unescape_quoted_literal(const std::string &src, char quote, std::string &dest);

#endif
