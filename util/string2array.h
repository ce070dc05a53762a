// The character-array constant of a C string constant: one element per
// byte of the string and a terminating 0, each a constant of the string's
// element type (signed values for signed characters, unsigned ones for an
// "unsignedbv" element type), printable characters marked for printing as
// character literals. The array's size is a constant of the configured int
// width. Linear in the length of the string; never fails.
#ifndef QUORVEL_UTIL_STRING2ARRAY_H
#define QUORVEL_UTIL_STRING2ARRAY_H

#include <util/expr.h>

// `src`: a "string-constant" whose "value" is the text and whose type's
// "subtype" is the element type. `dest` may be `src`.
void string2array(const exprt &src, exprt &dest);

#endif
