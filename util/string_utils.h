// Plain operations on standard strings: taking the text out of a string
// stream, replacing every occurrence of a pattern, and shortening a text
// for a message.
#ifndef QUORVEL_UTIL_STRING_UTILS_H
#define QUORVEL_UTIL_STRING_UTILS_H

#include <cstddef>
#include <sstream>
#include <string>

// Sets `text` to everything written to `stream` so far.
void strstream2string(const std::ostringstream &stream, std::string &text);

// Replaces occurrences of `what` in `text` by `by`, in place. `what` must
// not be empty.
//
// Every occurrence is replaced, also one that an inserted replacement forms
// together with the text around it: the search starts again where such an
// occurrence could begin (so aab with ab replaced by b gives b).
//
// When `by` contains `what`, that rule would find the inserted text again
// without end; then every occurrence in the text is replaced once, left to
// right, and the search goes on after each inserted replacement.
void substitute(std::string &text, const std::string &what, const std::string &by);

// The text itself when it has at most `most` characters; otherwise its
// first `most` characters, "..." and the length, so that a message never
// repeats a huge input whole.
std::string shortened(const std::string &text, std::size_t most);

#endif
