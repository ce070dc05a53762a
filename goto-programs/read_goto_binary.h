// Reading goto binaries: the symbol table and the goto program of every
// function with a body, in format version 2 (header 0x7F "GBF", version,
// symbols, functions; trees and strings in the sharing tree encoding).
// Symbols are added to the given table (names already present keep their
// symbol) and bodies are appended to the given function map; neither is
// emptied first. The file is outside input: any content ends in either a
// complete read or a result of true with an error message, never in a
// crash or a hang, and memory stays proportional to the file's size; a
// type that holds itself by value is refused, as it has no finite size. What
// was read before a failure stays in the table and the map. Linear in the
// size of the file (times a logarithm for the maps).
#ifndef QUORVEL_GOTO_PROGRAMS_READ_GOTO_BINARY_H
#define QUORVEL_GOTO_PROGRAMS_READ_GOTO_BINARY_H

#include <iosfwd>
#include <string>

#include <goto-programs/goto_functions.h>
#include <goto-programs/goto_program_serialization.h>
#include <util/context.h>
#include <util/irep_serialization.h>
#include <util/message.h>

// Opens the file and reads it; true on failure.
bool read_goto_binary(const std::string &file_name, contextt &context, goto_functionst &functions,
                      message_handlert &message_handler);

// Reads from an open stream; file_name serves only in messages. True on
// failure: a file that is no goto binary, another version, a file that ends
// early or holds malformed content.
bool read_bin_goto_object(std::istream &in, const std::string &file_name, contextt &context,
                          goto_functionst &functions, message_handlert &message_handler);

// The version-2 body, after the version field. True on failure, with an
// error message (the function serializer is not used by this version).
bool read_bin_goto_object_v2(std::istream &in, const std::string &file_name, contextt &context,
                             goto_functionst &functions, message_handlert &message_handler,
                             irep_serializationt &irepconverter,
                             goto_function_serializationt &gfconverter);

// Whether the file opens and starts with 0x7F "GBF".
bool is_goto_binary(const std::string &file_name);

#endif
