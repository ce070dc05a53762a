// Finalisation of a linked C program: the library models for declared but
// undefined library functions, then every array that is declared extern
// but never defined gets an unbounded size, so that later stages have an
// object to point into.
//
// The size is given in the array's own type symbol (the object's type names
// it), so every use of the object sees it. A missing type symbol throws the
// standard string "symbol not found: `X'"; the language object reports it.
// Cost: one walk of the table.
#ifndef QUORVEL_ANSI_C_C_FINAL_H
#define QUORVEL_ANSI_C_C_FINAL_H

#include <util/context.h>
#include <util/message.h>

// The library models, then the external objects; true when the library
// models failed.
bool c_final(contextt &context, message_handlert &message_handler);

// Extern incomplete arrays of C become arrays of size "infinity", each with
// one warning. Returns false.
bool add_external_objects(contextt &context, message_handlert &message_handler);

#endif
