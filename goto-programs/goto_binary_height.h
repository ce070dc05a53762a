// The height of the trees a goto binary carries. The reader refuses a tree
// higher than irep_serializationt::max_height, as the rest of the system
// walks trees recursively; a writer that checks its program first never
// writes a file that cannot be read back. The height of a tree is 1 for a
// node without children, else one more than its highest child (named
// children and comments count, as the file holds them).
//
// Cost: linear in the distinct nodes of the program (shared nodes are
// measured once); no recursion, so any height is measured safely.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_HEIGHT_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_HEIGHT_H

#include <cstddef>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/location.h>

struct too_high_treet
{
  std::size_t height;
  // The innermost source location on the way down to the deepest node
  // (nil when that way has none).
  locationt location;
};

// The first tree of the program, function bodies before symbols, that is
// higher than `limit`; false when there is none.
bool find_too_high_tree(const contextt &context, const goto_functionst &functions,
                        std::size_t limit, too_high_treet &found);

#endif
