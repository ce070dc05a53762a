// The two ways into the C grammar that the C language object uses: a
// translation unit behind the built-in prelude, and one expression.
//
// Both run on the one global parser `ansi_c_parser` (so one parse at a time
// in the process) and leave it cleared, whatever happens. Errors are
// reported through the given handler at level 1; nothing is thrown. Cost:
// linear in the text, plus the prelude for the first translation unit: what
// the prelude's parse leaves is kept and put back for later units with the
// same prelude and dialect (a copy of its declarations and scopes).
#ifndef QUORVEL_ANSI_C_ANSI_C_PARSE_H
#define QUORVEL_ANSI_C_ANSI_C_PARSE_H

#include <cstdint>
#include <string>

#include <util/expr.h>
#include <util/message.h>

#include <ansi-c/ansi_c_parse_tree.h>

// Parses the prelude as file "<built-in>" and, only when it parsed, the
// preprocessed `text` as file `path` from line 0, with the prelude's names
// still in scope. Microsoft's dialect when the configured target is 32-bit
// Windows, otherwise GCC's. `tree` takes over everything parsed (the
// prelude's declarations first), also after an error; its previous content
// is discarded. True when either parse failed.
bool ansi_c_parse_file(const std::string &text, const std::string &path,
                       message_handlert &message_handler, ansi_c_parse_treet &tree);

// Whether `declaration` is one of the kept prelude's, unchanged: it still
// shares its tree with the kept one (trees are copied when written). The
// number of the kept prelude changes whenever it is parsed again, so what
// is known of its declarations can be kept with it.
bool is_kept_prelude_declaration(const exprt &declaration);
std::uint64_t kept_prelude_number();

// Parses `code` as one C expression (GCC dialect, no prelude, no file
// name). On success `expr` is the expression's raw tree and the result
// false; otherwise `expr` is nil and the result true (a syntax error or an
// empty text).
bool ansi_c_parse_expression(const std::string &code, message_handlert &message_handler,
                             exprt &expr);

#endif
