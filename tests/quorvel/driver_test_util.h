// Helpers of the driver tests: a temporary directory removed at the end,
// whole-file reading and writing, the example programs as goto binaries,
// a fake checker script, and running the built tool with its standard
// output and standard error captured.
#ifndef QUORVEL_TESTS_QUORVEL_DRIVER_TEST_UTIL_H
#define QUORVEL_TESTS_QUORVEL_DRIVER_TEST_UTIL_H

#include <examples/program_builder.h>

#include <goto-programs/write_goto_binary.h>
#include <util/tempfile.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace driver_test
{
struct temp_dirt
{
  std::string path;

  temp_dirt()
  {
    path = get_temporary_directory(std::filesystem::temp_directory_path().string() +
                                   "/quorvel-driver-XXXXXX");
  }
  ~temp_dirt()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string &name) const
  {
    return path + "/" + name;
  }
};

inline std::string read_file(const std::string &name)
{
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string &name, const std::string &text)
{
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << name;
}

inline bool file_exists(const std::string &name)
{
  return std::filesystem::exists(std::filesystem::symlink_status(name));
}

inline std::vector<std::string> lines_of(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for(std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Writes a built program as a goto binary to `file`.
inline void write_program(const program_buildert &builder, const std::string &file)
{
  std::ofstream out(file, std::ios::binary);
  ASSERT_FALSE(write_goto_binary(out, builder.context, builder.functions, 2));
  out.close();
  ASSERT_TRUE(out.good());
}

// Writes the named example program as a goto binary to `file`; without
// `keep_modes` its symbols carry no language mode, so that programs print
// in the default language.
inline void write_example(const std::string &name, const std::string &file,
                          bool keep_modes = true)
{
  for(const example_programt &example : example_programs())
  {
    if(example.name != name)
      continue;
    program_buildert builder;
    example.build(builder);
    if(!keep_modes)
      Forall_symbols(it, builder.context.symbols)
        it->second.mode = irep_idt();
    write_program(builder, file);
    return;
  }
  FAIL() << "no example " << name;
}

// A stand-in checker named "fendra" in `dir`. Call n (counted from 1 in
// the file "count") writes its arguments one per line to "args.n", copies
// the program it was given (its last argument) to "program.n", then
// prints "report.n" or else "report" when they exist, copies "stderr" to
// its standard error when it exists, kills itself with
// SIGKILL when the file "kill" holds n, and otherwise exits with the status
// held in the file "status" (0 without it).
inline void write_fake_checker(const std::string &dir)
{
  const std::string script = dir + "/fendra";
  write_file(script, "#!/bin/sh\n"
                     "d=$(dirname \"$0\")\n"
                     "n=$(cat \"$d/count\" 2>/dev/null || echo 0)\n"
                     "n=$((n+1))\n"
                     "echo \"$n\" > \"$d/count\"\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.$n\"\n"
                     "for a in \"$@\"; do last=$a; done\n"
                     "[ -f \"$last\" ] && cp \"$last\" \"$d/program.$n\"\n"
                     "if [ -f \"$d/report.$n\" ]; then cat \"$d/report.$n\";\n"
                     "elif [ -f \"$d/report\" ]; then cat \"$d/report\"; fi\n"
                     "[ -f \"$d/stderr\" ] && cat \"$d/stderr\" >&2\n"
                     "if [ \"$(cat \"$d/kill\" 2>/dev/null)\" = \"$n\" ]; then kill -KILL $$; fi\n"
                     "exit $(cat \"$d/status\" 2>/dev/null || echo 0)\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
}

inline int fake_calls(const std::string &dir)
{
  const std::string count = read_file(dir + "/count");
  return count.empty() ? 0 : std::atoi(count.c_str());
}

struct tool_resultt
{
  int exit_code = -1; // the signal number + 128 when a signal ended it
  std::string out;
  std::string err;
};

// The search path with `first` in front of the build's bin folder, so the
// real checker is found when no fake one is in front.
inline std::string search_path(const std::string &first)
{
  const char *old_path = std::getenv("PATH");
  std::string path = std::string(QUORVEL_BIN_DIR) + ":" + (old_path ? old_path : "/usr/bin:/bin");
  return first.empty() ? path : first + ":" + path;
}

// Runs `program` from the build's bin folder with the arguments and the
// search path `path`, standard output and standard error captured in
// files of `capture_dir`. A positive `file_size_limit` limits every file
// the program writes to that many bytes, as a full disk would (a write
// beyond it fails).
inline tool_resultt run_tool(const std::string &program, const std::vector<std::string> &arguments,
                             const std::string &path, const std::string &capture_dir,
                             rlim_t file_size_limit = 0)
{
  const std::string binary = std::string(QUORVEL_BIN_DIR) + "/" + program;
  const std::string out_file = capture_dir + "/tool.stdout";
  const std::string err_file = capture_dir + "/tool.stderr";

  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for(std::string &word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment{"PATH=" + path};
  for(char **e = environ; *e != nullptr; ++e)
    if(std::string(*e).rfind("PATH=", 0) != 0)
      environment.push_back(*e);
  std::vector<char *> envp;
  for(std::string &entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  tool_resultt result;
  const pid_t pid = fork();
  if(pid == 0)
  {
    int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if(out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(126);
    if(file_size_limit > 0)
    {
      const struct rlimit limit = {file_size_limit, file_size_limit};
      signal(SIGXFSZ, SIG_IGN);
      if(setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(126);
    }
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if(pid < 0)
    return result;

  int status = 0;
  while(waitpid(pid, &status, 0) < 0)
  {
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_file);
  result.err = read_file(err_file);
  return result;
}

// The text the tool prints for --help and after "Usage error!".
inline const char *help_text()
{
  return "usage: quorvel [options] <goto-binary>\n"
         "\n"
         "e.g.   quorvel --ndet-model full tftp --check 8/11\n"
         "       quorvel --ndet-model none --no-pointer-checks test --error 1/100\n"
         "\n"
         "Option:                      Purpose:\n"
         "\n"
         " --help, -h, -?               show help\n"
         " --ndet-model arg             uif, partial, record\n"
         " --no-pointer-checks          do not do pointer check\n"
         " --version                    show quorvel version\n"
         " --check arg                  check whether arg is a lower or an upper bound\n"
         " --error arg                  allowed error in result (=1/10)\n"
         " --absolute                   use absolute rather than relative error\n"
         " --no-heuristics              don't use fendra's quorvel heuristics\n"
         "By default quorvel will try and find increasingly tight intervals [l,u] on \n"
         "the maximum probability of reaching the target until:\n"
         "\n"
         "  (u-l)/l <= error \n"
         "  (u-l)   <= error     (if argument \"--absolute\" is used)\n"
         "\n";
}
}

#endif
