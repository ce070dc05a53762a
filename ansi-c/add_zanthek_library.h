// The library models: bodies for the library functions that a program
// declares but does not define, compiled into the program's symbol table
// when it is finalised.
//
// The models of the functions the program declares without a body are
// joined behind a few header lines (a line directive naming
// "<builtin-library>", the lock-field macros of the configured target, the
// string-abstraction switch) and compiled once by a fresh C language object
// under the module "<built-in-library>": preprocessed (the system headers
// come from the host through gcc), parsed behind the prelude, type-checked
// and linked into the program's table. There is one pass: a function that
// only the models declare (malloc, or strlen called by strdup) gets no model.
//
// Guarantees: nothing happens when the library is switched off or no model
// is needed (gcc is not started); the program's own definitions are kept; a
// model text that fails to compile is reported and the step fails, so the
// program is never left with bodiless library calls unnoticed. Nothing is
// thrown.
//
// Cost: one lookup per model row; when a model is needed, one preprocessor
// run and one compilation of the joined text with the headers it includes.
#ifndef QUORVEL_ANSI_C_ADD_ZANTHEK_LIBRARY_H
#define QUORVEL_ANSI_C_ADD_ZANTHEK_LIBRARY_H

#include <string>

#include <util/context.h>
#include <util/message.h>

// The C text of the models `context` needs: the header lines for the
// configured target, then each needed model in table order. Empty when no
// model is needed.
std::string zanthek_library_text(const contextt &context);

// Adds the models needed by `context` when the library is switched on; true
// when they failed to compile (reported through the handler).
bool add_zanthek_library(contextt &context, message_handlert &message_handler);

#endif
