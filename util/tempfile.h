// Temporary files and directories. Both are created atomically under a name
// that another process can neither predict nor take first: the file with
// mode 0600, the directory with mode 0700. The caller removes them.
#ifndef QUORVEL_UTIL_TEMPFILE_H
#define QUORVEL_UTIL_TEMPFILE_H

#include <string>

// Creates a new empty file named prefix + six random characters + suffix
// (relative names are relative to the working directory) and returns its
// name. Throws the C string "mkstemp failed" when no file can be created.
std::string get_temporary_file(const std::string &prefix, const std::string &suffix);

// Creates a new directory from a template that ends in six 'X' characters,
// which are replaced, and returns its path. Throws the C string
// "mkdtemp failed" when no directory can be created.
std::string get_temporary_directory(const std::string &name_template);

#endif
