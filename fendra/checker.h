// The checker's command: reads a goto binary, explores it, and reports.
//
// Report lines on `out`: "VERIFICATION SUCCESSFUL" or "VERIFICATION FAILED",
// then "__quorvel::mass: " and the largest value the bound assertion
// compares with its bound, as a reduced fraction (where runs go round
// loops of calls, the least value above all those it compares, which runs
// may approach without reaching: a toggle flipped while a fair coin shows
// heads fails with 1/3 in the limit, and with less in every run that
// ends; a non-strict bound is then decided exactly; a strict bound equal
// to it fails where a run that goes round no loop again reaches the mass
// (an adversary who can stop at once with it, or a failure before the
// loop giving as much), holds where every run of the loop's calls that
// gives the mass goes round the loop again with a positive probability,
// so that no check sees the mass itself (the toggle's `mass < 1/3` is
// successful), and is left undecided where neither is shown, as where
// some of a loop's masses are reached and others only approached): 0
// with a successful verdict when no execution reaches a bound
// assertion, none when two assertions of the bound's form disagree.
// Where every increase of the mass adds one global (the path probability
// of an enumeration of a probabilistic program's runs), the program is
// read as that enumeration: a call whose mass is in proportion to it and
// whose runs never come back (they go round a loop for ever, or end the
// program) counts as coming back having added nothing, so that the
// outcomes enumerated after it are still counted; they are runs of their
// own, which one run that never ends would otherwise hide.
// Without a complete
// exploration and without a violation found, no verdict: one line saying
// why, with the file, line and function of the instruction where it stopped
// in front (of the user's expressions in it, where an instrumenter made the
// instruction) and the value named as C names it (`t`, the result of
// `lookup`, `a`, also when an instrumenter's record or the inliner carried
// it), and a non-zero result.
//
// What it executes: integers, bit vectors up to max_bit_width (1024) bits
// (bit operators up to 64), Booleans, exact rationals, enumerations,
// floating point (kept as bit patterns, computed by the system's IEEE
// arithmetic in the rounding mode the program sets), fixed point (kept as
// scaled values, computed by the system's fixed-point arithmetic; a value
// beyond its format is undecided), arrays, strings and
// string literals (never written),
// structs, pointers to variables and their parts (arithmetic, comparison and
// subtraction within one array), function pointers, calls and declarations,
// dynamic objects from the converted `malloc` and `free` (with the
// prelude's allocation arrays, object numbers and offsets), unions (a
// member reads the bytes another member wrote when both are numbers and the
// written one covers them, low bytes first), output (which changes no
// state; its arguments are evaluated), `abs` of integers and floating
// point. Objects hold values of their own
// type; a character pointer reads and writes the bytes of any object, low
// bytes first, as C lets it (memset, memcmp and memcpy of structs and
// arrays; a pointer takes the room of the pointer width the program
// records), except the bytes of a pointer itself and of an object that
// holds a bit-field or a fixed-point number; an offset past a pointer in a
// program that records no pointer width is undecided; a
// number written in part after being undetermined is read whole only when
// every byte was written, and an undetermined byte is not written into a
// number of several bytes. A function without a body returns any value of its
// type (a pointer result is refused). Assumptions narrow a nondeterministic
// integer to the values they leave it, also to the cases of a disjunction
// and through a relation with another undecided integer, before it is
// enumerated; a comparison of an undecided integer with a number splits it
// into the values that make it true and the others, each left undecided
// until its value is needed. Two undecided integers compared with each
// other (x < y, x <= y + 3, x == y), in an assumption or a branch, are
// related instead of enumerated: a few such relations are kept, each
// narrowing of one narrows the others exactly, and a branch whose
// relations no values satisfy is not taken. The arguments of main (argc within the
// entry's assumptions; the strings of argv and envp are not modelled and
// reading one is undecided) and an object declared extern that no file
// defines are any value of their type.
// A pointer or a floating-point variable has no value until the program
// writes one into it, so neither is ever enumerated; copying such a
// variable whole copies that it has none. A program outside that
// (threads, a type without a valid width, a pointer or a
// floating-point value read before it is written, an object read through a
// pointer to another type that is not a character type, a conversion or an access C leaves undefined: out
// of bounds, after free, a double or misplaced free) ends without a verdict
// and with the reason, never with an abort.
#ifndef QUORVEL_FENDRA_CHECKER_H
#define QUORVEL_FENDRA_CHECKER_H

#include <fendra/explorer.h>

#include <goto-programs/goto_functions.h>
#include <util/context.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace fendra
{
// Explores a program held in memory and writes the report. Returns 0 with a
// verdict and 2 without one.
// `progress`, when given, hears of the states explored as the search goes.
int check_program(const contextt &context, const goto_functionst &functions,
                  const limitst &limits, std::ostream &out, progresst *progress = nullptr);

// `arguments` without the program name; the last one is the goto binary.
// Returns the exit status: 0 with a verdict, 2 without one, 64 for a
// command line without a file, an option value refused, or a log file that
// is the goto binary itself (also through a link). `--help` and
// `--version` write the usage text or the version to `out` and return 0.
// `--memory-budget N` bounds what the explored states and the search's
// paths take to N megabytes (2048 by default); `--bound N` the steps of
// one execution, counted afresh from the entry of each call searched on
// its own (the enumeration of a loop that ends with probability 1 is an
// execution without end, which a count across its calls would end
// before its loop is solved); `--max-call-depth N` the calls nested
// along one execution (10000 by default); `--log F` writes the
// adversary's best strategy as a Graphviz graph to F and its likeliest
// failing runs after the report's mass line (witness_log.h). When `err`
// is a terminal, a progress line goes to it every few seconds.
int checker_main(const std::vector<std::string> &arguments, std::ostream &out,
                 std::ostream &err, bool err_is_terminal = false);
}

#endif
