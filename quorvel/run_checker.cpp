#include <quorvel/run_checker.h>

#include <util/invariant.h>
#include <util/signal_catcher.h>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Closes a descriptor when it goes out of scope.
struct fd_closert
{
  int fd;
  ~fd_closert()
  {
    if(fd >= 0)
      close(fd);
  }
};

// In the child, between fork and exec: only async-signal-safe calls. A
// failure to start is sent to the parent through the pipe as an errno.
[[noreturn]] void start_child(char *const *argv, int output_fd, int error_pipe,
                              const sigset_t &old_mask)
{
  setpgid(0, 0);

  // The parent's termination handler must not run here; the program gets
  // the default disposition anyway once it is executed.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTERM, &default_action, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);

  if(dup2(output_fd, STDOUT_FILENO) >= 0)
    execvp(argv[0], argv);

  int error = errno;
  ssize_t ignored = write(error_pipe, &error, sizeof(error));
  (void)ignored;
  _exit(127);
}
}

run_resultt run_checker(const std::vector<std::string> &arguments, const std::string &output_file)
{
  QUORVEL_ASSERT(!arguments.empty());

  run_resultt result;

  // Everything the child needs is prepared before the fork.
  std::vector<char *> argv;
  argv.reserve(arguments.size() + 1);
  for(const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);

  fd_closert output{open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if(output.fd < 0)
  {
    result.error_number = errno;
    return result;
  }
  result.output_created = true;

  int pipe_fds[2];
  if(pipe2(pipe_fds, O_CLOEXEC) != 0)
  {
    result.error_number = errno;
    return result;
  }
  fd_closert error_read{pipe_fds[0]};
  fd_closert error_write{pipe_fds[1]};

  // The termination signal stays blocked until the child's group is
  // registered, so a signal in between cannot leave the child running.
  sigset_t term_mask, old_mask;
  sigemptyset(&term_mask);
  sigaddset(&term_mask, SIGTERM);
  sigprocmask(SIG_BLOCK, &term_mask, &old_mask);

  const pid_t pid = fork();
  if(pid < 0)
  {
    result.error_number = errno;
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    return result;
  }

  if(pid == 0)
    start_child(argv.data(), output.fd, error_write.fd, old_mask);

  // Both sides set the group, so it exists whichever runs first; once the
  // child has executed its program the call may fail, harmlessly.
  setpgid(pid, pid);
  const bool registered = !register_child_process_group(pid);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);

  close(error_write.fd);
  error_write.fd = -1;

  int exec_error = 0;
  ssize_t got;
  do
    got = read(error_read.fd, &exec_error, sizeof(exec_error));
  while(got < 0 && errno == EINTR);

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

  if(waited < 0)
  {
    result.error_number = errno;
    return result;
  }

  if(WIFSIGNALED(status))
  {
    result.status = run_resultt::statust::SIGNALLED;
    result.signal_number = WTERMSIG(status);
  }
  else
  {
    result.status = run_resultt::statust::EXITED;
    result.exit_status = WEXITSTATUS(status);
  }

  return result;
}
