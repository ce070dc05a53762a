// The unshared size of the trees of a goto binary, and the bound on it that
// reader and writer share. Trees in a file share their nodes, so a small
// file can describe trees whose unshared size (every node counted at each
// of its occurrences) is astronomical: every level naming the one below
// twice. Whatever walks trees without regard to sharing (hashing, comparing
// and printing them, the analyses, writing the file again) would take time
// exponential in their height. So the reader bounds the unshared size of all
// trees read so far by an allowance that grows with the bytes read, and the
// writer (with the sizes its sharing table counts) checks the same bound at
// the same points of the file (after the fields of each symbol, and after
// each instruction's fields up to its target count): what the writer
// writes, the reader reads.
//
// Guarantees: sizes saturate at irep_sharing_tablet::size_cap, so sums
// cannot overflow; the walk needs no recursion (see tree_fold.h). Cost:
// linear in the distinct nodes measured.
#ifndef QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_UNSHARED_SIZE_H
#define QUORVEL_GOTO_PROGRAMS_GOTO_BINARY_UNSHARED_SIZE_H

#include <algorithm>
#include <cstdint>
#include <ios>
#include <string>

#include <goto-programs/tree_fold.h>

#include <util/irep.h>
#include <util/irep_sharing_table.h>
#include <util/location.h>

struct saturating_sumt
{
  static std::uint64_t combine(std::uint64_t so_far, std::uint64_t child)
  {
    return std::min(irep_sharing_tablet::size_cap, so_far + child);
  }
};

// The number of nodes of a tree, every node counted at each of its
// occurrences (an empty tree counts 1), saturated at the sharing table's
// `size_cap`, as the writer's sharing table counts them.
typedef tree_foldt<saturating_sumt> unshared_sizet;

// What the trees of a file may add up to once `position` bytes of it are
// read or written; a negative position (a stream that cannot tell it) gets
// a fixed allowance.
std::uint64_t unshared_allowance(std::streamoff position);

// The running total of unshared sizes against the allowance. The position
// is asked only when the total outgrows the allowance known so far, as
// telling it may cost a system call.
class unshared_budgett
{
public:
  // Adds `size`; false when the total is then beyond the allowance at the
  // position that `position()` tells.
  template <typename positiont>
  bool add(std::uint64_t size, positiont position)
  {
    total = saturating_sumt::combine(total, size);
    if(total <= known_allowance)
      return true;
    known_allowance = unshared_allowance(position());
    return total <= known_allowance;
  }

  std::uint64_t spent() const { return total; }
  std::uint64_t allowed() const { return known_allowance; }

private:
  std::uint64_t total = 0;
  std::uint64_t known_allowance = unshared_allowance(0);
};

// Thrown by the goto-binary writer instead of writing a file that the
// reader would refuse: `text` says so, `location` is the source location of
// the symbol or instruction whose trees overran the allowance.
struct goto_binary_too_larget
{
  std::string text;
  locationt location;
};

#endif
