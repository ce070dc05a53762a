// The tool with its checker on k independent fair coins whose assertion
// fails only when all are heads (maximum 2^-k), k = 4, 8, 12, 16. The
// checker merges executions that differ only in the accumulated mass, so
// the cost should grow with the 2^k runs: k to k+4 at most 20 times.
#include <examples/program_builder.h>
#include <goto-programs/write_goto_binary.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
std::string write_coins(unsigned k)
{
  program_buildert b;
  build_independent_coins(b, k);
  std::string file = "/tmp/quorvel-bench-coins-" + std::to_string(getpid()) +
                     "-" + std::to_string(k) + ".gb";
  std::ofstream out(file, std::ios::binary);
  write_goto_binary(out, b.context, b.functions, 2);
  return file;
}

int run_tool(const std::string &file)
{
  std::string path = std::string(QUORVEL_BIN_DIR) + ":" +
                     (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  std::string tool = std::string(QUORVEL_BIN_DIR) + "/quorvel";
  char *argv[] = {const_cast<char *>("quorvel"), const_cast<char *>(file.c_str()),
                  nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ) != 0)
    return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void coins(benchmark::State &state)
{
  const unsigned k = static_cast<unsigned>(state.range(0));
  const std::string file = write_coins(k);
  for(auto _ : state)
  {
    if(run_tool(file) != 0)
    {
      state.SkipWithError("quorvel did not finish with exit code 0");
      break;
    }
  }
  std::remove(file.c_str());
  std::remove((file + ".i").c_str());
  std::remove((file + ".i.fendraout").c_str());
}
}

BENCHMARK(coins)->Arg(4)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
