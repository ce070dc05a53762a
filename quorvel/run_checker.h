// Running the external checker: one child process started from an argument
// vector, with no shell in between, so every argument reaches the program
// exactly as given (blanks, quotes and shell characters included). The
// program is looked up through the search path of executables (PATH) like
// a shell would, its standard output goes to a file that is created or
// emptied first, its standard input and standard error are the caller's.
// The call waits until the child has ended and says how it ended.
//
// The child runs in a process group of its own that is registered with the
// termination catcher while it runs, so terminating the tool also ends a
// running checker. Cost: one fork and one exec; the caller is blocked for
// as long as the child runs.
#ifndef QUORVEL_QUORVEL_RUN_CHECKER_H
#define QUORVEL_QUORVEL_RUN_CHECKER_H

#include <string>
#include <vector>

struct run_resultt
{
  enum class statust
  {
    // The output file could not be created, or the program could not be
    // started; `error_number` says why.
    NOT_STARTED,
    // The program ended by itself; `exit_status` is its status.
    EXITED,
    // A signal ended the program; `signal_number` names it.
    SIGNALLED
  };

  statust status = statust::NOT_STARTED;
  int exit_status = 0;
  int signal_number = 0;
  int error_number = 0;
  // True when the output file was created (or emptied). The file then holds
  // what the program wrote, and nothing older.
  bool output_created = false;
};

// Runs arguments[0] (searched through PATH unless it contains a '/') with
// the whole vector as its arguments, its standard output in output_file.
// The vector must not be empty.
run_resultt run_checker(const std::vector<std::string> &arguments, const std::string &output_file);

#endif
