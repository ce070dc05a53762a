// Runs of the built programs for the benchmarks: the tool on a goto binary
// (with the built checker found first on the search path), the compile
// program, and one checker call with its states, time and peak memory.
// Each run is a child process; its standard output goes to /dev/null or,
// for the checker, to a file read back and removed.
#ifndef QUORVEL_BENCH_CHECKER_RUNS_H
#define QUORVEL_BENCH_CHECKER_RUNS_H

#include <examples/program_builder.h>
#include <goto-programs/goto_functions.h>
#include <goto-programs/write_goto_binary.h>
#include <util/context.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench
{
// Writes a program as a goto binary under /tmp, named after this process
// and `name`; returns the file name.
inline std::string write_program(const contextt &context, const goto_functionst &functions,
                                 const std::string &name)
{
  std::string file = "/tmp/quorvel-bench-" + std::to_string(getpid()) + "-" + name + ".gb";
  std::ofstream out(file, std::ios::binary);
  write_goto_binary(out, context, functions, 2);
  return file;
}

inline std::string write_program(const program_buildert &b, const std::string &name)
{
  return write_program(b.context, b.functions, name);
}

// Runs the built program `program` with `arguments`, standard output to
// /dev/null, the build's bin folder first on the search path. The exit
// status, -1 when it could not run or a signal ended it.
inline int run_built(const std::string &program, const std::vector<std::string> &arguments)
{
  static const bool path_set = [] {
    const std::string path = std::string(QUORVEL_BIN_DIR) + ":" +
                             (std::getenv("PATH") ? std::getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    return true;
  }();
  (void)path_set;
  const std::string binary = std::string(QUORVEL_BIN_DIR) + "/" + program;
  std::vector<char *> argv{const_cast<char *>(program.c_str())};
  for(const auto &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if(spawned != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool on `file` with `options`.
inline int run_tool(const std::string &file, std::vector<std::string> options)
{
  options.push_back(file);
  return run_built("quorvel", options);
}

// What one checker run took: its states, and its time and peak memory.
struct checker_runt
{
  std::size_t states = 0;
  double seconds = 0;
  long peak_kb = 0;
};

// Runs the checker on `file` once; states 0 when it gave no verdict.
inline checker_runt run_checker(const std::string &file)
{
  checker_runt run;
  const std::string checker = std::string(QUORVEL_BIN_DIR) + "/fendra";
  const std::string out = file + ".out";
  std::vector<char *> argv{const_cast<char *>("fendra"), const_cast<char *>(file.c_str()),
                           nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  const auto start = std::chrono::steady_clock::now();
  const int spawned =
    posix_spawn(&pid, checker.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if(spawned != 0)
    return run;
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kb = usage.ru_maxrss;
  std::ifstream report(out);
  const std::string explored = "fendra: explored ";
  for(std::string line; std::getline(report, line);)
    if(line.rfind(explored, 0) == 0)
      run.states = std::stoul(line.substr(explored.size()));
  std::remove(out.c_str());
  if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    run.states = 0;
  return run;
}

// The checker on `file` once per iteration of the benchmark: the fastest
// run, states 0 (and the benchmark skipped) when one gave no verdict.
inline checker_runt fastest_checker_run(benchmark::State &state, const std::string &file)
{
  checker_runt best;
  for(auto _ : state)
  {
    const checker_runt run = run_checker(file);
    if(run.states == 0)
    {
      state.SkipWithError("the checker gave no verdict");
      return checker_runt();
    }
    if(best.states == 0 || run.seconds < best.seconds)
      best = run;
  }
  if(best.states != 0)
    state.counters["states"] = static_cast<double>(best.states);
  return best;
}

// Removes a program written for a benchmark and what the tool left beside it.
inline void remove_program(const std::string &file)
{
  for(const char *suffix : {"", ".i", ".i.fendraout"})
    std::remove((file + suffix).c_str());
}
}

#endif
