#include <quorvel/spawn_checker.h>

#include <util/invariant.h>
#include <util/signal_catcher.h>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace
{
// Closes a descriptor when it goes out of scope.
struct fd_closert
{
  int fd;
  ~fd_closert()
  {
    close_now();
  }
  void close_now()
  {
    if(fd >= 0)
      close(fd);
    fd = -1;
  }
};

// In the child, between fork and exec: only async-signal-safe calls. A
// failure to start is sent to the parent through the pipe as an errno.
[[noreturn]] void start_child(char *const *argv, int output_fd, int error_pipe,
                              const sigset_t &old_mask, pid_t parent)
{
  setpgid(0, 0);

#ifdef __linux__
  // However the tool ends (SIGKILL included), the checker ends with it.
  // The parent may have died before the request was made.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if(getppid() != parent)
    _exit(127);
#else
  (void)parent;
#endif

  // The parent's handler must not run here; the program gets the default
  // actions anyway once it is executed.
  reset_termination_signals();
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);

  if(dup2(output_fd, STDOUT_FILENO) >= 0)
    execvp(argv[0], argv);

  int error = errno;
  ssize_t ignored = write(error_pipe, &error, sizeof(error));
  (void)ignored;
  _exit(127);
}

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

  // Everything the child needs is prepared before the fork.
  std::vector<char *> argv;
  argv.reserve(arguments.size() + 1);
  for(const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);

  int output_fds[2];
  if(pipe2(output_fds, O_CLOEXEC) != 0)
  {
    result.error_number = errno;
    return result;
  }
  fd_closert output_read{output_fds[0]};
  fd_closert output_write{output_fds[1]};

  int error_fds[2];
  if(pipe2(error_fds, O_CLOEXEC) != 0)
  {
    result.error_number = errno;
    return result;
  }
  fd_closert error_read{error_fds[0]};
  fd_closert error_write{error_fds[1]};

  const pid_t parent = getpid();
  pid_t pid;
  bool registered;
  {
    // No terminating signal between the fork and the registration, so a
    // signal cannot leave the child running.
    termination_signals_blockt blocked;

    pid = fork();
    if(pid < 0)
    {
      result.error_number = errno;
      return result;
    }

    if(pid == 0)
      start_child(argv.data(), output_write.fd, error_write.fd, blocked.old_mask, parent);

    // Both sides set the group, so it exists whichever runs first; once the
    // child has executed its program the call may fail, harmlessly.
    setpgid(pid, pid);
    registered = !register_child_process_group(pid);
  }

  // Only the child holds the write ends now, so both pipes end with it.
  output_write.close_now();
  error_write.close_now();

  int exec_error = 0;
  ssize_t got;
  do
    got = read(error_read.fd, &exec_error, sizeof(exec_error));
  while(got < 0 && errno == EINTR);

  const bool output_read_whole = read_all(output_read.fd, result.output);
  const int read_error = errno;
  output_read.close_now();

  int status = 0;
  pid_t waited;
  do
    waited = waitpid(pid, &status, 0);
  while(waited < 0 && errno == EINTR);

  if(registered)
    unregister_child_process_group(pid);

  if(got == static_cast<ssize_t>(sizeof(exec_error)))
  {
    result.error_number = exec_error;
    return result;
  }

  if(waited < 0 || !output_read_whole)
  {
    result.error_number = waited < 0 ? errno : read_error;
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
