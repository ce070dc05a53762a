#include <util/signal_catcher.h>

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace
{
// The program runs one checker (or one preprocessor) at a time; the table
// leaves room for far more. A fixed table keeps the handler free of
// allocation and locking.
constexpr unsigned max_child_groups = 64;

static_assert(std::atomic<pid_t>::is_always_lock_free,
              "the signal handler reads process ids without locks");
static_assert(std::atomic<const char *>::is_always_lock_free,
              "the signal handler reads the file name without locks");

std::atomic<pid_t> child_groups[max_child_groups];
std::atomic<const char *> temporary_file{nullptr};

const int handled_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

struct sigaction signal_action;
}

bool register_child_process_group(pid_t pgid)
{
  // The program's own group is never a child's: signalling it would reach
  // whoever started the program.
  if(pgid <= 0 || pgid == getpgrp())
    return true;

  for(auto &slot : child_groups)
  {
    pid_t expected = 0;
    if(slot.compare_exchange_strong(expected, pgid))
      return false;
  }

  return true;
}

void unregister_child_process_group(pid_t pgid)
{
  if(pgid <= 0)
    return;

  for(auto &slot : child_groups)
  {
    pid_t expected = pgid;
    if(slot.compare_exchange_strong(expected, 0))
      return;
  }
}

bool register_temporary_file(const char *name)
{
  const char *expected = nullptr;
  return name == nullptr || !temporary_file.compare_exchange_strong(expected, name);
}

void unregister_temporary_file(const char *name)
{
  const char *expected = name;
  temporary_file.compare_exchange_strong(expected, nullptr);
}

void signal_catcher(int signal)
{
  for(auto &slot : child_groups)
  {
    pid_t pgid = slot.load();
    // A positive id names one group; never 0 or -1, which would reach this
    // program's own group or every process it may signal.
    if(pgid > 0)
      kill(-pgid, signal);
  }

  if(const char *name = temporary_file.load())
    unlink(name);

  _exit(signal);
}

sigset_t termination_signals()
{
  sigset_t set;
  sigemptyset(&set);
  for(int s : handled_signals)
    sigaddset(&set, s);
  return set;
}

void reset_termination_signals()
{
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for(int s : handled_signals)
    sigaction(s, &default_action, nullptr);
}

termination_signals_blockt::termination_signals_blockt()
{
  const sigset_t set = termination_signals();
  sigprocmask(SIG_BLOCK, &set, &old_mask);
}

termination_signals_blockt::~termination_signals_blockt()
{
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

void install_signal_catcher()
{
  signal_action.sa_handler = signal_catcher;
  signal_action.sa_flags = 0;
  sigfillset(&signal_action.sa_mask);
  for(int s : handled_signals)
    sigaction(s, &signal_action, nullptr);
}
