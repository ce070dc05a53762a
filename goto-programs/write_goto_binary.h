// Writing goto binaries of format version 2: header 0x7F "GBF", the
// version, every symbol of the table in its walk order, then every function
// of the map that has a body, in map order. Jump targets are stored by the
// target's target_number, so the programs must have been numbered
// (compute_target_numbers) after their last edit. A target at the end
// position is stored as all ones, which the reader links to the end again.
// Every distinct tree and text is written once per file. A program whose
// trees are too large when unshared for the reader's bound (see
// goto_binary_unshared_size.h) is refused with goto_binary_too_larget,
// thrown part way through the stream. Linear in the size of the program
// (times the hashing of its trees).
#ifndef QUORVEL_GOTO_PROGRAMS_WRITE_GOTO_BINARY_H
#define QUORVEL_GOTO_PROGRAMS_WRITE_GOTO_BINARY_H

#include <iosfwd>
#include <string>

#include <goto-programs/goto_binary_unshared_size.h>
#include <goto-programs/goto_functions.h>
#include <goto-programs/goto_program_serialization.h>
#include <util/context.h>
#include <util/irep_serialization.h>
#include <util/message.h>

// False on success, true when the stream failed (the stream is flushed, so
// a short write shows). Version 1 throws "version 1 no longer supported",
// any other version but 2 "Unknown goto binary version" (C strings), both
// after the header and version went out.
bool write_goto_binary(std::ostream &out, const contextt &context, const goto_functionst &functions,
                       int version);

// Writes version 2 to the named file (replacing it); true on failure, with
// an error message when the file cannot be opened or written or the program
// is refused.
bool write_goto_binary(const std::string &file_name, const contextt &context,
                       const goto_functionst &functions, message_handlert &message_handler);

// The version-2 body: symbols and functions; true when the stream failed.
bool write_goto_binary_v2(std::ostream &out, const contextt &context,
                          const goto_functionst &functions, irep_serializationt &irepconverter,
                          goto_function_serializationt &gfconverter);

#endif
