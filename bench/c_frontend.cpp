// Generated preprocessed C of about 5,000 and 50,000 lines through the C
// front end: the parse entry alone (prelude, then the file), and the whole
// road of the language object, parse and typecheck (conversion, check and
// linking) of a ".i" file. The program is what preprocessed user code looks
// like to the front end: line markers, typedefs, structs, enums, and
// functions with loops, calls and nested expressions. Ten times the input
// must cost at most twelve times the time; the counter shows lines per
// second. `gcc_syntax_only` runs gcc -fsyntax-only on the same 50,000-line
// file in the same run: the language object must stay within four times
// its time.
//
// The whole job, as the compile program does it: `compile_and_write` runs
// compile_c (preprocessing, front end, final phase, conversion) on the
// program as a ".c" file and writes the goto binary, in this process; the
// `process_*` benchmarks start whole processes on that file, the built
// quorvel-compile, gcc -m32 -O0 -c and gcc -fsyntax-only, each under
// /usr/bin/time for its peak memory, shown as a counter. The table at the end gives the ratios: the
// compile program at most as slow as gcc -m32 -O0 -c, in at most three
// times the memory of gcc -fsyntax-only. The `small_functions_*` rows do
// the same for a program of many small functions (about 3,000 at 50,000
// lines), whose growth from 5,000 to 50,000 lines must stay within 11
// times the time and 10 times the memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parse.h>
#include <goto-programs/compile_c.h>
#include <goto-programs/write_goto_binary.h>
#include <util/cmdline.h>
#include <util/config.h>
#include <util/context.h>
#include <util/message.h>

#include "generated_c.h"
#include "ratio_reporter.h"

extern char **environ;

namespace
{
class null_message_handlert : public message_handlert
{
public:
  void print(unsigned, const std::string &) override {}
};

void parse_c(benchmark::State &state)
{
  config.ansi_c.set_32();
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::string text = bench::generated_program(lines);
  null_message_handlert handler;
  for(auto _ : state)
  {
    ansi_c_parse_treet tree;
    if(ansi_c_parse_file(text, "generated.c", handler, tree))
      state.SkipWithError("the generated program did not parse");
    benchmark::DoNotOptimize(tree.declarations.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
}

const std::string &generated_file(unsigned lines)
{
  static bench::generated_filet small(5000, ".i"), large(50000, ".i");
  return lines <= 5000 ? small.path : large.path;
}

const std::string &generated_c_file(unsigned lines)
{
  static bench::generated_filet small(5000, ".c"), large(50000, ".c");
  return lines <= 5000 ? small.path : large.path;
}

// The goto binary's path, removed at exit.
struct output_filet
{
  const std::string path = "bench_c_frontend_" + std::to_string(getpid()) + ".gb";
  ~output_filet() { std::remove(path.c_str()); }
};

const std::string &output_file()
{
  static output_filet out;
  return out.path;
}

void parse_and_typecheck_c(benchmark::State &state)
{
  config.ansi_c.set_32();
  config.ansi_c.library = 0;
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::string &path = generated_file(lines);
  null_message_handlert handler;
  for(auto _ : state)
  {
    ansi_c_languaget language;
    contextt context;
    std::ifstream in(path);
    if(language.parse(in, path, handler) || language.typecheck(context, "generated", handler))
      state.SkipWithError("the generated program did not compile");
    benchmark::DoNotOptimize(context.symbols.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void gcc_syntax_only(benchmark::State &state)
{
  const std::string &path = generated_file(static_cast<unsigned>(state.range(0)));
  for(auto _ : state)
    if(!bench::gcc_syntax_only(path))
      state.SkipWithError("gcc -fsyntax-only failed");
}

void compile_and_write(benchmark::State &state)
{
  const unsigned lines = static_cast<unsigned>(state.range(0));
  const std::vector<std::string> files{generated_c_file(lines)};
  null_message_handlert handler;
  for(auto _ : state)
  {
    // the compile program's configuration
    cmdlinet cmdline;
    config.set(cmdline);
    contextt context;
    goto_functionst functions;
    if(compile_c(files, context, functions, handler) ||
       write_goto_binary(output_file(), context, functions, handler))
      state.SkipWithError("the generated program did not compile");
    benchmark::DoNotOptimize(functions.function_map.size());
  }
  state.counters["lines/s"] =
    benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the command to its end; false when it could not start or failed.
// `peak_kib` gets the largest resident size of the process, as GNU time
// measures it: a child started from this process would count this
// process's own peak as its own.
bool run_process(const std::vector<std::string> &command, long &peak_kib)
{
  const std::string report = "bench_c_frontend_" + std::to_string(getpid()) + ".peak";
  std::vector<std::string> args{"/usr/bin/time", "-f", "%M", "-o", report};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char *> argv;
  for(std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  if(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  if(waitpid(pid, &status, 0) != pid)
    return false;
  std::ifstream in(report);
  in >> peak_kib;
  std::remove(report.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command on the file, with its peak memory as a counter.
void process_on(benchmark::State &state, std::vector<std::string> command, const std::string &path)
{
  command.push_back(path);
  long peak = 0;
  for(auto _ : state)
    if(!run_process(command, peak))
      state.SkipWithError((command[0] + " failed (it runs under /usr/bin/time)").c_str());
  state.counters["peak MiB"] = static_cast<double>(peak) / 1024.0;
}

// The command on the generated ".c" file of state.range(0) lines.
void process(benchmark::State &state, std::vector<std::string> command)
{
  process_on(state, std::move(command), generated_c_file(static_cast<unsigned>(state.range(0))));
}

void process_quorvel_compile(benchmark::State &state)
{
  process(state, {std::string(QUORVEL_BIN_DIR) + "/quorvel-compile", "-o", output_file()});
}

void process_gcc_m32_O0_c(benchmark::State &state)
{
  process(state, {"gcc", "-m32", "-O0", "-w", "-c", "-o", "/dev/null"});
}

void process_gcc_syntax_only(benchmark::State &state)
{
  process(state, {"gcc", "-fsyntax-only", "-w"});
}

// The program of many small functions (see generated_c.h) of
// state.range(0) lines, through whole processes.
void small_functions(benchmark::State &state, std::vector<std::string> command)
{
  static bench::generated_filet small(5000), large(50000);
  process_on(state, std::move(command), state.range(0) <= 5000 ? small.path : large.path);
}

void small_functions_quorvel_compile(benchmark::State &state)
{
  small_functions(state, {std::string(QUORVEL_BIN_DIR) + "/quorvel-compile", "-o", output_file()});
}

void small_functions_gcc_syntax_only(benchmark::State &state)
{
  small_functions(state, {"gcc", "-fsyntax-only", "-w"});
}

BENCHMARK(parse_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_and_typecheck_c)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(gcc_syntax_only)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_and_write)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_quorvel_compile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_gcc_m32_O0_c)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(process_gcc_syntax_only)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(small_functions_quorvel_compile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(small_functions_gcc_syntax_only)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

namespace
{
void print_ratio(const ratio_reportert &reporter, const char *label, const std::string &a,
                 const std::string &b, const char *goal)
{
  auto x = reporter.times.find(a), y = reporter.times.find(b);
  if(x != reporter.times.end() && y != reporter.times.end() && y->second > 0)
    std::printf("%-46s %8.2f   %s\n", label, x->second / y->second, goal);
}
}

int main(int argc, char **argv)
{
  ratio_reportert reporter;
  if(!run_benchmarks(argc, argv, reporter))
    return 1;

  std::printf("\nratios of the fastest runs (50,000 lines unless said)\n");
  print_ratio(reporter, "compile_c and writing / gcc -m32 -O0 -c", "compile_and_write/50000",
              "process_gcc_m32_O0_c/50000", "at most 1.0");
  print_ratio(reporter, "quorvel-compile / gcc -m32 -O0 -c", "process_quorvel_compile/50000",
              "process_gcc_m32_O0_c/50000", "at most 1.0");
  print_ratio(reporter, "quorvel-compile / gcc -fsyntax-only", "process_quorvel_compile/50000",
              "process_gcc_syntax_only/50000", "");
  print_ratio(reporter, "quorvel-compile 50,000 / 5,000 lines", "process_quorvel_compile/50000",
              "process_quorvel_compile/5000", "at most 11");
  print_ratio(reporter, "compile_c and writing 50,000 / 5,000 lines", "compile_and_write/50000",
              "compile_and_write/5000", "at most 11");
  print_ratio(reporter, "small functions: 50,000 / 5,000 lines",
              "small_functions_quorvel_compile/50000", "small_functions_quorvel_compile/5000",
              "at most 11");
  print_ratio(reporter, "small functions: compile / gcc -fsyntax-only",
              "small_functions_quorvel_compile/50000", "small_functions_gcc_syntax_only/50000", "");
  std::printf("peak memory: the counters of the process_* and small_functions_* rows\n"
              "(quorvel-compile at most three times gcc -fsyntax-only; for small functions\n"
              "at most 10 times as much at 50,000 lines as at 5,000)\n");
  return 0;
}
