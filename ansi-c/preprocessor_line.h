// Reading one line marker of the preprocessor's output ("# 12 "f.c" 1" or
// "#line 12 "f.c""): the line number and, when the marker quotes one, the
// file name with its escapes resolved. A text that is not a marker changes
// nothing. Never fails; linear in the text.
#ifndef QUORVEL_ANSI_C_PREPROCESSOR_LINE_H
#define QUORVEL_ANSI_C_PREPROCESSOR_LINE_H

#include <util/dstring.h>

// `text` is zero-terminated; `line` becomes the marker's number (0 when it
// has no digits), `file` the quoted name when there is one.
void preprocessor_line(const char *text, unsigned &line, irep_idt &file);

#endif
