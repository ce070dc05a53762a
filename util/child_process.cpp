#include <util/child_process.h>

#include <util/invariant.h>
#include <util/signal_catcher.h>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace
{
// What the child needs, all prepared before the vfork.
struct child_setupt
{
  char *const *argv;
  int output_fd;
  int error_fd;
  int exec_error_fd;
  sigset_t old_mask;
  pid_t parent;
};

// In the child, between vfork and exec: only async-signal-safe calls, and
// no write to memory the parent uses (the child borrows the parent's
// memory until it executes its program or exits). A failure to start is
// sent to the parent through the pipe as an errno.
[[noreturn]] void exec_child(const child_setupt &setup)
{
  setpgid(0, 0);

#ifdef __linux__
  // However the parent ends (SIGKILL included), the child ends with it.
  // The parent may have died before the request was made.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if(getppid() != setup.parent)
    _exit(127);
#endif

  // The parent's handler must not run here; the program gets the default
  // actions anyway once it is executed.
  reset_termination_signals();
  sigprocmask(SIG_SETMASK, &setup.old_mask, nullptr);

  if(dup2(setup.output_fd, STDOUT_FILENO) >= 0 &&
     (setup.error_fd < 0 || dup2(setup.error_fd, STDERR_FILENO) >= 0))
    execvp(setup.argv[0], setup.argv);

  int error = errno;
  ssize_t ignored = write(setup.exec_error_fd, &error, sizeof(error));
  (void)ignored;
  _exit(127);
}

// vfork, not fork: the parent is suspended until the child executes its
// program, so no page table is copied and the parent's pages are not made
// copy-on-write; with a large front end in memory a plain fork costs more
// than the preprocessor's start. Kept apart so that no local of the caller
// lives across the vfork.
[[gnu::noinline]] pid_t vfork_child(const child_setupt &setup)
{
  const pid_t child = vfork();
  if(child == 0)
    exec_child(setup);
  return child;
}
}

void file_descriptort::reset()
{
  if(fd >= 0)
    close(fd);
  fd = -1;
}

int file_descriptort::release()
{
  const int kept = fd;
  fd = -1;
  return kept;
}

child_processt::~child_processt()
{
  close_output();
  if(pid > 0)
  {
    kill(-pid, SIGKILL);
    int status;
    wait(status);
  }
}

void child_processt::close_output()
{
  if(output_fd >= 0)
    close(output_fd);
  output_fd = -1;
}

int child_processt::start(const std::vector<std::string> &arguments, int error_fd)
{
  QUORVEL_ASSERT(!arguments.empty());
  QUORVEL_ASSERT(pid < 0 && output_fd < 0);

  // Everything the child needs is prepared before the fork.
  std::vector<char *> argv;
  argv.reserve(arguments.size() + 1);
  for(const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);

  int output_fds[2];
  if(pipe2(output_fds, O_CLOEXEC) != 0)
    return errno;
  file_descriptort output_read(output_fds[0]);
  file_descriptort output_write(output_fds[1]);

  int exec_error_fds[2];
  if(pipe2(exec_error_fds, O_CLOEXEC) != 0)
    return errno;
  file_descriptort exec_error_read(exec_error_fds[0]);
  file_descriptort exec_error_write(exec_error_fds[1]);

  const pid_t parent = getpid();
  {
    // No terminating signal between the fork and the registration, so a
    // signal cannot leave the child running.
    termination_signals_blockt blocked;

    const child_setupt setup{argv.data(),        output_write.fd, error_fd,
                             exec_error_write.fd, blocked.old_mask, parent};
    const pid_t child = vfork_child(setup);
    if(child < 0)
      return errno;

    // The child has set its group before this side resumes; the call here
    // fails, harmlessly, once the child has executed its program.
    setpgid(child, child);
    pid = child;
    registered = !register_child_process_group(child);
  }

  // Only the child holds the write ends now, so both pipes end with it.
  output_write.reset();
  exec_error_write.reset();

  int exec_error = 0;
  ssize_t got;
  do
    got = read(exec_error_read.fd, &exec_error, sizeof(exec_error));
  while(got < 0 && errno == EINTR);

  if(got == static_cast<ssize_t>(sizeof(exec_error)))
  {
    int status;
    wait(status);
    return exec_error;
  }

  output_fd = output_read.release();
  return 0;
}

bool child_processt::wait(int &status)
{
  pid_t waited;
  do
    waited = waitpid(pid, &status, 0);
  while(waited < 0 && errno == EINTR);
  const int error = errno;

  if(registered)
    unregister_child_process_group(pid);
  registered = false;
  pid = -1;
  errno = error;
  return waited >= 0;
}
