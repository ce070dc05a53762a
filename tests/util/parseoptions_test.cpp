#include <util/parseoptions.h>
#include <util/signal_catcher.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The arguments of a program, behind the program path.
struct argst
{
  argst(std::initializer_list<const char *> args) : argv{"prog"} { argv.insert(argv.end(), args); }
  argst(const std::vector<const char *> &args) : argv{"prog"} { argv.insert(argv.end(), args.begin(), args.end()); }
  std::vector<const char *> argv;
};

class test_programt : public parseoptions_baset
{
public:
  test_programt(const argst &args, std::function<int(test_programt &)> work = nullptr)
    : parseoptions_baset("(verbose)e:", static_cast<int>(args.argv.size()), args.argv.data()),
      work(std::move(work))
  {
  }

  void help() override
  {
    std::cout << "HELP TEXT\n";
    help_calls++;
  }

  int doit() override
  {
    doit_calls++;
    return work ? work(*this) : 7;
  }

  std::function<int(test_programt &)> work;
  int help_calls = 0;
  int doit_calls = 0;
};

// Runs the function in a forked child that leads a session of its own, and
// returns the child's wait status.
int run_in_session(const std::function<int()> &body)
{
  pid_t pid = fork();
  if(pid == 0)
  {
    setsid();
    int code = body();
    std::cout.flush();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}
}

TEST(parseoptions, framework_options_come_first)
{
  test_programt program({"-b", "x", "--verbose", "-e1"});
  EXPECT_FALSE(program.parse_failed);
  EXPECT_EQ(program.cmdline.getoptnr('?'), 0);
  EXPECT_EQ(program.cmdline.getoptnr('h'), 1);
  EXPECT_EQ(program.cmdline.getoptnr('b'), 2);
  EXPECT_EQ(program.cmdline.getoptnr("help"), 3);
  EXPECT_TRUE(program.cmdline.isset("verbose"));
  EXPECT_STREQ(program.cmdline.getval('e'), "1");
}

TEST(parseoptions, decision_table)
{
  const struct
  {
    std::vector<const char *> args;
    int code;
    bool usage;
    bool help;
    bool doit;
  } cases[] = {
    {{}, 7, false, false, true},
    {{"-h"}, 0, false, true, false},
    {{"-?"}, 0, false, true, false},
    {{"--help"}, 0, false, true, false},
    {{"file", "--help", "--verbose"}, 0, false, true, false},
    {{"-h", "--nope"}, 64, true, true, false},
    {{"--nope", "-h"}, 64, true, true, false},
    {{"-b"}, 64, true, true, false},
    {{"-b", "v"}, 7, false, false, true},
    {{"-e"}, 64, true, true, false},
  };

  for(const auto &c : cases)
  {
    test_programt program(c.args);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = program.main();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(err, c.usage ? "Usage error!\n\n" : "");
    EXPECT_EQ(out, c.help ? "HELP TEXT\n" : "");
    EXPECT_EQ(program.help_calls, c.help ? 1 : 0);
    EXPECT_EQ(program.doit_calls, c.doit ? 1 : 0);
  }
}

TEST(parseoptions, exit_codes_of_a_process)
{
  int status = run_in_session([] { return test_programt({"--nope"}).main(); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 64);

  status = run_in_session([] { return test_programt({"--help"}).main(); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  status = run_in_session([] { return test_programt({"arg"}).main(); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

namespace
{
void write_all(int fd, const void *data, size_t size)
{
  const char *p = static_cast<const char *>(data);
  while(size > 0)
  {
    ssize_t n = write(fd, p, size);
    if(n <= 0)
      _exit(99);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

pid_t start_sleeper(bool own_group)
{
  pid_t pid = fork();
  if(pid == 0)
  {
    if(own_group)
      setpgid(0, 0);
    // What a child that executes another program gets: the default actions
    // and no blocked signals.
    reset_termination_signals();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for(;;)
      pause();
  }
  if(own_group)
    setpgid(pid, pid);
  return pid;
}

// Waits up to about five seconds for a child to end.
bool wait_for_end(pid_t pid, int &status)
{
  for(int i = 0; i < 500; i++)
  {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if(r == pid)
      return true;
    usleep(10000);
  }
  return false;
}
}

// The program under test starts two children: one in a process group of
// its own, registered with the catcher, and one left in the program's own
// group, and registers a temporary file. Every handled signal must end the
// program with the signal number as status, pass the signal on to the
// registered child, remove the file, and reach no process that the program
// did not register.
TEST(parseoptions, terminating_signals_end_program_and_its_registered_children)
{
  // Orphaned grandchildren come back to this process, so their end can be
  // observed.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

  char directory[] = "/tmp/quorvel-catcher-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/partial";

  for(int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
  {
    SCOPED_TRACE(signal_number);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE *created = fopen(file.c_str(), "w");
    ASSERT_NE(created, nullptr);
    fclose(created);

    pid_t program = fork();
    ASSERT_GE(program, 0);
    if(program == 0)
    {
      close(fds[0]);
      setsid();
      test_programt p({"input"}, [&](test_programt &) {
        pid_t registered;
        {
          termination_signals_blockt blocked;
          registered = start_sleeper(true);
          if(register_child_process_group(registered) || register_temporary_file(file.c_str()))
            _exit(98);
        }
        pid_t bystander = start_sleeper(false);
        pid_t pids[2] = {registered, bystander};
        write_all(fds[1], pids, sizeof(pids));
        for(;;)
          pause();
        return 0;
      });
      _exit(p.main());
    }

    close(fds[1]);
    pid_t pids[2] = {0, 0};
    // Whatever the outcome, no process of this test outlives it.
    struct reapert
    {
      std::vector<pid_t> pids;
      ~reapert()
      {
        for(pid_t p : pids)
          if(p > 0 && kill(p, SIGKILL) == 0)
            waitpid(p, nullptr, 0);
      }
    } reaper{{program}};
    ASSERT_EQ(read(fds[0], pids, sizeof(pids)), static_cast<ssize_t>(sizeof(pids)));
    close(fds[0]);
    reaper.pids = {program, pids[0], pids[1]};

    ASSERT_EQ(kill(program, signal_number), 0);

    int status = 0;
    ASSERT_TRUE(wait_for_end(program, status));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), signal_number);
    EXPECT_NE(access(file.c_str(), F_OK), 0);

    ASSERT_TRUE(wait_for_end(pids[0], status));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);

    // The child that was not registered shares the program's group and
    // must not have been signalled.
    usleep(200000);
    EXPECT_EQ(waitpid(pids[1], &status, WNOHANG), 0);
    kill(pids[1], SIGKILL);
    ASSERT_TRUE(wait_for_end(pids[1], status));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
  rmdir(directory);
}

TEST(parseoptions, catcher_keeps_one_temporary_file)
{
  const char *first = "first", *second = "second";
  EXPECT_TRUE(register_temporary_file(nullptr));
  EXPECT_FALSE(register_temporary_file(first));
  EXPECT_TRUE(register_temporary_file(second));
  // Only the registered name is forgotten.
  unregister_temporary_file(second);
  EXPECT_TRUE(register_temporary_file(second));
  unregister_temporary_file(first);
  EXPECT_FALSE(register_temporary_file(second));
  unregister_temporary_file(second);
}

TEST(parseoptions, catcher_refuses_groups_it_must_not_signal)
{
  EXPECT_TRUE(register_child_process_group(0));
  EXPECT_TRUE(register_child_process_group(-1));
  EXPECT_TRUE(register_child_process_group(getpgrp()));
}

TEST(parseoptions, catcher_table_fills_and_frees)
{
  // Ids that are not this process's group; nothing is signalled here.
  const pid_t base = getpgrp() + 100000;
  int registered = 0;
  while(!register_child_process_group(base + registered) && registered < 10000)
    registered++;
  EXPECT_GT(registered, 0);
  EXPECT_LT(registered, 10000);
  unregister_child_process_group(base);
  EXPECT_FALSE(register_child_process_group(base + 20000));
  EXPECT_TRUE(register_child_process_group(base + 20001));
  for(int i = 1; i < registered; i++)
    unregister_child_process_group(base + i);
  unregister_child_process_group(base + 20000);
  EXPECT_FALSE(register_child_process_group(base + 1));
  unregister_child_process_group(base + 1);
}
