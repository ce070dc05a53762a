// The library models: bodies for the library functions that a program
// declares but does not define, compiled into the program's symbol table
// when it is finalised.
//
// The models are not built yet: nothing is added and nothing is run. This
// is the one place where they will be compiled.
#ifndef QUORVEL_ANSI_C_ADD_ZANTHEK_LIBRARY_H
#define QUORVEL_ANSI_C_ADD_ZANTHEK_LIBRARY_H

#include <util/context.h>
#include <util/message.h>

// Adds the models needed by `context`; true when a model failed to compile
// (reported through the handler).
bool add_zanthek_library(contextt &context, message_handlert &message_handler);

#endif
