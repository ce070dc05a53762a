// The command that preprocesses a C file without the gcc driver in between.
// "gcc -E" starts a second program, the compiler proper, and spends about
// as long on its own start as a run of the preprocessor costs beyond that;
// the driver's dry run ("-###") names that program and its arguments
// without running it. Learnt once, the command serves every later file
// preprocessed with the same options and the same search path, so each of
// those runs starts one program instead of two.
//
// Guarantees: a listing is trusted only when it names exactly one program,
// by an absolute path, whose arguments hold the input file at exactly one
// place (besides its base name, which names auxiliary output) and every
// value of a -D or -I option of the driver's arguments, and when it puts
// no variable into the environment but those that preprocessing ignores;
// otherwise there is no command and the caller runs the driver as before.
// Arguments stay a vector from the listing to the program (no shell).
//
// Cost: one dry run of the driver (a fraction of a full run) per set of
// options in a process; none for a file preprocessed with options already
// seen. Calls must not overlap (single-threaded front end).
#ifndef QUORVEL_ANSI_C_PREPROCESSOR_COMMAND_H
#define QUORVEL_ANSI_C_PREPROCESSOR_COMMAND_H

#include <string>
#include <vector>

// The argument vectors of the commands a dry-run listing names: lines that
// begin with a blank, split at blanks; a double-quoted part may hold blanks
// and line ends, and a backslash in it takes the next character as it is.
std::vector<std::vector<std::string>> parse_driver_listing(const std::string &listing);

// The command that does what the driver command `driver` (whose last
// argument is the input file) would, or an empty vector when it cannot be
// learnt or trusted. `scratch` names a file the dry run may write.
std::vector<std::string> preprocessor_command(const std::vector<std::string> &driver,
                                              const std::string &scratch);

#endif
