// Starting a program as a child process: from an argument vector with no
// shell in between (every argument reaches the program exactly as given),
// looked up through the search path of executables (PATH) unless its name
// holds a '/'. The child's standard output goes into a pipe that the caller
// reads; its standard error goes to a given descriptor or stays the
// caller's; its standard input is the caller's.
//
// The child runs in a process group of its own that is registered with the
// termination catcher (signal_catcher.h) until it has been waited for, so a
// terminating signal to this program is passed on to it; and it is killed
// when this program dies in any other way (a parent-death signal, set
// before it executes its program). A child that is not waited for is
// killed and reaped when its object is destroyed.
//
// Cost: two pipes, one vfork and one exec; `start` returns once the program
// runs (or could not be executed).
#ifndef QUORVEL_UTIL_CHILD_PROCESS_H
#define QUORVEL_UTIL_CHILD_PROCESS_H

#include <string>
#include <vector>

#include <sys/types.h>

// Owns a file descriptor: closes it when reset or destroyed.
class file_descriptort
{
public:
  explicit file_descriptort(int _fd = -1) : fd(_fd) {}
  file_descriptort(const file_descriptort &) = delete;
  file_descriptort &operator=(const file_descriptort &) = delete;
  ~file_descriptort() { reset(); }
  void reset();
  // Gives up ownership; the descriptor.
  int release();

  int fd;
};

class child_processt
{
public:
  child_processt() = default;
  child_processt(const child_processt &) = delete;
  child_processt &operator=(const child_processt &) = delete;
  ~child_processt();

  // Starts arguments[0] with the whole vector as its arguments, its
  // standard error to `error_fd` unless that is negative. 0 when the
  // program runs; otherwise the errno of what failed (a pipe, the fork or
  // the exec) and no child is left. The vector must not be empty, and an
  // object starts one child only.
  int start(const std::vector<std::string> &arguments, int error_fd = -1);

  // The read end of the child's standard output; -1 when there is none.
  int output() const { return output_fd; }
  void close_output();

  // Waits for the child to end; false, with errno set, when it could not
  // be waited for.
  bool wait(int &status);

private:
  pid_t pid = -1;
  bool registered = false;
  int output_fd = -1;
};

#endif
