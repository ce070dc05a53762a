// The termination catcher: on SIGTERM the program takes the child processes
// it started down with it and ends with the signal number as exit status.
//
// Only the process groups registered here are signalled, never the group
// the program itself runs in (which may hold whoever started it). A program
// that starts a child puts the child in a process group of its own
// (setpgid(pid, pid) in both parent and child) and registers it until it
// has waited for it; blocking SIGTERM from before the fork until the
// registration closes the window in which the child could be missed (the
// child unblocks it again before it executes its program, since the blocked
// set survives exec).
//
// Everything the handler does is async-signal-safe: it reads a fixed table
// of lock-free atomics, calls kill and ends with _exit, so the exit-time
// clean-up of the process (stream flushing, static destructors) is skipped.
#ifndef QUORVEL_UTIL_SIGNAL_CATCHER_H
#define QUORVEL_UTIL_SIGNAL_CATCHER_H

#include <sys/types.h>

// Installs `signal_catcher` for SIGTERM, with every signal blocked while it
// runs.
void install_signal_catcher();

// The handler: sends the signal to every registered process group, then
// ends the process with the signal number as exit status.
void signal_catcher(int signal);

// Registers a child's process group; returns true (failure) when the table
// of process groups is full, the id is not positive or it names the
// program's own process group.
bool register_child_process_group(pid_t pgid);

// Forgets a registered process group (nothing when it is not registered).
void unregister_child_process_group(pid_t pgid);

#endif
