/*
 * Runs a program to its end and returns its output with its exit status or fatal signal; the order
 * is start, drain, close, wait.
 */
#include <quorvel/spawn_checker.h>

#include <util/child_process.h>
#include <util/invariant.h>

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Reads `fd` to its end, appending to `text`; false on a read error.
bool read_all(int fd, std::string &text)
{
  char buffer[65536];
  for(;;)
  {
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if(got > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    else if(got == 0)
      return true;
    else if(errno != EINTR)
      return false;
  }
}
}

spawn_resultt spawn_checker(const std::vector<std::string> &arguments)
{
  QUORVEL_ASSERT(!arguments.empty());

  spawn_resultt result;
  child_processt child;
  result.error_number = child.start(arguments);
  if(result.error_number != 0)
    return result;

  // Draining comes before the wait because a child blocked on a full pipe would never end.
  const bool output_read_whole = read_all(child.output(), result.output);
  // Saved here since the calls below may overwrite errno; meaningful only when read_all returned
  // false.
  const int read_error = errno;
  child.close_output();

  int status = 0;
  const bool waited = child.wait(status);
  if(!waited || !output_read_whole)
  {
    // A failed wait outranks a read error; status stays NOT_STARTED although the program did
    // start, and output keeps what was read.
    result.error_number = !waited ? errno : read_error;
    return result;
  }

  if(WIFSIGNALED(status))
  {
    result.status = spawn_resultt::statust::SIGNALLED;
    result.signal_number = WTERMSIG(status);
  }
  else
  {
    result.status = spawn_resultt::statust::EXITED;
    result.exit_status = WEXITSTATUS(status);
  }

  return result;
}
