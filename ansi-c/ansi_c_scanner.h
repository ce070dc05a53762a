// The C scanner: cuts preprocessed C text, read through `ansi_c_parser`,
// into the tokens of ansi_c_tokens.h for the grammar. A token with a value
// leaves one tree, stamped with the parser's file and line, on the parser's
// value stack; `yyansi_clval` holds its index. Identifiers are classified
// through the parser's scopes; line markers set the parser's file and line.
//
// Guarantees: every input is scanned to its end without aborting; malformed
// input is reported once, at level 1 through the parser, and ends the
// parse. The scanner is global and not re-entrant: one parse at a time.
// Cost: linear in the input, plus the literal conversions.
#ifndef QUORVEL_ANSI_C_ANSI_C_SCANNER_H
#define QUORVEL_ANSI_C_ANSI_C_SCANNER_H

#include <string>

// The next token number; 0 at the end of the input.
int yyansi_clex();

// The text and length of the token just scanned.
extern char *yyansi_ctext;
extern int yyansi_cleng;

// The value-stack index of the last token that has a value.
extern unsigned yyansi_clval;

// Prepares a new parse: discards whatever input the scanner holds and
// starts at the grammar-choice token. Call after the parser's input, file,
// line, grammar and dialect are set.
void ansi_c_scanner_init();

// Reports an error of the grammar or the scanner at level 1 with the
// parser's file and line, followed by " before `" + the current token's
// text + "'" when that text is not empty. After the scanner has reported
// an error of its own and handed the grammar its error token, the grammar's
// one report that follows is not repeated to the user.
int yyansi_cerror(const std::string &message);

#endif
