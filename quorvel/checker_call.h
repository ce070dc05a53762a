// The conversation with the checker `fendra` for one candidate bound: the
// argument vector built from the tool's command line, the command text the
// tool shows, and the reading of the checker's report.
//
// The report is read line by line (carriage returns dropped, a last line
// without a line end read like the others): "VERIFICATION SUCCESSFUL" and
// "VERIFICATION FAILED" are the verdicts, a line that begins with
// "__quorvel::mass: " carries the mass value the checker found. Every line
// from the first verdict on is echoed with the prefix "[n] ". Cost: linear
// in the report; lines of any length.
//
// The argument vector and the command text are fixed word for word: the
// checker reads the one, and users rerun the other by hand.
#ifndef QUORVEL_QUORVEL_CHECKER_CALL_H
#define QUORVEL_QUORVEL_CHECKER_CALL_H

#include <iosfwd>
#include <string>
#include <vector>

#include <util/cmdline.h>
#include <util/rational.h>

// The program name and its arguments, in order, for the checker run on
// `input` followed by ".i" with candidate bound `bound`.
std::vector<std::string> checker_arguments(const cmdlinet &cmdline, const rationalt &bound,
                                           const std::string &input);

// The command as shown: the words separated by single blanks, then " > "
// and the output file.
std::string checker_command_text(const std::vector<std::string> &arguments,
                                 const std::string &output_file);

struct checker_reportt
{
  bool successful = false;
  bool failed = false;
  // Whether a mass line converted; its value is in the `value` passed to
  // read_checker_report.
  bool has_value = false;

  // Exactly one verdict line kind was seen.
  bool decided() const
  {
    return successful != failed;
  }
};

// Reads the report from `in`, writing the separator lines and the echo to
// `out` with the prefix "[" + calls + "] ". A converting mass line sets
// `value` (the last one counts); a line that does not convert is ignored.
checker_reportt read_checker_report(std::istream &in, int calls, std::ostream &out,
                                    rationalt &value);

// The line of 72 '-' written before each verdict line and after a
// decided report.
inline constexpr char report_separator[] =
  "------------------------------------------------------------------------";

// The last line of a report that holds more than blanks, without its line
// end and carriage returns (empty when there is none): the checker's own
// reason when it gives no verdict.
std::string last_line(const std::string &text);

#endif
