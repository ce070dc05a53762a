// Starting a child process: what reaches its standard output and standard
// error, the errno of a program that cannot be executed, and a child that
// is not waited for is ended with its object.
#include <util/child_process.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string read_to_end(int fd)
{
  std::string text;
  char buffer[256];
  ssize_t got;
  while((got = read(fd, buffer, sizeof(buffer))) != 0)
    if(got > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    else if(errno != EINTR)
      break;
  return text;
}

struct scratcht
{
  std::string dir;
  scratcht()
  {
    char name[] = "/tmp/child-process-XXXXXX";
    dir = mkdtemp(name);
  }
  ~scratcht()
  {
    for(const char *f : {"/err", "/not-executable", "/pid"})
      unlink((dir + f).c_str());
    rmdir(dir.c_str());
  }
};

TEST(child_process, output_through_the_pipe_and_error_to_the_descriptor)
{
  scratcht scratch;
  const std::string err_file = scratch.dir + "/err";
  const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(err, 0);
  child_processt child;
  // Arguments reach the program unchanged: no shell splits or expands them.
  ASSERT_EQ(child.start({"sh", "-c", "printf '%s|' \"$@\"; echo oops >&2", "sh", "a b", "$HOME",
                         "*"},
                        err),
            0);
  close(err);
  EXPECT_EQ(read_to_end(child.output()), "a b|$HOME|*|");
  child.close_output();
  int status = 0;
  ASSERT_TRUE(child.wait(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(err_file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "oops\n");
}

TEST(child_process, a_program_that_cannot_be_executed_gives_its_errno)
{
  scratcht scratch;
  const std::string not_executable = scratch.dir + "/not-executable";
  std::ofstream(not_executable) << "#!/bin/sh\n";
  chmod(not_executable.c_str(), 0600);
  const std::pair<std::string, int> cases[] = {
    {"quorvel-no-such-program", ENOENT},
    {scratch.dir + "/missing", ENOENT},
    {not_executable, EACCES},
  };
  for(const auto &[program, error] : cases)
  {
    child_processt child;
    EXPECT_EQ(child.start({program}), error) << program;
    EXPECT_EQ(child.output(), -1) << program;
  }
}

// A child that is not waited for is killed with its object, and reaped.
TEST(child_process, a_child_not_waited_for_ends_with_its_object)
{
  scratcht scratch;
  const std::string pid_file = scratch.dir + "/pid";
  {
    child_processt child;
    ASSERT_EQ(child.start({"sh", "-c", "echo $$ > '" + pid_file + "'; echo started; exec sleep 60"}),
              0);
    char c;
    ASSERT_EQ(read(child.output(), &c, 1), 1);
  }
  std::ifstream in(pid_file);
  pid_t pid = 0;
  in >> pid;
  ASSERT_GT(pid, 0);
  // Reaped: no such process is left, not even a zombie.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}
}
