// Reading one line from a stream whatever its line ends: carriage returns
// are dropped wherever they stand, a line feed ends the line. Lines of any
// length are read; the cost is linear in the line.
#ifndef QUORVEL_UTIL_STR_GETLINE_H
#define QUORVEL_UTIL_STR_GETLINE_H

#include <istream>
#include <string>

// Reads the next line into `line` (emptied first) and returns `in`.
//
// The stream tests true after every line that was read, including a last
// line without a line feed (the stream then also reports eof()), so that
//   while(str_getline(in, line)) ...
// sees every line. It tests false only when the call read nothing at all.
//
// A NUL byte read from the stream ends the stored text of the piece of up
// to 4095 characters it falls in: it and the rest of that piece are not
// stored.
std::istream &str_getline(std::istream &in, std::string &line);

#endif
