// cmdline_optionst: the tool's driver. It parses the command line, and
// then either answers for one bound (--check) or searches an interval
// [l, u] that holds the maximum probability with which the program reaches
// its target: each candidate bound is one iteration that reads the goto
// binary afresh, instruments it, writes it next to the input (".i"), runs
// the checker `fendra` on it and reads its verdict.
//
// Messages go to standard output, one line each, with no level prefix;
// the checker's command, its echoed report and the --check answer are
// written there directly. Exit codes: 0 success, 64 a usage error, a
// refused option value (not a rational, a non-positive allowed error, an
// unknown model of nondeterminism) or refused files (an "X.i" that is not a
// goto binary, a name too long for its folder), 65 a failure during the
// search or the check, 1 an unknown instrumenter.
//
// Cost: one checker run per iteration; the bounds are exact rationals.
// The symbol table lives for the whole run; the function map and the
// instrumenter live for one iteration.
#ifndef QUORVEL_QUORVEL_CMDLINE_OPTIONS_H
#define QUORVEL_QUORVEL_CMDLINE_OPTIONS_H

#include <exception>
#include <iosfwd>
#include <string>

#include <goto-programs/goto_functions.h>
#include <language/language_ui.h>
#include <util/message.h>
#include <util/parseoptions.h>
#include <util/rational.h>
#include <util/time_stopping.h>

#define QUORVEL_OPTIONS                                                                        \
  "(version)(no-pointer-checks)(instrumenter):(ndet-model):(check):(absolute)(error):(log)"   \
  "(no-heuristics)(path-length-threshold):(force-cover):(no-path-slicing):(bound):"           \
  "(no-restore)(no-covering)(no-rename)(checker):(use-arrays)(no-skip)(check-callstack)"      \
  "(do-ifs)(templates)"

class cmdline_optionst : public parseoptions_baset, public language_uit
{
public:
  cmdline_optionst(int argc, const char *const *argv);

  void help() override;
  int doit() override;
  virtual void usage();

  // Writes the bounds, the absolute and the relative error, one line each.
  void print_bounds(std::ostream &out, rationalt lower, rationalt upper);

  // One iteration: true when `bound` is an upper bound, false when it is a
  // lower bound. `tighter` is set when the checker reported a value that
  // improves on the bound (below an upper, above a lower bound), which is
  // then in `value`. An iteration that cannot be completed throws a
  // std::string with the reason; an unknown instrumenter ends the process
  // with exit code 1.
  bool check_goto_binary(rationalt bound, bool &tighter, rationalt &value);

  // The symbol table and `functions` as goto binary version 2 in the input
  // name followed by ".i"; true on failure (after an error message).
  bool write_goto_binary(goto_functionst &functions);

  // The input into the symbol table and `functions`; true on failure.
  bool read_goto_binary(goto_functionst &functions);

  // Both bases name the command line; it is the same object.
  using parseoptions_baset::cmdline;

protected:
  stream_message_handlert stream_message_handler;
  int safety_checker_calls = 0;
  timert timer;

  // The one positional argument.
  const std::string &input() const
  {
    return cmdline.arguments.front();
  }

  // The option's value as a rational; false on success. On failure the
  // conversion message is printed.
  bool option_rational(const char *option, rationalt &value);

  // Whether the files the run writes are refused, before anything is
  // written (after an error message): a name too long for the folder, or
  // an "X.i" that is not a goto binary.
  bool files_refused();

  int check_one_bound();
  int search_bounds();
};

// The text of a failure thrown during an iteration: a std::string or a C
// string is its own text, a std::exception its what(), an int (thrown
// after its error was printed) has none. Other kinds are thrown on.
std::string failure_text(std::exception_ptr failure);

#endif
