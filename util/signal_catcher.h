// The termination catcher: on a terminating signal (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM) the program passes the signal on to the child
// processes it started, removes the temporary file it is writing, and ends
// with the signal number as exit status.
//
// Only the process groups registered here are signalled, never the group
// the program itself runs in (which may hold whoever started it). A program
// that starts a child puts the child in a process group of its own
// (setpgid(pid, pid) in both parent and child) and registers it until it
// has waited for it; blocking the handled signals from before the fork
// until the registration (`termination_signals_blockt`) closes the window
// in which the child could be missed. The child, before it executes its
// program, calls `reset_termination_signals` and restores the signal mask
// (the blocked set survives exec).
//
// Everything the handler does is async-signal-safe: it reads fixed tables
// of lock-free atomics, calls kill and unlink and ends with _exit, so the
// exit-time clean-up of the process (stream flushing, static destructors)
// is skipped.
#ifndef QUORVEL_UTIL_SIGNAL_CATCHER_H
#define QUORVEL_UTIL_SIGNAL_CATCHER_H

#include <signal.h>
#include <sys/types.h>

// Installs `signal_catcher` for every handled signal, with every signal
// blocked while it runs.
void install_signal_catcher();

// The handler: sends the signal to every registered process group, removes
// the registered temporary file, then ends the process with the signal
// number as exit status.
void signal_catcher(int signal);

// The set of handled signals.
sigset_t termination_signals();

// Gives every handled signal its default action; async-signal-safe, for a
// child between fork and exec.
void reset_termination_signals();

// Blocks the handled signals for its lifetime and then restores the mask
// it found (`old_mask`).
class termination_signals_blockt
{
public:
  termination_signals_blockt();
  ~termination_signals_blockt();
  termination_signals_blockt(const termination_signals_blockt &) = delete;
  termination_signals_blockt &operator=(const termination_signals_blockt &) = delete;

  sigset_t old_mask;
};

// Registers a child's process group; returns true (failure) when the table
// of process groups is full, the id is not positive or it names the
// program's own process group.
bool register_child_process_group(pid_t pgid);

// Forgets a registered process group (nothing when it is not registered).
void unregister_child_process_group(pid_t pgid);

// Names the temporary file that the handler removes; the text must stay
// valid until it is unregistered. One file at a time: true (failure) when
// another is registered.
bool register_temporary_file(const char *name);

// Forgets the registered temporary file when it is `name`.
void unregister_temporary_file(const char *name);

#endif
