// Running the external checker: one child process started from an argument
// vector, with no shell in between, so every argument reaches the program
// exactly as given (blanks, quotes and shell characters included). The
// program is looked up through the search path of executables (PATH) like
// a shell would; its standard output is collected through a pipe, its
// standard input and standard error are the caller's (so progress lines
// that it writes to standard error reach the user as they come). The call
// waits until the child has ended and says how it ended.
//
// The child runs in a process group of its own that is registered with the
// termination catcher while it runs, so a terminating signal to the tool is
// passed on to it; and it is killed when the tool dies in any other way
// (a parent-death signal, set before it executes its program). Cost: one
// fork and one exec; the caller is blocked for as long as the child runs,
// and holds its whole standard output in memory.
#ifndef QUORVEL_QUORVEL_SPAWN_CHECKER_H
#define QUORVEL_QUORVEL_SPAWN_CHECKER_H

#include <string>
#include <vector>

struct spawn_resultt
{
  enum class statust
  {
    // The program could not be started; `error_number` says why.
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
  // Everything the program wrote to its standard output.
  std::string output;
};

// Runs arguments[0] (searched through PATH unless it contains a '/') with
// the whole vector as its arguments. The vector must not be empty.
spawn_resultt spawn_checker(const std::vector<std::string> &arguments);

#endif
