// Running the C preprocessor: the program gcc, found through the executable
// search path, started with an argument vector (no shell) that defines the
// configured target and data model; or, when gcc's dry run names it, the
// compiler proper that gcc would start with those arguments
// (preprocessor_command.h), which spares a second program start per file.
// Its output, line markers included, is
// appended to a stream byte for byte; its error output is reported line by
// line, as warnings when it succeeds and as errors when it fails.
//
// Guarantees: the child runs in a process group of its own, registered with
// the termination catcher until it has been waited for; the copy of an input
// stream and the error output live in a private directory (mode 0700) made
// in the working directory, removed again on every path. Nothing is thrown
// for a failure of the preprocessor or of the temporary files; the result
// reports it. Calls must not overlap (single-threaded front end).
#ifndef QUORVEL_ANSI_C_C_PREPROCESS_H
#define QUORVEL_ANSI_C_C_PREPROCESS_H

#include <iosfwd>
#include <string>

#include <util/message.h>

// Preprocesses the file `path`, or the text of `in` when `path` is empty,
// and appends the result to `out`. True on failure.
bool c_preprocess(std::istream &in, const std::string &path, std::ostream &out,
                  message_handlert &handler);

#endif
